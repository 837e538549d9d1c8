level 4 101
