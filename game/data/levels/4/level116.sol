; Plinkwood solution: level116.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 4 116
effort actions 5
effort nodes 7633
effort win-frame 1650
336 place 20 8
592 place 4 8
786 place 4 5
1074 place 22 5
1602 place 12 5
