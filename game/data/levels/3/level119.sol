; Plinkwood solution: level119.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 3 119
effort actions 6
effort nodes 13351
effort win-frame 1792
64 place 5 6
144 place 5 11
672 place 9 11
752 place 9 6
1615 rotate
1616 place 9 11
