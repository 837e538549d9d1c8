; Plinkwood solution: level127.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 1 127
effort actions 6
effort nodes 24111
effort win-frame 2482
384 place 13 5
594 place 9 5
770 place 9 16
1026 place 22 16
1266 place 22 1
2338 place 22 10
