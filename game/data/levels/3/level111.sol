; Plinkwood solution: level111.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 3 111
effort actions 5
effort nodes 4543
effort win-frame 2552
15 remove
16 place 2 4
754 place 1 7
1220 place 8 7
2504 place 4 7
