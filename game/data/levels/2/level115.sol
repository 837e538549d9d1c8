; Plinkwood solution: level115.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 2 115
effort actions 5
effort nodes 3211
effort win-frame 1042
272 place 19 15
496 place 5 15
770 place 5 3
850 place 10 3
962 place 10 10
