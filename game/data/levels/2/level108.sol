; Plinkwood solution: level108.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 2 108
effort actions 4
effort nodes 563
effort win-frame 96
31 remove
32 place 23 5
79 remove
80 place 23 8
