; Plinkwood solution: level108.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 3 108
effort actions 2
effort nodes 2573
effort win-frame 448
127 rotate
128 place 6 11
