// The search command dialog, shown or replayed.
#include "zovad/dialogs/search_command_dialog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/controls/controls.h"
#include "platform/window/window.h"
#include "plot/model/plot_records.h"
#include "plot/window/plot_window.h"
#include "zovad/commands/command_language.h"
#include "zovad/expression/text_helpers.h"

namespace {

// Shared by all instances, so the dialog reopens where the last OK left it; Cancel does not update
// it.
DlgPosition g_place;

// Code 0 means no match and the null text ends the table. Record picks its words by index, so each
// entry must stay at the position equal to its code.
const KeywordTable kSearchKeywords[] = {{0, ""}, {1, "Set Cursor"}, {2, "Search Command"}, {0, nullptr}};

// Takes the window of the first plot; null when there is no plot data or no plot, which callers
// must check.
PlotWindow* CurrentWindow() {
  PlotWindowData* data = CurrentPlotData();
  return data && data->plotCount > 0 && data->plots[0] ? data->plots[0]->window : nullptr;
}

// Keeps the first 255 characters of from.
void Copy(char* to, const char* from) {
  // A null source gives an empty string. The room includes the final null, and memmove allows
  // source and target to overlap.
  const std::size_t n = from ? strnlen(from, kSearchTextRoom - 1) : 0;
  if (n) std::memmove(to, from, n);
  to[n] = '\0';
}

}  // namespace

const KeywordTable* SearchDialogKeywords() { return kSearchKeywords; }

// Returned by reference, so a caller can store into it, and the text lives as long as the program.
std::string& LastSearchCommand() {
  static std::string text;
  return text;
}

CSearchDlg::CSearchDlg(const char* text) : CCmdDialog(0) {
  SetTemplate("DLGSRCH");
  Copy(searchText, text);
}

CSearchDlg::~CSearchDlg() = default;

DlgPosition* CSearchDlg::GetPositionRecord() { return &g_place; }

// Replay, Record and OnInitDialog all call this, and only the first call reads the window. A later
// read would throw away the user's or the replay's choice before Record compares it with
// startSelector.
void CSearchDlg::TakeSelector() {
  if (m_taken) return;
  m_taken = true;
  const PlotWindow* window = CurrentWindow();
  selector = window ? window->activeCursor : 0;
  startSelector = selector;
}

void CSearchDlg::Replay() {
  TakeSelector();
  char line[kCommandLineRoom];
  // Reads keyword and argument lines in pairs, in either order, until a button word sets the
  // result or the lines run out.
  while (ReadArgumentLine(line, sizeof line)) {
    if (const int code = CmdButtonCodeOf(line)) {
      m_result = code;
      return;
    }
    char word[kCommandLineRoom];  // the keyword's argument line
    const char* rest = nullptr;
    const int keyword = kSearchKeywords[0].Match(line, &rest);
    // An unknown keyword is reported as out of sync; a keyword without its argument line just ends
    // the replay. In both cases m_result keeps its value.
    if (keyword == 0 || !ReadArgumentLine(word, sizeof word)) {
      if (keyword == 0) CmdDialogOutOfSync(line);
      return;
    }
    if (keyword == 1) {
      char* end = nullptr;
      const long n = std::strtol(word, &end, 10);
      // The file counts cursors from 1 and selector from 0, so "2" gives 1. Other numbers and text
      // without a number leave the selector alone.
      if (end != word && (n == 1 || n == 2)) selector = static_cast<int>(n - 1);
    } else {
      Copy(searchText, word);  // cut to 255 characters
    }
  }
}

int CSearchDlg::Record() {
  TakeSelector();
  // The cursor is logged only when it differs from the start, so replaying an unchanged choice
  // keeps the window's own cursor. A change from 0 to 1 is written as "Set Cursor" and "2", the
  // form Replay reads.
  if (selector != startSelector && selector >= 0 && selector <= 2) {
    if (PlotWindow* window = CurrentWindow()) window->activeCursor = static_cast<std::int16_t>(selector);
    CommandLogPrintf("%s\n%d\n", kSearchKeywords[1].text, selector + 1);
  }
  CommandLogPrintf("%s\n%s\n", kSearchKeywords[2].text, searchText);
  if (const char* word = CmdButtonWord(m_result)) CommandLogPrintf("%s\n", word);
  return 1;
}

int CSearchDlg::OnInitDialog() {
  TakeSelector();
  // A selector of 2 passes both tests and checks both boxes; 0 and 1 check one each.
  SendDlgItemMessage(m_hWnd, kSearchCursor1, BM_SETCHECK, selector != 1 ? BST_CHECKED : BST_UNCHECKED, 0);
  SendDlgItemMessage(m_hWnd, kSearchCursor2, BM_SETCHECK, selector != 0 ? BST_CHECKED : BST_UNCHECKED, 0);
  LimitItemText(kSearchText, kSearchTextRoom);
  SetItemText(kSearchText, searchText);
  FocusItem(kSearchText);
  // By the WM_INITDIALOG convention, 0 says the focus has already been set, here to the text.
  return 0;
}

int CSearchDlg::OnControl(int id, int code, LPARAM lParam) {
  switch (id) {
    case kSearchCursor1:
    case kSearchCursor2:
      if (code == BN_CLICKED) {
        // A click makes the choice exclusive: from 2, clicking cursor 1 gives 0 and clears the
        // other box.
        selector = id == kSearchCursor1 ? 0 : 1;
        SendDlgItemMessage(m_hWnd, kSearchCursor1, BM_SETCHECK, selector == 0 ? BST_CHECKED : BST_UNCHECKED, 0);
        SendDlgItemMessage(m_hWnd, kSearchCursor2, BM_SETCHECK, selector == 1 ? BST_CHECKED : BST_UNCHECKED, 0);
      }
      return 1;
    case IDOK: {
      char text[kSearchTextRoom + 1];
      GetItemText(kSearchText, text, sizeof text);
      Copy(searchText, text);
      m_result = IDOK;
      int left = 0, top = 0;
      GetPosition(&left, &top);
      g_place = DlgPosition{left, top};
      // The text and m_result must be set before this, since Record logs both.
      Record();
      EndDialog(m_hWnd, 1);
      return 1;
    }
    case IDCANCEL:
      m_result = IDCANCEL;
      // The edit is not read on Cancel, so the log gets the text the dialog was opened with.
      Record();
      EndDialog(m_hWnd, 1);
      return 1;
    default:
      return CCmdDialog::OnControl(id, code, lParam);
  }
}
