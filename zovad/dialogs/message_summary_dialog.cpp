// The simulation message summary dialog.
#include "zovad/dialogs/message_summary_dialog.h"

#include <algorithm>
#include <cstdio>

#include "common/appenv.h"
#include "platform/controls/controls.h"
#include "platform/window/window.h"
#include "plot/model/display_options.h"
#include "plot/model/sim_messages.h"
#include "zovad/app/viewer_host.h"
#include "zovad/data/value_format.h"
#include "zovad/live/message_summary.h"

namespace {

// Shows simulation messages as sorted, filtered lines and turns a selected line into a plot
// request. FillList drives the display: Lines builds the texts, remembers in shown_ which message
// stands on which line and sets the owner's shownCount, after which the selection is set from the
// owner's currentIndex. Sorting changes the message list itself and the minimum severity is kept
// in the owner, so neither is lost with the window. A plot request does nothing until
// SetMessagePlotRequest has supplied a function.
constexpr int kIdHeading = 601;
constexpr int kIdList = 401;
constexpr int kIdSection = 101, kIdTime = 102, kIdType = 103, kIdDevice = 104;
constexpr int kIdSeverity = 801;
constexpr int kIdPlot = IDOK;
constexpr int kIdClose = IDCANCEL;
constexpr int kTimePrecision = 5;
constexpr char kPlottedMark = '>';
// From the most to the least severe: the index is kSeverityLevels minus the severity, so "FATAL"
// at 0 stands for 4 and "INFO" at 3 for 1.
const char* const kSeverityNames[] = {"FATAL", "SERIOUS", "WARNING", "INFO"};
constexpr int kSeverityLevels = 4;
constexpr int kClassContinuation = 5;
constexpr int kClassOne = 1;
constexpr unsigned kShowClassFive = 16;  // flags bit 4
constexpr unsigned kShowClassOne = 32;   // flags bit 5

MessagePlotRequest g_plotRequest = nullptr;

// Null when there is no plot host or it is not a ViewerPlotHost, so callers have to test the
// result.
CDisplayOptions* Options() {
  auto* host = dynamic_cast<ViewerPlotHost*>(GetPlotHost());
  return host ? host->options : nullptr;
}

// A message is listed only when it brought both ends of its x interval
// (X0 and X1), as every message the simulator posts does.
constexpr std::uint8_t kListable = kSimHasX0 | kSimHasX1;

bool Listed(const SimMessage& m, const SimMessageList& list, int minimumSeverity) {
  // Compared with the whole mask, because a nonzero result alone would let through a message with
  // only one end.
  if ((m.present & kListable) != kListable) return false;
  if (m.severity < minimumSeverity) return false;
  // Messages of class 5 and class 1 stay hidden, however severe, until the list's flag for their
  // class is set.
  if (m.messageClass == kClassContinuation && !(list.flags & kShowClassFive)) return false;
  if (m.messageClass == kClassOne && !(list.flags & kShowClassOne)) return false;
  return true;
}

// Uses the same test as Lines, so the result can be compared with shownCount.
int CountAtLeast(const SimMessageList& list, int minimumSeverity) {
  int n = 0;
  for (const SimMessage* m = list.head; m; m = m->next)
    if (Listed(*m, list, minimumSeverity)) ++n;
  return n;
}

bool SingleSection(const SimMessageList& list) { return !(list.flags & kSimListSeveralSections); }

}  // namespace

const char* SweepColumnName(char unitLetter) {
  if (unitLetter == 'H') return "Frequency";
  if (unitLetter == 's') return "Time";
  return "Sweep";
}

void SetMessagePlotRequest(MessagePlotRequest request) { g_plotRequest = request; }

// Owner and list are kept as plain pointers, so both have to outlive the dialog.
CMsgSummaryDlg::CMsgSummaryDlg(CMsgSummary* owner_) : CCmdDialog(1), owner(owner_), list(owner_->list) {
  SetTemplate("DLGMSGSUM");
}

