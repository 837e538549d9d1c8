; Plinkwood solution: level119.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 2 119
effort actions 5
effort nodes 5339
effort win-frame 1954
272 place 18 15
336 place 14 15
850 place 14 3
1122 place 4 3
1730 place 4 7
