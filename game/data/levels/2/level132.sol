; Plinkwood solution: level132.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 2 132
effort actions 6
effort nodes 62119
effort win-frame 1778
274 place 5 1
866 undo
978 place 3 1
1425 remove
1426 place 3 7
1746 place 6 9
