; Plinkwood solution: level104.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 1 104
effort actions 1
effort nodes 78
effort win-frame 560
448 place 23 1
