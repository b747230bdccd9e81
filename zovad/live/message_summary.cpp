// The message summary shared by the windows of one run.
#include "zovad/live/message_summary.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/window/window.h"
#include "plot/model/sim_messages.h"
#include "plot/model/labels.h"
#include "plot/model/plot_host.h"
#include "plot/model/plot_records.h"
#include "plot/window/plot_list_edit.h"
#include "plot/window/plot_window.h"
#include "plot/window/pointer_shapes.h"
#include "zovad/dialogs/message_summary_dialog.h"
#include "zovad/live/live_update.h"

namespace {

constexpr char kTitle[] = "Simulation Message Summary ";

std::map<const PlotWindow*, CMsgSummary*>& Summaries() {
  static std::map<const PlotWindow*, CMsgSummary*> summaries;
  return summaries;
}

MessageWindowOpener g_windowOpener = nullptr;

int AnalogTraceCount(const Plot& plot) {
  int n = 0;
  for (int j = 0; j < plot.yAxisCount && j < kMaxYAxes; ++j)
    if (plot.yAxes[j]) n += plot.yAxes[j]->traceCount;
  return n;
}

int TraceCount(const Plot& plot) { return AnalogTraceCount(plot) + (plot.digital ? plot.digital->traceCount : 0); }

// The message of the same run whose number is the entry's cause; the
// entry's reference is cleared when there is none.
SimMessage* FindCause(SimMessageList* list, SimMessage* entry) {
  if (!list || entry->reference == 0) return nullptr;
  for (SimMessage* m = list->head; m; m = m->next)
    if (m != entry && m->section == entry->section && m->number == entry->reference) return m;
  entry->reference = 0;
  return nullptr;
}

char* CopyText(const std::string& text) {
  auto* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

// The pointer shape set for the time of one operation.
class BusyPointer {
 public:
  BusyPointer() : previous_(SetPointerShape(kPointerWait)) {}
  ~BusyPointer() { SetPointerShape(previous_); }
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;

 private:
  int previous_;
};

// A point mark at the message's time on plot plotIndex of the current
// window, halfway up its first y axis; null when the message has no time
// or no storage is left.
PlotLabel* PlaceMessageMark(const SimMessage& message, int plotIndex) {
  const PlotWindowData* w = CurrentPlotData();
  if (!(message.present & kSimHasX) || !w || plotIndex >= w->plotCount || !w->plots[plotIndex]) return nullptr;
  const PlotAxis* y = w->plots[plotIndex]->yAxes[0];
  PlotLabel mark{};
  mark.kind = kLabelPointMark;
  mark.plot = plotIndex;
  mark.yAxis = 0;
  mark.x = message.x;
  mark.y = y ? (y->worldStart + y->worldEnd) / 2 : 0;
  return LabelListAdd(mark);
}

// Takes the marks of window out of its label list.
void DropMarks(PlotWindow* window, std::vector<CMsgSummary::MessageMark>* marks) {
  PlotWindowData* w = window ? window->windowData : nullptr;
  for (auto it = marks->begin(); it != marks->end();) {
    if (it->window != window) {
      ++it;
      continue;
    }
    for (PlotLabel** link = w ? &w->labels : nullptr; link && *link; link = &(*link)->next) {
      PlotLabel* l = *link;
      if (l == it->label && l->kind == kLabelPointMark && l->x == it->x && l->y == it->y) {
        *link = l->next;
        LabelChainFree(l, l->next);
        break;
      }
    }
    it = marks->erase(it);
  }
}

}  // namespace

void SetMessageWindowOpener(MessageWindowOpener opener) { g_windowOpener = opener; }

bool WindowFreeForMessage(PlotWindow* window) {
  if (!window || !window->windowData || (window->hwnd && IsIconic(GetParent(window->hwnd)))) return false;
  const PlotWindowData& w = *window->windowData;
  if (window->cursorMode != 0 || w.plotCount != 1 || !w.plots[0]) return false;
  const Plot& plot = *w.plots[0];
  if (plot.yAxisCount > 1 || TraceCount(plot) > 0) return false;
  MakeWindowCurrent(window);
  return LabelCount(0, -1) == 0;
}

int CMsgSummary::PlotMessage(SimMessage* entry) {
  BusyPointer busy;
  if (!entry && dialog) entry = dialog->MessageOnLine(currentIndex);
  if (!entry || windows.empty()) return 0;
  SimMessage* cause = FindCause(list, entry);

  PlotWindow* window = nullptr;
  for (PlotWindow* w : windows)
    if (WindowFreeForMessage(w)) {
      window = w;
      break;
    }
  if (!window) {
    window = g_windowOpener ? g_windowOpener(windows.front()) : nullptr;
    if (!window) return 0;
    SetWindowMessageSummary(window, this);
    AddWindow(window);
  }
  MakeWindowCurrent(window);
  PlotWindowData* data = window->windowData;
  if (!data || data->plotCount < 1 || !data->plots[0]) return 0;

  if (cause) {
    if (!entry->text || !*entry->text) {
      std::free(entry->text);
      entry->text = CopyText(cause->text ? cause->text : "");
    } else if (!IsPlotted(entry)) {
      std::string text = entry->text;
      while (!text.empty() && text.back() == '\n') text.pop_back();
      const char* because = cause->text ? cause->text : "";
      while (*because == '\n' || *because == ' ') ++because;
      text += "\nCaused By: ";
      text += because;
      if (char* grown = CopyText(text)) {
        std::free(entry->text);
        entry->text = grown;
      }
    }
  }
  MarkPlotted(entry);

  auto mark = [&](const SimMessage& m, int plotIndex) {
    if (PlotLabel* l = PlaceMessageMark(m, plotIndex)) marks.push_back({window, l, l->x, l->y});
  };
  int entryPlot = 0;
  if (cause) {
    SimMessageAddTraces(list, cause, 0);
    mark(*cause, 0);
    data->currentPlot = 0;
    // The message's own plot goes on a copy of plot 0's x axis: the two
    // zoom and scroll apart. When no copy can be made (no room left in the
    // window, or no memory) the plot keeps sharing plot 0's x axis: the
    // signals are shown all the same, the two plots then zoom together.
    const Plot& first = *data->plots[0];
    if (PlotWindowAddPlot(first.xAxis, first.xVariable, 0, first.digitalMode, 1, 0)) {
      // Separated or not, the current plot is then the message's own.
      PlotSeparateX(data->plots[data->currentPlot]->digitalMode, 1);
      entryPlot = data->currentPlot;
    }
  }
  SimMessageAddTraces(list, entry, entryPlot);
  mark(*entry, entryPlot);
  paneTexts.emplace_back(entry->text ? entry->text : "");
  window->RemoveMessagePane();
  window->AddMessagePane(paneTexts.back().c_str());

  const SimMessage* timed = cause ? cause : entry;
  const Plot* target = entryPlot < data->plotCount ? data->plots[entryPlot] : nullptr;
  if ((timed->present & kSimHasInterval) && target && AnalogTraceCount(*target) > 0) {
    data->currentPlot = static_cast<std::int16_t>(entryPlot);
    if (window->cursorMode != 0 || window->CursorCommand(1, 0)) window->SetCursorXs(timed->c0, timed->c1);
  }
  data->currentPlot = 0;
  window->Invalidate();
  return 1;
}

CMsgSummary::CMsgSummary(SimMessageList* list_, PlotWindow* window) : list(list_) {
  if (window) windows.push_back(window);
}

CMsgSummary::~CMsgSummary() {
  CloseDialog();
  for (PlotWindow* w : windows) {
    DropMarks(w, &marks);
    // The pane shows one of the texts at most: once it is gone, the rest
    // of the texts have nothing to compare with.
    for (const std::string& text : paneTexts)
      if (w->messagePane && w->messagePane->text == text.c_str()) w->RemoveMessagePane();
    auto it = Summaries().find(w);
    if (it != Summaries().end() && it->second == this) Summaries().erase(it);
  }
  windows.clear();
  SimMessageListFree(list);
}

void CMsgSummary::Show() {
  if (dialog) return;
  if (list && !list->head) SimMessageListLoad(list, 0);
  dialog = new CMsgSummaryDlg(this);
  dialog->Run(nullptr);
  dialogWindow = dialog ? dialog->m_hWnd : nullptr;
  if (!dialogWindow) {
    delete dialog;
    dialog = nullptr;
    return;
  }
  ShowWindow(dialogWindow, SW_SHOW);
  UpdateTitle();
}

void CMsgSummary::CloseDialog() {
  if (dialog && dialogWindow) SendMessage(dialogWindow, WM_COMMAND, IDCANCEL, 0);
}

void CMsgSummary::DialogGone() {
  delete dialog;
  dialog = nullptr;
  dialogWindow = nullptr;
}

void CMsgSummary::AddWindow(PlotWindow* window) {
  if (!window || std::find(windows.begin(), windows.end(), window) != windows.end()) return;
  windows.push_back(window);
  UpdateTitle();
}

void CMsgSummary::RemoveWindow(PlotWindow* window) {
  auto it = std::find(windows.begin(), windows.end(), window);
  if (it == windows.end()) return;
  windows.erase(it);
  // The window keeps its marks; the summary forgets them.
  marks.erase(std::remove_if(marks.begin(), marks.end(), [&](const MessageMark& m) { return m.window == window; }),
              marks.end());
  auto found = Summaries().find(window);
  if (found != Summaries().end() && found->second == this) Summaries().erase(found);
  UpdateTitle();
}

std::string CMsgSummary::Title() const {
  std::string title = kTitle;
  for (const PlotWindow* w : windows) {
    char letter[8] = "";
    PlotWindowLetterText(w->letter, letter);
    title += "(";
    title += letter;
    title += ")";
  }
  return title;
}

void CMsgSummary::UpdateTitle() {
  if (dialogWindow) SetWindowText(dialogWindow, Title().c_str());
}

bool CMsgSummary::IsPlotted(const SimMessage* message) const {
  return std::find(plotted.begin(), plotted.end(), message) != plotted.end();
}

void CMsgSummary::MarkPlotted(const SimMessage* message) {
  if (message && !IsPlotted(message)) plotted.push_back(message);
}

CMsgSummary* WindowMessageSummary(const PlotWindow* window) {
  auto it = Summaries().find(window);
  return it == Summaries().end() ? nullptr : it->second;
}

void SetWindowMessageSummary(PlotWindow* window, CMsgSummary* summary) {
  if (!window) return;
  CMsgSummary* former = WindowMessageSummary(window);
  if (former == summary) return;
  if (former) {
    former->RemoveWindow(window);
    if (former->windows.empty()) delete former;
  }
  if (summary) Summaries()[window] = summary;
  else Summaries().erase(window);
}

bool MessageSummaryAlive(const CMsgSummary* summary) {
  if (!summary) return false;
  for (const auto& [window, s] : Summaries())
    if (s == summary) return true;
  return false;
}

void MessageSummaryWindowClosed(PlotWindow* window) { SetWindowMessageSummary(window, nullptr); }
