; Plinkwood solution: level124.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 3 124
effort actions 4
effort nodes 12041
effort win-frame 866
130 place 12 2
354 place 3 2
674 place 3 11
770 place 3 12
