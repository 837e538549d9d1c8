; Plinkwood solution: level126.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 2 126
effort actions 5
effort nodes 15078
effort win-frame 1106
47 remove
48 place 20 5
306 place 13 1
498 place 13 8
978 undo
