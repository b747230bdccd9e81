// The Edit menu's routines.
#include "zovad/commands/edit_menu_routines.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "plot/model/plot_host.h"
#include "plot/model/plot_records.h"
#include "plot/texts/plot_texts.h"
#include "plot/model/axis_layout.h"
#include "plot/model/digital_trace.h"
#include "plot/model/digital_rows.h"
#include "plot/model/label_geometry.h"
#include "plot/model/coordinates.h"
#include "plot/model/cursor_tracking.h"
#include "plot/model/labels.h"
#include "plot/model/plot_memory.h"
#include "platform/window/cursor.h"
#include "platform/window/window.h"
#include "plot/window/digital_area_layout.h"
#include "plot/window/digital_cursors.h"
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
#include "zovad/data/value_parse.h"

namespace {

constexpr unsigned kTextBadTitleCommand = 46753;
constexpr unsigned kTextTitleCaption = 46754;
constexpr unsigned kTextModifyTitle = 46748;
constexpr unsigned kTextAnalogToDigital = 46749;
constexpr unsigned kTextDigitalToAnalog = 46750;
constexpr unsigned kTextLabelCaption = 46765;
constexpr unsigned kTextLabelPrompt = 46766;
constexpr unsigned kTextEllipseCaption = 46767;
constexpr unsigned kTextEllipsePrompt = 46768;
// Room of a text label's text and of an inclination answer.
constexpr int kLabelTextRoom = 132;
constexpr int kInclinationRoom = 20;
constexpr unsigned kTextOneTrace = 46751;
constexpr unsigned kTextSeveralTraces = 46752;
// Room the title edit gives beyond the current title.
constexpr int kTitleRoom = 100;

PlotWindow* CurrentWindow() {
  PlotWindowData* w = CurrentPlotData();
  if (!w || w->plotCount <= 0 || !w->plots[0]) return nullptr;
  return w->plots[0]->window;
}

// One line asked for: with a playing source its lines are the answer ("Cancel",
// or the text and "OK"; anything else is out of sync), else the one-line
// edit dialog. The text and "OK", or "Cancel", are recorded. True after OK.
bool AskLine(const char* prompt, const char* caption, const char* initial, int room, std::string* answer) {
  if (CurrentCmdSource()) {
    char line[kCommandLineRoom];
    if (!ReadArgumentLine(line, sizeof line)) return false;
    if (CmdButtonCodeOf(line) == IDCANCEL) {
      CommandLogPrintf("Cancel\n");
      return false;
    }
    char ok[kCommandLineRoom];
    if (!ReadArgumentLine(ok, sizeof ok)) return false;
    if (CmdButtonCodeOf(ok) != IDOK) {
      CmdDialogOutOfSync(ok);
      return false;
    }
    *answer = std::string(line).substr(0, static_cast<std::size_t>(room));
  } else if (!Host().EditTextDialog(prompt, caption, initial, room, answer)) {
    CommandLogPrintf("Cancel\n");
    return false;
  }
  CommandLogPrintf("%s\nOK\n", answer->c_str());
  return true;
}

void RepaintCurrent() {
  if (PlotWindow* window = CurrentWindow()) window->Invalidate();
}

// The only selected label, or null when none or several are selected.
PlotLabel* TheSelectedLabel() {
  PlotLabel* found = nullptr;
  for (PlotLabel* l = CurrentPlotData()->labels; l; l = l->next) {
    if (!l->selected) continue;
    // A poly-line is selected as one run of segments.
    if (found && !(found->kind == kLabelPolyline && l->kind == kLabelPolyline && l->groupId == found->groupId))
      return nullptr;
    if (!found) found = l;
  }
  return found;
}

}  // namespace

