; Plinkwood solution: level117.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 1 117
effort actions 1
effort nodes 522
effort win-frame 1750
1030 place 3 10
