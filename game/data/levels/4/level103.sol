; Plinkwood solution: level103.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 4 103
effort actions 3
effort nodes 289
effort win-frame 754
16 place 7 3
272 place 23 3
722 place 20 3
