// Trace references of trace texts (see the header).
#include "zovad/expression/macro_expansion.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "plot/model/digital_trace.h"
#include "plot/model/plot_records.h"
#include "plot/render/primitives.h"
#include "zovad/expression/text_helpers.h"

namespace {

constexpr char kExpansionTooLong[] = "ERROR: The macro expansion has exceeded %d characters";

const Plot* CurrentPlot() {
  const PlotWindowData* w = CurrentPlotData();
  if (!w || w->currentPlot < 0 || w->currentPlot >= w->plotCount) return nullptr;
  return w->plots[w->currentPlot];
}

// The text of the n-th analog trace (1-based) with a non-empty text on the
// current y axis; false when there is none.
bool AnalogTraceText(int n, std::string* out) {
  const Plot* plot = CurrentPlot();
  if (!plot || plot->digitalMode == 1 || n < 1) return false;
  const PlotAxis* axis = plot->yAxes[plot->currentYAxis];
  if (!axis) return false;
  int seen = 0;
  for (int k = 0; k < axis->traceCount; ++k) {
    const PlotTrace* t = axis->traces[k];
    if (!t || !t->text || !*t->text) continue;
    if (++seen == n) {
      *out = t->text;
      return true;
    }
  }
  return false;
}

bool DigitalTraceText(int n, std::string* out) {
  const Plot* plot = CurrentPlot();
  if (!plot || !plot->digital || n < 1 || n > plot->digital->traceCount) return false;
  const DigitalTrace* t = plot->digital->traces[n - 1];
  if (!t || !t->definition) return false;
  *out = t->definition;
  return true;
}

int ExpansionLimit() {
  const PlotWindowData* w = CurrentPlotData();
  return w ? w->macroExpansionLimit : 10000;
}

// One pass over the text: 0 done, 1 a reference that cannot be replaced.
int ReplacePass(std::string* text, int numbersOnly, bool* changed) {
  std::string out;
  for (std::size_t i = 0; i < text->size();) {
    const char c = (*text)[i];
    const bool atWord = i > 0 && IsWordChar((*text)[i - 1]);
    const bool digital = c == '#' && i + 1 < text->size() && (*text)[i + 1] == '#';
    const std::size_t digits = i + (digital ? 2 : 1);
    if (c != '#' || atWord || digits >= text->size() || !std::isdigit(static_cast<unsigned char>((*text)[digits]))) {
      out += c;
      ++i;
      continue;
    }
    std::size_t end = digits;
    while (end < text->size() && std::isdigit(static_cast<unsigned char>((*text)[end]))) ++end;
    const std::string number = text->substr(digits, end - digits);
    const int n = number.size() > 6 ? 0 : std::atoi(number.c_str());
    std::string replacement;
    if (digital) {
      if (!DigitalTraceText(n, &replacement)) return 1;
    } else if (numbersOnly) {
      if (n < 1) return 1;
      replacement = "(" + number + ")";
    } else {
      if (!AnalogTraceText(n, &replacement)) return 1;
      replacement = "(" + replacement + ")";
    }
    out += replacement;
    i = end;
    *changed = true;
  }
  *text = out;
  return 0;
}

}  // namespace

int ExpandMacros(std::string* text, int numbersOnly) {
  const int limit = ExpansionLimit();
  for (;;) {
    bool changed = false;
    if (ReplacePass(text, numbersOnly, &changed) != 0) return 1;
    if (static_cast<int>(text->size()) > limit) {
      char message[96];
      std::snprintf(message, sizeof message, kExpansionTooLong, limit);
      ShowMessage(message);
      return 2;
    }
    if (!changed || numbersOnly) return 0;
  }
}
