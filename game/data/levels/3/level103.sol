; Plinkwood solution: level103.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 3 103
effort actions 2
effort nodes 255
effort win-frame 400
144 place 5 10
368 place 19 10
