; Plinkwood solution: level115.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 4 115
effort actions 5
effort nodes 2382
effort win-frame 1650
16 place 2 3
128 place 9 3
1042 place 9 14
1378 place 17 14
1570 place 17 2
