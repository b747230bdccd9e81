// The signal selection dialogs of the signal-integrity link.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/msgbox.h"
#include "common/ptrlist.h"
#include "platform/controls/controls.h"
#include "platform/window/window.h"
#include "schematic/design/schematic.h"
#include "schematic/design/tool_interfaces.h"
#include "schematic/dialogs/sendrik_setup_dialogs.h"
#include "schematic/netlist/netlist_builder.h"
#include "schematic/netlist/netlist_messages.h"
#include "schematic/objects/tool_output.h"
#include "schematic/render/cursor_set.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/signal_integrity/sendrik_settings.h"
#include "schematic/signal_integrity/tline_table.h"

namespace {

// Lets the user pick which nets, signals or device pins take part in simulation or board
// extraction. Each run gathers rows from a table file, the design or the board file, opens a
// dialog on local data and stores the result after OK; the marked-net view instead fills the
// working data before it opens. The pickers keep their state in the list boxes and read the lines
// back when OK is pressed, while the transmission-line dialog edits flags straight in the caller's
// vector. While a nested dialog runs, its opener holds m_suppressed at 1.
constexpr UINT kSignalNamesLabel = 23878;  // "Signal names:"
constexpr UINT kViewSignals = 23879;       // "View signals"
constexpr UINT kSelectSignals = 23896;     // "Select signals"
constexpr UINT kNoMorePins = 23898;        // "Cannot add any more pin names"
constexpr UINT kErrorCaption = 23899;      // "Error"
constexpr UINT kUndefinedLayout = 2623;    // "Undefined layout format chosen: "
constexpr int kNameRoom = 100;             // list lines of the name and package pin choices
constexpr int kPinLineRoom = 1024;         // list lines of the device pin choice

// Leading blanks and tabs are skipped, so "  N1  0.5" gives "N1"; text with nothing but separators
// gives an empty string.
std::string FirstWord(const std::string& text) {
  const std::size_t from = text.find_first_not_of(" \t");
  if (from == std::string::npos) return std::string();
  const std::size_t to = text.find_first_of(" \t", from);
  return text.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

// Runs of blanks and tabs count as one separator, so no empty words come out: " U1:1  U1:3" gives
// "U1:1" and "U1:3".
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::size_t at = 0;
  for (;;) {
    const std::size_t from = text.find_first_not_of(" \t", at);
    if (from == std::string::npos) return words;
    const std::size_t to = text.find_first_of(" \t", from);
    words.push_back(text.substr(from, to == std::string::npos ? std::string::npos : to - from));
    if (to == std::string::npos) return words;
    at = to;
  }
}

// The lines of a list, each read into a buffer of room characters.
std::vector<std::string> ListLines(CDlgBase* dlg, int id, int room) {
  std::vector<std::string> lines;
  const int count = static_cast<int>(dlg->GetListCount(id));
  std::vector<char> buffer(static_cast<std::size_t>(kPinLineRoom) + 1);
  for (int i = 0; i < count; ++i) {
    // Clearing the first character keeps the previous line from being repeated if the read writes
    // nothing.
    buffer[0] = '\0';
    dlg->GetListText(id, buffer.data(), i);
    std::string line = buffer.data();
    // The room counts a terminator: with kNameRoom at 100, at most 99 characters of a line are
    // kept.
    if (static_cast<int>(line.size()) > room - 1) line.resize(static_cast<std::size_t>(room - 1));
    lines.push_back(line);
  }
  return lines;
}

// The current line of a list when the notification is a selection change;
// the remembered one stays otherwise.
void RememberLine(CDlgBase* dlg, int id, WPARAM wParam, int* line) {
  // The high word of wParam carries the list box's notification code.
  if (HIWORD(wParam) != LBN_SELCHANGE) return;
  const int current = static_cast<int>(dlg->GetListCurSel(id));
  // A negative index means that no line is current; the earlier line is then kept.
  if (current >= 0) *line = current;
}

// Null stands both for a missing interface table and for a format name the table does not know;
// SelectLayoutSignals turns either into code -1.
const CToolInterface* LayoutInterface() {
  const CToolInterfaceList* table = GetToolInterfaceList();
  return table ? table->FindByName(g_layoutFormat.m_value) : nullptr;
}

}  // namespace

