// The Macros dialog: its actions, its window and its playback.
#include "zovad/dialogs/macro_dialog.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>

#include "platform/controls/controls.h"
#include "plot/model/plot_host.h"
#include "plot/texts/plot_texts.h"
#include "zovad/commands/command_language.h"
#include "zovad/context/viewer_context.h"
#include "zovad/definitions/definition_files.h"
#include "zovad/definitions/macro_definitions.h"
#include "zovad/dialogs/file_select_dialog.h"
#include "zovad/expression/text_helpers.h"

namespace {

// Adds, changes, deletes and loads macros, driven by a dialog or by the lines of a command log,
// and leaves lines in the log that it can read again. Buttons and playback both save through
// SaveDefinition, where the name in the text decides between adding and replacing. For deleting
// and loading, the buttons use DeleteSelected and LoadFile, while Record works directly on the
// macro table. While a window exists, lines must match the list box entry by entry, because an
// index from the box is used as an index into lines.
constexpr unsigned kTextNoMacroToSave = 4815;
constexpr unsigned kTextNoMacroToDelete = 4816;
constexpr unsigned kTextSyntaxError = 4687;
constexpr unsigned kTextInvalidMacroName = 4817;
constexpr unsigned kTextCannotDelete = 4848;
constexpr unsigned kTextSaveToTitle = 46740;
constexpr unsigned kTextDeleteFromTitle = 46741;
constexpr unsigned kTextLoadTitle = 46742;

// Zero stays free to mean that no keyword matched; Record ends on it.
enum : int { kKeyAdd = 1, kKeyDelete, kKeyModify, kKeySaveFile, kKeyDeleteFile, kKeyLoad };
// Lines are matched by their start: "DeleteFile" comes before "Delete",
// which would otherwise take the path line of a recorded Delete From for a
// definition.
constexpr KeywordTable kMacroKeywords[] = {{kKeyAdd, "Add"},           {kKeyDeleteFile, "DeleteFile"},
                                           {kKeyDelete, "Delete"},     {kKeyModify, "Modify"},
                                           {kKeySaveFile, "SaveFile"}, {kKeyLoad, "Load"},
                                           {0, nullptr}};

// One record serves every CMacrosDlg and outlives each of them; closing the dialog writes the
// window's left and top into it.
DlgPosition g_place;

// Without a plot host the message is dropped; callers still report the failure by returning false.
void Warn(unsigned id, HWND owner) {
  if (PlotHost* host = GetPlotHost()) host->MessageBoxWarning(GetErrorText(id), owner);
}

// Gives an empty name when there is no viewer context or it names no local settings file. Save and
// Delete pass that on as it is, while Save To, Delete From and Load stop at an empty name.
std::string LocalFile() {
  const ViewerContext* c = g_viewerContextSlot;
  return c && c->localSettingsFile ? c->localSettingsFile : "";
}

// The order of the lines while no window shows them (a playback); a shown
// list sorts them itself.
bool LineBefore(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; }

}  // namespace

const KeywordTable* MacroDialogKeywords() { return kMacroKeywords; }

MacroNameKind MacroDefinitionNameKind(const char* text) {
  // The tests go from the text to the table, and the first that fits decides: "* note" is a
  // comment, and a reserved name is forbidden even if the table holds a macro of that name. A null
  // text is read as an empty one and so counts as a comment.
  const char* p = text ? text : "";
  while (IsBlank(*p)) ++p;
  if (*p == '\0' || *p == '\r' || *p == '\n' || *p == '*' || *p == ';') return kMacroNameComment;
  const std::string name = MacroDefName(p);
  if (name.empty()) return kMacroNameMissing;
  if (MacroNameReserved(name.c_str())) return kMacroNameForbidden;
  if (MacroFind(name.c_str())) return kMacroNameExisting;
  return kMacroNameNew;
}

CMacrosDlg::CMacrosDlg(const std::vector<std::string>& definitions) : CCmdDialog(0), lines(definitions) {
  SetTemplate("DLGMACRO");
  // Stable, so lines that differ only in case keep the order they were given in.
  std::stable_sort(lines.begin(), lines.end(), LineBefore);
}

CMacrosDlg::~CMacrosDlg() = default;

DlgPosition* CMacrosDlg::GetPositionRecord() { return &g_place; }

