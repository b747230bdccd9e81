// The simulator options dialog and the digital set-up dialog.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "common/msgbox.h"
#include "platform/controls/controls.h"
#include "schematic/dialogs/setup_dialogs.h"
#include "schematic/netlist/bus_names.h"

namespace {

// The options dialog's controls.
constexpr int kFlagList = 401;
constexpr int kValueList = 402;
constexpr int kNewValue = 301;
constexpr int kAccept = 101;
constexpr int kResetAll = 502;
constexpr int kListTabStop = 70;  // dialog units
constexpr UINT kAskSaveChanges = 23809;  // "Save changes before quitting?"
constexpr UINT kSaveCaption = 23849;     // "Save"

// The digital set-up's controls: the first radio of each group and the
// value it stands for.
constexpr int kTimingFirst = 101;     // DIGMNTYMX 1 to 4
constexpr int kInterfaceFirst = 105;  // DIGIOLVL 1 to 4
constexpr int kFlipFlopFirst = 109;   // DIGINITSTATE 0 to 2
constexpr int kCapture = 201;
constexpr int kSampleWindow = 301;
constexpr int kAdvanced = 501;
constexpr const char* kSampleWindowLabel = "&Sample Window:";
constexpr int kDigitalSetupHelp = 53513;

int ValueIndexOf(const char* name) { return COptionsDlg::FindOptionIndex(name, 0); }

int Clamp(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }

}  // namespace

// ---------------------------------------------------------------------------
// Options

COptionsDlg::COptionsDlg(const COptionsAnalysis& values) : m_values(values) { SetTemplate("DLGOPT"); }

// Takes a whole list line or a bare name: the word up to the first blank or tab is compared, case
// included, with the option names. This drops the padding and value that ValueLine and FlagLine
// append. -1 for null or no match.
int COptionsDlg::FindOptionIndex(const char* line, int flagOption) {
  if (line == nullptr) return -1;
  const std::string word(line, std::strcspn(line, " \t"));
  const int count = flagOption ? COptionsAnalysis::kFlagCount : COptionsAnalysis::kValueCount;
  for (int i = 0; i < count; ++i) {
    char name[64];
    if (word == GetOptionName(i, name, sizeof name, flagOption)) return i;
  }
  return -1;
}

// Cuts a name that does not fit and returns the caller's buffer, so the call can stand inside an
// expression.
char* COptionsDlg::GetOptionName(int index, char* buffer, int size, int flagOption) {
  const std::string name = flagOption ? COptionsAnalysis::FlagName(index) : COptionsAnalysis::ValueName(index);
  std::snprintf(buffer, static_cast<size_t>(size), "%s", name.c_str());
  return buffer;
}

// The name is padded to 15 characters before the tab: DIGIOLVL with value 2 gives DIGIOLVL, seven
// spaces, a tab and 2. FindOptionIndex reads the name back out of this line, so a name must hold
// no blank.
std::string COptionsDlg::ValueLine(int index) const {
  char line[160];
  char name[64];
  std::snprintf(line, sizeof line, "%-15s\t%s", GetOptionName(index, name, sizeof name, 0), m_values.values[index].c_str());
  return line;
}

std::string COptionsDlg::FlagLine(int index) const {
  char line[80];
  char name[64];
  std::snprintf(line, sizeof line, "%-15s\t%c", GetOptionName(index, name, sizeof name, 1), m_values.flags[index] ? 'Y' : 'N');
  return line;
}

// Because of the sorting a row number is not an option index; later code gets the index from the
// row's text. Setting the selection here does not update m_row and m_index, which is left to the
// callers.
void COptionsDlg::FillLists() {
  SendDlgItemMessage(m_hWnd, kValueList, LB_RESETCONTENT, 0, 0);
  SendDlgItemMessage(m_hWnd, kFlagList, LB_RESETCONTENT, 0, 0);
  // Both lists sort their lines: the options stand in name order.
  for (int i = 0; i < COptionsAnalysis::kValueCount; ++i) AddListString(kValueList, ValueLine(i).c_str());
  for (int i = 0; i < COptionsAnalysis::kFlagCount; ++i) AddListString(kFlagList, FlagLine(i).c_str());
  SetListCurSel(kValueList, 0);
  SetListCurSel(kFlagList, 0);
}

