// The model editor's trace colours, automatic symbols and read-out look.
#include "parts/view/plot_draw_rule.h"

#include "common/appenv.h"

namespace {

constexpr unsigned kTextCursorCaption = 12560;  // "Varad Cursor"
constexpr char kReadoutClass[] = "PWcurs";

}  // namespace

int PartsTraceStyle::ColorNumber(const Plot& plot, int position, int scheme) const {
  return SchemeColorNumber(plot, position, scheme);
}

bool PartsTraceStyle::SymbolsAutomatic(const Plot& plot, int scheme, int colorCount) const {
  return SchemeSymbolsAutomatic(plot, scheme, colorCount);
}

const PartsTraceStyle& partsTraceStyle() {
  static const PartsTraceStyle rule;
  return rule;
}

CursorReadoutLook partsCursorReadoutLook() {
  // The look hands out a pointer to the caption: one buffer for the run.
  static char caption[64] = "";
  if (!caption[0]) AppLoadText(kTextCursorCaption, caption, sizeof caption);
  CursorReadoutLook look;
  look.caption = caption;
  look.windowClass = kReadoutClass;
  look.toolWindow = false;
  look.windowSizes = true;
  return look;
}
