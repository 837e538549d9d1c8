; Plinkwood solution: level125.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 1 125
effort actions 6
effort nodes 15646
effort win-frame 1714
320 place 16 9
688 place 8 9
784 place 8 15
1120 place 18 15
1264 place 18 6
1344 place 13 6
