; Plinkwood solution: level115.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 3 115
effort actions 4
effort nodes 11028
effort win-frame 1990
208 place 4 16
306 place 7 16
1012 place 11 16
1910 place 21 13
