/*
 * Edits a board's drill tools in a working copy of the design's table, and the text style of their
 * symbols in the design's own settings. The list is sorted by diameter, and the tool behind the
 * selected line is the current one that the fields and the Change and Delete buttons act on.
 * Operations on the working table finish with Refresh, which rebuilds the list, finds the current
 * tool again by its pointer and enables the buttons that apply. Removing a tool deletes it, so the
 * current pointer has to be cleared before the list is rebuilt. OK stores the table and the symbol
 * order flags in the design.
 */
#include "board/dialogs/drill_dialogs.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "board/model/cam_settings.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_units.h"
#include "board/model/style_lists.h"
#include "board/render/swatch_list_entry.h"
#include "common/file_choice_record.h"
#include "common/filecodes.h"
#include "common/managedfile.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "common/tempfile.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_text.h"
#include "platform/kernel/strings.h"
#include "platform/window/window.h"

namespace {

// Smallest diameter ReadFields accepts, in the unit lengths are stored in, so zero and negative
// entries are refused.
constexpr double kSmallestDiameter = 0.000001;

std::string LoadText(unsigned id) {
  char text[512] = "";
  LoadString(nullptr, id, text, sizeof text);
  return text;
}

// The loaded text is itself the format string, so it must hold a single %d. The buffer has room:
// at most 511 characters are loaded, and replacing "%d" with the longest int (11 characters) gives
// 520.
std::string WithNumber(unsigned id, int number) {
  char text[600] = "";
  std::snprintf(text, sizeof text, LoadText(id).c_str(), number);
  return text;
}

// Zero stands for "not given" and becomes an empty text; atoi reads an empty field back as 0, so
// the value survives the round trip.
std::string NumberText(int value) { return value > 0 ? std::to_string(value) : std::string(); }

// Diameter and hit count stay, since they describe the board's holes and not the tool's
// definition.
void ForgetDefinition(PCBDrillTool* tool) {
  tool->tCode = 0;
  tool->feed = 0;
  tool->speed = 0;
  tool->SetSymbol(nullptr);
}

// True for a diameter the board really uses. Such a tool keeps its line even without a definition;
// one with no hits exists only through its definition.
bool DrillsHoles(const PCBDrillTool* tool) { return tool->hitCount >= 1 && tool->diameter > 0; }

}  // namespace

DlgPosition DrillToolsDialog::savedPosition;

// The rebuild has to come before the copy, or the working list would start with old hit counts.
// Without a design the list starts empty.
DrillToolsDialog::DrillToolsDialog(PCBDesign* design, CCommandDialogs* dialogs, PCBUnits* units)
    : m_design(design), m_dialogs(dialogs), m_units(units) {
  SetTemplate(kDrillToolsTemplate);
  m_helpId = kHelpContext;
  if (m_design == nullptr) return;
  m_design->RebuildDrillList();
  if (const PCBDrillToolTable* tools = m_design->GetDrillList()) m_working.CopyFrom(*tools);
}

DlgPosition* DrillToolsDialog::GetPositionRecord() { return &savedPosition; }

PCBUnits& DrillToolsDialog::Units() const { return *(m_units != nullptr ? m_units : GetBoardUnits()); }

// Cuts the text to one character less than the measured column. Before OnInitDialog has measured,
// the width is 0 and nothing is cut.
std::string DrillToolsDialog::DiameterText(double diameter) {
  char text[100] = "";
  Units().FormatLength(diameter, text, sizeof text);
  std::string shown = text;
  const int room = m_widths[1] - 1;
  if (room > 0 && static_cast<int>(shown.size()) > room) shown.resize(static_cast<std::size_t>(room));
  return shown;
}

