// The search command dialog ("DLGSRCH", "Search Command"): the user types a
// cursor search command and chooses the cursor that moves. Replayed, it
// reads "Set Cursor" with 1 or 2 and "Search Command" with the text; it
// records the cursor when it changed, then the text and the button word.
#pragma once

#include <string>

#include "zovad/dialogs/cmd_dialog.h"

// The search text holds at most this many characters.
constexpr int kSearchTextRoom = 256;

// Controls of "DLGSRCH".
constexpr int kSearchText = 301;
constexpr int kSearchCursor1 = 101;
constexpr int kSearchCursor2 = 102;

// The last search command of the program, shown when the dialog opens
// again; the Cursor Search routine keeps the text of an OK here.
std::string& LastSearchCommand();

class CSearchDlg : public CCmdDialog {
 public:
  // text: the last search command (null: empty), cut to 255 characters.
  explicit CSearchDlg(const char* text);
  ~CSearchDlg() override;

  void Replay() override;
  // Sets a changed cursor choice in the current plot window and records
  // it, then the text and the button word.
  int Record() override;

  int OnInitDialog() override;
  int OnControl(int id, int code, LPARAM lParam) override;
  DlgPosition* GetPositionRecord() override;

  char searchText[kSearchTextRoom] = {};
  int selector = 0;       // 0 cursor 1, 1 cursor 2, 2 both
  int startSelector = 0;  // the window's choice when the dialog started

 private:
  void TakeSelector();
  bool m_taken = false;
};

struct KeywordTable;
// The words of the search command dialog's replayed lines. The table ends with an entry whose text is null.
const KeywordTable* SearchDialogKeywords();
