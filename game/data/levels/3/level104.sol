; Plinkwood solution: level104.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 3 104
effort actions 1
effort nodes 498
effort win-frame 1408
384 place 20 6
