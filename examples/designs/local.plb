*version 8.0 0
@index
symloc R 0 60
*package R
@types 1
g R A,B
@pinout
t AXIAL
g R
p A 1
p B 2
