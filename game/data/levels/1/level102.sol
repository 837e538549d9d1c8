; Plinkwood solution: level102.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 1 102
effort actions 1
effort nodes 147
effort win-frame 336
176 place 9 12
