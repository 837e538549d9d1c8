; Plinkwood solution: level120.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 2 120
effort actions 2
effort nodes 2259
effort win-frame 1202
449 remove
450 place 4 5
