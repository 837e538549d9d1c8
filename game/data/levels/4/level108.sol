; Plinkwood solution: level108.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 4 108
effort actions 4
effort nodes 2284
effort win-frame 384
95 rotate
96 place 1 6
175 remove
176 place 1 11
