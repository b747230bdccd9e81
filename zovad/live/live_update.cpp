// Live update from the simulator: the requests, the steps and the end of a
// run.
#include "zovad/live/live_update.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/ipcclient.h"
#include "common/msgbox.h"
#include "platform/window/wintypes_ui.h"
#include "plot/model/plot_host.h"
#include "plot/model/plot_records.h"
#include "plot/model/sim_messages.h"
#include "plot/window/plot_window.h"
#include "plot/window/plot_window_list.h"
#include "zovad/app/current_document.h"
#include "zovad/app/hub_requests.h"
#include "zovad/app/trace_extend.h"
#include "zovad/app/viewer_document.h"
#include "zovad/commands/command_language.h"
#include "zovad/data/data_file_entry.h"
#include "zovad/live/message_summary.h"

namespace {

constexpr char kStopLine[] = "stop";
// Only the start of the line has to match, so the numbers after it may vary; the stop line, in
// contrast, must match in full.
constexpr char kLimitRows[] = "Limit Rows";
constexpr char kQuestionCaption[] = "Simulation Messages";
constexpr char kOneMessage[] = "One message occurred during simulation.\nView a summary of messages?";
constexpr char kSomeMessages[] = "%d messages occurred during simulation.\nView a summary of messages?";
constexpr int kMessageCountMax = 32767;

// Kept between calls so that a later request made with target 0 still reaches the program named
// last.
DWORD g_target = 0;
// Borrowed and not deleted here. While it is null, DocumentOf gives null for every window and
// captions are not refreshed.
LiveUpdateWindows* g_windows = nullptr;

PlotWindow* CursorWindow() {
  CPtrDListNode* node = g_plotWindowList.cursor.node;
  return node ? static_cast<PlotWindow*>(node->data) : nullptr;
}

DUzavuZer* DocumentOf(PlotWindow* window) { return g_windows && window ? g_windows->DocumentOf(window) : nullptr; }

// The first window current again, with its document.
void SelectFirstWindow() {
  // With an empty window list the current document stays as it was.
  if (g_plotWindowList.SelectFirst()) SetCurrentDocument(DocumentOf(CursorWindow()));
}

// Draws what the step added to the current window (result of TracesExtend).
void DrawStep(PlotWindow* window, int result) {
  if (g_windows) g_windows->RefreshCaption(window);
  // Cursor marks drawn over the old rows would be left behind by a partial
  // drawing: the window is drawn whole then.
  if (result == 1 || window->cursorsDrawn) {
    // Only result 1 needs a new layout; a window redrawn just for its cursor marks keeps the
    // layout it has.
    if (result == 1) window->Relayout();
    window->Invalidate();
    return;
  }
  TracesDrawExtension();
}

}  // namespace

LiveUpdateWindows::~LiveUpdateWindows() = default;

void MakeWindowCurrent(PlotWindow* window) {
  if (!window) return;
  window->MakeRecordsCurrent();
  SetCurrentDocument(DocumentOf(window));
}

void SetLiveUpdateWindows(LiveUpdateWindows* windows) { g_windows = windows; }

DWORD AutoUpdateTarget() { return g_target; }

void SendAutoUpdateRequest(int kind, DWORD target) {
  // The target is stored before the text is checked, so even a kind that sends nothing can change
  // it.
  if (target) g_target = target;
  std::string text;
  if (kind == kAutoUpdateRequestStop) text = AutoUpdateStopText();
  else if (kind == kAutoUpdateRequestMode) text = AutoUpdateRequestText(GetLiveUpdateMode());
  if (text.empty() || !g_target) return;
  IpcNotify(kIpcCmdAppText, text.c_str(), HwndFromId(g_target));
}

void SendCurrentAutoUpdateMode() {
  const CPtrDListNode* saved = g_plotWindowList.cursor.node;
  bool live = false;
  for (CPtrDListNode* n = g_plotWindowList.list.GetHead(); n && !live; n = n->next) {
    const DUzavuZer* doc = DocumentOf(static_cast<PlotWindow*>(n->data));
    live = doc && DataFirstLimitedFile(*doc);
  }
  // The walk uses its own node pointer, and the cursor is put back afterwards, so the caller finds
  // the same window selected whatever DocumentOf did.
  g_plotWindowList.cursor.node = const_cast<CPtrDListNode*>(saved);
  if (live) SendAutoUpdateRequest(kAutoUpdateRequestMode, 0);
}

