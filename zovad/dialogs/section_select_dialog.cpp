// The section selection dialog.
#include "zovad/dialogs/section_select_dialog.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

#include "platform/controls/controls.h"
#include "platform/window/window.h"
#include "zovad/commands/command_language.h"

namespace {

constexpr int kIdList = 401;
constexpr int kIdAll = 906;
constexpr int kIdNone = 907;
// A replayed line is read with room for this many characters.
constexpr int kReplayLineRoom = 40;
// Written by GetSelection and recognised by Replay, so both sides must share this one text.
constexpr char kAllSections[] = "All Sections";

DlgPosition g_place;

}  // namespace

// The flags are made to fit the descriptions: missing ones become 0 and extra ones are dropped.
// While a command source plays they all start at 0, so that the replayed lines alone decide the
// selection.
CSectionSelectDlg::CSectionSelectDlg(const char* templateName_, const std::vector<std::string>& descriptions_,
                                     const std::vector<char>& flags_)
    : templateName(templateName_ ? templateName_ : "DLGSECTN"), descriptions(descriptions_), flags(flags_) {
  SetTemplate(templateName.c_str());
  flags.resize(descriptions.size(), 0);
  if (CurrentCmdSource()) std::fill(flags.begin(), flags.end(), 0);
}

DlgPosition* CSectionSelectDlg::GetPositionRecord() { return &g_place; }

int CSectionSelectDlg::OnInitDialog() {
  // Rows are added in description order, and row i is matched with flags[i] from here on.
  for (const std::string& d : descriptions) AddListString(kIdList, d.c_str());
  // With no section flagged the dialog opens with all of them selected.
  if (std::none_of(flags.begin(), flags.end(), [](char f) { return f != 0; }))
    std::fill(flags.begin(), flags.end(), 1);
  for (size_t i = 0; i < flags.size(); ++i)
    if (flags[i]) SelectListItem(kIdList, static_cast<int>(i));
  Replay();
  return 1;
}

// Overwrites every flag from the list box, so it has to run while the window still exists, before
// EndDialog.
void CSectionSelectDlg::TakeListSelection() {
  for (size_t i = 0; i < flags.size(); ++i) flags[i] = IsListItemSelected(kIdList, static_cast<int>(i)) ? 1 : 0;
}

int CSectionSelectDlg::OnCommand(int id, WPARAM wParam) {
  switch (id) {
    case kIdAll:
    case kIdNone:
      // The comparison is the new state: true for All selects every row, false for None clears
      // them.
      SetListSelAll(kIdList, id == kIdAll);
      return 1;
    case kIdList:
      // A double click on a row acts as OK; the list's other notifications stop here.
      if (HIWORD(wParam) != LBN_DBLCLK) return 1;
      [[fallthrough]];
    case IDOK: {
      TakeListSelection();
      int left = 0, top = 0;
      GetPosition(&left, &top);
      g_place = DlgPosition{left, top};
      m_result = IDOK;
      EndDialog(m_hWnd, 1);
      return 1;
    }
    case IDCANCEL:
      // The flags are not read from the list here, so Cancel drops the changes made in it.
      m_result = IDCANCEL;
      EndDialog(m_hWnd, 1);
      return 1;
    default:
      return -1;
  }
}

// Lines hold section numbers from 0, up to a button word. With three sections, "0", "2" and OK set
// the flags to 1, 0, 1.
void CSectionSelectDlg::Replay() {
  if (!CurrentCmdSource()) return;
  const int count = static_cast<int>(flags.size());
  int numbers = 0;
  char line[kReplayLineRoom + 1];
  while (ReadArgumentLine(line, sizeof line)) {
    char word[sizeof line];
    // The button and keyword tests use a copy, so line stays intact for the warning and the
    // number.
    std::snprintf(word, sizeof word, "%s", line);
    if (const int code = CmdButtonCode(word)) {
      m_result = code;
      return;
    }
    if (strcasecmp(word, kAllSections) == 0) {
      // Reading goes on after this, because the button word is still to come.
      std::fill(flags.begin(), flags.end(), 1);
      continue;
    }
    // Counts each line that is neither a button nor the all-sections word, even those skipped
    // below. With three sections the fourth such line ends the replay.
    if (++numbers > count) {
      // The warning puts the line back for the command reader (or stops
      // the playback): reading on would meet it again.
      CmdDialogOutOfSync(line);
      return;
    }
    const char* p = line;
    while (*p == ' ' || *p == '\t') ++p;
    // A sign or other text is passed over without a message, so "-1" never reaches the conversion.
    if (!std::isdigit(static_cast<unsigned char>(*p))) continue;
    const long n = std::strtol(p, nullptr, 10);
    // Numbers outside the list are ignored: with three sections "3" has no effect.
    if (n >= 0 && n < count) flags[static_cast<size_t>(n)] = 1;
  }
}

// Besides copying the flags it writes the command log, so each call records the selection again.
// flagsOut may be null, and count limits only the copying: the returned number covers all
// sections.
int CSectionSelectDlg::GetSelection(char* flagsOut, int count) {
  int selected = 0;
  for (size_t i = 0; i < flags.size(); ++i) {
    if (static_cast<int>(i) < count && flagsOut) flagsOut[i] = flags[i];
    if (flags[i]) ++selected;
  }
  CommandLogPrintf("%s", "*Select sections\n");
  // A full selection is logged as one line instead of a number for each section. The second test
  // keeps an empty section list from being logged as all.
  if (selected == static_cast<int>(flags.size()) && selected > 0) {
    CommandLogPrintf("%s\n", kAllSections);
  } else {
    for (size_t i = 0; i < flags.size(); ++i)
      if (flags[i]) CommandLogPrintf("%d\n", static_cast<int>(i));
  }
  // The button word comes last because it is what ends the reading in Replay.
  if (const char* word = CmdButtonWord(m_result)) CommandLogPrintf("%s\n", word);
  return selected;
}