int EditTextLabel(PlotLabel* label) {
  if (!label || label->kind != kLabelText) return 0;
  std::string text;
  // The texts come through one shared buffer: the prompt is copied first.
  const std::string prompt = GetErrorText(kTextLabelPrompt);
  if (!AskLine(prompt.c_str(), GetErrorText(kTextLabelCaption), label->text ? label->text : "",
               kLabelTextRoom, &text))
    return 0;
  char* copy = PlotStrDup(text.c_str());
  if (!copy) return 0;
  std::free(label->text);
  label->text = copy;
  RepaintCurrent();
  return 1;
}

int EditEllipseInclination(PlotLabel* label) {
  if (!label || label->kind != kLabelEllipse) return 0;
  char shown[32];
  std::snprintf(shown, sizeof shown, "%.0f", LabelAngleToScreen(label->inclination, label->plot));
  std::string text;
  const std::string prompt = GetErrorText(kTextEllipsePrompt);
  if (!AskLine(prompt.c_str(), GetErrorText(kTextEllipseCaption), shown, kInclinationRoom, &text))
    return 0;
  double angle = 0;
  if (!ParseReal(text.c_str(), &angle)) return 0;
  label->inclination = LabelAngleFromScreen(angle, label->plot, label->yAxis);
  RepaintCurrent();
  return 1;
}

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

namespace {

// The text another program put on the system clipboard: the viewer's own
// format when it is there, else plain text; "" when there is none.
std::string SystemClipboardText() {
  std::string text;
  if (!OpenClipboard(nullptr)) return text;
  HANDLE h = GetClipboardData(ClipboardOwner::ViewerFormat());
  if (!h) h = GetClipboardData(CF_TEXT);
  if (h) {
    if (const char* bytes = static_cast<const char*>(GlobalLock(h))) text = bytes;
    GlobalUnlock(h);
  }
  CloseClipboard();
  return text;
}

// The labels placed on y axis axis of plot plotIndex so that the average of
// their points lands in the middle of the plot; the points are device
// values of the window they were copied from. A poly-line's segments keep
// one new group together. The number added; *middle is where their
// average now lies, in device units.
int PasteLabels(const std::vector<LabelItem>& items, int plotIndex, int axis, POINT* middle) {
  PlotWindowData* w = CurrentPlotData();
  const Plot* p = w->plots[plotIndex];
  if (items.empty() || !p->xAxis || axis < 0 || axis >= p->yAxisCount || !p->yAxes[axis]) return 0;
  double sumX = 0, sumY = 0;
  int points = 0;
  for (const LabelItem& item : items) {
    sumX += item.startX;
    sumY += item.startY;
    ++points;
    if (item.type != kLabelText) {
      sumX += item.endX;
      sumY += item.endY;
      ++points;
    }
  }
  const PlotAxis& xa = *p->xAxis;
  const PlotAxis& ya = *p->yAxes[axis];
  // The middle of the axes' visible ranges, in device units.
  const double middleX = (AxisWorldToDevice(xa, xa.worldStart, 0) + AxisWorldToDevice(xa, xa.worldEnd, 0)) / 2;
  const double middleY = (AxisWorldToDevice(ya, ya.worldStart, 0) + AxisWorldToDevice(ya, ya.worldEnd, 0)) / 2;
  middle->x = static_cast<LONG>(middleX + 0.5);
  middle->y = static_cast<LONG>(middleY + 0.5);
  const double dx = middleX - sumX / points;
  const double dy = middleY - sumY / points;
  std::int32_t nextGroup = 1;
  for (const PlotLabel* l = w->labels; l; l = l->next) nextGroup = std::max(nextGroup, l->groupId + 1);
  std::vector<std::pair<std::int32_t, std::int32_t>> groups;  // source id, new id
  int added = 0;
  for (const LabelItem& item : items) {
    PlotLabel label{};
    label.kind = item.type == kLabelItemBox9 ? kLabelBox : item.type;
    if (!LabelKindValid(label.kind)) continue;
    label.plot = plotIndex;
    label.yAxis = axis;
    label.userLabel = 1;
    label.x = label.x1 = AxisDeviceToWorld(xa, item.startX + dx);
    label.y = label.y1 = AxisDeviceToWorld(ya, item.startY + dy);
    label.x2 = AxisDeviceToWorld(xa, item.endX + dx);
    label.y2 = AxisDeviceToWorld(ya, item.endY + dy);
    label.inclination = item.inclination;
    if (label.kind == kLabelPolyline) {
      auto found = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == item.groupId; });
      if (found == groups.end()) found = groups.insert(groups.end(), {item.groupId, nextGroup++});
      label.groupId = found->second;
    }
    if (label.kind == kLabelText) {
      label.text = PlotStrDup(item.text.c_str());
      if (!label.text) continue;
    }
    if (!LabelListAdd(label)) {
      std::free(label.text);
      continue;
    }
    ++added;
  }
  return added;
}

