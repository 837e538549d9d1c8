; Plinkwood solution: level113.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 1 113
effort actions 3
effort nodes 602
effort win-frame 770
98 place 17 2
578 place 14 2
690 place 14 9
