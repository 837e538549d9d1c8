; Plinkwood solution: level113.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 2 113
effort actions 4
effort nodes 700
effort win-frame 480
96 place 15 6
272 place 15 16
352 place 10 16
448 place 10 10
