; Plinkwood solution: level114.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 1 114
effort actions 3
effort nodes 1424
effort win-frame 1330
272 place 21 12
1122 place 10 12
1250 place 10 4
