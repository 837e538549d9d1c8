; Plinkwood solution: level116.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 2 116
effort actions 3
effort nodes 1330
effort win-frame 884
404 place 12 1
580 place 23 1
852 place 23 15