void CMacrosDlg::SetExtent() {
  if (!m_hWnd) return;
  // The widest line, at least 20 pixels, and 10 more.
  HDC dc = GetDC(m_hWnd);
  if (!dc) return;
  // The lines are measured in the dialog's font; widths taken in the DC's default font would not
  // fit the text. WM_GETFONT gives 0 when no font was set, and then the default stays selected.
  HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessage(m_hWnd, WM_GETFONT, 0, 0));
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  int widest = 20;
  for (const std::string& line : lines) {
    SIZE size{};
    GetTextExtentPoint32(dc, line.c_str(), static_cast<int>(line.size()), &size);
    widest = std::max(widest, static_cast<int>(size.cx));
  }
  // The old font has to be back in the DC before the DC is released.
  if (old) SelectObject(dc, old);
  ReleaseDC(m_hWnd, dc);
  // An empty list gets an extent of 20 + 10 = 30 pixels; a widest line of 300 pixels gives 310.
  SendDlgItemMessage(m_hWnd, kMacroList, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest + 10), 0);
}

namespace {

// The place the sorted list gave a line, as a place in lines.
std::vector<std::string>::iterator PlaceOf(std::vector<std::string>* lines, LRESULT at) {
  // An index past the end becomes the end, so the insertion stays inside the vector: with 3 lines,
  // 7 gives place 3.
  return lines->begin() + std::clamp<LRESULT>(at, 0, static_cast<LRESULT>(lines->size()));
}

}  // namespace

void CMacrosDlg::Refill() {
  if (!m_hWnd) return;
  SendDlgItemMessage(m_hWnd, kMacroList, LB_RESETCONTENT, 0, 0);
  // The list sorts its lines itself; the lines take the order it gives them
  // (a line the list refused is not kept: the lines are the list's).
  std::vector<std::string> sorted;
  for (const std::string& line : lines) {
    // The returned index holds at the moment of insertion, so inserting into sorted at the same
    // index repeats what the box did. If "B" goes in first and "A" then returns 0, "A" lands
    // before "B" in both.
    const LRESULT at = AddListString(kMacroList, line.c_str());
    if (at >= 0) sorted.insert(PlaceOf(&sorted, at), line);
  }
  lines = std::move(sorted);
  SetExtent();
}

void CMacrosDlg::AddLine(const std::string& text) {
  if (m_hWnd) {
    const LRESULT at = AddListString(kMacroList, text.c_str());
    if (at >= 0) lines.insert(PlaceOf(&lines, at), text);
    return;
  }
  // Needs lines sorted by LineBefore, which the constructor and LoadFile see to. A line equal to
  // existing ones goes behind them.
  lines.insert(std::upper_bound(lines.begin(), lines.end(), text, LineBefore), text);
}

// Takes the line out of both lines and the box so that their indexes stay equal. It does not
// adjust selection; the callers do that afterwards.
void CMacrosDlg::RemoveLine(int index) {
  if (index < 0 || index >= static_cast<int>(lines.size())) return;
  lines.erase(lines.begin() + index);
  if (m_hWnd) DeleteListString(kMacroList, index);
}

void CMacrosDlg::ShowDefinition() {
  if (m_hWnd) SetItemText(kMacroDefinitionEdit, definition.c_str());
}

// An index outside the list changes nothing, and the earlier selection stays. Otherwise the line's
// text replaces whatever stood in the definition box.
void CMacrosDlg::Select(int index) {
  if (index < 0 || index >= static_cast<int>(lines.size())) return;
  selection = index;
  definition = lines[static_cast<std::size_t>(index)];
  if (m_hWnd) SetListCurSel(kMacroList, index);
  ShowDefinition();
}

int CMacrosDlg::OnInitDialog() {
  // This limit lets the buffer in OnControl, two bytes larger, hold the whole box with its
  // terminator.
  LimitItemText(kMacroDefinitionEdit, kMacroDefinitionRoom);
  Refill();
  selection = -1;
  FocusItem(kMacroDefinitionEdit);
  return 0;
}

