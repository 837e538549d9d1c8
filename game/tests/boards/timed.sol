level 1 105
900 place 4 15
