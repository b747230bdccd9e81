*version 9.1 0
@index
symloc DIP8 0 21
symloc SO8 21 20
*package DIP8
pins 8
*package SO8
pins 8