// ---- signals to simulate with parasitics ----

int CSendrikDlg::SelectSimSignals() {
  CSendrikSettings* settings =
      m_data && m_data->design ? m_data->design->Top()->extractionSettings : nullptr;
  // Without a design or its extraction settings there is nowhere to keep a choice, so no dialog
  // opens.
  if (!settings) return 0;
  std::vector<std::string> rows;
  std::unique_ptr<CTlineTable> table;
  {
    // The inner block ends the wait shape before the dialog opens; the table is declared outside
    // because the dialog still needs it to find coupled signals.
    CWaitShape wait;
    // Longest signals first.
    table = std::make_unique<CTlineTable>(m_data->tlineFile.c_str(), 1, 1);
  }
  table->GetRows(&rows);

  const std::vector<CSendrikSettings::SimulateSignal>& saved = settings->SimulateSignals();
  // In native mode with crosstalk mode 2 a first visit starts with nothing selected.
  const bool noneAtFirst = !m_data->external && m_data->crosstalkMode == 2;
  std::vector<CTlineSelectEntry> entries;
  // With nothing saved, each row starts selected unless noneAtFirst holds. Once anything is saved,
  // rows start cleared and the loop below turns on the saved ones: with A saved as selected and B
  // as not, rows A, B and C open with only A on.
  for (const std::string& row : rows) entries.push_back(CTlineSelectEntry{row, saved.empty() && !noneAtFirst ? 1 : 0});
  for (const CSendrikSettings::SimulateSignal& signal : saved) {
    if (!signal.selected) continue;
    // A row holds the whole table line, so only its first word is compared with the saved name,
    // ignoring case. The first match wins, and a saved name without a row is passed over.
    for (CTlineSelectEntry& entry : entries)
      if (strcasecmp(FirstWord(entry.text).c_str(), signal.name.c_str()) == 0) {
        entry.selected = signal.selected;
        break;
      }
  }

  char heading[256];
  std::snprintf(heading, sizeof heading, "%-10s  %-9s  %-7s  %-6s  %-9s %-6s  %-6s  %-6s  %-6s", "Name", "Coupling",
                "Length", "L (nH)", "R", "C (pF)", "C_via", "Z0", "Tpd (ns)");
  // The dialog changes entries in place even before OK. That is harmless to the settings because
  // entries is local and is copied out only when the dialog ends with IDOK.
  CSignalSelectDlg dlg(DialogText(kSelectSignals), heading, &entries, m_data->coupled, table.get());
  m_suppressed = 1;
  const int end = dlg.Run(m_hWnd);
  m_suppressed = 0;
  BringToFront();
  if (end == IDOK) {
    std::vector<CSendrikSettings::SignalChoice> choices;
    // Unselected rows are handed over too, with flag 0, so the settings receive the full list and
    // not just the selected part.
    for (const CTlineSelectEntry& entry : entries) choices.push_back({entry.text, entry.selected});
    settings->SetSimulateSignals(static_cast<int>(choices.size()), choices.empty() ? nullptr : choices.data());
    m_data->coupled = dlg.Mode();
  }
  // Counts the settings' signals whatever their flag; after a cancel this is the number from
  // before the dialog.
  return static_cast<int>(settings->SimulateSignals().size());
}

// ---- the plain list ----

CSignalViewListDlg::CSignalViewListDlg(const std::string& title, const std::string& label,
                                       std::vector<std::string> rows)
    : m_title(title), m_label(label), m_rows(std::move(rows)) {
  SetTemplate("DLGVIEWLIST");
}

int CSignalViewListDlg::OnInitDialog() {
  const int result = CSchDialog::OnInitDialog();
  SetTitle(m_title.c_str());
  SetItemText(kLabel, m_label.c_str());
  for (const std::string& row : m_rows) AddListString(kList, row.c_str());
  return result;
}

// ---- the transmission-line rows ----

CSignalSelectDlg::CSignalSelectDlg(const std::string& title, const std::string& label,
                                   std::vector<CTlineSelectEntry>* entries, int mode, const CTlineTable* table)
    : CSignalViewListDlg(title, label, {}), m_entries(entries), m_mode(mode ? 1 : 0), m_table(table) {
  // The base class gets no rows, since Refill supplies them from m_entries. Any nonzero mode has
  // become 1, which OnCommand relies on when it compares with 1.
  SetTemplate("DLGVIEWSIGS");
}

