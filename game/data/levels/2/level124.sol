; Plinkwood solution: level124.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 2 124
effort actions 5
effort nodes 14747
effort win-frame 1496
340 place 4 2
484 place 13 2
580 place 13 8
1112 place 8 2
1480 place 8 8
