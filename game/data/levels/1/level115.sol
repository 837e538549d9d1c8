; Plinkwood solution: level115.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 1 115
effort actions 3
effort nodes 1622
effort win-frame 720
192 place 7 14
368 place 18 14
640 place 7 13
