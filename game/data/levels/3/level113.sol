; Plinkwood solution: level113.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 3 113
effort actions 4
effort nodes 3637
effort win-frame 256
63 rotate
64 place 9 7
175 rotate
176 place 16 7
