; Plinkwood solution: level122.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 4 122
effort actions 6
effort nodes 22015
effort win-frame 1650
16 place 12 3
144 place 20 3
560 place 20 4
1424 place 20 14
1506 place 18 14
1586 undo
