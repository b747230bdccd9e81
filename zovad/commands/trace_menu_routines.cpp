// The Trace menu's routines.
#include "zovad/commands/trace_menu_routines.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include "plot/model/digital_trace.h"
#include "plot/model/plot_host.h"
#include "plot/model/plot_records.h"
#include "plot/texts/plot_texts.h"
#include "plot/window/plot_window.h"
#include "plot/window/plot_window_list.h"
#include "plot/window/trace_selection.h"
#include "zovad/app/current_document.h"
#include "zovad/app/goal_result_show.h"
#include "zovad/app/trace_add.h"
#include "zovad/app/trace_remove.h"
#include "zovad/app/viewer_document.h"
#include "zovad/commands/append_rebuild.h"
#include "zovad/commands/command_language.h"
#include "zovad/commands/wait_pointer.h"
#include "zovad/context/viewer_context.h"
#include "zovad/data/data_file_entry.h"
#include "zovad/data/goal_expression.h"
#include "zovad/definitions/definition_files.h"
#include "zovad/dialogs/add_trace_dialog.h"
#include "zovad/dialogs/file_select_dialog.h"
#include "zovad/dialogs/goal_function_dialogs.h"
#include "zovad/dialogs/macro_dialog.h"
#include "zovad/expression/macro_expansion.h"

namespace {

constexpr unsigned kTextCaption = 46743;
constexpr unsigned kTextOneInvalid = 46744;
constexpr unsigned kTextSeveralInvalid = 46745;
constexpr unsigned kTextNotDisplayed = 46746;
constexpr unsigned kTextLoadingTraces = 46747;
constexpr unsigned kTextNoEvalInFourier = 46755;
constexpr unsigned kTextNoGoalFunctions = 5483;
constexpr unsigned kTextEvaluateTitle = 46757;
constexpr unsigned kTextValueCaption = 46758;
constexpr unsigned kTextValue = 46759;
constexpr unsigned kTextReportValue = 46760;
constexpr unsigned kTextReportFailed = 46761;
constexpr unsigned kTextTraceNotFound = 46762;
constexpr unsigned kTextAppendTitle = 46763;
constexpr unsigned kTextAddTracesNotice = 46764;

// A goal-function value at or above this is no value.
constexpr double kNoValue = 9.000000000000001e30;

TraceMenuProgram g_program;

// Added by another program: such traces alone answer its selections.
constexpr int kLinkReceived = 1;

// The kinds the add-trace dialog shows, kept between its runs.
int g_kindFilter = kTraceKindAnalog | kTraceKindDigital | kTraceKindVoltages | kTraceKindCurrents | kTraceKindNoise;
// The text the dialog opens with after a failed add.
std::string g_previousText;

Plot* CurrentPlot() {
  PlotWindowData* w = CurrentPlotData();
  if (!w || w->currentPlot < 0 || w->currentPlot >= w->plotCount) return nullptr;
  return w->plots[w->currentPlot];
}

HWND Owner() { return GetPlotHost() ? Host().MainWindow() : nullptr; }

void Status(const char* text) {
  if (GetPlotHost()) Host().StatusLineSetText(text);
}

void Repaint(Plot* p) {
  if (p && p->window) p->window->Invalidate();
}

bool FirstSectionIsAcWithNoise(const DUzavuZer* doc) {
  if (!DataFirstSectionIsAc(doc)) return false;
  const DataSection* s = doc->sections.front();
  for (const VariableNames& list : s->analogNames)
    if (!list.empty() && (OutputNameKinds(list[0]) & kTraceKindNoise)) return true;
  return false;
}

// A name as the digital selection compares it: the part before its "@" or ";".
std::string BeforeSuffix(const std::string& name) { return name.substr(0, name.find_first_of("@;")); }

// A trace name matches as it stands, by its part before a ";" or by its
// part before an "@" ("V(a)@2;gain" is found as "V(a)@2" and as "V(a)").
bool NameMatches(const char* traceName, const std::string& name) {
  if (!traceName || !*traceName) return false;
  const std::string t = traceName;
  return t == name || t.substr(0, t.find(';')) == name || t.substr(0, t.find('@')) == name;
}

// The trace on axis (0..2, 3 digital) of plot p that name selects.
int FindOnAxis(const Plot* p, int axis, const std::string& name, int fileNumber, bool receivedOnly) {
  if (axis == 3) {
    if (!p->digital) return -1;
    const std::string bare = BeforeSuffix(name);
    for (int i = 0; i < p->digital->traceCount; ++i) {
      const DigitalTrace* t = p->digital->traces[i];
      if (!t || !t->displayName || (receivedOnly && t->linkFlag != kLinkReceived)) continue;
      const std::string shown = t->displayName;
      if (strcasecmp(shown.substr(0, shown.find('@')).c_str(), bare.c_str()) != 0) continue;
      if (fileNumber > 0) {
        const std::size_t at = shown.find("@f");
        if (at == std::string::npos || std::atoi(shown.c_str() + at + 2) != fileNumber) continue;
      }
      return i;
    }
    return -1;
  }
  if (axis < 0 || axis >= p->yAxisCount || !p->yAxes[axis]) return -1;
  const PlotAxis* a = p->yAxes[axis];
  for (int i = 0; i < a->traceCount; ++i) {
    const PlotTrace* t = a->traces[i];
    if (!t || (receivedOnly && t->linkFlag != kLinkReceived)) continue;
    if (NameMatches(t->text, name) || NameMatches(t->label, name)) return i;
  }
  return -1;
}

int FindWithRetry(const Plot* p, int axis, const std::string& name, int fileNumber, bool receivedOnly) {
  int found = FindOnAxis(p, axis, name, fileNumber, receivedOnly);
  if (found >= 0 || axis == 3) return found;
  // A bare node name stands for its voltage.
  const std::size_t cut = name.find_first_of("@;");
  const std::string retry =
      cut == std::string::npos ? "V(" + name + ")" : "V(" + name.substr(0, cut) + ")" + name.substr(cut);
  return FindOnAxis(p, axis, retry, fileNumber, receivedOnly);
}

}  // namespace