int COptionsDlg::OnInitDialog() {
  const int stops[] = {kListTabStop};
  SetListTabStops(kFlagList, 1, stops);
  SetListTabStops(kValueList, 1, stops);
  FillLists();
  LimitItemText(kNewValue, kAnalysisTextSize - 1);
  char line[160] = "";
  GetListText(kValueList, line, 0);
  // Row 0 is current from the start, though the edit field is not filled from it here; OK takes an
  // empty field as nothing to save.
  m_row = 0;
  m_index = FindOptionIndex(line, 0);
  FocusItem(kValueList);
  return 0;
}

// The line keeps its place: its name, and so its sort position, is the same.
void COptionsDlg::RewriteLine(int listId, int row, const std::string& line) {
  // A list box has no call to change a line's text, so the line is replaced; that loses the
  // selection, which is set again.
  DeleteListString(listId, row);
  InsertListString(listId, line.c_str(), row);
  SetListCurSel(listId, row);
}

// Makes row the one Accept writes to. A negative row (no selection) or a failed read leaves m_row,
// m_index and the edit field as they were.
void COptionsDlg::SelectValueRow(int row) {
  char line[160] = "";
  if (row < 0 || GetListText(kValueList, line, row) == LB_ERR) return;
  m_row = row;
  m_index = FindOptionIndex(line, 0);
  SetItemText(kNewValue, m_index >= 0 ? m_values.values[m_index].c_str() : "");
}

void COptionsDlg::Accept() {
  if (m_index < 0) return;
  char text[kAnalysisTextSize] = "";
  GetItemText(kNewValue, text, sizeof text);
  // Stored first, because ValueLine builds the new line from m_values. An empty text is stored as
  // well.
  m_values.values[m_index] = text;
  m_values.setFlags[m_index] = 1;
  RewriteLine(kValueList, m_row, ValueLine(m_index));
  FocusItem(kValueList);
}

int COptionsDlg::OnCommand(int id, WPARAM wParam) {
  const WORD code = HIWORD(wParam);
  if (id == kValueList) {
    if (code == LBN_SELCHANGE || code == LBN_DBLCLK) {
      SelectValueRow(static_cast<int>(GetListCurSel(kValueList)));
      if (code == LBN_DBLCLK) {
        FocusItem(kNewValue);
        SelectAllText(kNewValue);
      }
    }
    return 1;
  }
  if (id == kFlagList) {
    if (code == LBN_DBLCLK) {
      const int row = static_cast<int>(GetListCurSel(kFlagList));
      char line[80] = "";
      if (row >= 0 && GetListText(kFlagList, line, row) != LB_ERR) {
        const int index = FindOptionIndex(line, 1);
        if (index >= 0) {
          // Flags have no edit field: a double click toggles Y and N at once, without the Accept
          // button.
          m_values.flags[index] = !m_values.flags[index];
          RewriteLine(kFlagList, row, FlagLine(index));
        }
      }
    }
    return 1;
  }
  if (id == kNewValue) return 1;
  return -1;
}

int COptionsDlg::OnButton(int id) {
  switch (id) {
    case kAccept:
      Accept();
      return 1;
    case kResetAll:
      m_values.ResetToDefaults();
      FillLists();
      // Sets m_row and m_index to the first row of the refilled list. The field is then emptied,
      // so that OK finds no typed value to ask about.
      SelectValueRow(0);
      SetItemText(kNewValue, "");
      return 1;
    case IDOK: {
      char text[kAnalysisTextSize] = "";
      GetItemText(kNewValue, text, sizeof text);
      // The question comes only for a typed value that differs from the stored one. Yes stores it,
      // No leaves the stored value, and both return 1 to finish.
      if (text[0] == '\0' || m_index < 0 || m_values.values[m_index] == text) return 1;
      const int answer = MsgBoxYesNoCancelId(kAskSaveChanges, kSaveCaption, m_hWnd, 1);
      // Cancel goes back to the dialog with the typed value.
      if (answer == MSGBOX_CANCEL) return 0;
      if (answer == MSGBOX_YES) Accept();
      return 1;
    }
    default:
      return 1;
  }
}

