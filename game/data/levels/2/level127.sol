; Plinkwood solution: level127.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 2 127
effort actions 7
effort nodes 22940
effort win-frame 2454
386 place 19 11
578 place 7 11
786 place 7 5
1764 place 21 5
1910 place 21 2
2230 place 12 2
2406 place 12 13
