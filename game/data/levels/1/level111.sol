; Plinkwood solution: level111.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 1 111
effort actions 2
effort nodes 733
effort win-frame 496
144 place 1 12
432 place 19 12
