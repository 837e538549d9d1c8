; Plinkwood solution: level131.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 1 131
effort actions 4
effort nodes 11516
effort win-frame 1650
0 place 3 3
320 place 23 3
640 place 23 10
1346 place 23 14
