; Plinkwood solution: level121.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 4 121
effort actions 2
effort nodes 2437
effort win-frame 2432
496 place 20 1
1600 place 20 2
