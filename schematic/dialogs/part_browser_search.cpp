// The description search with its progress dialog and the restore offer.
#include "schematic/dialogs/part_browser_search.h"

#include <cstdio>
#include <string>
#include <vector>

#include "common/abortdlg.h"
#include "common/msgbox.h"
#include "schematic/dialogs/part_browser_list.h"
#include "schematic/dialogs/sch_dialog.h"
#include "schematic/library/name_filter.h"

namespace {

// Runs one description search on a part list behind a progress dialog and returns its number of
// matches. Each report goes to the status callback and to the dialog, whose state decides whether
// the search continues. A copy of the list made beforehand can be put back after a stop or an
// empty result.
constexpr UINT kMsgStartingSearch = 23940;  // "Starting Search"
constexpr UINT kMsgRestoreList = 23947;     // "There were %d matches\nDo you want to restore ..."

}  // namespace

int RunDescriptionSearch(HWND owner, const char* title, CPartBrowserList* list, const CLibraryList& set, int mode,
                         const char* text, const std::function<void(const char*)>& status) {
  // The searches change marks in place, so the copy must come first. It holds the name pointers,
  // not the text.
  const std::vector<CPartListEntry> kept = list->Entries();
  const std::string starting = DialogText(kMsgStartingSearch);
  if (status) status(starting.c_str());
  CAbortDlg progress(title, owner);
  progress.Open(starting.c_str(), 0, 0);
  CNameFilterSet filter;
  filter.filter.Parse(text);
  auto report = [&](int percent, const char* message) {
    if (status) status(message);
    progress.SetMessage(message);
    // Any state other than running ends the search.
    return progress.SetPercent(percent) == CAbortDlg::kRunning;
  };
  bool stopped = false;
  int matches = 0;
  switch (mode) {
    case kDescriptionSearchAdd:
      matches = list->SearchAdd(set, filter, report, &stopped);
      break;
    case kDescriptionSearchWithin:
      matches = list->SearchWithin(set, filter, report, &stopped);
      break;
    // An unknown mode runs as Create.
    default:
      matches = list->SearchCreate(set, filter, report, &stopped);
      break;
  }
  progress.SetPercent(100);
  progress.Close();
  if (stopped || matches == 0) {
    // The extra 32 bytes leave room for the digits that replace the number's placeholder.
    std::vector<char> question(DialogText(kMsgRestoreList).size() + 32);
    std::snprintf(question.data(), question.size(), DialogText(kMsgRestoreList).c_str(), matches);
    // No is the default answer.
    if (MsgBoxYesNoText(question.data(), 0, owner, 2) == MSGBOX_YES) list->Entries() = kept;
  }
  return matches;
}
