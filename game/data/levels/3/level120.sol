; Plinkwood solution: level120.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 3 120
effort actions 4
effort nodes 12463
effort win-frame 1972
1188 place 4 7
1315 rotate
1316 place 4 8
1924 undo
