" The counter block of pld.sch (counter.dsl): a toggle that changes on each clock while
" EN is high. Only the header is read by the schematic editor.
PROCEDURE counter (
	INPUT CLK, EN ;
	OUTPUT Q ;
);
	Q.CLK = CLK ;
	Q := Q :+: EN ;
END counter;
