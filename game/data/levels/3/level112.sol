; Plinkwood solution: level112.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 3 112
effort actions 4
effort nodes 5076
effort win-frame 1024
16 place 12 3
160 place 21 3
560 place 21 5
912 place 2 5