// Builds the tab-separated text that OnDrawItem splits again and ShowSelected compares with, so
// all three depend on the same format. With wide enough columns, a tool of 0.0350, T3, no feed or
// speed, 12 hits and symbol A gives an empty first column, then "0.0350", "T3", " ", " ", "12" and
// "A".
std::string DrillToolsDialog::FormatLine(const PCBDrillTool& tool) {
  if (!(tool.diameter > 0)) return std::string();
  char diameter[100] = "";
  Units().FormatLength(tool.diameter, diameter, sizeof diameter);
  auto number = [](int value, const char* prefix) {
    return value > 0 ? std::string(prefix) + std::to_string(value) : std::string(" ");
  };
  // The first column is empty, so each line begins with a tab and the diameter is drawn at the
  // first tab stop.
  std::string columns[kColumns] = {"", diameter, number(tool.tCode, "T"), number(tool.feed, ""),
                                   number(tool.speed, ""), number(tool.hitCount, ""),
                                   tool.GetSymbol() != nullptr ? tool.GetSymbol() : ""};
  const int count = tool.GetSymbol() != nullptr ? kColumns : kColumns - 1;
  std::string line;
  for (int i = 0; i < count; ++i) {
    if (i > 0) line += '\t';
    std::string column = columns[i];
    // Room is the measured width plus one; with widths still 0, before OnInitDialog, each column
    // is cut to one character.
    const std::size_t room = static_cast<std::size_t>(m_widths[i] + 1);
    if (column.size() > room) column.resize(room);
    line += column;
  }
  // Keeps the line within the kLineSize + 1 buffers that ShowSelected and OnDrawItem read it into.
  if (line.size() > static_cast<std::size_t>(kLineSize)) line.resize(kLineSize);
  return line;
}

int DrillToolsDialog::OnInitDialog() {
  int offsets[kColumns] = {};
  // The columns must be measured before Refresh, because FormatLine cuts by these widths.
  if (MeasureColumns(kFirstHeadingId, kColumns, offsets, m_widths) == 0)
    for (int i = 0; i < kColumns; ++i) m_tabs[i] = offsets[i];
  m_current = nullptr;
  Refresh();
  for (int id : {kByCountId, kByDiameterId, kByTCodeId, kReverseId, kPlusId}) UncheckItem(id);
  const std::uint32_t flags = m_design != nullptr ? m_design->GetCamSettings().flags : 0;
  // Diameter wins over T code when both bits are set, and hit count is the choice when neither is.
  CheckItem((flags & PCB_CAM_SYMBOL_D)   ? kByDiameterId
            : (flags & PCB_CAM_SYMBOL_T) ? kByTCodeId
                                         : kByCountId);
  if (flags & PCB_CAM_SYMBOL_R) CheckItem(kReverseId);
  if (flags & PCB_CAM_SYMBOL_PLUS) CheckItem(kPlusId);
  FocusItem(IDOK);
  return 0;
}

// Sorting moves tools to other indexes, so the current tool is recognised by its pointer. If it
// has no line any more, the selection, the pointer and the fields are cleared together.
void DrillToolsDialog::Refresh() {
  m_working.Sort(PCB_DRILL_BY_DIAMETER, 0);
  SendDlgItemMessage(m_hWnd, kListId, LB_RESETCONTENT, 0, 0);
  int currentLine = -1;
  for (int i = 0; i < m_working.GetCount(); ++i) {
    PCBDrillTool* tool = m_working.GetAt(i);
    const std::string line = FormatLine(*tool);
    // A tool without a diameter gets no line, so line numbers and table indexes can differ.
    if (line.empty()) continue;
    const LRESULT at = AddListString(kListId, line.c_str());
    if (tool == m_current) currentLine = static_cast<int>(at);
  }
  if (currentLine >= 0) {
    SetListCurSel(kListId, currentLine);
    ShowTool(m_current);
  } else {
    SetListCurSel(kListId, -1);
    m_current = nullptr;
    ShowTool(nullptr);
  }
  UpdateButtons();
}

// Finds the tool by comparing line texts, since a line number is no table index. The first tool
// whose formatted line equals the selected text becomes current.
void DrillToolsDialog::ShowSelected() {
  m_current = nullptr;
  const LRESULT line = GetListCurSel(kListId);
  if (line >= 0) {
    char text[kLineSize + 1] = "";
    if (SendDlgItemMessage(m_hWnd, kListId, LB_GETTEXTLEN, static_cast<WPARAM>(line), 0) <= kLineSize)
      GetListText(kListId, text, static_cast<int>(line));
    for (int i = 0; i < m_working.GetCount() && m_current == nullptr; ++i)
      if (FormatLine(*m_working.GetAt(i)) == text) m_current = m_working.GetAt(i);
  }
  ShowTool(m_current);
  UpdateButtons();
}

