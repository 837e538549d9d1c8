; Plinkwood solution: level121.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 1 121
effort actions 3
effort nodes 3039
effort win-frame 450
64 place 14 5
304 place 18 5
434 place 18 4
