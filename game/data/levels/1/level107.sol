; Plinkwood solution: level107.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 1 107
effort actions 1
effort nodes 214
effort win-frame 912
176 place 1 15
