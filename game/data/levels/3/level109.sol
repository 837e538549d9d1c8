; Plinkwood solution: level109.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 3 109
effort actions 3
effort nodes 2338
effort win-frame 930
368 place 22 8
674 place 16 8
882 place 16 12
