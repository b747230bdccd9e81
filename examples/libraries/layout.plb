*version 8.0 0
@index
symloc 7400 0 134
symloc RES 134 64
*package 7400
@types 1
g NAND A,B,C,D
w IN1,IN2
@pinout
t DIP14
g NAND
p IN1 1,4,9,12
p IN2 2,5,10,13
p OUT 3,6,8,11
s VCC 14
s GND 7
*package RES
@types 1
g RES A
@pinout
t AXIAL
g RES
p 1 1
p 2 2
