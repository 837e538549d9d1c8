; Plinkwood solution: level116.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 1 116
effort actions 2
effort nodes 1387
effort win-frame 1120
368 place 22 7
1104 place 22 10
