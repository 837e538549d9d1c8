; Plinkwood solution: level105.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 2 105
effort actions 2
effort nodes 438
effort win-frame 448
63 remove
64 place 19 4
