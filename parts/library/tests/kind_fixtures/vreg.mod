*BeginSpec
*RV: Vref=1.25 Dropout=3 Vi-Vo max=40 IOmin=10m
*PC: Iadj=50u
*CL: (0,2.2) (10,2) (20,1.5) (30,.8) IOmax=2
*EndSpec
*DEVICE=REG317,VREG
*$