void DrillToolsDialog::ShowTool(const PCBDrillTool* tool) {
  if (tool == nullptr) {
    for (int id : {kDiameterId, kTCodeId, kFeedId, kSpeedId, kCountId, kSymbolId}) SetItemText(id, "");
    return;
  }
  SetItemText(kDiameterId, DiameterText(tool->diameter).c_str());
  SetItemText(kTCodeId, NumberText(tool->tCode).c_str());
  SetItemText(kCountId, std::to_string(tool->hitCount).c_str());
  SetItemText(kSymbolId, tool->GetSymbol() != nullptr ? tool->GetSymbol() : "");
  // A tool without feed and speed leaves the last ones typed for the next.
  if (tool->feed > 0 || tool->speed > 0) {
    SetItemText(kFeedId, NumberText(tool->feed).c_str());
    SetItemText(kSpeedId, NumberText(tool->speed).c_str());
  }
}

// Looks at the whole working table: automatic codes need a tool without a code, clearing codes and
// export need one with a code, and the two symbol buttons follow the same pattern. Change and
// Delete need a current tool.
void DrillToolsDialog::UpdateButtons() {
  bool uncoded = false, coded = false, unsymbolled = false, symbolled = false;
  for (int i = 0; i < m_working.GetCount(); ++i) {
    const PCBDrillTool* tool = m_working.GetAt(i);
    (tool->tCode > 0 ? coded : uncoded) = true;
    (tool->GetSymbol() != nullptr ? symbolled : unsymbolled) = true;
  }
  auto enable = [this](int id, bool on) {
    if (on)
      EnableItem(id);
    else
      DisableItem(id);
  };
  enable(kAutoId, uncoded);
  enable(kClearCodesId, coded);
  enable(kExportId, coded);
  enable(kAssignId, unsymbolled);
  enable(kClearSymbolsId, symbolled);
  enable(kDeleteId, m_current != nullptr);
  enable(kChangeId, m_current != nullptr);
  enable(kAddId, true);
}

// Rewrites the field as the program read it, so the user sees what will be stored: "007" becomes
// "7", "12abc" becomes "12", and "-3" or plain letters leave the field empty.
void DrillToolsDialog::LeaveField(int id) {
  char text[100] = "";
  GetItemText(id, text, sizeof text);
  if (id == kDiameterId) {
    const double diameter = ReadLengthItem(kDiameterId, Units());
    SetItemText(id, diameter > 0 ? DiameterText(diameter).c_str() : "");
    return;
  }
  SetItemText(id, NumberText(std::atoi(text)).c_str());
}

void DrillToolsDialog::Refuse(int id, const std::string& text) {
  MsgBoxWarning(text.c_str(), m_hWnd);
  FocusItem(id);
  SelectAllText(id);
}

// Stops at the first field refused, after telling the user and selecting its text; the outputs may
// be partly written by then and count only when the answer is true. Feed and speed are optional,
// and negative ones become 0.
bool DrillToolsDialog::ReadFields(double* diameter, int* tCode, int* feed, int* speed) {
  *diameter = ReadLengthItem(kDiameterId, Units());
  // Written as a negated comparison so that a value that is not a number is refused too.
  if (!(*diameter >= kSmallestDiameter)) {
    Refuse(kDiameterId, LoadText(PCB_DRILL_TEXT_BAD_DIAMETER));
    return false;
  }
  char text[100] = "";
  GetItemText(kTCodeId, text, sizeof text);
  *tCode = std::atoi(text);
  if (*tCode <= 0) {
    Refuse(kTCodeId, LoadText(PCB_DRILL_TEXT_BAD_TCODE));
    return false;
  }
  GetItemText(kFeedId, text, sizeof text);
  *feed = std::max(0, std::atoi(text));
  GetItemText(kSpeedId, text, sizeof text);
  *speed = std::max(0, std::atoi(text));
  return true;
}

// The tool may be deleted here, so callers must not use the pointer afterwards, and loops that
// call this run from the end of the table.
void DrillToolsDialog::Undefine(PCBDrillTool* tool) {
  if (tool == nullptr) return;
  if (DrillsHoles(tool)) {
    ForgetDefinition(tool);
    return;
  }
  // Cleared before the removal so that m_current does not point at a deleted tool.
  if (tool == m_current) m_current = nullptr;
  m_working.Remove(tool);
}

