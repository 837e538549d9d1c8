; Plinkwood solution: level109.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 4 109
effort actions 3
effort nodes 2208
effort win-frame 818
354 place 18 3
610 place 15 3
802 place 15 15
