; Plinkwood solution: level102.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 4 102
effort actions 1
effort nodes 2
effort win-frame 192
128 place 6 9
