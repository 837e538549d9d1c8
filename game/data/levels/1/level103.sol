; Plinkwood solution: level103.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 1 103
effort actions 2
effort nodes 566
effort win-frame 240
79 flip
80 place 12 6
