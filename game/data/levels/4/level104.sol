; Plinkwood solution: level104.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 4 104
effort actions 2
effort nodes 850
effort win-frame 1122
946 place 6 3
1106 place 5 3
