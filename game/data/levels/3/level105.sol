; Plinkwood solution: level105.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 3 105
effort actions 2
effort nodes 896
effort win-frame 336
112 place 7 2
224 place 1 2
