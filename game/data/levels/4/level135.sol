; Plinkwood solution: level135.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 4 135
effort actions 3
effort nodes 364
effort win-frame 1634
706 place 3 8
1474 place 4 10
1618 place 12 11
