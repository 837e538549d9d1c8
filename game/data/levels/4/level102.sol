; Plinkwood solution: level102.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 4 102
effort actions 2
effort nodes 990
effort win-frame 464
143 rotate
144 place 2 6
