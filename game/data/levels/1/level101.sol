; Plinkwood solution: level101.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 1 101
effort actions 0
effort nodes 1
effort win-frame 160
