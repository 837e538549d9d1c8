; Plinkwood solution: level113.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 4 113
effort actions 4
effort nodes 5635
effort win-frame 2536
80 place 16 6
980 place 16 1
2168 place 3 1
2376 place 3 14
