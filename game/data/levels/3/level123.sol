; Plinkwood solution: level123.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 3 123
effort actions 5
effort nodes 33384
effort win-frame 1746
144 place 1 11
466 place 1 1
754 place 19 1
1170 place 19 6
1714 place 19 14
