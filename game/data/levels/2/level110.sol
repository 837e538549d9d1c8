; Plinkwood solution: level110.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 2 110
effort actions 3
effort nodes 1192
effort win-frame 608
32 place 13 4
96 place 17 4
384 place 17 11
