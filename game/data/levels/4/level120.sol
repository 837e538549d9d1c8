; Plinkwood solution: level120.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 4 120
effort actions 5
effort nodes 14129
effort win-frame 2916
466 place 3 3
1396 place 15 3
2484 place 15 16
2755 rotate
2756 place 3 11
