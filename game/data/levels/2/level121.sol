; Plinkwood solution: level121.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 2 121
effort actions 4
effort nodes 7856
effort win-frame 1314
176 place 3 13
784 place 6 13
960 place 6 5
1186 place 14 5
