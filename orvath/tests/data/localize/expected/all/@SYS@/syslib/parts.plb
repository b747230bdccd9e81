*version 8.0 0000000000
@index
symloc dip8 0 21  
*package DIP8
pins 8
