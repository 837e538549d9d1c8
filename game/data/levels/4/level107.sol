; Plinkwood solution: level107.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 4 107
effort actions 3
effort nodes 1195
effort win-frame 2306
256 place 18 15
1410 place 12 15
2178 place 12 1
