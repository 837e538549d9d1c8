; Plinkwood solution: level104.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 1 104
effort actions 4
effort nodes 7122
effort win-frame 2532
224 place 3 15
1282 place 3 11
2164 place 3 4
2500 place 7 4
