; Plinkwood solution: level104.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 2 104
effort actions 2
effort nodes 143
effort win-frame 352
16 place 4 3
320 place 23 3
