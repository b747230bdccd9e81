// The Edit menu's routines.
#include "zovad/commands/edit_menu_routines.h"

#include <cstdio>
#include <string>
#include <vector>

#include "plot/model/plot_host.h"
#include "plot/model/plot_records.h"
#include "plot/texts/plot_texts.h"
#include "plot/model/axis_layout.h"
#include "plot/model/digital_trace.h"
#include "plot/window/full_ranges.h"
#include "plot/window/plot_clipboard.h"
#include "plot/window/plot_window.h"
#include "plot/window/trace_selection.h"
#include "plot/window/window_layout.h"
#include "zovad/app/trace_add.h"
#include "zovad/app/trace_remove.h"
#include "zovad/commands/command_language.h"
#include "zovad/commands/trace_menu_routines.h"
#include "zovad/dialogs/add_trace_dialog.h"
#include "zovad/expression/trace_parse.h"
#include "zovad/dialogs/cmd_dialog.h"

namespace {

constexpr unsigned kTextBadTitleCommand = 46753;
constexpr unsigned kTextTitleCaption = 46754;
constexpr unsigned kTextModifyTitle = 46748;
constexpr unsigned kTextAnalogToDigital = 46749;
constexpr unsigned kTextOneTrace = 46751;
constexpr unsigned kTextSeveralTraces = 46752;
// Room the title edit gives beyond the current title.
constexpr int kTitleRoom = 100;

PlotWindow* CurrentWindow() {
  PlotWindowData* w = CurrentPlotData();
  if (!w || w->plotCount <= 0 || !w->plots[0]) return nullptr;
  return w->plots[0]->window;
}

}  // namespace

int OnEditDelete() {
  CommandLogPrintf("Edit Delete\n");
  if (!CurrentPlotData()) return 0;
  return DeleteCommand();
}

int OnEditCopy(ClipboardOwner* owner) {
  CommandLogPrintf("Edit Copy\n");
  return CurrentPlotData() ? ClipboardCopySelection(owner) : -1;
}

int OnEditCut(ClipboardOwner* owner) {
  CommandLogPrintf("Edit Cut\n");
  if (!CurrentPlotData() || ClipboardCopySelection(owner) < 0) return -1;
  return DeleteCommand();
}

int OnEditPaste(ClipboardOwner* owner) {
  CommandLogPrintf("Edit Paste\n");
  PlotWindowData* w = CurrentPlotData();
  if (!owner || !w || w->currentPlot < 0 || w->currentPlot >= w->plotCount) return 0;
  ClipboardPasteCursor cursor;
  std::string traces;
  while (ClipboardItem* item = owner->NextPasteItem(&cursor, ClipboardOwner::ViewerFormat())) {
    if (item->type != kClipItemText) continue;
    std::vector<LabelItem> labels;
    std::vector<std::string> names;
    ClipboardPasteScan(item->text.c_str(), &labels, &names);
    for (const std::string& name : names) {
      std::string text = name;
      const std::size_t start = text.find_first_not_of(" \t");
      if (start == std::string::npos) continue;
      traces += (traces.empty() ? "" : " ") + text.substr(start);
    }
  }
  if (traces.empty()) return 0;
  const int added = TraceAdd(w->currentPlot, traces.c_str(), 1, 0, 0);
  Plot* p = w->plots[w->currentPlot];
  if (p && p->window) p->window->Invalidate();
  return added == 0 ? 1 : 0;
}

int OnModifyTitle() {
  CommandLogPrintf("Edit Modify_Title\n");
  PlotWindow* window = CurrentWindow();
  std::string title;
  if (CurrentCmdSource()) {
    char line[kCommandLineRoom];
    if (!ReadArgumentLine(line, sizeof line)) return 0;
    char word[kCommandLineRoom];
    std::snprintf(word, sizeof word, "%s", line);
    if (CmdButtonCode(word) == IDCANCEL) {
      CommandLogPrintf("Cancel\n");
      return 0;
    }
    title = line;
    char ok[kCommandLineRoom];
    if (!ReadArgumentLine(ok, sizeof ok) || CmdButtonCode(ok) != IDOK) {
      Host().MessageBoxWarning(GetErrorText(kTextBadTitleCommand), nullptr);
      return 0;
    }
  } else {
    const std::string current = window && window->titleText ? window->titleText : "";
    if (!Host().EditTextDialog("", GetErrorText(kTextTitleCaption), current.c_str(),
                               static_cast<int>(current.size()) + kTitleRoom, &title)) {
      CommandLogPrintf("Cancel\n");
      return 0;
    }
  }
  if (window) window->SetTitle(title.c_str(), 0);
  CommandLogPrintf("%s\nOK\n", title.c_str());
  return 1;
}

