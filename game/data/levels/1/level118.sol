; Plinkwood solution: level118.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 1 118
effort actions 3
effort nodes 2247
effort win-frame 784
0 place 9 1
224 place 23 1
480 place 23 2
