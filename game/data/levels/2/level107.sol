; Plinkwood solution: level107.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 2 107
effort actions 2
effort nodes 868
effort win-frame 1264
480 place 22 1
1088 place 17 1