void SetTraceMenuProgram(const TraceMenuProgram* program) { g_program = program ? *program : TraceMenuProgram{}; }

OutputNameCounts CountOutputNames() {
  OutputNameCounts c;
  const DUzavuZer* doc = CurrentDocument();
  if (!doc) return c;
  for (const DataSection* s : doc->sections) {
    const bool analog = s->analogNames.size() > 1;
    if (analog) ++c.analogSections;
    if (!s->digitalNames.empty()) ++c.digitalSections;
    for (std::size_t i = 1; i < s->analogNames.size(); ++i) {
      const VariableNames& list = s->analogNames[i];
      if (list.empty()) continue;
      const int kinds = OutputNameKinds(list[0]);
      if (kinds & kTraceKindVoltages) ++c.voltages;
      if (kinds & kTraceKindCurrents) ++c.currents;
      if (kinds & kTraceKindNoise) ++c.noise;
      if (kinds & kTraceKindSubcircuit) ++c.internalAnalog;
      c.aliasAnalog += static_cast<int>(list.size()) - 1;
    }
    for (const VariableNames& list : s->digitalNames) {
      if (list.empty()) continue;
      if (OutputNameKinds(list[0]) & kTraceKindSubcircuit) ++c.internalDigital;
      c.aliasDigital += static_cast<int>(list.size()) - 1;
    }
  }
  return c;
}

int TraceAddDisabledKinds() {
  const OutputNameCounts c = CountOutputNames();
  const Plot* p = CurrentPlot();
  const bool performance = p && p->xAxis && p->xAxis->performance;
  int disabled = 0;
  if (c.analogSections > 0) {
    if (c.voltages == 0) disabled |= kTraceKindVoltages;
    if (c.currents == 0) disabled |= kTraceKindCurrents;
  } else {
    disabled |= kTraceKindAnalog | kTraceKindVoltages | kTraceKindCurrents;
  }
  if (c.digitalSections == 0 || performance) disabled |= kTraceKindDigital;
  if (c.internalAnalog + c.internalDigital == 0) disabled |= kTraceKindSubcircuit;
  if (c.aliasAnalog + c.aliasDigital == 0) disabled |= kTraceKindAliases;
  // Goal functions are offered on a performance-analysis plot, and only
  // when there are goal functions to offer.
  const ViewerContext* context = g_viewerContextSlot;
  if (!performance || !context || !context->goalHead) disabled |= kTraceKindNoGoals;
  if (!FirstSectionIsAcWithNoise(CurrentDocument())) disabled |= kTraceKindNoise;
  return disabled;
}

