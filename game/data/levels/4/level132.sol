; Plinkwood solution: level132.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 4 132
effort actions 9
effort nodes 40402
effort win-frame 3224
79 remove
80 place 13 6
400 place 10 10
1056 place 1 10
1748 place 1 2
2392 place 19 2
2648 place 19 15
3160 place 14 15
3176 place 14 16
