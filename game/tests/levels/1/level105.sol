; Plinkwood solution: level105.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 1 105
effort actions 10
effort nodes 185055
effort win-frame 2918
146 place 2 2
450 place 21 2
594 place 21 8
1314 place 20 8
1652 place 20 7
2004 place 3 7
2100 place 3 13
2404 place 22 13
2740 place 8 13
2886 place 12 13