void StopAutoUpdate() {
  for (int more = g_plotWindowList.SelectFirst(); more; more = g_plotWindowList.SelectNext()) {
    PlotWindow* window = CursorWindow();
    // Live state is held in two places, a flag in the window's plot data and a percentage in the
    // document's file record, and both have to be cleared.
    if (PlotWindowData* w = CurrentPlotData()) w->dataLimited = 0;
    if (DUzavuZer* doc = DocumentOf(window)) SetLiveDataPercent(*doc, 0);
  }
  // A window whose records are current but not listed (a tool's own).
  if (g_plotWindowList.Count() == 0) {
    if (PlotWindowData* w = CurrentPlotData()) w->dataLimited = 0;
    if (DUzavuZer* doc = CurrentDocument()) SetLiveDataPercent(*doc, 0);
  }
  // The loop has moved the selection through the whole list, so the first window is selected again
  // before the simulator is told to stop.
  SelectFirstWindow();
  SendAutoUpdateRequest(kAutoUpdateRequestStop, 0);
}

std::string SimulationMessagesQuestion(int count) {
  if (count == 1) return kOneMessage;
  char text[128];
  // The longest int still fits: the text stays well below 128 characters.
  std::snprintf(text, sizeof text, kSomeMessages, count);
  return text;
}

bool AskShowSimulationMessages(int count) {
  const std::string text = SimulationMessagesQuestion(count);
  HWND owner = GetPlotHost() ? Host().MainWindow() : nullptr;
  return MsgBoxYesNo(kQuestionCaption, text.c_str(), owner, 0) == MSGBOX_YES;
}

void OnAutoUpdate() {
  bool stop = false;
  // Without a command source there is no argument line to read, and the call is an ordinary step
  // with stop false.
  if (CurrentCmdSource()) {
    char line[kCommandLineRoom] = "";
    if (ReadArgumentLine(line, sizeof line)) {
      if (std::strcmp(line, kStopLine) == 0) stop = true;
      else if (std::strncmp(line, kLimitRows, std::strlen(kLimitRows)) == 0) AutoUpdateStep(line);
    }
  }
  // Tested only after the argument line has been read, so that line is consumed even when there is
  // no window to update.
  if (g_plotWindowList.Count() == 0) {
    SendAutoUpdateRequest(kAutoUpdateRequestStop, 0);
    return;
  }

  // The windows to update are taken before any changes: windows on the
  // same file share its record, and the first one's stop step clears it.
  struct Member {
    PlotWindow* window;
    DUzavuZer* document;
    DataFileEntry* live;
  };
  std::vector<Member> members;
  for (int more = g_plotWindowList.SelectFirst(); more; more = g_plotWindowList.SelectNext()) {
    PlotWindow* window = CursorWindow();
    DUzavuZer* doc = DocumentOf(window);
    if (DataFileEntry* live = doc ? DataFirstLimitedFile(*doc) : nullptr) members.push_back({window, doc, live});
  }

  CMsgSummary* summary = nullptr;
  int messages = 0;
  bool first = true;
  for (const Member& m : members) {
    // A window that has left the list since the members were collected is skipped. For one still
    // listed, Find sets the cursor node that SelectCursor then works from.
    if (!g_plotWindowList.list.Find(m.window, g_plotWindowList.cursor.node)) continue;
    g_plotWindowList.SelectCursor();
    SetCurrentDocument(m.document);
    const int result = TracesExtend(m.live->name.c_str());
    // Both negative results leave the remaining windows unextended, but a summary already made in
    // this step is still offered after the loop.
    if (result == -2) break;
    if (result == -1) {
      // The trace layer has said why and stopped the live update.
      stop = true;
      break;
    }
    if (stop) {
      m.live->autoUpdate = 0;
      if (PlotWindowData* w = CurrentPlotData()) w->dataLimited = 0;
      // Messages are counted only for the first window extended. If it has none, no summary exists
      // and the later windows get none either; otherwise they all share that one.
      if (first) {
        messages = CountSimulationMessages(*m.document, 0);
        if (messages > 0) {
          if (SimMessageList* list = SimMessageListNew()) {
            summary = new CMsgSummary(list, m.window);
            SetWindowMessageSummary(m.window, summary);
          }
        }
      } else if (summary) {
        // The link is made in both directions: the window refers to the summary, and the summary's
        // window list later tells SetUpMessageSummary whether it is shared.
        SetWindowMessageSummary(m.window, summary);
        summary->AddWindow(m.window);
      }
    }
    first = false;
    // Drawn before the next member is selected, because TracesDrawExtension takes no window and
    // works on the current one.
    DrawStep(m.window, result);
  }
  SelectFirstWindow();
  // Asked last, when every window is drawn and the first is current again, so the question does
  // not hold up the update.
  if (stop && summary && AskShowSimulationMessages(messages)) summary->Show();
}

