; Plinkwood solution: level109.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 2 109
effort actions 2
effort nodes 378
effort win-frame 368
32 place 10 4
352 place 17 4
