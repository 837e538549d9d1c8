; Plinkwood solution: level114.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 4 114
effort actions 2
effort nodes 1835
effort win-frame 336
191 remove
192 place 8 9