// Lines walks the same keys and leaves out the section under the same condition; change the two
// together, or headings and columns no longer agree.
std::string CMsgSummaryDlg::Heading() const {
  std::string heading;
  for (std::uint8_t key : list->sortKeys) {
    switch (key) {
      case kSimKeySection:
        if (!SingleSection(*list)) heading += "  Section";
        break;
      case kSimKeyX: heading += std::string("  ") + SweepColumnName(list->unitLetter); break;
      case kSimKeyType: heading += "  Message-Type"; break;
      case kSimKeyDevice: heading += "  Device"; break;
      default: break;
    }
  }
  return heading;
}

// A call also rebuilds shown_ and the owner's shownCount, so line indexes found earlier may name
// other messages afterwards.
std::vector<std::string> CMsgSummaryDlg::Lines() {
  shown_.clear();
  std::vector<std::string> lines;
  for (SimMessage* m = list->head; m; m = m->next) {
    if (!Listed(*m, *list, owner->minimumSeverity)) continue;
    std::string line;
    for (std::uint8_t key : list->sortKeys) {
      char text[kValueTextRoom + 16] = "";
      switch (key) {
        case kSimKeySection:
          // Goes on with the next key, so a section left out adds no blanks to the line.
          if (SingleSection(*list)) continue;
          std::snprintf(text, sizeof text, "@%d", m->section);
          break;
        case kSimKeyX:
          FormatValueWithSuffix(m->x, m->x, list->unitLetter, kTimePrecision, text);
          break;
        case kSimKeyType: std::snprintf(text, sizeof text, "%s", SimMessageTypeName(m->type)); break;
        case kSimKeyDevice: std::snprintf(text, sizeof text, "%s", m->device ? m->device : "-nodevice-"); break;
        default: continue;
      }
      line += "  ";
      line += text;
    }
    // The mark takes the place of the first leading blank, so the columns do not shift.
    if (owner->IsPlotted(m) && !line.empty()) line[0] = kPlottedMark;
    lines.push_back(line);
    shown_.push_back(m);
  }
  owner->shownCount = static_cast<int>(lines.size());
  return lines;
}

SimMessage* CMsgSummaryDlg::MessageOnLine(int index) const {
  return index >= 0 && index < static_cast<int>(shown_.size()) ? shown_[static_cast<size_t>(index)] : nullptr;
}

void CMsgSummaryDlg::FillList() {
  SetItemText(kIdHeading, Heading().c_str());
  SendMessage(GetDlgItem(m_hWnd, kIdList), LB_RESETCONTENT, 0, 0);
  for (const std::string& line : Lines()) AddListString(kIdList, line.c_str());
  if (owner->shownCount > 0) {
    // The new list may be shorter: index 7 with 5 lines becomes 4. Without lines the upper bound
    // would be -1, below the lower one, which the test above prevents.
    owner->currentIndex = std::clamp(owner->currentIndex, 0, owner->shownCount - 1);
    SetListCurSel(kIdList, owner->currentIndex);
  }
}

int CMsgSummaryDlg::OnInitDialog() {
  RECT me{};
  GetWindowRect(m_hWnd, &me);
  const int width = me.right - me.left, height = me.bottom - me.top;
  CDisplayOptions* options = Options();
  // Without options left is -1, which fails the test below and leads to centring over the main
  // window.
  int left = options ? options->errorMsgDlgLeft.m_value : -1;
  int top = options ? options->errorMsgDlgTop.m_value : -1;
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
  // A stored place is used if a quarter of the window still fits at the right and bottom: 400
  // pixels wide on a screen of 1920, left may be at most 1820.
  if (left >= 0 && left + width / 4 <= screenWidth && top + height / 4 <= screenHeight) {
    KeepOnScreen(&left, &top);
  } else if (HWND main = GetProgramMainWindow()) {
    CenterOver(main);
  }
  owner->dialogOpen = true;
  SetItemText(kIdTime, SweepColumnName(list->unitLetter));
  for (const char* name : kSeverityNames) AddComboString(kIdSeverity, name);
  // A minimum severity of 3 selects entry 4 - 3 = 1, "SERIOUS".
  SetComboCurSel(kIdSeverity, kSeverityLevels - std::clamp(owner->minimumSeverity, 1, kSeverityLevels));
  FillList();
  const int first = list->sortKeys[0];
  // Sort keys count from 1 in the order of the buttons: key 2 checks 101 + 2 - 1 = 102. OnCommand
  // computes the reverse for SortBy.
  CheckItem(kIdSection + first - 1);
  if (SingleSection(*list) && first != kSimKeySection) DisableItem(kIdSection);
  return 1;
}

