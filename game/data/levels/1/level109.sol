; Plinkwood solution: level109.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 1 109
effort actions 1
effort nodes 185
effort win-frame 432
16 place 4 4
