; Plinkwood solution: level110.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 3 110
effort actions 3
effort nodes 2101
effort win-frame 802
288 place 7 3
479 remove
480 place 1 5
