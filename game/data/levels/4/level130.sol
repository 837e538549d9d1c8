; Plinkwood solution: level130.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 4 130
effort actions 9
effort nodes 56081
effort win-frame 4244
64 place 10 6
578 place 16 6
788 place 16 12
980 place 4 12
2248 place 14 12
3150 place 14 15
3904 place 1 15
4018 place 19 3
4180 place 23 3
