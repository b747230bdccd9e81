// kstv-wave eval FILE EXPR...: opens the file in a viewer document (every
// section of the chosen analysis taken without asking), attaches it to a
// plot without a window, turns each expression into traces as the add-trace
// dialog does and computes their values on the merged x values.
//
// Output (kWaveEvalHelp): comment lines starting with "#" name the x
// variable and each trace in order, then one line per x point: the x value
// and each trace's value, "%.17g" separated by single blanks (1e+31 marks a
// point without a value). Refusals go to standard error.
#include "zovad/tools/wave_eval.h"

#include <cstdio>
#include <vector>

#include "platform/display/display.h"
#include "plot/model/plot_records.h"
#include "zovad/app/current_document.h"
#include "zovad/app/data_attach.h"
#include "zovad/app/viewer_document.h"
#include "zovad/app/viewer_host.h"
#include "zovad/data/trace_values.h"
#include "zovad/expression/trace_parse.h"

namespace {

constexpr char kWaveEvalHelp[] =
    "usage: kstv-wave eval FILE EXPR...\n"
    "Prints \"# x: NAME\", then \"# trace K: TEXT\" for every trace the expressions\n"
    "make (K from 1; TEXT its label, or empty for a section's sibling trace),\n"
    "then one line per x point: the x value and each trace's value, \"%.17g\"\n"
    "separated by blanks; 1e+31 marks a point without a value.\n";

// The traces of every expression; false after a refusal.
bool MakeTraces(const std::vector<std::string>& expressions, std::vector<PlotTrace*>* traces) {
  std::vector<PlotTrace*> made(static_cast<std::size_t>(MaxTracesPerAxis()));
  for (const std::string& text : expressions) {
    int count = 0;
    if (!TraceExprParse(&count, made.data(), text.c_str(), 0, 1, 1)) {
      std::fprintf(stderr, "kstv-wave: the expression \"%s\" is refused\n", text.c_str());
      return false;
    }
    traces->insert(traces->end(), made.begin(), made.begin() + count);
  }
  return true;
}

void Print(const PlotTrace& xVariable, const std::vector<PlotTrace*>& traces) {
  std::printf("# x: %s\n", xVariable.text ? xVariable.text : "");
  for (std::size_t k = 0; k < traces.size(); ++k) {
    const PlotTrace* t = traces[k];
    std::printf("# trace %zu: %s\n", k + 1, t->label ? t->label : (t->text ? t->text : ""));
  }
  for (int i = 0; i < xVariable.pointCount; ++i) {
    std::printf("%.17g", xVariable.values[i]);
    for (const PlotTrace* t : traces) std::printf(" %.17g", t->values[i]);
    std::printf("\n");
  }
}

int Evaluate(const std::string& file, const std::vector<std::string>& expressions) {
  DUzavuZer doc;
  doc.openedForOptimizer = true;  // takes every section without asking
  if (!doc.OpenDataFile(file.c_str())) return 2;
  SetCurrentDocument(&doc);
  PlotWindowData data;
  CursorState cursors;
  g_plotCurrent.windowData = &data;
  g_plotCurrent.cursors = &cursors;
  int code = 0;
  std::vector<PlotTrace*> traces;
  Plot* plot = PlotWindowAttachData(doc, 0, false);
  if (!plot) {
    code = 2;
  } else if (!MakeTraces(expressions, &traces)) {
    code = 1;
  } else {
    bool computed = TraceComputeValues(plot->xVariable, nullptr, 0, 0) != nullptr;
    for (PlotTrace* t : traces) computed = computed && TraceComputeValues(t, nullptr, 0, 0) != nullptr;
    if (computed) Print(*plot->xVariable, traces);
    else code = 3;
  }
  for (PlotTrace* t : traces) TraceFree(t);
  if (plot) PlotFree(plot);
  data.plots[0] = nullptr;
  data.plotCount = 0;
  g_plotCurrent.windowData = nullptr;
  g_plotCurrent.cursors = nullptr;
  SetCurrentDocument(nullptr);
  return code;
}

}  // namespace

int WaveEval(const std::vector<std::string>& args) {
  if (args.size() < 3) {
    std::fputs(kWaveEvalHelp, stderr);
    return 1;
  }
  kstv::display::StartDisplay();
  ViewerPlotHost host;
  SetPlotHost(&host);
  const int code = Evaluate(args[1], std::vector<std::string>(args.begin() + 2, args.end()));
  if (code == 2) std::fputs("kstv-wave: the file could not be loaded\n", stderr);
  if (code == 3) std::fputs("kstv-wave: the values could not be computed\n", stderr);
  SetPlotHost(nullptr);
  kstv::display::StopDisplay();
  return code;
}
