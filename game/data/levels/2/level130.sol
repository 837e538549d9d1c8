; Plinkwood solution: level130.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 2 130
effort actions 4
effort nodes 11046
effort win-frame 1920
512 place 11 8
1120 place 4 11
1200 place 4 16
1888 place 4 12
