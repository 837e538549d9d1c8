; Plinkwood solution: level117.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 3 117
effort actions 4
effort nodes 6091
effort win-frame 1632
400 place 15 5
431 remove
432 place 13 5
1616 undo
