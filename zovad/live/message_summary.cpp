// The message summary shared by the windows of one run.
#include "zovad/live/message_summary.h"

#include <algorithm>
#include <map>

#include "platform/window/window.h"
#include "plot/model/sim_messages.h"
#include "plot/window/plot_window.h"
#include "zovad/dialogs/message_summary_dialog.h"

namespace {

constexpr char kTitle[] = "Simulation Message Summary ";

std::map<const PlotWindow*, CMsgSummary*>& Summaries() {
  static std::map<const PlotWindow*, CMsgSummary*> summaries;
  return summaries;
}

}  // namespace

CMsgSummary::CMsgSummary(SimMessageList* list_, PlotWindow* window) : list(list_) {
  if (window) windows.push_back(window);
}

CMsgSummary::~CMsgSummary() {
  CloseDialog();
  for (PlotWindow* w : windows) {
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

void MessageSummaryWindowClosed(PlotWindow* window) { SetWindowMessageSummary(window, nullptr); }
