*BeginSpec
*RI: (100u,20.8) (1m,2.8) (10m,1)
*RV: Vref=1.25 Ir=100u Irmax=30m
*EndSpec
*DEVICE=REF385,VREF
*$