// Adding is changing with no current tool, which leads to a new tool unless the board already has
// the diameter undefined. With 0.035 as T3 current and 0.040 typed with T3, the code check passes
// because T3 is the current tool's own. If 0.040 is an undefined board diameter, 0.035 gives up
// its definition and 0.040 takes it; if 0.040 is unknown, the current tool itself gets the new
// diameter.
void DrillToolsDialog::AddOrChange(bool add) {
  if (add) m_current = nullptr;
  double diameter = 0;
  int tCode = 0, feed = 0, speed = 0;
  if (!ReadFields(&diameter, &tCode, &feed, &speed)) return;
  if (PCBDrillTool* other = m_working.FindByTCode(tCode); other != nullptr && other != m_current) {
    MsgBoxWarning(WithNumber(PCB_DRILL_TEXT_TCODE_TAKEN, tCode).c_str(), m_hWnd);
    return;
  }
  PCBDrillTool* target = nullptr;
  std::unique_ptr<PCBDrillTool> made;
  // Searched after the T code check, so both refusals return before any tool has been altered.
  PCBDrillTool* found = m_working.FindByDiameter(diameter);
  if (found != nullptr && found == m_current) {
    target = m_current;
  } else if (found != nullptr && found->tCode > 0) {
    MsgBoxWarning(WithNumber(PCB_DRILL_TEXT_DIAMETER_TAKEN, found->tCode).c_str(), m_hWnd);
    return;
  } else if (found != nullptr) {
    // A board diameter not defined yet takes the definition.
    if (m_current != nullptr) Undefine(m_current);
    target = found;
  } else if (m_current != nullptr) {
    target = m_current;
  } else {
    made = std::make_unique<PCBDrillTool>();
    target = made.get();
  }
  // The old symbol goes too, so a changed tool is given a new one below even if only its feed was
  // edited.
  ForgetDefinition(target);
  target->tCode = tCode;
  target->diameter = diameter;
  target->feed = feed;
  target->speed = speed;
  // A tool made here stays owned by "made" until the list has accepted it; on failure it is freed
  // when the method returns.
  if (m_working.AddTool(target) != 0) {
    if (!made) m_working.Remove(target);
    m_current = nullptr;
  } else {
    made.release();  // the working list owns it now
    target->SetSymbol(nullptr);
    m_working.MakeUniqueSymbol(target, IsItemChecked(kPlusId) != 0 ? 1 : 0);
    m_current = target;
  }
  Refresh();
  FocusItem(kDiameterId);
  SelectAllText(kDiameterId);
}

// A tool that drills holes keeps its line with diameter and count and loses only its definition;
// one without holes disappears.
void DrillToolsDialog::DeleteTool() {
  if (m_current != nullptr) Undefine(m_current);
  m_current = nullptr;
  Refresh();
}

// Codes come first because the symbols may be handed out in T code order.
void DrillToolsDialog::AutoCodes() {
  m_working.AssignMissingTCodes();
  AssignSymbols();
}

void DrillToolsDialog::ClearCodes() {
  for (int i = 0; i < m_working.GetCount(); ++i) {
    m_working.GetAt(i)->tCode = 0;
    m_working.GetAt(i)->SetSymbol(nullptr);
  }
  // Without a code, a tool that drills nothing has no reason to stay. The loop runs backwards
  // because each removal shifts the tools after it.
  for (int i = m_working.GetCount() - 1; i >= 0; --i)
    if (!DrillsHoles(m_working.GetAt(i))) m_working.Remove(m_working.GetAt(i));
  m_current = nullptr;
  Refresh();
  FocusItem(kAutoId);
}

// Symbols are handed out in table order, so the sort decides which tools get the first ones.
// Refresh sorts by diameter again afterwards, so the chosen order shows in the symbols and not in
// the list.
void DrillToolsDialog::AssignSymbols() {
  const bool plus = IsItemChecked(kPlusId) != 0;
  const PCBDrillToolOrder order = IsItemChecked(kByDiameterId) ? PCB_DRILL_BY_DIAMETER
                                  : IsItemChecked(kByTCodeId)  ? PCB_DRILL_BY_TCODE
                                                               : PCB_DRILL_BY_HITS;
  m_working.Sort(order, IsItemChecked(kReverseId) != 0 ? 1 : 0);
  for (int i = m_working.GetCount() - 1; i >= 0; --i) {
    PCBDrillTool* tool = m_working.GetAt(i);
    const char* symbol = tool->GetSymbol();
    if (symbol == nullptr) continue;
    PCBDrillTool* first = m_working.FindBySymbol(symbol);
    if (first != tool)
      first->SetSymbol(nullptr);
    else if (!plus && symbol[0] == '+')
      tool->SetSymbol(nullptr);
  }
  // Only tools left without a symbol get one; the others keep theirs.
  for (int i = 0; i < m_working.GetCount(); ++i)
    if (m_working.GetAt(i)->GetSymbol() == nullptr) m_working.MakeUniqueSymbol(m_working.GetAt(i), plus ? 1 : 0);
  m_current = nullptr;
  Refresh();
  FocusItem(IDOK);
}

