; Plinkwood solution: level125.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 4 125
effort actions 3
effort nodes 22160
effort win-frame 980
210 place 23 13
482 place 15 4
916 place 9 4
