; Plinkwood solution: level105.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 4 105
effort actions 2
effort nodes 403
effort win-frame 896
63 remove
64 place 22 5
