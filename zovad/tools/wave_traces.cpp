// The document, traces and values kstv-wave eval and fourier work on: the
// viewer's own loading, parsing and evaluation, without a window.
#include "zovad/tools/wave_traces.h"

#include <cstdio>

#include "platform/display/display.h"
#include "plot/model/plot_records.h"
#include "zovad/app/current_document.h"
#include "zovad/app/viewer_document.h"
#include "zovad/app/viewer_host.h"
#include "zovad/data/trace_values.h"
#include "zovad/expression/trace_parse.h"

namespace {

// The document current with plot data and cursors of no window.
int InWindowlessPlot(DUzavuZer& doc, const std::function<int(DUzavuZer&)>& work) {
  SetCurrentDocument(&doc);
  PlotWindowData data;
  CursorState cursors;
  g_plotCurrent.windowData = &data;
  g_plotCurrent.cursors = &cursors;
  const int code = work(doc);
  // work has already freed the plot it attached, so the slot is only emptied here, not freed a
  // second time.
  data.plots[0] = nullptr;
  data.plotCount = 0;
  // Both pointers lead to locals of this function and must be cleared before it returns.
  g_plotCurrent.windowData = nullptr;
  g_plotCurrent.cursors = nullptr;
  SetCurrentDocument(nullptr);
  return code;
}

}  // namespace

int WithLoadedDocument(const std::string& file, const std::function<int(DUzavuZer&)>& work) {
  int code = 0;
  {
    kstv::display::StartDisplay();
    ViewerPlotHost host;
    SetPlotHost(&host);
    DUzavuZer doc;
    doc.openedForOptimizer = true;  // takes every section without asking
    // A failed load gives 2 without running work. A 2 or 3 returned by work gets the same message
    // below as one set here, while 1 passes silently because MakeTraces has already printed its
    // reason.
    code = doc.OpenDataFile(file.c_str()) ? InWindowlessPlot(doc, work) : 2;
    SetPlotHost(nullptr);
    kstv::display::StopDisplay();
  }
  if (code == 2) std::fputs("kstv-wave: the file could not be loaded\n", stderr);
  if (code == 3) std::fputs("kstv-wave: the values could not be computed\n", stderr);
  return code;
}

bool MakeTraces(const std::vector<std::string>& expressions, std::vector<PlotTrace*>* traces) {
  // One buffer serves each expression in turn. Only its first count entries belong to the current
  // one: with count 2, made[0] and made[1] are appended.
  std::vector<PlotTrace*> made(static_cast<std::size_t>(MaxTracesPerAxis()));
  for (const std::string& text : expressions) {
    int count = 0;
    if (!TraceExprParse(&count, made.data(), nullptr, nullptr, text.c_str(), 0, 1, 1)) {
      std::fprintf(stderr, "kstv-wave: the expression \"%s\" is refused\n", text.c_str());
      // Traces of the expressions before the refused one stay in *traces, so the caller must free
      // them after a false result too.
      return false;
    }
    traces->insert(traces->end(), made.begin(), made.begin() + count);
  }
  return true;
}

bool ComputeValues(PlotTrace* xVariable, const std::vector<PlotTrace*>& traces) {
  bool computed = TraceComputeValues(xVariable, nullptr, 0, 0) != nullptr;
  // The && stops at the first failure, leaving later traces uncomputed.
  for (PlotTrace* t : traces) computed = computed && TraceComputeValues(t, nullptr, 0, 0) != nullptr;
  return computed;
}

const char* TraceName(const PlotTrace& trace) {
  // Only a null label falls back to the text; an empty label is returned as it is.
  return trace.label ? trace.label : (trace.text ? trace.text : "");
}
