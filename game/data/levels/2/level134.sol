; Plinkwood solution: level134.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 2 134
effort actions 6
effort nodes 32790
effort win-frame 1622
192 place 5 15
642 place 8 15
1060 place 8 12
1286 place 19 12
1430 place 19 8
1510 place 23 8
