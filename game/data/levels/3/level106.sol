; Plinkwood solution: level106.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 3 106
effort actions 3
effort nodes 1768
effort win-frame 1058
111 rotate
112 place 23 9
384 place 13 16
