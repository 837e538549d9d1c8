; Plinkwood solution: level111.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 2 111
effort actions 2
effort nodes 1370
effort win-frame 880
95 remove
96 place 19 4
