; Plinkwood solution: level129.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 2 129
effort actions 7
effort nodes 10010
effort win-frame 1928
337 remove
338 place 21 6
628 place 17 1
1032 place 17 5
1528 place 15 5
1656 place 15 13
1848 place 20 13
