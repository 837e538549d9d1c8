; Plinkwood solution: level101.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 3 101
effort actions 2
effort nodes 663
effort win-frame 192
127 rotate
128 place 6 9
