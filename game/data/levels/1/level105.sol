; Plinkwood solution: level105.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 1 105
effort actions 3
effort nodes 1776
effort win-frame 1008
400 place 12 7
672 place 6 7
960 place 6 8
