// The model editor's own look of what the plot engine draws for it, which
// its plot host hands the engine: the trace colour numbers and the
// automatic choice of symbols by the three colour schemes its display
// options offer (Normal, Match Axis, Sequential Per Axis), with no colour
// of a trace's own, no scheme by data file and no symbols merely because
// colours repeat; and the cursor read-out window "Varad Cursor" of class
// "PWcurs" with an ordinary caption, sized and kept on the screen by its
// window rectangle.
#pragma once

#include "plot/model/plot_host.h"
#include "plot/render/trace_drawing.h"

class PartsTraceStyle final : public TraceStyleRule {
 public:
  int ColorNumber(const Plot& plot, int position, int scheme) const override;
  bool SymbolsAutomatic(const Plot& plot, int scheme, int colorCount) const override;
};

// The program's one rule.
const PartsTraceStyle& partsTraceStyle();
// The read-out's caption (string table), class and frame.
CursorReadoutLook partsCursorReadoutLook();
