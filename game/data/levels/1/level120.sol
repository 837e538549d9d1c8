; Plinkwood solution: level120.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 1 120
effort actions 5
effort nodes 6733
effort win-frame 1528
178 place 15 2
370 place 3 2
468 place 6 2
548 place 6 7
1288 place 6 5