void DrillToolsDialog::ClearSymbols() {
  for (int i = 0; i < m_working.GetCount(); ++i) m_working.GetAt(i)->SetSymbol(nullptr);
  m_current = nullptr;
  Refresh();
  FocusItem(kAssignId);
}

void DrillToolsDialog::ExportTools() {
  if (m_dialogs == nullptr) return;
  CFileChoiceRecord choice;
  choice.kind = kToolFileKind;
  choice.titleId = kExportTitle;
  choice.mode = kFileChoiceSave;
  if (m_dialogs->RunDialog(CFileChoiceRecord::kTemplate, &choice) != IDOK || choice.path.empty()) return;
  // The first record that fails ends the writing, and its code becomes the result reported below.
  const int rc = WriteReplacementFile(choice.path.c_str(), "wt", "tdf", FILE_ERR_CANNOT_OPEN, [&](CManagedFile* file) {
    for (int i = 0; i < m_working.GetCount(); ++i) {
      const PCBDrillTool* tool = m_working.GetAt(i);
      // Only complete definitions are exported; board diameters still without a T code are left
      // out.
      if (!(tool->diameter > 0) || tool->tCode <= 0) continue;
      if (int code = tool->WriteRecord(file)) return code;
    }
    return 0;
  });
  if (rc != 0) {
    EnsureFileCodeTexts();
    MsgBoxWarningIdNamed(static_cast<UINT>(rc), choice.path.c_str());
  }
}

// The file's tools replace the present definitions, while the board's diameters and hit counts
// remain. For a board tool of 0.035 with 12 hits and a file tool of 0.035 as T5, the old tool is
// first stripped, then the imported one takes over its 12 hits and its place.
void DrillToolsDialog::ImportTools() {
  if (m_dialogs == nullptr) return;
  CFileChoiceRecord choice;
  choice.kind = kToolFileKind;
  choice.titleId = kImportTitle;
  choice.mode = kFileChoiceExisting;
  if (m_dialogs->RunDialog(CFileChoiceRecord::kTemplate, &choice) != IDOK || choice.path.empty()) return;
  // Read into a table of its own, so a file that fails to import leaves the working list as it
  // was.
  PCBDrillToolTable imported;
  if (imported.Import(choice.path.c_str()) != 0) return;
  // A file without tools does not wipe the existing definitions.
  if (imported.GetCount() > 0)
    for (int i = m_working.GetCount() - 1; i >= 0; --i) Undefine(m_working.GetAt(i));
  for (int i = 0; i < imported.GetCount(); ++i) {
    std::unique_ptr<PCBDrillTool> tool = imported.GetAt(i)->Clone();
    // Matters when the file repeats a T code or a diameter: the later tool wins over the one added
    // before it.
    if (PCBDrillTool* same = m_working.FindByTCode(tool->tCode)) Undefine(same);
    if (PCBDrillTool* same = m_working.FindByDiameter(tool->diameter)) {
      tool->TakeCounts(*same);
      m_working.Remove(same);
    }
    // The imported tool keeps its symbol; the former holder is left without one until symbols are
    // assigned again.
    if (PCBDrillTool* holder = m_working.FindBySymbol(tool->GetSymbol())) holder->SetSymbol(nullptr);
    if (m_working.AddTool(tool.get()) == 0) tool.release();
  }
  // The removals above may have deleted the current tool, so the pointer is dropped before Refresh
  // compares it.
  m_current = nullptr;
  Refresh();
}

void DrillToolsDialog::StoreAndClose() {
  if (m_design == nullptr) return;
  m_design->SetDrillList(&m_working);
  std::uint32_t& flags = m_design->GetCamSettings().flags;
  // The symbol bits are cleared first so that an earlier choice does not stay beside the new one;
  // other settings in the same word are kept.
  flags &= ~kCamSymbolBits;
  flags |= IsItemChecked(kByDiameterId) ? PCB_CAM_SYMBOL_D : IsItemChecked(kByTCodeId) ? PCB_CAM_SYMBOL_T : PCB_CAM_SYMBOL_C;
  if (IsItemChecked(kReverseId)) flags |= PCB_CAM_SYMBOL_R;
  if (IsItemChecked(kPlusId)) flags |= PCB_CAM_SYMBOL_PLUS;
}

