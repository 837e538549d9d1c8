; Plinkwood solution: level129.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 1 129
effort actions 6
effort nodes 12124
effort win-frame 1794
256 place 17 15
896 place 13 15
1154 place 13 2
1186 place 15 2
1426 place 15 16
1618 place 3 16
