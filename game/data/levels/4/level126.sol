; Plinkwood solution: level126.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 4 126
effort actions 4
effort nodes 23912
effort win-frame 256
95 rotate
96 place 1 6
143 remove
144 place 1 9