int DrillToolsDialog::OnCommand(int id, WPARAM wParam) {
  const int code = HIWORD(wParam);
  if (id == kListId) {
    if (code == LBN_SELCHANGE) ShowSelected();
    return 0;
  }
  if ((id == kDiameterId || id == kTCodeId || id == kFeedId || id == kSpeedId) && code == EN_KILLFOCUS) {
    LeaveField(id);
    return -1;
  }
  return -1;
}

// A result of 0 keeps the dialog open and 1 ends it. Ids without a case also end it, so a new
// button needs its own case here.
int DrillToolsDialog::OnButton(int id) {
  switch (id) {
    case IDOK: StoreAndClose(); return 1;
    case kAddId: AddOrChange(true); return 0;
    case kChangeId: AddOrChange(false); return 0;
    case kDeleteId: DeleteTool(); return 0;
    case kAutoId: AutoCodes(); return 0;
    case kClearCodesId: ClearCodes(); return 0;
    case kAssignId: AssignSymbols(); return 0;
    case kClearSymbolsId: ClearSymbols(); return 0;
    case kExportId: ExportTools(); return 0;
    case kImportId: ImportTools(); return 0;
    case kFormatId:
      if (m_design != nullptr) {
        // Works directly on the design's settings, not on a copy, so a format accepted here stays
        // even if the tool dialog is then cancelled.
        DrillSymbolStyleDialog format(&m_design->GetCamSettings(), m_units);
        format.DoModalOver(this);
      }
      return 0;
    default: return 1;
  }
}

// The size of a list entry is taken from a control in the template, so entries are resized there
// and not in code.
int DrillToolsDialog::OnMeasureItem(int id, MEASUREITEMSTRUCT* item) {
  RECT size{};
  if (id != kListId || item == nullptr || GetItemRect(kLineSizeId, &size) != 0) return 0;
  item->itemHeight = static_cast<UINT>(size.bottom - size.top);
  item->itemWidth = static_cast<UINT>(size.right - size.left);
  return 1;
}

// A full redraw paints background, text and selection, and returns at once so that the selection
// is not inverted a second time. For a mere selection change, inverting the box is enough: doing
// it twice restores the first look.
int DrillToolsDialog::OnDrawItem(int id, DRAWITEMSTRUCT* item) {
  if (id != kListId || item == nullptr || item->itemID == static_cast<UINT>(-1)) return 0;
  HDC dc = static_cast<HDC>(item->hDC);
  const RECT& box = item->rcItem;
  if (item->itemAction & ODA_DRAWENTIRE) {
    FillListEntry(dc, box, GetBkColor(dc));
    char text[kLineSize + 1] = "";
    if (SendMessage(item->hwndItem, LB_GETTEXTLEN, item->itemID, 0) <= kLineSize)
      SendMessage(item->hwndItem, LB_GETTEXT, item->itemID, reinterpret_cast<LPARAM>(text));
    // Column i starts at tab stop i - 1, the first at the left edge.
    int column = 0;
    // For a line starting with a tab, the empty field 0 draws nothing, field 1 (the diameter) goes
    // to m_tabs[0] and field 2 (the T code) to m_tabs[1]. Fields beyond the last column share its
    // stop.
    for (const char* field = text;; ++column) {
      const char* end = std::strchr(field, '\t');
      const int length = end != nullptr ? static_cast<int>(end - field) : static_cast<int>(std::strlen(field));
      const int x = box.left + (column == 0 ? 0 : m_tabs[std::min(column, kColumns - 1) - 1]);
      if (length > 0) TextOut(dc, x, box.top, field, length);
      if (end == nullptr) break;
      field = end + 1;
    }
    if (item->itemState & ODS_SELECTED) InvertRect(dc, &box);
    return 1;
  }
  if (item->itemAction & ODA_SELECT) InvertRect(dc, &box);
  if ((item->itemAction & ODA_FOCUS) && (item->itemState & ODS_FOCUS)) DrawListEntryFocus(item);
  return 1;
}

// ---------------------------------------------------------------- symbol style

namespace {

// Button id and code always add up to 109, as in 101 with 8 or 106 with 3. Button 105 and code 4
// have no entry.
const struct {
  int button;
  int code;
} kPositions[] = {{101, 8}, {102, 7}, {103, 6}, {104, 5}, {106, 3}, {107, 2}, {108, 1}, {109, 0}};

}  // namespace

