; Plinkwood solution: level111.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 4 111
effort actions 2
effort nodes 1374
effort win-frame 544
79 rotate
80 place 5 4
