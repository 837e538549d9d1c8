; Plinkwood solution: level106.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 2 106
effort actions 1
effort nodes 372
effort win-frame 1268
836 place 16 3
