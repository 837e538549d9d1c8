; Plinkwood solution: level102.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 2 102
effort actions 1
effort nodes 161
effort win-frame 450
32 place 6 3
