*BeginSpec
*TF: +Vpwr=5 -Vpwr=0 +Vicr=3.5 -Vicr=0 Ib=25n Avd=200K Rl=10K Pd=50m
*FD: Vst=.1 Vod=20m td=500n
*TT: Vst=.1 Vod=20m ttr=100n
*RD: Vst=.1 Vod=20m td=500u
*EndSpec
*DEVICE=CMP311,VCOMP,NPN,FLT
*$
