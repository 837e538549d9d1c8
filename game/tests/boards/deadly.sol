level 2 110
10 double
200 double
400 place 5 8
