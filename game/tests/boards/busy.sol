level 1 110
