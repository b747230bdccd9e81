// A canvas double for the outputs: it records the pads, drill holes and
// thermal connections it is asked for, one line each, beside the lines,
// arcs, circles and pens of RecordingCanvas.
#pragma once

#include "board/model/tests/support/board_seams.h"

// "pad <shape> x y w.. h.. gap.. spoke.. a<angle> m<mirrored> <layer>
// drill.. mask..", "hole <diameter> x y <first> <last>", "thermal <layer>".
class OutputCanvas : public RecordingCanvas {
 public:
  int DrawPad(const PCBPadRecord* pad, const PCBPoint* centre) override;
  int DrawHole(double diameter, const PCBPoint* point, const PCBLayer* first, const PCBLayer* last) override;
  int DrawThermal(const PCBPadRecord* pad, const PCBPoint* centre) override;
};
