; Plinkwood solution: level133.lvl
; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start
level 2 133
effort actions 8
effort nodes 25971
effort win-frame 2828
274 place 20 6
610 place 2 6
868 place 2 16
1220 place 23 16
1430 place 23 15
2038 place 9 15
2392 place 9 8
2812 place 13 8
