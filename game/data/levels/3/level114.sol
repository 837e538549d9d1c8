; Plinkwood solution: level114.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 3 114
effort actions 3
effort nodes 10249
effort win-frame 1200
47 rotate
48 place 8 5
528 place 4 10
