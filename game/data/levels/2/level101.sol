; Plinkwood solution: level101.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 2 101
effort actions 2
effort nodes 1135
effort win-frame 240
127 remove
128 place 6 9
