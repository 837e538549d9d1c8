; Plinkwood solution: level128.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 2 128
effort actions 5
effort nodes 12543
effort win-frame 2082
32 place 12 4
192 place 22 4
480 place 22 11
1808 place 3 11
2050 place 3 5