int EvalGoalDisabledKinds() {
  return kTraceKindDigital | (DataFirstSectionIsAc(CurrentDocument()) ? 0 : kTraceKindNoise);
}

int ChooseArgumentTrace(const char* title, std::string* text) {
  int kinds = g_kindFilter;
  CAddTraceDlg dialog(&kinds, TraceAddDisabledKinds() | kTraceKindDigital, text->c_str(), title);
  // The argument pages record nothing: a replay of the session does not
  // open them, so their lines would stand in its way.
  TextOutFile* log = g_playback.commandLog;
  g_playback.commandLog = nullptr;
  const int result = dialog.DoModal(Owner());
  if (result != IDCANCEL && result != 0) {
    char buffer[kTraceExpressionRoom];
    *text = dialog.GetExpression(buffer);
  }
  g_playback.commandLog = log;
  return result;
}

int OnTraceAdd() {
  CommandLogPrintf("Trace Add\n");
  PlotWindowData* w = CurrentPlotData();
  if (!w || !CurrentPlot()) return 0;
  const WaitPointer wait;
  const bool received = PlayingReceivedText();
  const int disabled = TraceAddDisabledKinds();
  std::string initial = g_previousText;
  RefusedAnswerRetry retry;
  for (;;) {
    if (!retry.Again()) return 0;
    CAddTraceDlg dialog(&g_kindFilter, disabled, initial.c_str(), nullptr);
    if (dialog.DoModal(Owner()) != IDOK) return 0;
    char buffer[kTraceExpressionRoom];
    std::string text = dialog.GetExpression(buffer);
    if (received) {
      // Names the data does not hold are taken out and reported.
      int invalidCount = 0;
      const std::string invalid = TraceTextsFilterInvalid(&text, &invalidCount);
      if (invalidCount > 0) {
        std::string message = GetErrorText(invalidCount == 1 ? kTextOneInvalid : kTextSeveralInvalid);
        message += invalid;
        message += GetErrorText(kTextNotDisplayed);
        Host().MessageBoxInfo(GetErrorText(kTextCaption), message.c_str(), Owner());
      }
    }
    if (text.find_first_not_of(" \t") == std::string::npos) return 0;
    char status[kTraceExpressionRoom + 64];
    std::snprintf(status, sizeof status, GetErrorText(kTextLoadingTraces), text.c_str());
    Status(status);
    const int added = TraceAdd(w->currentPlot, text.c_str(), 1, 0, received ? kLinkReceived : 0);
    Status("");
    if (added == 0) {
      g_previousText.clear();
      Repaint(CurrentPlot());
      return 1;
    }
    // Refused: the dialog again with the text (a playback reads its next
    // lines, as a recording of the user's second try holds them), unless
    // the playback ended with this answer.
    initial = text;
  }
}

void OnTraceDeleteAll() {
  CommandLogPrintf("Trace Delete_all\n");
  Plot* p = CurrentPlot();
  if (!p) return;
  // The cursors go first: they would stand on traces that are gone.
  if (p->window && p->window->cursorMode != 0) p->window->CursorCommand(0, 0);
  DeleteAllCommand();
}

void OnTraceUndelete() {
  CommandLogPrintf("Trace Undelete\n");
  if (CurrentPlot()) UndeleteBufferRestore();
}

void OnMacros() { RunMacrosDialog(); }

// The list dialog is where the first goal function is made (New, Load), so
// it opens whenever the goal-function list exists, empty or not.
void OnGoalFunctions() {
  if (g_viewerContextSlot) RunGoalFunctionsDialog();
}