// The pointer goes to the pasted labels (a device point of the current
// window) and stays hidden until the mouse moves: the plot's next pointer
// message puts its shape back.
void PointerToPastedLabels(POINT device) {
  PlotWindow* window = CurrentWindow();
  const PlotWindowData* w = CurrentPlotData();
  if (!window || !window->hwnd || !w || !w->device) return;
  POINT at{device.x, w->device->height - 1 - device.y};
  ClientToScreen(window->hwnd, &at);
  SetCursorPos(at.x, at.y);
  SetCursor(nullptr);
}

}  // namespace

int OnEditPaste(ClipboardOwner* owner) {
  CommandLogPrintf("Edit Paste\n");
  PlotWindowData* w = CurrentPlotData();
  if (!w || w->currentPlot < 0 || w->currentPlot >= w->plotCount || !w->plots[w->currentPlot]) return 0;
  // The edit location: the plot and axis of the selection, else the
  // current ones.
  int plotIndex = w->currentPlot;
  int axis = w->plots[plotIndex]->currentYAxis;
  int selPlot = 0, selAxis = 0, first = 0, digital = -1, count = 0;
  if (FindSelectedTraces(-1, &selPlot, &selAxis, &first, &digital, &count) > 0 && selPlot >= 0 &&
      selPlot < w->plotCount) {
    plotIndex = selPlot;
    if (selAxis < 3) axis = selAxis;
  }
  std::vector<LabelItem> labels;
  std::string traces;
  const auto takeNames = [&traces](const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      const std::size_t start = name.find_first_not_of(" \t");
      if (start == std::string::npos) continue;
      traces += (traces.empty() ? "" : " ") + name.substr(start);
    }
  };
  if (owner && !ClipboardOwner::Items().empty()) {
    ClipboardPasteCursor cursor;
    while (ClipboardItem* item = owner->NextPasteItem(&cursor, ClipboardOwner::ViewerFormat())) {
      if (item->type <= kClipItemLastLabel) {
        labels.push_back(item->label);
        continue;
      }
      if (item->type != kClipItemText) continue;
      // The label items came one by one: only the trace lines count here.
      std::vector<LabelItem> ignored;
      std::vector<std::string> names;
      ClipboardPasteScan(item->text.c_str(), &ignored, &names);
      takeNames(names);
    }
  } else {
    // Another program's text: its trace lines, and its first label block.
    std::vector<std::string> names;
    ClipboardPasteScan(SystemClipboardText().c_str(), &labels, &names);
    if (labels.size() > 1) labels.resize(1);
    takeNames(names);
  }
  POINT labelsAt{};
  int pasted = PasteLabels(labels, plotIndex, axis, &labelsAt);
  if (pasted > 0) PointerToPastedLabels(labelsAt);
  if (!traces.empty()) {
    const int currentBefore = w->currentPlot;
    const int axisBefore = w->plots[plotIndex]->currentYAxis;
    w->currentPlot = static_cast<std::int16_t>(plotIndex);
    w->plots[plotIndex]->currentYAxis = static_cast<std::int16_t>(axis);
    if (TraceAdd(plotIndex, traces.c_str(), 1, 0, 0) == 0) ++pasted;
    w->plots[plotIndex]->currentYAxis = static_cast<std::int16_t>(axisBefore);
    w->currentPlot = static_cast<std::int16_t>(currentBefore);
  }
  if (pasted > 0) RepaintCurrent();
  return pasted > 0 ? 1 : 0;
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