int CSignalSelectDlg::OnInitDialog() {
  const int result = CSignalViewListDlg::OnInitDialog();
  Refill();
  // The buttons show the mode the choice starts in.
  CheckItem(m_mode ? kCoupled : kSingly);
  UncheckItem(m_mode ? kSingly : kCoupled);
  return result;
}

// Line i of the list box must stay entry i, because OnCommand uses the line as an index into
// m_entries. The list therefore has to keep insertion order and not sort.
void CSignalSelectDlg::Refill() {
  SendDlgItemMessage(m_hWnd, kList, LB_RESETCONTENT, 0, 0);
  for (std::size_t i = 0; i < m_entries->size(); ++i) {
    AddListString(kList, (*m_entries)[i].text.c_str());
    if ((*m_entries)[i].selected) SelectListItem(kList, static_cast<int>(i));
  }
}

int CSignalSelectDlg::OnCommand(int id, WPARAM wParam) {
  if (id != kList || HIWORD(wParam) != LBN_SELCHANGE) return -1;
  // The caret tells which line was just clicked, whether that click selected or cleared it; in a
  // multiple-selection list the selection alone would not.
  const int line = static_cast<int>(GetListCaretIndex(kList));
  if (line < 0 || line >= static_cast<int>(m_entries->size())) return 0;
  CTlineSelectEntry& entry = (*m_entries)[static_cast<std::size_t>(line)];
  // Coupling applies only when a signal is switched on. Clicking a selected line in mode 1 clears
  // that line alone and leaves its coupled signals selected.
  if (m_mode == 1 && !entry.selected && m_table) {
    m_table->SelectCoupled(&entry, static_cast<int>(m_entries->size()), m_entries->data());
  } else {
    entry.selected = entry.selected ? 0 : 1;
  }
  // SelectCoupled can alter flags on other lines, so the whole list is redrawn from the entries.
  // Emptying the list also loses the caret, which is put back on the clicked line afterwards.
  Refill();
  SetListCaretIndex(kList, line);
  return 0;
}

// Switching the mode leaves the present flags alone and affects later clicks only.
int CSignalSelectDlg::OnButton(int id) {
  switch (id) {
    case kSingly:
      m_mode = 0;
      return 1;
    case kCoupled:
      m_mode = 1;
      return 1;
    case kClear:
    case kSelectAll:
      for (CTlineSelectEntry& entry : *m_entries) entry.selected = id == kSelectAll ? 1 : 0;
      Refill();
      return 1;
    default:
      return 1;
  }
}

// ---- native mode: the marked nets ----

int CSendrikSetupDlg::ShowMarkedSignals() {
  std::vector<std::string> lines;
  {
    CWaitShape wait;
    // Cleared before the lookup, so a missing tool row or design leaves no stale nets behind and
    // the dialog shows an empty list.
    m_data->markedNets.clear();
    const CToolInterfaceList* table = GetToolInterfaceList();
    const CToolInterface* row = table ? table->FindByName("SENDRIK") : nullptr;
    if (row && m_data->design) {
      CToolOutput target(row->name.c_str());
      row->FillTarget(&target);
      CPtrDList targets;
      // The list receives the address of a local object, so target has to live until
      // CollectToolMarkers has returned.
      targets.AddTail(&target);
      CZovadMarkerList markers;
      CollectToolMarkers(m_data->design->Top(), &markers, &targets, true, "SENDRIK");
      for (const auto& marker : markers) {
        CString path;
        marker->path.Format(&path);
        // The record keeps the bare net expression; the path is added only to the line shown.
        m_data->markedNets.push_back(marker->expression);
        lines.push_back(std::string(path.c_str()) + " " + marker->expression);
      }
    }
  }
  // The nets are already stored by now, so how this view is closed makes no difference.
  CSignalViewListDlg dlg(DialogText(kViewSignals), DialogText(kSignalNamesLabel), lines);
  m_suppressed = 1;
  dlg.Run(m_hWnd);
  m_suppressed = 0;
  BringToFront();
  return 0;
}

// ---- external mode: the board's signals or pins ----

