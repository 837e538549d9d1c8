; Plinkwood solution: level125.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 2 125
effort actions 4
effort nodes 17285
effort win-frame 1764
352 place 21 10
754 place 21 7
1138 place 18 7
1458 place 2 11
