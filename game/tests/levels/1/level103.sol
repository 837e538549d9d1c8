; Plinkwood solution: level103.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 1 103
effort actions 3
effort nodes 1250
effort win-frame 624
80 place 4 6
256 place 15 6
480 place 15 13
