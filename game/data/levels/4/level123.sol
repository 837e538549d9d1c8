; Plinkwood solution: level123.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 4 123
effort actions 5
effort nodes 10814
effort win-frame 1220
95 remove
96 place 15 5
434 place 12 10
1156 undo
1188 place 12 8
