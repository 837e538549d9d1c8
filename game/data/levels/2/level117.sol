; Plinkwood solution: level117.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 2 117
effort actions 2
effort nodes 1515
effort win-frame 272
143 remove
144 place 12 8
