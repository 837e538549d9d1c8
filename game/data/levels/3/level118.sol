; Plinkwood solution: level118.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 3 118
effort actions 3
effort nodes 8140
effort win-frame 1892
674 place 6 13
1170 place 10 13
1540 place 10 11
