; Plinkwood solution: level128.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 1 128
effort actions 4
effort nodes 4081
effort win-frame 1748
658 place 4 13
994 place 10 13
1572 place 14 13
1700 place 14 5
