; Plinkwood solution: level108.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 1 108
effort actions 2
effort nodes 378
effort win-frame 352
144 place 10 12
288 place 19 12
