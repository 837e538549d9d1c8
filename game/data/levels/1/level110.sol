; Plinkwood solution: level110.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 1 110
effort actions 2
effort nodes 478
effort win-frame 432
368 place 12 9
400 place 10 9
