level 3 112
