G01 X1.
Y2.

x3 g01 z 5
/G01 X4.Z9
