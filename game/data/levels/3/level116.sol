; Plinkwood solution: level116.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 3 116
effort actions 6
effort nodes 17778
effort win-frame 722
32 place 3 4
48 place 3 5
143 remove
144 place 5 9
303 remove
304 place 10 8
