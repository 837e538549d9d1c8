; Plinkwood solution: level122.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 3 122
effort actions 6
effort nodes 67623
effort win-frame 1152
15 remove
16 place 10 3
784 place 7 11
848 place 7 15
1056 place 20 15
1120 place 19 15
