; Plinkwood solution: level135.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 2 135
effort actions 5
effort nodes 19618
effort win-frame 1364
112 place 8 11
368 place 23 11
754 place 23 9
978 place 9 9
1348 place 15 9