int CSendrikSetupDlg::SelectLayoutSignals() {
  const CToolInterface* layout = LayoutInterface();
  if (m_data->selectByPin) {
    std::vector<CLayoutPinCount> packages;
    // Code -1 brings the message with the format's name; any other nonzero code is itself the id
    // of the message to show.
    const int code = layout ? ReadLayoutPackages(m_data->pcbFile.c_str(), layout, &packages) : -1;
    if (code) {
      if (code == -1) MsgBoxWarningId(kUndefinedLayout, g_layoutFormat.m_value);
      else MsgBoxWarningId(static_cast<UINT>(code), nullptr);
      return code;
    }
    // The dialog edits a copy, so cancelling leaves the pins chosen earlier as they were.
    std::vector<std::string> pins = m_data->signalPins;
    CSelectSignalPinsDlg dlg(&pins, packages);
    m_suppressed = 1;
    if (dlg.Run(m_hWnd) == IDOK) m_data->signalPins = pins;
    m_suppressed = 0;
  } else {
    std::vector<std::string> names;
    const int code = layout ? ReadLayoutSignalNames(m_data->pcbFile.c_str(), layout, &names) : -1;
    if (code) {
      // A format without a reader of its board files.
      MsgBoxWarningId(kUndefinedLayout, g_layoutFormat.m_value);
      return code;
    }
    std::vector<std::string> list = m_data->signalNames;
    CSelectSignalsDlg dlg(&list, names);
    m_suppressed = 1;
    if (dlg.Run(m_hWnd) == IDOK) m_data->signalNames = list;
    m_suppressed = 0;
  }
  BringToFront();
  return 0;
}

int CPickListsDlg::OnCommand(int id, WPARAM wParam) {
  if (id == kSource) RememberLine(this, id, wParam, &m_sourceLine);
  else if (id == kChosen) RememberLine(this, id, wParam, &m_chosenLine);
  else return -1;
  return 0;
}

void CPickListsDlg::DeleteChosen() {
  if (m_chosenLine < static_cast<int>(GetListCount(kChosen))) DeleteListString(kChosen, m_chosenLine);
}

CSelectSignalsDlg::CSelectSignalsDlg(std::vector<std::string>* list, const std::vector<std::string>& layoutNames)
    : m_list(list), m_layoutNames(layoutNames) {
  SetTemplate("DLGSELSIGS");
}

int CSelectSignalsDlg::OnInitDialog() {
  const int result = CSchDialog::OnInitDialog();
  for (const std::string& name : m_layoutNames) AddListString(kSource, name.c_str());
  for (const std::string& name : *m_list) AddListString(kChosen, name.c_str());
  return result;
}

int CSelectSignalsDlg::OnButton(int id) {
  if (id == kBusyCommand) {
    WarnNestedDialogOpen(this);
    return 1;
  }
  if (id == kAdd || id == kSelectAll) {
    const std::vector<std::string> layout = ListLines(this, kSource, kNameRoom);
    if (id == kAdd) {
      // Until a line is clicked m_sourceLine is 0, so Add takes the first name; the bound covers
      // an empty list.
      if (m_sourceLine < static_cast<int>(layout.size()))
        AddListString(kChosen, layout[static_cast<std::size_t>(m_sourceLine)].c_str());
    } else {
      for (const std::string& line : layout) AddListString(kChosen, line.c_str());
    }
  } else if (id == kDelete) {
    // The list box's current line: none on opening and after a deletion.
    const int current = GetListCurSel(kChosen);
    if (current >= 0) DeleteListString(kChosen, current);
  } else if (id == IDOK) {
    *m_list = ListLines(this, kChosen, kNameRoom);
  }
  return 1;
}

CSelectSignalPinsDlg::CSelectSignalPinsDlg(std::vector<std::string>* pins,
                                           const std::vector<CLayoutPinCount>& packages)
    : m_pins(pins), m_packages(packages) {
  SetTemplate("DLGSELSIGPIN");
}

int CSelectSignalPinsDlg::OnInitDialog() {
  const int result = CSchDialog::OnInitDialog();
  for (const CLayoutPinCount& package : m_packages) AddListString(kSource, package.name.c_str());
  for (const std::string& pin : *m_pins) AddListString(kChosen, pin.c_str());
  return result;
}

