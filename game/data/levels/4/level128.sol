; Plinkwood solution: level128.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 4 128
effort actions 6
effort nodes 23814
effort win-frame 1462
196 place 10 2
324 place 18 2
676 place 18 9
1078 place 10 9
1126 place 10 12
1430 place 18 12
