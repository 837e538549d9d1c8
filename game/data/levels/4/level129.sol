; Plinkwood solution: level129.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 4 129
effort actions 7
effort nodes 44768
effort win-frame 3846
240 place 6 4
689 rotate
690 place 3 15
1362 place 23 16
2214 place 23 1
3478 place 1 1
3526 place 1 4
