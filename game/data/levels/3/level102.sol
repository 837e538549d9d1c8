; Plinkwood solution: level102.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 3 102
effort actions 1
effort nodes 226
effort win-frame 1748
1236 place 16 10
