; Plinkwood solution: level119.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 1 119
effort actions 4
effort nodes 2167
effort win-frame 848
240 place 22 14
400 place 12 14
576 place 12 3
768 place 1 3
