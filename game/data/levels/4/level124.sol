; Plinkwood solution: level124.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 4 124
effort actions 5
effort nodes 20052
effort win-frame 3010
466 place 8 1
674 place 21 1
1154 place 21 2
2098 place 21 13
2962 place 15 13
