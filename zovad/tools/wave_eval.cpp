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

#include "plot/model/plot_records.h"
#include "zovad/app/data_attach.h"
#include "zovad/tools/wave_traces.h"

namespace {

constexpr char kWaveEvalHelp[] =
    "usage: kstv-wave eval FILE EXPR...\n"
    "Prints \"# x: NAME\", then \"# trace K: TEXT\" for every trace the expressions\n"
    "make (K from 1; TEXT its label, or empty for a section's sibling trace),\n"
    "then one line per x point: the x value and each trace's value, \"%.17g\"\n"
    "separated by blanks; 1e+31 marks a point without a value.\n";

void Print(const PlotTrace& xVariable, const std::vector<PlotTrace*>& traces) {
  std::printf("# x: %s\n", xVariable.text ? xVariable.text : "");
  for (std::size_t k = 0; k < traces.size(); ++k) {
    const PlotTrace* t = traces[k];
    std::printf("# trace %zu: %s\n", k + 1, TraceName(*t));
  }
  for (int i = 0; i < xVariable.pointCount; ++i) {
    std::printf("%.17g", xVariable.values[i]);
    for (const PlotTrace* t : traces) std::printf(" %.17g", t->values[i]);
    std::printf("\n");
  }
}

int Evaluate(DUzavuZer& doc, const std::vector<std::string>& expressions) {
  int code = 0;
  std::vector<PlotTrace*> traces;
  Plot* plot = PlotWindowAttachData(doc, 0, false);
  if (!plot) code = 2;
  else if (!MakeTraces(expressions, &traces)) code = 1;
  else if (!ComputeValues(plot->xVariable, traces)) code = 3;
  else Print(*plot->xVariable, traces);
  for (PlotTrace* t : traces) TraceFree(t);
  if (plot) PlotFree(plot);
  return code;
}

}  // namespace

int WaveEval(const std::vector<std::string>& args) {
  if (args.size() < 3) {
    std::fputs(kWaveEvalHelp, stderr);
    return 1;
  }
  const std::vector<std::string> expressions(args.begin() + 2, args.end());
  return WithLoadedDocument(args[1], [&](DUzavuZer& doc) { return Evaluate(doc, expressions); });
}
