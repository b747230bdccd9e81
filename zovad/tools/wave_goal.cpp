// kstv-wave goal FILE PRB EXPR: reads the goal functions of PRB into a
// viewer context, opens FILE as kstv-wave eval does and evaluates EXPR as
// "Eval Goal Function" does (quietly). Output (kWaveGoalHelp): the value,
// then the marks the searches set on each goal-function argument.
#include "zovad/tools/wave_goal.h"

#include <cstdio>

#include "plot/model/plot_records.h"
#include "zovad/app/data_attach.h"
#include "zovad/context/viewer_context.h"
#include "zovad/data/goal_expression.h"
#include "zovad/expression/goal_reader.h"
#include "zovad/tools/wave_traces.h"

namespace {

constexpr char kWaveGoalHelp[] =
    "usage: kstv-wave goal FILE PRB EXPR\n"
    "Reads the goal functions of PRB (after its \"[GOAL FUNCTIONS]\" line, or the\n"
    "whole file without one) and evaluates EXPR once over FILE. Prints\n"
    "\"value %.17g\", then for every mark of each goal-function argument\n"
    "\"mark ARGUMENT NAME X Y\" (X and Y \"%.17g\"). No value: exit code 1.\n";

int Evaluate(DUzavuZer& doc, const std::string& expression) {
  Plot* plot = PlotWindowAttachData(doc, 0, false);
  if (!plot) return 2;
  std::string display;
  const double value = GoalExprEvaluate(expression.c_str(), &display, 1);
  int code = 0;
  if (value >= 9e30) {
    std::fprintf(stderr, "kstv-wave: the goal-function expression \"%s\" has no value\n", expression.c_str());
    code = 1;
  } else {
    std::printf("value %.17g\n", value);
    for (const PlotTrace* t : GoalResultTraces())
      for (int m = 0; m < t->markCount; ++m)
        std::printf("mark %s %s %.17g %.17g\n", t->text ? t->text : "", t->marks[m].label, t->marks[m].x,
                    t->marks[m].y);
  }
  GoalResultTracesFree();
  PlotFree(plot);
  return code;
}

}  // namespace

int WithGoalFunctionFile(const std::string& file, const std::string& prb, const std::function<int(DUzavuZer&)>& work) {
  ViewerContext* context = ViewerContextCreate();
  if (!context) return 1;
  ViewerContext* saved = g_viewerContextSlot;
  g_viewerContextSlot = context;
  // The goal-function file is read once the viewer's host is in place: its
  // reports go through the host's message boxes.
  const int code = WithLoadedDocument(file, [&](DUzavuZer& doc) {
    int replaced = 0;
    const int read = GoalFunctionFileRead(prb.c_str(), &replaced);
    if (read == -2) {
      std::fprintf(stderr, "kstv-wave: the goal-function file %s cannot be opened\n", prb.c_str());
      return 1;
    }
    if (read != 0) {
      std::fprintf(stderr, "kstv-wave: the goal-function file %s holds an error\n", prb.c_str());
      return 1;
    }
    return work(doc);
  });
  g_viewerContextSlot = saved;
  ViewerContextDelete(context);
  return code;
}

int WaveGoal(const std::vector<std::string>& args) {
  if (args.size() != 4) {
    std::fputs(kWaveGoalHelp, stderr);
    return 1;
  }
  return WithGoalFunctionFile(args[1], args[2], [&](DUzavuZer& doc) { return Evaluate(doc, args[3]); });
}