namespace {

// What one answer of the modify dialog parsed into. Traces still held
// here when it ends are freed; a caller that keeps one takes it out first.
struct ModifiedTraces {
  std::vector<PlotTrace*> analog;
  std::vector<DigitalTrace*> digital;
  int analogCount = 0, digitalCount = 0;
  ModifiedTraces(int maxAnalog, int maxDigital)
      : analog(static_cast<std::size_t>(maxAnalog) + 1, nullptr),
        digital(static_cast<std::size_t>(maxDigital) + 1, nullptr) {}
  ~ModifiedTraces() { Free(); }
  void Free() {
    for (int i = 0; i < analogCount; ++i) TraceFree(analog[static_cast<std::size_t>(i)]);
    for (int i = 0; i < digitalCount; ++i) DigitalTraceFree(digital[static_cast<std::size_t>(i)]);
    analogCount = digitalCount = 0;
  }
};

// Shows the modify dialog (again) until a text that is not blank parses;
// false when the user cancels, or when a played answer was refused and the
// playback ended with it (retry spans the caller's refusals too). *kinds
// and *initial follow the user's last choices, so a dialog shown again
// opens as it was left.
bool AskModifiedTraces(int* kinds, int disabled, std::string* initial, HWND owner, RefusedAnswerRetry* retry,
                       ModifiedTraces* out) {
  for (;;) {
    out->Free();
    if (!retry->Again()) return false;
    CAddTraceDlg dialog(kinds, disabled, initial->c_str(), GetErrorText(kTextModifyTitle));
    if (dialog.DoModal(owner) != IDOK) return false;
    char buffer[kTraceExpressionRoom];
    const std::string text = dialog.GetExpression(buffer);
    *initial = text;
    if (text.find_first_not_of(" \t") == std::string::npos) continue;
    if (TraceExprParse(&out->analogCount, out->analog.data(), &out->digitalCount, out->digital.data(), text.c_str(),
                       0, 0, 1))
      return true;
  }
}

// While the cursors are on, a cursor that stood on a replaced analog trace
// (positions from..from+count-1 over the plot's y axes) or on the replaced
// digital trace takes the new one at its place on the x axis: it would
// otherwise read the freed values of the old one.
void CursorsOntoReplacedTraces(int plotIndex, int from, int count, int digital) {
  PlotWindowData* w = CurrentPlotData();
  CursorState* state = g_plotCurrent.cursors;
  if (!w || !state || !w->cursorsOn) return;
  for (int k = 0; k < 2; ++k) {
    CursorRecord& r = state->cursors[k];
    if (count > 0 && r.analogOn && r.analogPlot == plotIndex && r.analogTrace >= from &&
        r.analogTrace < from + count) {
      state->lastDeviceX = r.deviceX;
      CursorAttachTrace(r.analogTrace, k, kAttachAtX);
    }
    if (digital >= 0 && r.digitalOn && r.digitalPlot == plotIndex && r.digitalTrace == digital)
      DigitalCursorAttach(digital, k);
  }
}

}  // namespace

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
  ModifiedTraces made(MaxTracesPerAxis(), w->maxDigitalTraces);
  RefusedAnswerRetry retry;
  while (AskModifiedTraces(&kinds, disabled, &initial, owner, &retry, &made)) {
    if (made.digitalCount > 0) {
      Host().MessageBoxWarning(GetErrorText(kTextAnalogToDigital), owner);
      continue;
    }
    if (made.analogCount != count) {
      char message[256];
      if (count == 1) std::snprintf(message, sizeof message, "%s", GetErrorText(kTextOneTrace));
      else std::snprintf(message, sizeof message, GetErrorText(kTextSeveralTraces), count);
      Host().MessageBoxWarning(message, owner);
      continue;
    }
    // In place: the cursors keep counting on the same positions.
    for (int i = 0; i < count; ++i) {
      PlotTrace* old = a->traces[first + i];
      made.analog[static_cast<std::size_t>(i)]->linkFlag = old->linkFlag;
      TraceFree(old);
      a->traces[first + i] = made.analog[static_cast<std::size_t>(i)];
    }
    made.analogCount = 0;
    PlotAxisAutoScale(plotIndex, axis, 1);
    PlotWindowLayout();
    PlotComputeFullRanges(plotIndex);
    int position = first;
    for (int j = 0; j < axis; ++j)
      if (p->yAxes[j]) position += p->yAxes[j]->traceCount;
    CursorsOntoReplacedTraces(plotIndex, position, count, -1);
    if (p->window) p->window->Invalidate();
    return 1;
  }
  return 0;
}

