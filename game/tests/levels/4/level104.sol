; Plinkwood solution: level104.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 4 104
effort actions 1
effort nodes 2
effort win-frame 208
128 place 6 9
