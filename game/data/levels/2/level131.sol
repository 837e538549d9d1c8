; Plinkwood solution: level131.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 2 131
effort actions 5
effort nodes 13361
effort win-frame 2840
208 place 22 16
1490 place 8 16
2292 place 10 16
2598 place 10 12
2710 place 16 12
