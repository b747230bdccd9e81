// Edit Add.
#include "tivak/commands/edit_commands.h"

#include <cmath>

#include "common/msgbox.h"
#include "plot/model/plot_records.h"
#include "simulator/util/engineering_text.h"
#include "tivak/app/tv_menu.h"
#include "tivak/view/stim_document.h"
#include "tivak/view/transition_tool.h"
#include "winlayer/wl_status.h"

namespace {

constexpr char kQuestionCaption[] = "Stimulus Editor";

// Null without records or with a plot number out of range, so a non-null result also vouches for
// both.
const Plot* currentPlot(const stimWindowState& state) {
  const PlotWindowData* w = state.records;
  if (!w || w->currentPlot < 0 || w->currentPlot >= w->plotCount) return nullptr;
  return w->plots[w->currentPlot];
}

// The question comes first, so Cancel leaves a running transition tool untouched. The state is
// fetched only afterwards, since Yes runs another command in between.
void cmdEditAdd(tvMenu& menu) {
  if (!checkMinXResolution(menu)) return;
  stimWindowState* state = stimWindowState::current();
  if (!state || !state->window) return;
  state->transitions.cancel();
  state->transitions.startInsertion();
  wlStatusLine::setTextId(kTextPlaceNewTransition, 0, 0);
}

}  // namespace

// Whole steps decide: for 0 to 10, r = 4 gives 2 and no question, r = 6 gives 1 (one point), r =
// 20 gives 0 (no points).
std::string minXResolutionQuestion(double lo, double hi, double r) {
  // No resolution or no range: not a single step fits.
  const double steps = r > 0 && hi > lo ? std::floor((hi - lo) / r) : 0;
  if (steps >= 2) return "";
  std::string text = "The current minimum X resolution is ";
  text += EngToText(r, 's', 13);
  if (steps < 1)
    text += ".\n\nAt the current axis settings you will not be able to place any points.\n";
  else
    text += ".\n\nAt the current axis settings you can only place one point.\n";
  text += "Do you want to change the axis settings or resolution now?";
  return text;
}

bool checkMinXResolution(tvMenu& menu) {
  stimWindowState* state = stimWindowState::current();
  const Plot* p = state ? currentPlot(*state) : nullptr;
  if (!p || !p->xAxis) return true;
  // An axis may run downwards, say from 5 to 0; unsorted, it would count as having no range and
  // always raise the question.
  const double lo = std::fmin(p->xAxis->worldStart, p->xAxis->worldEnd);
  const double hi = std::fmax(p->xAxis->worldStart, p->xAxis->worldEnd);
  const std::string question = minXResolutionQuestion(lo, hi, state->plot(state->records->currentPlot).limits.xResolution);
  if (question.empty()) return true;
  const int answer = AskYesNoCancel(kQuestionCaption, question.c_str(), nullptr, 1);
  if (answer == MSGBOX_YES) {
    // The range is not measured again after the settings command; the caller goes on with whatever
    // it left.
    menu.dispatchCommand(kTvPlotAxisSettings);
    return true;
  }
  return answer == MSGBOX_NO;
}

void installEditCommands(tvMenu& menu) {
  // The handler keeps a reference to menu, which must outlive it.
  menu.setHandler(kTvEditAdd, [&menu](tvCommandCall&) { cmdEditAdd(menu); });
}

void uninstallEditCommands(tvMenu& menu) { menu.setHandler(kTvEditAdd, nullptr); }
