level 3 120
3 place 6 3
20 undo
21 place 6 4
40 flip
60 place 10 9
61 flip
90 remove
120 place 10 9
130 rotate
140 place 6 9
150 undo
600 key-r
700 restart
760 place 6 12
790 remove
791 flip
800 place 8 8
