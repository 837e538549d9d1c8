; Plinkwood solution: level112.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 2 112
effort actions 3
effort nodes 2057
effort win-frame 754
80 place 3 9
434 place 5 9
466 place 5 11
