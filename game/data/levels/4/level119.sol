; Plinkwood solution: level119.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 4 119
effort actions 5
effort nodes 7262
effort win-frame 2370
224 place 12 1
1138 place 12 8
1394 place 5 8
1890 place 5 13
2178 place 23 13
