; Plinkwood solution: level110.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 4 110
effort actions 3
effort nodes 2110
effort win-frame 1410
530 place 18 3
706 undo
1250 place 17 3
