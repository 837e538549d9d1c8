; Plinkwood solution: level122.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 1 122
effort actions 5
effort nodes 6704
effort win-frame 1250
0 place 5 1
144 place 14 1
448 place 14 13
786 place 14 16
1234 undo
