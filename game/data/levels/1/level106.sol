; Plinkwood solution: level106.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 1 106
effort actions 1
effort nodes 162
effort win-frame 642
514 place 3 4
