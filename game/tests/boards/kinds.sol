; clicks on a forbidden cell, a flip, placements, a rotation
level 3 110
5 place 14 5
20 flip
30 place 20 2
40 rotate
41 place 20 2
