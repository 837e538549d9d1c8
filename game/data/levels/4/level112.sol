; Plinkwood solution: level112.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 4 112
effort actions 3
effort nodes 1686
effort win-frame 1170
546 place 2 5
802 place 18 5
1106 place 18 9
