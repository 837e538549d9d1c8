; Plinkwood solution: level123.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 1 123
effort actions 5
effort nodes 13619
effort win-frame 2608
480 place 13 1
704 place 2 1
1360 place 2 8
2336 place 3 8
2416 place 3 13
