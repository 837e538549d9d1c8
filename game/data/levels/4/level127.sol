; Plinkwood solution: level127.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 4 127
effort actions 8
effort nodes 16724
effort win-frame 1666
48 place 14 4
416 undo
496 place 19 4
690 place 15 12
882 place 15 11
1282 place 15 8
1458 place 19 8
1650 place 11 4