int ModifyDigitalTrace(int plotIndex, int index) {
  PlotWindowData* w = CurrentPlotData();
  Plot* p = w && plotIndex >= 0 && plotIndex < w->plotCount ? w->plots[plotIndex] : nullptr;
  DigitalArea* area = p ? p->digital : nullptr;
  if (!area || index < 0 || index >= area->traceCount || !area->traces[index]) return 0;
  const DigitalTrace* old = area->traces[index];
  std::string initial = old->definition ? old->definition : old->displayName ? old->displayName : "";
  // Only digital expressions for a digital trace.
  int kinds = kTraceKindDigital;
  const int disabled = TraceAddDisabledKinds() | kTraceKindAnalog;
  HWND owner = GetPlotHost() ? Host().MainWindow() : nullptr;
  ModifiedTraces made(MaxTracesPerAxis(), w->maxDigitalTraces);
  RefusedAnswerRetry retry;
  while (AskModifiedTraces(&kinds, disabled, &initial, owner, &retry, &made)) {
    if (made.analogCount > 0) {
      Host().MessageBoxWarning(GetErrorText(kTextDigitalToAnalog), owner);
      continue;
    }
    if (made.digitalCount != 1) {
      Host().MessageBoxWarning(GetErrorText(kTextOneTrace), owner);
      continue;
    }
    // In place: the row and the cursors' trace positions stay.
    DigitalTrace* fresh = made.digital[0];
    made.digitalCount = 0;
    DigitalTrace* gone = area->traces[index];
    fresh->row = gone->row;
    fresh->linkFlag = gone->linkFlag;
    area->traces[index] = fresh;
    DigitalTraceFree(gone);
    DigitalAreaRenumber(plotIndex);
    DigitalPartLayout(plotIndex);
    CursorsOntoReplacedTraces(plotIndex, 0, 0, index);
    if (p->window) p->window->Invalidate();
    return 1;
  }
  return 0;
}

int OnModifyObject() {
  CommandLogPrintf("Edit Modify_Object\n");
  if (!CurrentPlotData()) return 0;
  int plot = 0, axis = 0, first = 0, digital = -1, count = 0;
  const int selected = FindSelectedTraces(-1, &plot, &axis, &first, &digital, &count);
  if (selected == 0) {
    // A text or an ellipse label alone.
    PlotLabel* label = TheSelectedLabel();
    if (!label) return 0;
    if (label->kind == kLabelText) return EditTextLabel(label);
    if (label->kind == kLabelEllipse) return EditEllipseInclination(label);
    return 0;
  }
  if (selected != 1) return 0;
  if (axis == 3) return ModifyDigitalTrace(plot, digital);
  return ModifyTrace(plot, axis, first, count);
}

int ModifyObjectAvailable() {
  if (!CurrentPlotData()) return 0;
  int plot = 0, axis = 0, first = 0, digital = -1, count = 0;
  const int selected = FindSelectedTraces(-1, &plot, &axis, &first, &digital, &count);
  if (selected != 0) return selected == 1 ? 1 : 0;
  const PlotLabel* label = TheSelectedLabel();
  return label && (label->kind == kLabelText || label->kind == kLabelEllipse) ? 1 : 0;
}