int LiveDataPercent(const DUzavuZer& document) {
  const DataFileEntry* live = DataFirstLimitedFile(document);
  return live ? live->autoUpdate : 0;
}

void SetLiveDataPercent(DUzavuZer& document, int percent) {
  if (DataFileEntry* live = DataFirstLimitedFile(document)) live->autoUpdate = percent;
}

int CountSimulationMessages(const DUzavuZer& document, int firstSection) {
  long total = 0;
  const int count = static_cast<int>(document.sections.size());
  // Each pass handles one run of neighbouring sections with the same entry. Entries A, A, B, A
  // give three requests, for 2, 1 and 1 sections. A negative firstSection counts as 0.
  for (int i = std::max(firstSection, 0); i < count;) {
    const DataSection* s = document.sections[static_cast<size_t>(i)];
    std::vector<int> numbers;
    int j = i;
    for (; j < count && document.sections[static_cast<size_t>(j)]->entry == s->entry; ++j)
      numbers.push_back(document.sections[static_cast<size_t>(j)]->sectionNumber);
    int n = 0;
    // A section run without an entry or reader, or whose request fails, adds nothing to the total.
    if (s->entry && s->entry->reader && s->entry->reader->MessageCount(numbers, &n)) total += n;
    i = j;
  }
  // The sum is capped rather than wrapped: 40000 messages are reported as 32767.
  return static_cast<int>(std::min<long>(total, kMessageCountMax));
}

void SetUpMessageSummary(PlotWindow* window, const DUzavuZer& document, bool reuse) {
  if (!window) return;
  // A document still growing counts as 0 here, which rules out both the refill and the question
  // below.
  const int found = DataFirstLimitedFile(document) ? 0 : CountSimulationMessages(document, 0);
  CMsgSummary* summary = WindowMessageSummary(window);
  bool open = false;
  if (summary && reuse) {
    // Noted before the dialog is closed, so that a summary which was on screen is shown again at
    // the end.
    open = summary->dialog != nullptr;
    if (summary->windows.size() <= 1) {
      summary->CloseDialog();
    } else {
      // The others keep their summary; this window's data changed.
      SimMessageList* copy = SimMessageListCopy(summary->list);
      summary = copy ? new CMsgSummary(copy, window) : nullptr;
      SetWindowMessageSummary(window, summary);
    }
    if (summary && summary->list) {
      SimMessageList* list = summary->list;
      // The flag makes the shift happen once per list. Section becomes the first sort key and the
      // former first key the second; a repeated set-up would otherwise push the older keys out.
      // memmove is used because source and destination overlap.
      if (!(list->flags & kSimListSeveralSections)) {
        list->flags |= kSimListSeveralSections;
        std::memmove(list->sortKeys + 1, list->sortKeys, 3);
        list->sortKeys[0] = kSimKeySection;
      }
      if (found > 0 && list->head) {
        // Filled again from the data as it now stands: the old entries go,
        // and with them whatever pointed at them.
        SimMessageList* fresh = SimMessageListNew();
        if (fresh) {
          // Flags and sort keys are carried over before loading, so the new list is filled under
          // the same settings. If no new list could be made, the old one stays in use.
          fresh->flags = list->flags;
          std::memcpy(fresh->sortKeys, list->sortKeys, sizeof fresh->sortKeys);
          SimMessageListLoad(fresh, 0);
          // The plotted entries are dropped and the new list attached before the old list is
          // freed, so the summary never refers to freed entries.
          summary->plotted.clear();
          summary->list = fresh;
          SimMessageListFree(list);
        }
      }
    }
  } else if (!summary && found > 0) {
    if (SimMessageList* list = SimMessageListNew()) {
      summary = new CMsgSummary(list, window);
      SetWindowMessageSummary(window, summary);
      // A document opened by another program's text is not asked about;
      // one opened by a command file is.
      open = !document.openedByCommand && AskShowSimulationMessages(found);
    }
  }
  if (open && summary) summary->Show();
  window->Invalidate();
}

int CountWindowsShowingFile(const char* path) {
  if (!path || !*path) return 0;
  int count = 0;
  for (CPtrDListNode* n = g_plotWindowList.list.GetHead(); n; n = n->next) {
    const DUzavuZer* doc = DocumentOf(static_cast<PlotWindow*>(n->data));
    // Only the first data file counts: a window that has this path as its second file is not
    // included.
    if (doc && !doc->dataFiles.empty() && doc->dataFiles.front()->name == path) ++count;
  }
  return count;
}
