; Plinkwood solution: level121.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 3 121
effort actions 5
effort nodes 19038
effort win-frame 1200
144 place 13 13
432 place 16 13
720 place 19 7
752 place 19 5
1168 place 8 5
