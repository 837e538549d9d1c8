; Plinkwood solution: level131.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 4 131
effort actions 7
effort nodes 67099
effort win-frame 2972
288 place 11 14
1380 place 9 14
1766 place 9 11
2086 place 18 11
2506 place 18 9
2602 place 12 9
2956 place 17 9