// The package argument is a line of the source list, which OnInitDialog fills in the order of
// m_packages. Pins are numbered from 1 to the count: "U1" with 3 pins gives "U1:1", "U1:2" and
// "U1:3". An index out of range gives no names.
std::vector<std::string> CSelectSignalPinsDlg::PinNames(int package) const {
  std::vector<std::string> names;
  if (package < 0 || package >= static_cast<int>(m_packages.size())) return names;
  const CLayoutPinCount& p = m_packages[static_cast<std::size_t>(package)];
  for (int pin = 1; pin <= p.pinCount; ++pin) {
    char name[kNameRoom + 16];
    std::snprintf(name, sizeof name, "%s:%d", p.name.c_str(), pin);
    names.push_back(name);
  }
  return names;
}

int CSelectSignalPinsDlg::OnButton(int id) {
  if (id == kBusyCommand) {
    WarnNestedDialogOpen(this);
    return 1;
  }
  if (id == kSelect) {
    CSelectPackagePinsDlg dlg(PinNames(m_sourceLine));
    m_suppressed = 1;
    const int end = dlg.Run(m_hWnd);
    m_suppressed = 0;
    // The picked pins come back as one text and are split into a list line each; an empty result
    // adds nothing.
    if (end == IDOK)
      for (const std::string& word : Words(dlg.Result())) AddListString(kChosen, word.c_str());
    BringToFront();
  } else if (id == kAll) {
    for (const std::string& name : PinNames(m_sourceLine)) AddListString(kChosen, name.c_str());
  } else if (id == kDelete) {
    DeleteChosen();
  } else if (id == IDOK) {
    *m_pins = ListLines(this, kChosen, kPinLineRoom);
  }
  return 1;
}

CSelectPackagePinsDlg::CSelectPackagePinsDlg(std::vector<std::string> pinNames) : m_pinNames(std::move(pinNames)) {
  SetTemplate("DLGSELPKGPIN");
}

int CSelectPackagePinsDlg::OnInitDialog() {
  const int result = CSchDialog::OnInitDialog();
  for (const std::string& name : m_pinNames) AddListString(kPins, name.c_str());
  return result;
}

int CSelectPackagePinsDlg::OnCommand(int id, WPARAM wParam) {
  if (id != kPins) return -1;
  RememberLine(this, id, wParam, &m_pinLine);
  return 0;
}

int CSelectPackagePinsDlg::OnButton(int id) {
  if (id == kBusyCommand) {
    WarnNestedDialogOpen(this);
    return 1;
  }
  if (id != kSelect && id != kDelete && id != IDOK) return 1;
  // The text control itself holds the picks so far; each button reads it, changes the copy and
  // writes it back.
  char buffer[kTextRoom] = "";
  GetItemText(kText, buffer, sizeof buffer);
  std::string text = buffer;
  if (id == IDOK) {
    // Only OK fills m_result, so after a cancel Result() is still empty.
    if (!text.empty()) m_result = text;
    return 1;
  }
  const std::vector<std::string> pins = ListLines(this, kPins, kNameRoom);
  if (m_pinLine >= static_cast<int>(pins.size())) return 1;
  const std::string& pin = pins[static_cast<std::size_t>(m_pinLine)];
  if (id == kSelect) {
    // The text, a blank and the new name must fit in 1023 characters, leaving room for the
    // terminator in the buffer above. With the four characters of "U1:1", a text of 1018 still
    // fits (1023), while one of 1019 is refused (1024).
    if (text.size() + 1 + pin.size() > static_cast<std::size_t>(kTextRoom - 1)) {
      MessageBox(nullptr, DialogText(kNoMorePins).c_str(), DialogText(kErrorCaption).c_str(),
                 MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
      return 1;
    }
    // The first pick also gets a leading blank, which Words skips when the text is split.
    text += " " + pin;
  } else {
    std::string kept;
    // Each occurrence of the pin goes, whatever its case, and the rest is joined by single blanks:
    // deleting "U1:1" from " U1:1 U1:2 u1:1" leaves "U1:2".
    for (const std::string& word : Words(text)) {
      if (strcasecmp(word.c_str(), pin.c_str()) == 0) continue;
      if (!kept.empty()) kept += ' ';
      kept += word;
    }
    text = kept;
  }
  SetItemText(kText, text.c_str());
  return 1;
}
