; Plinkwood solution: level130.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 1 130
effort actions 5
effort nodes 24099
effort win-frame 2378
176 place 10 13
1526 place 12 13
1622 place 12 14
2056 place 7 14
2282 place 7 1