double OnEvalGoal(int report) {
  CommandLogPrintf("Trace Eval_goal\n");
  Plot* p = CurrentPlot();
  const auto answer = [&](double value) {
    if (!report || !g_program.reply) return;
    char text[128];
    if (value < kNoValue) std::snprintf(text, sizeof text, GetErrorText(kTextReportValue), value);
    else std::snprintf(text, sizeof text, "%s", GetErrorText(kTextReportFailed));
    g_program.reply(text);
  };
  if (!p || !p->xAxis) return 1e31;
  if (p->xAxis->xMode == kXModeFourier) {
    Host().MessageBoxWarning(GetErrorText(kTextNoEvalInFourier), Owner());
    answer(1e31);
    return 1e31;
  }
  const ViewerContext* c = g_viewerContextSlot;
  if (!c || !c->goalHead) {
    Host().MessageBoxWarning(GetErrorText(kTextNoGoalFunctions), Owner());
    answer(1e31);
    return 1e31;
  }
  const int disabled = EvalGoalDisabledKinds();
  int kinds = g_kindFilter;
  std::string initial;
  RefusedAnswerRetry retry;
  for (;;) {
    if (!retry.Again()) {
      answer(1e31);
      return 1e31;
    }
    CAddTraceDlg dialog(&kinds, disabled, initial.c_str(), GetErrorText(kTextEvaluateTitle));
    dialog.treatAsPerformance = true;
    if (dialog.DoModal(Owner()) != IDOK) {
      answer(1e31);
      return 1e31;
    }
    char buffer[kTraceExpressionRoom];
    const std::string text = dialog.GetExpression(buffer);
    initial = text;
    if (text.find_first_not_of(" \t") == std::string::npos) continue;
    std::string display;
    const double value = GoalExprEvaluate(text.c_str(), &display, 0);
    if (value >= kNoValue) {
      if (report) {
        answer(value);
        return value;
      }
      continue;
    }
    PlotWindowData* w = CurrentPlotData();
    if (w && w->displayEval) {
      GoalResultShow(display.c_str(), value, 0);
    } else if (!report) {
      char message[kTraceExpressionRoom + 64];
      std::snprintf(message, sizeof message, GetErrorText(kTextValue), text.c_str(), value);
      Host().MessageBoxInfo(GetErrorText(kTextValueCaption), message, Owner());
    }
    answer(value);
    return value;
  }
}

namespace {

// receivedOnly: only traces another program added take part.
int SelectByName(int plotIndex, int axis, const char* name, int add, bool receivedOnly) {
  PlotWindowData* w = CurrentPlotData();
  if (!w || plotIndex < 0 || plotIndex >= w->plotCount || !w->plots[plotIndex] || !name) return 0;
  const Plot* p = w->plots[plotIndex];
  std::string text = name;
  ExpandMacros(&text, 0);
  int fileNumber = 0;
  const std::size_t at = text.find("@f");
  if (at != std::string::npos) fileNumber = std::atoi(text.c_str() + at + 2);
  const int mode = add ? kTraceShiftSelect : kTraceSelect;
  // The digital area first (unless an analog axis alone is asked for).
  if (p->digital && (axis == 3 || axis < 0)) {
    const int found = FindOnAxis(p, 3, text, fileNumber, receivedOnly);
    if (found >= 0) {
      if (add && p->digital->traces[found]->selected) return 1;
      TraceSelectCommand(mode, 2, 0, 0, plotIndex, 3, found);
      return 1;
    }
  }
  if (axis == 3) return 0;
  for (int j = axis < 0 ? 0 : axis; j < (axis < 0 ? p->yAxisCount : axis + 1); ++j) {
    const int found = FindWithRetry(p, j, text, fileNumber, receivedOnly);
    if (found < 0) continue;
    // The selection command toggles with Shift: a selected trace stays so.
    if (add && p->yAxes[j]->traces[found]->selected) return 1;
    TraceSelectCommand(mode, 2, 0, 0, plotIndex, j, found);
    return 1;
  }
  return 0;
}

}  // namespace

int SelectTraceByName(int plotIndex, int axis, const char* name, int add) {
  return SelectByName(plotIndex, axis, name, add, PlayingReceivedText());
}

