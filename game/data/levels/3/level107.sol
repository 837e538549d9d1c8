; Plinkwood solution: level107.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 3 107
effort actions 3
effort nodes 1990
effort win-frame 928
304 place 22 10
736 place 6 10
912 place 6 12
