; Plinkwood solution: level112.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 1 112
effort actions 3
effort nodes 697
effort win-frame 1184
448 place 21 2
864 place 6 2
912 place 6 5
