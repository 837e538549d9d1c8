; Plinkwood solution: level117.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 4 117
effort actions 4
effort nodes 3227
effort win-frame 240
79 rotate
80 place 9 6
207 remove
208 place 13 10
