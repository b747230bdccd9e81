*BeginSpec
*TF: Ic,cont.=-150 BVces=600 tf=300n Ic=-150 Vce=-300
*ST: Vce=-10
*LN: Vge=-15
*CP: Qge=75n Qgc=275n Qg=450n Vg=-15 Vcc=-300 Ic=-150
*EndSpec
*DEVICE=ZP600,PIGBT
.MODEL ZP600 PIGBT
*$