bool CMacrosDlg::SaveDefinition(const std::string& file) {
  // The box as typed: only an empty one is refused; one of blanks reads as
  // an empty line below, which does nothing.
  const std::string text = definition;
  if (text.empty()) {
    Warn(kTextNoMacroToSave, m_hWnd);
    return false;
  }
  // Determined once, before the table changes: after AddMacro the same text would count as
  // existing, and the log entry at the end would say "Modify".
  const MacroNameKind kind = MacroDefinitionNameKind(text.c_str());
  if (kind == kMacroNameMissing) {
    Warn(kTextSyntaxError, m_hWnd);
    return false;
  }
  if (kind == kMacroNameForbidden) {
    Warn(kTextInvalidMacroName, m_hWnd);
    return false;
  }
  // A comment or blank line ends without a message, unlike the cases above.
  if (kind == kMacroNameComment) return false;
  const std::string name = MacroDefName(text.c_str());
  if (kind == kMacroNameNew) {
    const int code = AddMacro(text.c_str(), file.c_str());
    // A macro made with a warning counts as made. Any other code leaves the list, the box and the
    // log as they were.
    if (code != kMacroMade && code != kMacroMadeWithWarning) return false;
  } else {
    MacroDefinition* record = MacroFind(name.c_str());
    const int code = ModifyMacro(&record, text.c_str(), file.c_str());
    if (code != kMacroMade && code != kMacroMadeWithWarning) return false;
    // The line of the macro it replaces goes.
    for (int i = 0; i < static_cast<int>(lines.size()); ++i)
      if (strcasecmp(MacroDefName(lines[static_cast<std::size_t>(i)].c_str()).c_str(), name.c_str()) == 0) {
        // The comparison ignores case. The loop ends at the first match, since the removal shifts
        // the indexes behind it.
        RemoveLine(i);
        break;
      }
  }
  AddLine(text);
  SetExtent();
  // Reached only after success, so a refused text stays in the box to be corrected.
  definition.clear();
  ShowDefinition();
  selection = -1;
  if (m_hWnd) SetListCurSel(kMacroList, -1);
  // Keyword and definition go on separate lines, the pair that Record reads back.
  CommandLogPrintf("%s\n%s\n", kind == kMacroNameNew ? "Add" : "Modify", text.c_str());
  return true;
}

bool CMacrosDlg::DeleteSelected(const std::string& file) {
  if (selection < 0 || selection >= static_cast<int>(lines.size())) {
    Warn(kTextNoMacroToDelete, m_hWnd);
    return false;
  }
  // A copy, because RemoveLine erases the element and the log still needs its text.
  const std::string line = lines[static_cast<std::size_t>(selection)];
  MacroDefinition* record = MacroFind(MacroDefName(line.c_str()).c_str());
  // A macro missing from the table and a failed deletion get the same message with the file's
  // name; the line stays in the list.
  if (!record || DeleteMacro(&record, file.c_str()) != 1) {
    char message[600];
    std::snprintf(message, sizeof message, GetErrorText(kTextCannotDelete), file.c_str());
    if (PlotHost* host = GetPlotHost()) host->MessageBoxWarning(message, m_hWnd);
    return false;
  }
  RemoveLine(selection);
  SetExtent();
  CommandLogPrintf("Delete\n%s\n", line.c_str());
  if (selection < static_cast<int>(lines.size())) {
    Select(selection);
    if (m_hWnd) FocusItem(kMacroList);
  } else {
    definition.clear();
    ShowDefinition();
    selection = -1;
    if (m_hWnd) {
      SetListCurSel(kMacroList, -1);
      FocusItem(kMacroDefinitionEdit);
    }
  }
  return true;
}

bool CMacrosDlg::LoadFile(const std::string& file, bool report) {
  // A file that cannot be read leaves lines and selection untouched.
  if (!ReadPrbFile(file.c_str(), 0, kPrbMacros, report ? 1 : 0, 1)) return false;
  int count = 0, rows = 0;
  // The list is taken anew from the macro table, not from the file alone.
  lines = ListMacros(&count, &rows, 0);
  // Refill returns at once without a window, so the order has to be made here.
  std::stable_sort(lines.begin(), lines.end(), LineBefore);
  Refill();
  selection = -1;
  return true;
}

std::string CMacrosDlg::AskFile(unsigned titleId, const char* keyword) {
  FileSelectState state;
  state.flags = kFileSelectKeepDirectory;
  std::snprintf(state.defaultExtension, sizeof state.defaultExtension, ".prb");
  std::snprintf(state.baseName, sizeof state.baseName, "*");
  CFileSelectDialog question(".prb", &state, GetErrorText(titleId), kFilterUtilityFiles, 1);
  if (question.DoModal(m_hWnd) != 1) return "";
  // Written only after a choice was made, so Cancel leaves no keyword without a path in the log.
  CommandLogPrintf("%s\n", keyword);
  char path[kFilePathRoom];
  return question.GetPathBuffer(path, sizeof path) ? path : "";
}

