// The mark of one hole on the drill drawing: a cross of the tool's size,
// two opposite quarter arcs and the tool's symbol text beside it, drawn in
// the drill drawing layer's colour with the drill symbols' text style.
#pragma once

class PCBCanvas;
class PCBDrillTool;

// Draws tool's mark for a hole at (x, y) on canvas, in the layer table and
// output settings of the canvas's design; without arcs when noArcs is set.
// 1 when drawn; 0 when the drill drawing layer does not show, or without a
// design, a tool or a canvas.
int DrawDrillSymbol(const PCBDrillTool* tool, PCBCanvas* canvas, double x, double y, int noArcs);
