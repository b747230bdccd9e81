// What the zoom and pan commands share: MANUAL user ranges, the limit that
// keeps a logarithmic axis on its side of 0, the limits of ranges, their
// refusal texts, and the layout and redraw that end a view change.
#pragma once

class PlotAxis;

constexpr double kNarrowestRange = 1e-20;  // narrower ranges are refused
constexpr double kWorldLimit = 1e30;       // ranges beyond +-this are refused
constexpr double kLogNearestZero = 1e-30;  // how near 0 a logarithmic limit may come

extern const char kTextCantZoomIn[];
extern const char kTextCantIncreaseX[];    // "%g,%g": the y range
extern const char kTextCantAutoLogX[];     // "%g,%g": the x range
extern const char kTextCantAutoX[];        // "%g,%g": the y range
extern const char kTextCantAutoLogY[];     // "%g,%g": the y range

// The axis shows low..high as MANUAL user range in its own unit.
void AxisSetUserRange(PlotAxis& axis, double low, double high);
// On a logarithmic axis, value held at +1e-30 or below (axis on the
// positive side: userMax > 0) or at -1e-30 or above (negative side).
double LogLimitPull(const PlotAxis& axis, double value);
// A message with the two values of a range put into text.
void ShowRangeMessage(const char* text, double low, double high);
// Lays out the group's x axis: PlotComputeAxisLayout's result.
int GroupXLayout(int plotIndex);
// Scales every y axis of the plot (all = 0) or of its group (recompute 1).
void RescaleYAxes(int plotIndex, bool all);
// The end of a zoom or pan: a changed x axis lays out the group and
// rescales the y axes of the group (when the layout changed) or of the
// plot; then, when anything changed, the window is laid out and the group
// redrawn; otherwise the view history record is dropped. 1 when anything
// changed.
int ViewChangeFinish(int plotIndex, bool xChanged, bool yChanged);
// The redraw that ends a view change: the cursors' visible point ranges
// again, then the group redrawn (PlotGroupRescale's result).
int ViewChangeRedraw(int plotIndex);