// m_style points either into the settings or at the dialog's own new style, so the settings must
// not replace their style while the dialog is open.
DrillSymbolStyleDialog::DrillSymbolStyleDialog(PCBCamSettings* settings, PCBUnits* units)
    : m_settings(settings), m_units(units) {
  SetTemplate(kDrillSymbolTemplate);
  m_helpId = kHelpContext;
  if (m_settings != nullptr && m_settings->symbolStyle) {
    m_style = m_settings->symbolStyle.get();
    return;
  }
  m_own = std::make_unique<TextStyle>();
  m_own->name = kCamSymbolStyleName;
  m_own->justification = 3;
  m_own->height = 0;
  m_own->width = 0;
  m_own->angle = 0;
  m_style = m_own.get();
}

// Runs after Cancel as well, so a new style can reach the settings with its starting height and
// weight of 0.
DrillSymbolStyleDialog::~DrillSymbolStyleDialog() {
  if (m_own && m_settings != nullptr && !m_settings->symbolStyle) m_settings->symbolStyle = std::move(m_own);
}

PCBUnits& DrillSymbolStyleDialog::Units() const { return *(m_units != nullptr ? m_units : GetBoardUnits()); }

// A code without a button, such as 4, selects 103, whose code 6 is also what OK stores when no
// button is checked.
int DrillSymbolStyleDialog::ButtonOfPosition(int code) {
  for (const auto& p : kPositions)
    if (p.code == code) return p.button;
  return 103;
}

int DrillSymbolStyleDialog::PositionOfButton(int id) {
  for (const auto& p : kPositions)
    if (p.button == id) return p.code;
  return -1;
}

void DrillSymbolStyleDialog::ShowLength(int id, double inches) {
  char text[100] = "";
  Units().FormatLength(inches, text, sizeof text);
  SetItemText(id, text);
}

// Zero and negative lengths give the fallback, so a new style shown with height 0 is stored with
// kDefaultHeight unless a positive one is typed.
double DrillSymbolStyleDialog::ReadLength(int id, double fallback) {
  const double value = ReadLengthItem(id, Units());
  return value > 0 ? value : fallback;
}

int DrillSymbolStyleDialog::OnInitDialog() {
  ShowLength(kHeightId, m_style->height);
  char text[64] = "";
  // The size is a plain factor and not a length, so it bypasses the units; "%g" shows 1.0 as "1".
  std::snprintf(text, sizeof text, "%g", m_settings != nullptr ? m_settings->symbolSize : 1.0);
  SetItemText(kScaleId, text);
  ShowLength(kWeightId, m_style->width);
  CheckItem(ButtonOfPosition(m_style->justification));
  return 0;
}

// Normalises a field when it loses the focus, with the same fallbacks that OK applies.
int DrillSymbolStyleDialog::OnCommand(int id, WPARAM wParam) {
  if (HIWORD(wParam) != EN_KILLFOCUS) return -1;
  if (id == kHeightId) ShowLength(id, ReadLength(id, kDefaultHeight));
  if (id == kWeightId) ShowLength(id, ReadLength(id, kDefaultWeight));
  if (id == kScaleId) {
    char text[64] = "";
    GetItemText(id, text, sizeof text);
    const double scale = std::atof(text);
    std::snprintf(text, sizeof text, "%g", scale > 0 ? scale : 1.0);
    SetItemText(id, text);
  }
  return -1;
}

// Reads the fields afresh with their fallbacks, so the result does not depend on a field having
// lost the focus first. Other buttons close without storing.
int DrillSymbolStyleDialog::OnButton(int id) {
  if (id != IDOK) return 1;
  m_style->height = ReadLength(kHeightId, kDefaultHeight);
  // Resets the angle an existing style may have had, as the dialog offers no field for it.
  m_style->angle = 0;
  m_style->width = ReadLength(kWeightId, kDefaultWeight);
  int code = 6;
  for (const auto& p : kPositions)
    if (IsItemChecked(p.button)) code = p.code;
  m_style->justification = code;
  char text[64] = "";
  GetItemText(kScaleId, text, sizeof text);
  const double scale = std::atof(text);
  if (m_settings != nullptr) m_settings->symbolSize = scale > 0 ? scale : 1.0;
  return 1;
}
