; Plinkwood solution: level114.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 2 114
effort actions 4
effort nodes 788
effort win-frame 672
63 remove
64 place 20 7
208 place 15 11
272 place 19 11
