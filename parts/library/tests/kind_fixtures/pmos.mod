*BeginSpec
*TC: (-3.642456,-1) (-4.025,-2.5) (-5.1,-10) (-6.225,-22.5)
*RR: Id=-10 Rdson=.1 Vgs=-10
*ZL: Idss=-1u Vds=-100
*EndSpec
*DEVICE=MIRF9540,PMOS
.MODEL MIRF9540 PMOS
*$
