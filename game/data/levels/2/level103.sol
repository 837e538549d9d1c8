; Plinkwood solution: level103.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 2 103
effort actions 2
effort nodes 242
effort win-frame 272
112 place 10 8
192 place 15 8