void CMsgSummaryDlg::SortBy(int key) {
  // Looked up before the keys change. Choosing the present first key again keeps the current line;
  // a new one starts at the top, since the old index would name another message.
  const bool first = list->sortKeys[0] == key;
  SimMessageListSetPrimaryKey(list, key);
  if (!first) owner->currentIndex = 0;
  FillList();
}

void CMsgSummaryDlg::PlotSelected() {
  const LRESULT selected = GetListCurSel(kIdList);
  // A list box answers -1 when no line is selected.
  if (selected < 0) return;
  owner->currentIndex = static_cast<int>(selected);
  char text[512] = "";
  GetListText(kIdList, text, owner->currentIndex);
  if (text[0] != kPlottedMark && text[0] && text[1]) {
    text[1] = kPlottedMark;
    // A list box cannot change a line's text in place, so the line is deleted and inserted again;
    // that loses the selection, which is then set anew.
    DeleteListString(kIdList, owner->currentIndex);
    InsertListString(kIdList, text, owner->currentIndex);
    SetListCurSel(kIdList, owner->currentIndex);
  }
  if (g_plotRequest) g_plotRequest(owner);
}

int CMsgSummaryDlg::OnCommand(int id, WPARAM wParam) {
  const int code = HIWORD(wParam);
  switch (id) {
    case kIdSection:
    case kIdTime:
    case kIdType:
    case kIdDevice:
      SortBy(id - kIdSection + 1);
      return 1;
    case kIdSeverity:
      if (code == CBN_SELCHANGE) {
        // Entry 2 gives severity 2, "WARNING". With nothing selected the index is -1, and 4 + 1 =
        // 5 is clamped to 4.
        const int severity = std::clamp(kSeverityLevels - static_cast<int>(GetComboCurSel(kIdSeverity)), 1,
                                        kSeverityLevels);
        owner->minimumSeverity = severity;
        // A higher minimum only removes lines and a lower one only adds them, so an equal count
        // means the same lines, and the list and its selection can stay.
        if (CountAtLeast(*list, severity) != owner->shownCount) {
          owner->currentIndex = 0;
          FillList();
        }
      }
      return 1;
    case kIdList:
      if (code == LBN_SELCHANGE) owner->currentIndex = static_cast<int>(std::max<LRESULT>(GetListCurSel(kIdList), 0));
      else if (code == LBN_DBLCLK) PlotSelected();
      return 1;
    case kIdPlot:
      PlotSelected();
      return 1;
    case kIdClose:
      DestroyWindow(m_hWnd);
      return 1;
    default:
      return -1;
  }
}

void CMsgSummaryDlg::OnDestroy() {
  owner->dialogOpen = false;
  if (CDisplayOptions* options = Options()) {
    int left = 0, top = 0;
    GetPosition(&left, &top);
    // Marked as changed only when the value differs, so a window that was not moved leaves the
    // setting alone.
    if (options->errorMsgDlgLeft.m_value != left) {
      options->errorMsgDlgLeft.m_value = left;
      options->errorMsgDlgLeft.m_changed = 1;
    }
    if (options->errorMsgDlgTop.m_value != top) {
      options->errorMsgDlgTop.m_value = top;
      options->errorMsgDlgTop.m_changed = 1;
    }
  }
  // Comes last, when dialogOpen and the stored place are already settled.
  owner->DialogGone();
}