int ModifyTrace(int plotIndex, int axis, int first, int count) {
  PlotWindowData* w = CurrentPlotData();
  if (!w || plotIndex < 0 || plotIndex >= w->plotCount || !w->plots[plotIndex] || count < 1) return 0;
  Plot* p = w->plots[plotIndex];
  if (axis < 0 || axis >= p->yAxisCount || !p->yAxes[axis] || first < 0 ||
      first + count > p->yAxes[axis]->traceCount)
    return 0;
  PlotAxis* a = p->yAxes[axis];
  const PlotTrace* named = a->traces[first + count - 1];
  std::string initial = named && named->text ? named->text : "";
  // Only analog expressions for an analog trace.
  int kinds = kTraceKindAnalog | kTraceKindVoltages | kTraceKindCurrents | kTraceKindNoise;
  const int disabled = TraceAddDisabledKinds() | kTraceKindDigital;
  HWND owner = GetPlotHost() ? Host().MainWindow() : nullptr;
  for (;;) {
    CAddTraceDlg dialog(&kinds, disabled, initial.c_str(), GetErrorText(kTextModifyTitle));
    if (dialog.DoModal(owner) != IDOK) return 0;
    char buffer[kTraceExpressionRoom];
    const std::string text = dialog.GetExpression(buffer);
    initial = text;
    if (text.find_first_not_of(" \t") == std::string::npos) continue;
    std::vector<PlotTrace*> made(static_cast<std::size_t>(MaxTracesPerAxis()) + 1, nullptr);
    std::vector<DigitalTrace*> madeDigital(static_cast<std::size_t>(w->maxDigitalTraces) + 1, nullptr);
    int analogCount = 0, digitalCount = 0;
    if (!TraceExprParse(&analogCount, made.data(), &digitalCount, madeDigital.data(), text.c_str(), 0, 0, 1))
      continue;
    const auto freeMade = [&] {
      for (int i = 0; i < analogCount; ++i) TraceFree(made[static_cast<std::size_t>(i)]);
      for (int i = 0; i < digitalCount; ++i) DigitalTraceFree(madeDigital[static_cast<std::size_t>(i)]);
    };
    if (digitalCount > 0) {
      freeMade();
      Host().MessageBoxWarning(GetErrorText(kTextAnalogToDigital), owner);
      continue;
    }
    if (analogCount != count) {
      freeMade();
      char message[256];
      if (count == 1) std::snprintf(message, sizeof message, "%s", GetErrorText(kTextOneTrace));
      else std::snprintf(message, sizeof message, GetErrorText(kTextSeveralTraces), count);
      Host().MessageBoxWarning(message, owner);
      continue;
    }
    // In place: the cursors keep counting on the same positions.
    for (int i = 0; i < count; ++i) {
      PlotTrace* old = a->traces[first + i];
      made[static_cast<std::size_t>(i)]->linkFlag = old->linkFlag;
      TraceFree(old);
      a->traces[first + i] = made[static_cast<std::size_t>(i)];
    }
    PlotAxisAutoScale(plotIndex, axis, 1);
    PlotWindowLayout();
    PlotComputeFullRanges(plotIndex);
    if (p->window) p->window->Invalidate();
    return 1;
  }
}

int OnModifyObject() {
  CommandLogPrintf("Edit Modify_Object\n");
  if (!CurrentPlotData()) return 0;
  int plot = 0, axis = 0, first = 0, digital = -1, count = 0;
  // Exactly one item, an analog run.
  if (FindSelectedTraces(-1, &plot, &axis, &first, &digital, &count) != 1 || axis == 3) return 0;
  return ModifyTrace(plot, axis, first, count);
}
