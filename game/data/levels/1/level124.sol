; Plinkwood solution: level124.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 1 124
effort actions 5
effort nodes 16589
effort win-frame 1524
176 place 22 4
512 place 1 4
882 place 17 4
1124 place 17 8
1476 place 6 8
