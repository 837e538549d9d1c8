; Plinkwood solution: level118.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 4 118
effort actions 4
effort nodes 11833
effort win-frame 1922
352 place 16 9
928 place 6 9
1442 place 16 14
1842 place 11 9
