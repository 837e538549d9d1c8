; Plinkwood solution: level133.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 4 133
effort actions 4
effort nodes 529
effort win-frame 2960
672 place 13 6
1088 place 16 6
2336 place 16 6
2912 place 13 6
