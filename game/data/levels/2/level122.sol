; Plinkwood solution: level122.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 2 122
effort actions 4
effort nodes 2826
effort win-frame 1396
96 place 20 8
304 place 20 2
658 place 11 2
1252 place 6 2
