; Plinkwood solution: level123.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 2 123
effort actions 5
effort nodes 10011
effort win-frame 1664
223 remove
224 place 13 4
720 place 14 9
736 place 14 8
1568 place 10 8
