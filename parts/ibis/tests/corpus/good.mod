* ---------------------------------------------------------------------
*
*
* IBIS VER      1.1
* FILE NAME     good.ibs
* FILE REV      1.0
* DATE          January 1, 2027
* SOURCE        Hand made for the checker's tests.
* NOTES         Two models.
*  		Second line of notes.
* COMPONENT     TESTCHIP
* MANUFACTURER  Kestrava Test
*
*
* ---------------------------------------------------------------------
*
*$
*
* MODEL         OUTBUF
* Model_type    Output
* Polarity      Non-Inverting
* Enable        Active-High
*
*  Model type:         best case:  max ramp time, min package parasitics,
*                       min die capacitance, max output current
*
*
*
*			Input  Output  VCC    GND   Enable
.subckt OUTBUF_B	 100    200    300    400    500
+ PARAMS:
+ R_pkg = 0.1 		; package bond wire and lead resistance at output
+ L_pkg = 4n		; package bond wire and lead inductance at output
+ C_pkg = 1p		; package bond wire and lead capacitance at output
+ C_comp = 4p		; die capacitance at output
+ t_r = 0.5n	; output rise time of rail to rail swing
+ t_f = 1.5n	; output fall time of rail to rail swing
*
*
******* Parameters *******
.PARAM Rtr = { (t_r/5) * 1e14}
.PARAM Rtf = { (t_f/5) * 1e14 }
.PARAM Vinh = 1.56v		; Input high threshold voltage
.PARAM Vinl = 1.47v		; Input low threshold voltage
*
******* Input and Enable Threshld **********************
Ein_thr_dn 800 0 VALUE = {TABLE(V(100,400),
+ Vinl, 0,
+ Vinl+1e-6, 1)}
*
Ein_thr_up 810 0 VALUE = {TABLE (V(100,400),
+ Vinh-1e-6, 1,
+ Vinh, 0)}
*
Ein_thr 530 0 VALUE = {TABLE (V(500,400),
+ Vinl, 0,
+ Vinh, 1) }
*
Edn 820 0 VALUE = {LIMIT(V(800,0), 0, V(530,0))}
Eup 830 0 VALUE = {LIMIT(V(810,0), 0, V(530,0))}
Rdum1 530 0 10meg
Rdum2 800 0 10meg
Rdum3 810 0 10meg
Rdum4 820 0 10meg
Rdum5 830 0 10meg
*
******** Rise & Fall Time *******
Gramp_dn 840 400 VALUE={v(840,400) / (abs(v(840,400) * Rtf
+ + V(820,400) * 1e7) + 1e-4) }
Cramp_dn 840 400 0.01p
*
schrg_dn 220 840 830 0 chrg_dn
.model chrg_dn vswitch (ron=1g roff=0.1m von=1 voff=0)
*
Gramp_up 300 850 VALUE = {v(300,850) / (abs(v(300,850) * Rtr +
+ V(830,400) * 1e7) + 1e-4)}
Cramp_up 850 300 0.01pf
*
schrg_up 850 220 820 0 chrg_up
.model chrg_up vswitch (ron=1g roff=0.1m von=1 voff=0)
*
******* Output Pulldown *******
Esw_dn 240 0 VALUE={TABLE(v(840),
+ 4.5-1e-5,1,
+ 4.5,0)}
Rout_dn 220 400 1
Gadj_dn 220 400 VALUE = {V(280A,220)}
Elim_dn 280 400 VALUE={LIMIT(v(260,0),-v(240,0)*1e3,v(240,0)*1e3)}
rlim_dn 280 280a 10
clim_dn 280a 400 10p
rpwl_dn 260a 260 10
cpwl_dn 260 0 10p
Epwl_dn 260a 0 TABLE {v(220,840)}
+ -5 , -60m
+ 0 , 0m
+ 5 , 60m
Rdum6 240 0 10meg
Rdum7 260 0 10meg
Rdum8 280 400 10meg
*
****** Output clamp to GND *******
Ggnd_out 220 400 TABLE {v(220,400)}
+ -5 , -500m
+ 0 , 0m
*
******* Output pullup *******
Esw_up 230 0 VALUE={TABLE(v(850),
+ 0.5,0,
+ 0.5+1e-5,1)}
Rout_up 300 220 1
Gadj_up 300 220 VALUE={V(220,270a)}
Elim_up 300 270 VALUE={LIMIT(v(0,250),-v(230)*1e3,v(230)*1e3)}
rlim_up 270 270a 10
clim_up 270a 300 10p
Epwl_up 250 0 TABLE={v(850,220)}
+ -5 , 60m
+ 0 , 0m
+ 5 , -60m
Rdum9 230 0 10meg
Rdum10 250 0 10meg
Rdum11 270 300 10meg
*
******* Output clamp to VCC ********
GVcc_out 220 300 TABLE {V(300,220)}
+ -5 , 500m
+ 0 , 0m
*
******* Output Package *******
Cout_pkg 200 400 {C_pkg}
Rout_pkg 200 210 {R_pkg}
Lout_pkg 210 220 {L_pkg}
Rout_snb 210 220 100
Cout_die 220 400 {C_comp}
******* End of Subcircuit *******
.ENDS
*
*
* ---------------------------------------------------------------------
*
*$
*
* MODEL         OUTBUF
* Model_type    Output
* Polarity      Non-Inverting
* Enable        Active-High
*
*  Model type:         typical case:  typ ramp time, typ package parasitics,
*                       typ die capacitance, typ output current
*
*
*
*			Input  Output  VCC    GND   Enable
.subckt OUTBUF_T	 100    200    300    400    500
+ PARAMS:
+ R_pkg = 0.2 		; package bond wire and lead resistance at output
+ L_pkg = 5n		; package bond wire and lead inductance at output
+ C_pkg = 1p		; package bond wire and lead capacitance at output
+ C_comp = 5p		; die capacitance at output
+ t_r = 1n	; output rise time of rail to rail swing
+ t_f = 1.5n	; output fall time of rail to rail swing
*
*
******* Parameters *******
.PARAM Rtr = { (t_r/5) * 1e14}
.PARAM Rtf = { (t_f/5) * 1e14 }
.PARAM Vinh = 1.56v		; Input high threshold voltage
.PARAM Vinl = 1.47v		; Input low threshold voltage
*
******* Input and Enable Threshld **********************
Ein_thr_dn 800 0 VALUE = {TABLE(V(100,400),
+ Vinl, 0,
+ Vinl+1e-6, 1)}
*
Ein_thr_up 810 0 VALUE = {TABLE (V(100,400),
+ Vinh-1e-6, 1,
+ Vinh, 0)}
*
Ein_thr 530 0 VALUE = {TABLE (V(500,400),
+ Vinl, 0,
+ Vinh, 1) }
*
Edn 820 0 VALUE = {LIMIT(V(800,0), 0, V(530,0))}
Eup 830 0 VALUE = {LIMIT(V(810,0), 0, V(530,0))}
Rdum1 530 0 10meg
Rdum2 800 0 10meg
Rdum3 810 0 10meg
Rdum4 820 0 10meg
Rdum5 830 0 10meg
*
******** Rise & Fall Time *******
Gramp_dn 840 400 VALUE={v(840,400) / (abs(v(840,400) * Rtf
+ + V(820,400) * 1e7) + 1e-4) }
Cramp_dn 840 400 0.01p
*
schrg_dn 220 840 830 0 chrg_dn
.model chrg_dn vswitch (ron=1g roff=0.1m von=1 voff=0)
*
Gramp_up 300 850 VALUE = {v(300,850) / (abs(v(300,850) * Rtr +
+ V(830,400) * 1e7) + 1e-4)}
Cramp_up 850 300 0.01pf
*
schrg_up 850 220 820 0 chrg_up
.model chrg_up vswitch (ron=1g roff=0.1m von=1 voff=0)
*
******* Output Pulldown *******
Esw_dn 240 0 VALUE={TABLE(v(840),
+ 4.5-1e-5,1,
+ 4.5,0)}
Rout_dn 220 400 1
Gadj_dn 220 400 VALUE = {V(280A,220)}
Elim_dn 280 400 VALUE={LIMIT(v(260,0),-v(240,0)*1e3,v(240,0)*1e3)}
rlim_dn 280 280a 10
clim_dn 280a 400 10p
rpwl_dn 260a 260 10
cpwl_dn 260 0 10p
Epwl_dn 260a 0 TABLE {v(220,840)}
+ -5 , -50m
+ 0 , 0m
+ 5 , 50m
Rdum6 240 0 10meg
Rdum7 260 0 10meg
Rdum8 280 400 10meg
*
****** Output clamp to GND *******
Ggnd_out 220 400 TABLE {v(220,400)}
+ -5 , -500m
+ 0 , 0m
*
******* Output pullup *******
Esw_up 230 0 VALUE={TABLE(v(850),
+ 0.5,0,
+ 0.5+1e-5,1)}
Rout_up 300 220 1
Gadj_up 300 220 VALUE={V(220,270a)}
Elim_up 300 270 VALUE={LIMIT(v(0,250),-v(230)*1e3,v(230)*1e3)}
rlim_up 270 270a 10
clim_up 270a 300 10p
Epwl_up 250 0 TABLE={v(850,220)}
+ -5 , 50m
+ 0 , 0m
+ 5 , -50m
Rdum9 230 0 10meg
Rdum10 250 0 10meg
Rdum11 270 300 10meg
*
******* Output clamp to VCC ********
GVcc_out 220 300 TABLE {V(300,220)}
+ -5 , 500m
+ 0 , 0m
*
******* Output Package *******
Cout_pkg 200 400 {C_pkg}
Rout_pkg 200 210 {R_pkg}
Lout_pkg 210 220 {L_pkg}
Rout_snb 210 220 100
Cout_die 220 400 {C_comp}
******* End of Subcircuit *******
.ENDS
*
*
* ---------------------------------------------------------------------
*
*$
*
* MODEL         OUTBUF
* Model_type    Output
* Polarity      Non-Inverting
* Enable        Active-High
*
*  Model type:         worst case:  max ramp time, max package parasitics,
*                       max die capacitance, min output current
*
*
*
*			Input  Output  VCC    GND   Enable
.subckt OUTBUF_W	 100    200    300    400    500
+ PARAMS:
+ R_pkg = 0.3 		; package bond wire and lead resistance at output
+ L_pkg = 6n		; package bond wire and lead inductance at output
+ C_pkg = 2p		; package bond wire and lead capacitance at output
+ C_comp = 6p		; die capacitance at output
+ t_r = 0.5n	; output rise time of rail to rail swing
+ t_f = 1.5n	; output fall time of rail to rail swing
*
*
******* Parameters *******
.PARAM Rtr = { (t_r/5) * 1e14}
.PARAM Rtf = { (t_f/5) * 1e14 }
.PARAM Vinh = 1.56v		; Input high threshold voltage
.PARAM Vinl = 1.47v		; Input low threshold voltage
*
******* Input and Enable Threshld **********************
Ein_thr_dn 800 0 VALUE = {TABLE(V(100,400),
+ Vinl, 0,
+ Vinl+1e-6, 1)}
*
Ein_thr_up 810 0 VALUE = {TABLE (V(100,400),
+ Vinh-1e-6, 1,
+ Vinh, 0)}
*
Ein_thr 530 0 VALUE = {TABLE (V(500,400),
+ Vinl, 0,
+ Vinh, 1) }
*
Edn 820 0 VALUE = {LIMIT(V(800,0), 0, V(530,0))}
Eup 830 0 VALUE = {LIMIT(V(810,0), 0, V(530,0))}
Rdum1 530 0 10meg
Rdum2 800 0 10meg
Rdum3 810 0 10meg
Rdum4 820 0 10meg
Rdum5 830 0 10meg
*
******** Rise & Fall Time *******
Gramp_dn 840 400 VALUE={v(840,400) / (abs(v(840,400) * Rtf
+ + V(820,400) * 1e7) + 1e-4) }
Cramp_dn 840 400 0.01p
*
schrg_dn 220 840 830 0 chrg_dn
.model chrg_dn vswitch (ron=1g roff=0.1m von=1 voff=0)
*
Gramp_up 300 850 VALUE = {v(300,850) / (abs(v(300,850) * Rtr +
+ V(830,400) * 1e7) + 1e-4)}
Cramp_up 850 300 0.01pf
*
schrg_up 850 220 820 0 chrg_up
.model chrg_up vswitch (ron=1g roff=0.1m von=1 voff=0)
*
******* Output Pulldown *******
Esw_dn 240 0 VALUE={TABLE(v(840),
+ 4.5-1e-5,1,
+ 4.5,0)}
Rout_dn 220 400 1
Gadj_dn 220 400 VALUE = {V(280A,220)}
Elim_dn 280 400 VALUE={LIMIT(v(260,0),-v(240,0)*1e3,v(240,0)*1e3)}
rlim_dn 280 280a 10
clim_dn 280a 400 10p
rpwl_dn 260a 260 10
cpwl_dn 260 0 10p
Epwl_dn 260a 0 TABLE {v(220,840)}
+ -5 , -40m
+ 0 , 0m
+ 5 , 40m
Rdum6 240 0 10meg
Rdum7 260 0 10meg
Rdum8 280 400 10meg
*
****** Output clamp to GND *******
Ggnd_out 220 400 TABLE {v(220,400)}
+ -5 , -500m
+ 0 , 0m
*
******* Output pullup *******
Esw_up 230 0 VALUE={TABLE(v(850),
+ 0.5,0,
+ 0.5+1e-5,1)}
Rout_up 300 220 1
Gadj_up 300 220 VALUE={V(220,270a)}
Elim_up 300 270 VALUE={LIMIT(v(0,250),-v(230)*1e3,v(230)*1e3)}
rlim_up 270 270a 10
clim_up 270a 300 10p
Epwl_up 250 0 TABLE={v(850,220)}
+ -5 , 40m
+ 0 , 0m
+ 5 , -40m
Rdum9 230 0 10meg
Rdum10 250 0 10meg
Rdum11 270 300 10meg
*
******* Output clamp to VCC ********
GVcc_out 220 300 TABLE {V(300,220)}
+ -5 , 500m
+ 0 , 0m
*
******* Output Package *******
Cout_pkg 200 400 {C_pkg}
Rout_pkg 200 210 {R_pkg}
Lout_pkg 210 220 {L_pkg}
Rout_snb 210 220 100
Cout_die 220 400 {C_comp}
******* End of Subcircuit *******
.ENDS
*
*
* ---------------------------------------------------------------------
*
*$
*
* MODEL         INBUF
* Model_type    Input
*
*  Model type:         best case:  min package parasitics, min die
*                       capacitance, max output current
*
*
*
*			Input  VCC   GND
.subckt INBUF_B	 100   200   300
+ PARAMS:
+ R_pkg = 0.1 		; package bond wire and lead resistance at output
+ L_pkg = 4n		; package bond wire and lead inductance at output
+ C_pkg = 1p		; package bond wire and lead capacitance at output
+ C_comp = 2p		; die capacitance at output
*
*
******* Output clamp to GND *******
Ggnd_out 220 300 TABLE {V(220,300)}
+ -1 , -120m
+ 0 , 0m
*
******* Input Package *******
Cout_pkg 100 300 {C_pkg}
Rout_pkg 100 210 {R_pkg}
Lout_pkg 210 220 {L_pkg}
Rout_snb 210 220 100
Cout_die 220 300 {C_comp}
******* End of Subcircuit *******
.ENDS
*
*
* ---------------------------------------------------------------------
*
*$
*
* MODEL         INBUF
* Model_type    Input
*
*  Model type:         typical case:  typ package parasitics, typ die
*                        capacitance, typ output current
*
*
*
*			Input  VCC   GND
.subckt INBUF_T	 100   200   300
+ PARAMS:
+ R_pkg = 0.2 		; package bond wire and lead resistance at output
+ L_pkg = 5n		; package bond wire and lead inductance at output
+ C_pkg = 1p		; package bond wire and lead capacitance at output
+ C_comp = 3p		; die capacitance at output
*
*
******* Output clamp to GND *******
Ggnd_out 220 300 TABLE {V(220,300)}
+ -1 , -100m
+ 0 , 0m
*
******* Input Package *******
Cout_pkg 100 300 {C_pkg}
Rout_pkg 100 210 {R_pkg}
Lout_pkg 210 220 {L_pkg}
Rout_snb 210 220 100
Cout_die 220 300 {C_comp}
******* End of Subcircuit *******
.ENDS
*
*
* ---------------------------------------------------------------------
*
*$
*
* MODEL         INBUF
* Model_type    Input
*
*  Model type:         worst case:  max package parasitics, max die
*                       capacitance, min output current
*
*
*
*			Input  VCC   GND
.subckt INBUF_W	 100   200   300
+ PARAMS:
+ R_pkg = 0.3 		; package bond wire and lead resistance at output
+ L_pkg = 6n		; package bond wire and lead inductance at output
+ C_pkg = 2p		; package bond wire and lead capacitance at output
+ C_comp = 4p		; die capacitance at output
*
*
******* Output clamp to GND *******
Ggnd_out 220 300 TABLE {V(220,300)}
+ -1 , -80m
+ 0 , 0m
*
******* Input Package *******
Cout_pkg 100 300 {C_pkg}
Rout_pkg 100 210 {R_pkg}
Lout_pkg 210 220 {L_pkg}
Rout_snb 210 220 100
Cout_die 220 300 {C_comp}
******* End of Subcircuit *******
.ENDS
