; Plinkwood solution: level134.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 4 134
effort actions 5
effort nodes 17990
effort win-frame 1714
176 place 1 13
528 place 23 13
1202 place 1 1
1266 place 5 1
1506 place 5 16