int CMacrosDlg::OnControl(int id, int code, LPARAM lParam) {
  if (id == kMacroList) {
    if (code == LBN_SELCHANGE) {
      const int index = static_cast<int>(GetListCurSel(kMacroList));
      if (index >= 0) Select(index);
      else selection = -1;
    }
    return 1;
  }
  if (id == kMacroDefinitionEdit) {
    if (code == EN_CHANGE) {
      char text[kMacroDefinitionRoom + 2];
      GetItemText(kMacroDefinitionEdit, text, sizeof text);
      definition = text;
    }
    return 1;
  }
  // From here on only button clicks are handled; other notifications go to the base class.
  if (code != BN_CLICKED) return CCmdDialog::OnControl(id, code, lParam);
  switch (id) {
    case kMacroSave:
      SaveDefinition(LocalFile());
      return 1;
    case kMacroSaveTo: {
      const std::string file = AskFile(kTextSaveToTitle, "SaveFile");
      if (!file.empty()) SaveDefinition(file);
      return 1;
    }
    case kMacroDelete:
      DeleteSelected(LocalFile());
      return 1;
    case kMacroDeleteFrom: {
      const std::string file = AskFile(kTextDeleteFromTitle, "DeleteFile");
      if (!file.empty()) DeleteSelected(file);
      return 1;
    }
    case kMacroLoad: {
      const std::string file = AskFile(kTextLoadTitle, "Load");
      if (!file.empty()) LoadFile(file, true);
      return 1;
    }
    case IDOK:
    // Closing either way gives IDOK: each action took effect when its button was pressed, so there
    // is nothing to cancel.
    case IDCANCEL:  // "&Close", and Escape
      CommandLogPrintf("Exit\n");
      if (DlgPosition* p = GetPositionRecord()) GetPosition(&p->left, &p->top);
      m_result = IDOK;
      EndDialog(m_hWnd, 1);
      return 1;
    default:
      return 1;
  }
}

int CMacrosDlg::Record() {
  // Only a playback reaches here with lines to read.
  m_result = IDOK;
  // Both start as the local settings file. A "SaveFile" or "DeleteFile" line changes its own one
  // for all later lines, until the next such line.
  std::string saveFile = LocalFile(), deleteFile = saveFile;
  while (CurrentCmdSource()) {
    char line[kCommandLineRoom];
    if (!ReadArgumentLine(line, sizeof line)) break;
    // The test for a button works on a copy, so the keyword match below still sees the line as it
    // was read.
    char copy[kCommandLineRoom];
    std::snprintf(copy, sizeof copy, "%s", line);
    if (CmdButtonCode(copy) == 3) break;  // "Exit"
    const int key = kMacroKeywords[0].Match(line, nullptr);
    if (key == 0) break;  // no keyword: the playback ends, the line consumed
    char argument[kCommandLineRoom];
    // A keyword whose argument line is missing ends the playback without an action.
    if (!ReadArgumentLine(argument, sizeof argument)) break;
    std::string text = argument;
    TrimWhitespace(&text);
    switch (key) {
      case kKeyAdd:
      case kKeyModify:
        // The name decides, not the keyword.
        definition = text;
        // SaveDefinition writes its own log entry, so an "Add" played for an existing macro is
        // recorded as "Modify".
        SaveDefinition(saveFile);
        break;
      case kKeyDelete: {
        // Finds the macro by the name in the recorded definition; the selection and lines play no
        // part here.
        MacroDefinition* record = MacroFind(MacroDefName(text.c_str()).c_str());
        if (record && DeleteMacro(&record, deleteFile.c_str()) == 1) CommandLogPrintf("Delete\n%s\n", text.c_str());
        break;
      }
      case kKeySaveFile:
      case kKeyDeleteFile:
        (key == kKeySaveFile ? saveFile : deleteFile) = text;
        // Kept in a recording made meanwhile, so that its playback writes
        // into the same file.
        CommandLogPrintf("%s\n%s\n", key == kKeySaveFile ? "SaveFile" : "DeleteFile", text.c_str());
        break;
      case kKeyLoad:
        // Recorded only when the file was read, so a failed load leaves no entry.
        if (ReadPrbFile(text.c_str(), 0, kPrbMacros, 0, 1)) CommandLogPrintf("Load\n%s\n", text.c_str());
        break;
      default:
        break;
    }
  }
  // A recording made meanwhile ends the dialog as a shown one does.
  CommandLogPrintf("Exit\n");
  return 1;
}

int RunMacrosDialog() {
  // Written before the dialog runs, so that it stands ahead of the keyword lines the dialog adds.
  CommandLogPrintf("Trace Macro\n");
  int count = 0, rows = 0;
  CMacrosDlg dialog(ListMacros(&count, &rows, 0));
  PlotHost* host = GetPlotHost();
  return dialog.DoModal(host ? host->MainWindow() : nullptr);
}