int OnTraceSelect(int add) {
  // Asked before the lines are read: the source is done with its last one.
  const bool received = PlayingReceivedText();
  TraceSelectionLines lines;
  if (!ReadTraceSelection(&lines)) {
    MessageBufferShow();
    return 0;
  }
  PlotWindowData* w = CurrentPlotData();
  if (!w) return 0;
  int selected = 0;
  std::string name = lines.name;
  if (lines.search) {
    name = lines.searchLine;
    while (!name.empty() && (name[0] == ' ' || name[0] == '\t')) name.erase(0, 1);
    const int current = w->currentPlot;
    const Plot* p = current >= 0 && current < w->plotCount ? w->plots[current] : nullptr;
    // The current axis, the plot's other axes, then the window's other plots.
    if (p) selected = SelectByName(current, p->currentYAxis, name.c_str(), add, received);
    if (!selected && p) selected = SelectByName(current, -1, name.c_str(), add, received);
    for (int i = 0; !selected && i < w->plotCount; ++i)
      if (i != current) selected = SelectByName(i, -1, name.c_str(), add, received);
    if (!selected) {
      // Every plot of the other windows: a find makes that window active.
      PlotWindow* home = w->plots[0] ? w->plots[0]->window : nullptr;
      for (int more = g_plotWindowList.SelectFirst(); more && !selected; more = g_plotWindowList.SelectNext()) {
        PlotWindowData* other = CurrentPlotData();
        if (!other || other == w) continue;
        for (int i = 0; !selected && i < other->plotCount; ++i)
          if (SelectByName(i, -1, name.c_str(), add, received)) {
            selected = 1;
            other->currentPlot = static_cast<std::int16_t>(i);
            if (other->plots[i] && other->plots[i]->window) {
              Host().SetActivePlotWindow(other->plots[i]->window);
              other->plots[i]->window->MakeRecordsCurrent();
            }
          }
      }
      if (!selected && home) home->MakeRecordsCurrent();
    }
  } else {
    selected = SelectByName(lines.plot - 1, lines.axis - 1, name.c_str(), add, received);
  }
  if (!selected && !received) {
    MessageBufferPrintf(GetErrorText(kTextTraceNotFound), name.c_str());
    MessageBufferShow();
  }
  return selected;
}

int OnFileAppend() {
  CommandLogPrintf("File Append\n");
  const bool received = PlayingReceivedText();
  const bool optimizer = received && g_program.senderIsOptimizer && g_program.senderIsOptimizer();
  DUzavuZer* doc = CurrentDocument();
  CFileSelectDialog question(".dat", nullptr, GetErrorText(kTextAppendTitle), kFilterDataFiles, 1);
  if (question.DoModal(Owner()) != 1) {
    CommandLogPrintf("Cancel\n");
    return 0;
  }
  char chosen[kFilePathRoom] = "";
  if (!question.GetPathBuffer(chosen, sizeof chosen)) return 0;
  CommandLogPrintf("OK\n");
  if (!doc) return 0;
  std::string path = chosen;
  DataFileEntry* entry = nullptr;
  int previous = 0;
  // The Fourier views and performance analyses come back after the append
  // through a temporary display; the plots are rebuilt over the new data.
  AppendSavedState saved;
  SaveTemporaryDisplay(&saved);
  const bool appended = doc->AppendDataFile(&path, &entry, &previous, CurrentCmdSource() != nullptr, true) &&
                        doc->AppendDataFileFinish(path.c_str(), entry, previous);
  SetUpPlotWindowAfterAppend(saved, appended);
  if (!appended) return 0;
  // The appended file's own definitions; the automatic displays are the
  // first file's.
  const std::string prb = PrbPathForDataFile(path.c_str());
  const int report = CurrentCmdSource() ? 0 : 1;
  if (!ReadPrbFile(prb.c_str(), 0, kPrbAll, report, 0) && !optimizer && OfferLocalPrbFile(prb.c_str()))
    ReadPrbFile(prb.c_str(), 0, kPrbAll, 1, 0);
  if (received && g_program.tellSchematicEditor) {
    char text[kFilePathRoom + 32];
    std::snprintf(text, sizeof text, GetErrorText(kTextAddTracesNotice), path.c_str());
    g_program.tellSchematicEditor(text);
  }
  PlotWindowData* w = CurrentPlotData();
  for (int i = 0; w && i < w->plotCount; ++i) Repaint(w->plots[i]);
  return 1;
}
