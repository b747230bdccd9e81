*BeginSpec
*LS: +Vpwr=15 -Vpwr=-15 +Vout=13 -Vout=-13 +SR=1MEG -SR=500K Pd=50m
*OG: Cc=30p Ib=100n Av-dc=200K f-0db=1MEG CMRR=100K Ibos=20n Vos=1m
*OP: Phi=60
*MS: Ro-dc=75 Ro-ac=50 Ios=20m
*EndSpec
*DEVICE=UA741,OPAMP,NPN,INT
*$
