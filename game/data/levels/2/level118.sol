; Plinkwood solution: level118.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 2 118
effort actions 3
effort nodes 4102
effort win-frame 1520
416 place 20 5
1008 place 18 5
1264 place 18 12
