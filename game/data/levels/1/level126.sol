; Plinkwood solution: level126.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 1 126
effort actions 4
effort nodes 15166
effort win-frame 1520
416 place 17 3
1136 place 17 15
1232 place 20 15
1456 place 20 1