// ---------------------------------------------------------------------------
// Digital set-up

CDigitalSetupDlg::CDigitalSetupDlg(const COptionsAnalysis& values, const CImplSetup* impl) : m_values(values) {
  if (impl != nullptr) m_impl = *impl;
  SetTemplate("DLGDOPTS");
  m_helpId = kDigitalSetupHelp;
}

int CDigitalSetupDlg::OnInitDialog() {
  // 0 for an unknown option or a text that is no number; the range limits below then turn it into
  // a valid radio.
  auto value = [this](const char* name) {
    const int index = ValueIndexOf(name);
    return index >= 0 ? std::atoi(m_values.values[index].c_str()) : 0;
  };
  const int timing = value("DIGMNTYMX");
  // Values outside 1 to 4 go to the nearest radio: 0 checks 101, 2 checks 102, 7 checks 104.
  CheckItem(timing <= 0 ? kTimingFirst : (timing > 4 ? kTimingFirst + 3 : kTimingFirst + timing - 1));
  CheckItem(kInterfaceFirst + Clamp(value("DIGIOLVL"), 1, 4) - 1);
  // This group counts from 0, so there is no minus 1: value 2 checks 111.
  CheckItem(kFlipFlopFirst + Clamp(value("DIGINITSTATE"), 0, 2));
  LimitItemText(kSampleWindow, kAnalysisTextSize - 1);
  if (m_impl.capture) {
    CheckItem(kCapture);
    SetItemText(kSampleWindow, m_impl.texts[CImplSetup::kSampleWindow].substr(0, kAnalysisTextSize - 1).c_str());
  } else {
    UncheckItem(kCapture);
    SetItemText(kSampleWindow, "0");
  }
  FocusItem(IDOK);
  return 0;
}

int CDigitalSetupDlg::OnButton(int id) {
  if (id == kBusyCommand) {
    WarnNestedDialogOpen(this);
    return 1;
  }
  if (id == kAdvanced) {
    // The advanced dialog starts from m_impl, and its values come back only on IDOK. m_suppressed
    // is set while it runs.
    CKavroSetupDlg advanced(m_impl);
    m_suppressed = 1;
    const int answer = advanced.DoModalOver(this);
    m_suppressed = 0;
    if (answer == IDOK) m_impl = advanced.GetValues();
    return 1;
  }
  if (id != IDOK) return 1;
  // Ties an option to its radio group: radio firstRadio + k stands for value firstValue + k. With
  // 111 checked, DIGINITSTATE becomes 0 + 2, the text 2.
  struct Group {
    const char* option;
    int firstRadio;
    int count;
    int firstValue;
  };
  static constexpr Group kGroups[] = {
      {"DIGMNTYMX", kTimingFirst, 4, 1}, {"DIGIOLVL", kInterfaceFirst, 4, 1}, {"DIGINITSTATE", kFlipFlopFirst, 3, 0}};
  for (const Group& group : kGroups) {
    const int index = ValueIndexOf(group.option);
    if (index < 0) continue;
    for (int k = 0; k < group.count; ++k) {
      if (IsItemChecked(group.firstRadio + k) != BST_CHECKED) continue;
      char text[16];
      std::snprintf(text, sizeof text, "%d", group.firstValue + k);
      // An unchanged value is not written, so its setFlags entry keeps what it had.
      if (strcasecmp(text, m_values.values[index].c_str()) != 0) {
        m_values.values[index] = text;
        m_values.setFlags[index] = 1;
      }
      break;
    }
  }
  const int capture = IsItemChecked(kCapture) == BST_CHECKED ? 1 : 0;
  char window[kAnalysisTextSize] = "";
  GetItemText(kSampleWindow, window, sizeof window);
  // Capture needs a sample window. Returning 0 keeps the dialog open at the field, before m_impl
  // is touched.
  if (capture && window[0] == '\0') {
    WarnRequiredField(kSampleWindowLabel, m_hWnd);
    FocusItem(kSampleWindow);
    return 0;
  }
  m_impl.capture = capture;
  m_impl.texts[CImplSetup::kSampleWindow] = window;
  return 1;
}
