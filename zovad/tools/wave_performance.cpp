// kstv-wave performance FILE PRB EXPR...: opens FILE as kstv-wave eval
// does with the goal functions of PRB, starts the performance analysis on
// its plot (the plot itself reused), makes the traces of each expression
// on it and computes them per section; then ends the analysis.
//
// Output (kWavePerformanceHelp): "# x: TITLE", "# trace K: TEXT" per trace,
// one line per section value: the value and each trace's value ("%.17g",
// 1e+31: none); then "# back: NAME COUNT", the x variable and its point
// count after the analysis ended. Messages shown go to standard error.
#include "zovad/tools/wave_performance.h"

#include <cstdio>
#include <vector>

#include "plot/model/plot_records.h"
#include "zovad/app/data_attach.h"
#include "zovad/app/performance_analysis.h"
#include "zovad/tools/wave_goal.h"
#include "zovad/tools/wave_traces.h"

namespace {

constexpr char kWavePerformanceHelp[] =
    "usage: kstv-wave performance FILE PRB EXPR...\n"
    "Starts the performance analysis over the sections of FILE with the goal\n"
    "functions of PRB and prints \"# x: TITLE\", \"# trace K: TEXT\" for every\n"
    "trace the expressions make, one line per section value (the value and\n"
    "each trace's value, \"%.17g\"; 1e+31: none), then \"# back: NAME COUNT\"\n"
    "after the analysis ended.\n";

int Evaluate(DUzavuZer& doc, const std::vector<std::string>& expressions) {
  Plot* plot = PlotWindowAttachData(doc, 0, false);
  if (!plot) return 2;
  int code = 0;
  std::vector<PlotTrace*> traces;
  const int started = PerformanceAnalysisStart(0, 1, 0, nullptr, nullptr, nullptr, nullptr);
  if (started != 1) {
    std::fprintf(stderr, "kstv-wave: the performance analysis was refused\n");
    code = 1;
  } else if (!MakeTraces(expressions, &traces)) {
    code = 1;
  } else if (!ComputeValues(plot->xVariable, traces)) {
    code = 3;
  } else {
    const PlotTrace& x = *plot->xVariable;
    std::printf("# x: %s\n", x.text ? x.text : "");
    for (std::size_t k = 0; k < traces.size(); ++k) std::printf("# trace %zu: %s\n", k + 1, TraceName(*traces[k]));
    for (int i = 0; i < x.pointCount; ++i) {
      std::printf("%.17g", x.values[i]);
      for (const PlotTrace* t : traces) std::printf(" %.17g", i < t->pointCount ? t->values[i] : 1e31);
      std::printf("\n");
    }
  }
  for (PlotTrace* t : traces) TraceFree(t);
  if (started == 1) {
    PerformanceAnalysisEnd();
    plot = CurrentPlotData()->plots[0];
    std::printf("# back: %s %d\n", plot->xVariable->text ? plot->xVariable->text : "", plot->xVariable->pointCount);
  }
  PlotFree(plot);
  return code;
}

}  // namespace

int WavePerformance(const std::vector<std::string>& args) {
  if (args.size() < 4) {
    std::fputs(kWavePerformanceHelp, stderr);
    return 1;
  }
  const std::vector<std::string> expressions(args.begin() + 3, args.end());
  return WithGoalFunctionFile(args[1], args[2], [&](DUzavuZer& doc) { return Evaluate(doc, expressions); });
}
