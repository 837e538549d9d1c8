; Plinkwood solution: level101.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 4 101
effort actions 4
effort nodes 2885
effort win-frame 288
63 rotate
64 place 6 5
95 remove
96 place 4 5
