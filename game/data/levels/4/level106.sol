; Plinkwood solution: level106.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 4 106
effort actions 4
effort nodes 1355
effort win-frame 1508
128 place 8 11
352 place 22 11
480 place 22 14
1332 place 6 15
