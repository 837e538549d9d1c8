; Plinkwood solution: level103.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 4 103
effort actions 1
effort nodes 100
effort win-frame 224
128 place 6 9
