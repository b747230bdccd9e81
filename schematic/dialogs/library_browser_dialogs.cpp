// The library browser, the part choice of one library and the pin/port
// check result.
#include "schematic/dialogs/library_browser_dialogs.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "common/msgbox.h"
#include "platform/controls/controls.h"
#include "platform/window/window.h"
#include "schematic/commands/marker_commands.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/libfiles/name_pair.h"
#include "schematic/library/symbol_library.h"
#include "schematic/render/cursor_set.h"

namespace {

// Lets the user pick a part from symbol libraries and shows the result of a pin/port check. Both
// part dialogs fill their list box from LibraryLines in the order of m_lines, so one row number
// serves for both. The browser works directly on the caller's LibBrowseRequest, so its fields can
// change even if the user cancels; changing the library refills the parts, selecting a part fills
// the name field, and OK ends in Accept, which sets foundEntry. The part choice of one library
// instead reads names back from the row text. CMarkerDialogs runs the browser for the marker
// command and hands back only the name.
constexpr UINT kMsgPartNotFound = 3220;
constexpr UINT kMsgInPreviousLibrary = 13004;  // "This symbol also appears in a previous library"
constexpr UINT kMsgRepeatedInLibrary = 13013;  // "This symbol name or alias appears previously in this library"
constexpr UINT kMsgEnterPartName = 13016;      // "Please enter a part name or select one from the list"
constexpr UINT kPinPortTitle = 23851;          // "Pin/port mismatch:"
// A part name keeps at most this many characters; typing is matched over
// at most kTypedRoom of them.
constexpr int kNameRoom = 100;
constexpr size_t kTypedRoom = 39;
constexpr int kDescriptionRoom = 101;

// Null without a set or when the library at i is not a symbol library, so callers test the result
// before using it.
CSymbolLibrary* LibraryAt(const CLibraryList* set, int i) {
  return set ? dynamic_cast<CSymbolLibrary*>(set->GetAt(i)) : nullptr;
}

// The names of a library as the part lists show them: duplicates in the
// library marked; with a type letter only the symbols of that type.
std::vector<CPartLine> LibraryLines(CLibraryFile* library, char type, int withBase) {
  std::vector<CPartLine> lines;
  if (!library) return lines;
  CWaitShape wait;
  CNamePair* records = nullptr;
  int count = 0;
  // Type 0 works for any library; a type letter needs a symbol library, and any other kind leaves
  // count at 0 and the list empty.
  if (type == 0)
    library->ListNames(&records, &count, withBase, 0);
  else if (auto* symbols = dynamic_cast<CSymbolLibrary*>(library))
    symbols->ListNamesOfType(&records, &count, type, withBase);
  for (int i = 0; i < count; ++i) {
    lines.push_back(CPartLine{records[i].name ? records[i].name : "", records[i].text ? records[i].text : "",
                              records[i].flag != 0});
    // The line above holds its own copies of the strings, so the record's text can be released. It
    // goes with free, the array itself with delete[]; the two must not be swapped.
    std::free(records[i].text);
  }
  delete[] records;
  return lines;
}

// The parentheses are part of the row text, so in the part choice a plain typed name does not
// match a marked row.
std::string Shown(const CPartLine& line) { return line.marked ? "(" + line.name + ")" : line.name; }

// Case is ignored, and an empty prefix fits every text, so an emptied name field leads to the
// first line.
bool BeginsWith(const std::string& text, const std::string& prefix) {
  return strncasecmp(text.c_str(), prefix.c_str(), prefix.size()) == 0;
}

// "LM1  (AKO LM0)" gives "LM1"; a text without a blank is returned whole, since find then yields
// npos.
std::string CutAtBlank(const std::string& text) { return text.substr(0, text.find(' ')); }

}  // namespace

// ---- the library browser ----

CLibBrowserDlg::CLibBrowserDlg(LibBrowseRequest* request, const char* title, int symbolKind)
    : m_request(request), m_title(title ? title : ""), m_hasTitle(title != nullptr) {
  SetTemplate("DLGGETP");
  m_request->symbolKind = symbolKind;
  // Starts at the first library in search order that holds the wanted part; if none does, the
  // caller's libraryIndex stands.
  if (!m_request->partName.empty() && m_request->set) {
    for (int i = 0; i < m_request->set->GetCount(); ++i) {
      CSymbolLibrary* library = LibraryAt(m_request->set, i);
      if (library && library->GetIndex() && library->GetIndex()->FindEntry(m_request->partName.c_str())) {
        m_request->libraryIndex = i;
        break;
      }
    }
  }
}

// Refills m_lines and the list box together from the current library. A row is marked either by
// the library itself or because an earlier library has the name: with libraryIndex 2, libraries 0
// and 1 are searched.
void CLibBrowserDlg::ListParts() {
  m_lines = LibraryLines(m_request->library, static_cast<char>(m_request->symbolKind), 0);
  // A name an earlier library of the set holds is taken from there.
  for (CPartLine& line : m_lines) {
    if (line.marked) continue;
    for (int i = 0; i < m_request->libraryIndex; ++i) {
      CSymbolLibrary* earlier = LibraryAt(m_request->set, i);
      if (earlier && earlier->GetIndex() && earlier->GetIndex()->FindEntry(line.name.c_str())) {
        line.marked = true;
        break;
      }
    }
  }
  SendDlgItemMessage(m_hWnd, kPartList, LB_RESETCONTENT, 0, 0);
  for (const CPartLine& line : m_lines) AddListString(kPartList, Shown(line).c_str());
  const int lines = static_cast<int>(m_lines.size());
  // Keeps the remembered row within the new list: row 7 of a list that now has 5 lines becomes 4,
  // and an empty list gives 0.
  if (m_request->partIndex >= lines) m_request->partIndex = lines > 0 ? lines - 1 : 0;
}

// Clears the description field when the name is not in the index or its description can't be read,
// so no text of the previous part stays behind.
void CLibBrowserDlg::ShowDescription(const char* name) {
  char description[kDescriptionRoom] = "";
  CSymbolLibrary* library = m_request->library;
  CLibEntry* entry = library && library->GetIndex() ? library->GetIndex()->FindEntry(name) : nullptr;
  if (!entry || library->GetDescription(entry, description, sizeof description) != 0) description[0] = '\0';
  SetItemText(kDescriptionField, description);
}

// Makes a row the current part in the request, the list, the name field and the description. A row
// outside the list, such as row 0 of an empty one, only clears partName.
void CLibBrowserDlg::SelectPartLine(int line) {
  if (line < 0 || line >= static_cast<int>(m_lines.size())) {
    m_request->partName.clear();
    return;
  }
  m_request->partIndex = line;
  SetListCurSel(kPartList, line);
  m_request->partName = m_lines[static_cast<size_t>(line)].name;
  // Setting the field raises EN_CHANGE, which would start the prefix search and could move the
  // selection: choosing "AB" below a row "ABC" would jump to "ABC".
  m_ownEdit = true;
  SetItemText(kNameField, m_request->partName.c_str());
  m_ownEdit = false;
  ShowDescription(m_request->partName.c_str());
}

int CLibBrowserDlg::OnInitDialog() {
  const CLibraryList* set = m_request->set;
  const int libraries = set ? set->GetCount() : 0;
  for (int i = 0; i < libraries; ++i) {
    const CLibraryFile* library = set->GetAt(i);
    AddListString(kLibraryList, library ? static_cast<const char*>(library->GetPath()) : "");
  }
  if (m_hasTitle) SetTitle(m_title.c_str());
  // With no libraries there is nothing to accept, so only Cancel stays usable, and the code below
  // can count on at least one library.
  if (libraries == 0) {
    DisableItem(IDOK);
    FocusItem(IDCANCEL);
    return 0;
  }
  if (m_request->libraryIndex >= libraries) m_request->libraryIndex = libraries - 1;
  if (m_request->libraryIndex < 0) m_request->libraryIndex = 0;
  SetListCurSel(kLibraryList, m_request->libraryIndex);
  m_request->library = LibraryAt(set, m_request->libraryIndex);
  m_request->chosenLibrary = m_request->library ? static_cast<const char*>(m_request->library->GetPath()) : "";
  ListParts();
  int line = m_request->partIndex;
  // A wanted name takes precedence over partIndex. The first row beginning with it is taken, or
  // row 0 if none does, and SelectPartLine then replaces partName with that row's full name.
  if (!m_request->partName.empty()) {
    line = 0;
    for (size_t i = 0; i < m_lines.size(); ++i)
      if (BeginsWith(m_lines[i].name, m_request->partName)) {
        line = static_cast<int>(i);
        break;
      }
  }
  SelectPartLine(line);
  FocusItem(kNameField);
  return 0;
}

int CLibBrowserDlg::OnCommand(int id, WPARAM wParam) {
  const WORD code = HIWORD(wParam);
  if (id == kNameField) {
    // Typing moves only the list selection and partIndex; the field keeps what the user typed, and
    // Accept decides later what it means.
    if (code != EN_CHANGE || m_ownEdit) return 0;
    char typed[kNameRoom] = "";
    GetItemText(kNameField, typed, sizeof typed);
    const std::string prefix = std::string(typed).substr(0, kTypedRoom);
    for (size_t i = 0; i < m_lines.size(); ++i)
      if (BeginsWith(m_lines[i].name, prefix)) {
        SetListCurSel(kPartList, static_cast<int>(i));
        m_request->partIndex = static_cast<int>(i);
        break;
      }
    return 0;
  }
  if (id == kPartList) {
    if (code == LBN_SELCHANGE) SelectPartLine(static_cast<int>(GetListCurSel(kPartList)));
    // A double click counts as OK, so it is refused while OK is disabled and closes the dialog
    // only if Accept agrees. It sets the result itself.
    if (code == LBN_DBLCLK && IsWindowEnabled(GetDlgItem(m_hWnd, IDOK)) && Accept()) {
      m_result = IDOK;
      EndDialog(m_hWnd, 1);
    }
    return 0;
  }
  if (id == kLibraryList) {
    const int chosen = static_cast<int>(GetListCurSel(kLibraryList));
    // Choosing the current library again changes nothing, so the selected part stays; a different
    // one starts at its first part.
    if (code == LBN_SELCHANGE && chosen >= 0 && chosen != m_request->libraryIndex) {
      m_request->libraryIndex = chosen;
      m_request->library = LibraryAt(m_request->set, chosen);
      m_request->chosenLibrary = m_request->library ? static_cast<const char*>(m_request->library->GetPath()) : "";
      m_request->partIndex = 0;
      ListParts();
      SelectPartLine(0);
    }
    return 0;
  }
  return -1;
}

// Turns the name field into the request's result: 1 when a part was found, 0 after a warning,
// which keeps the dialog open. The field decides, not the list selection.
int CLibBrowserDlg::Accept() {
  char typed[kNameRoom] = "";
  GetItemText(kNameField, typed, sizeof typed);
  const std::string name = typed;
  if (name.empty()) {
    MsgBoxWarningId(kMsgEnterPartName, nullptr);
    return 0;
  }
  const int line = static_cast<int>(GetListCurSel(kPartList));
  // The selected row counts only if the whole typed name equals it, in any case. With "ab" typed
  // and "ABC" selected by the prefix search, the set is searched for "ab" instead.
  if (line >= 0 && line < static_cast<int>(m_lines.size()) &&
      strcasecmp(m_lines[static_cast<size_t>(line)].name.c_str(), name.c_str()) == 0) {
    const CPartLine& selected = m_lines[static_cast<size_t>(line)];
    if (selected.marked) {
      MsgBoxWarningId(kMsgInPreviousLibrary, nullptr);
      return 0;
    }
    CSymbol* symbol = nullptr;
    // A result other than 0 is itself the message to show. Once found is 0 the library is known to
    // exist, which the lines below rely on.
    const int found = m_request->library ? m_request->library->FindEntry(name.c_str(), &symbol) : kMsgPartNotFound;
    if (found != 0) {
      MsgBoxWarningId(static_cast<UINT>(found), nullptr);
      return 0;
    }
    m_request->partName = selected.name;
    m_request->foundEntry = m_request->library->GetIndex()->FindEntry(name.c_str());
    return 1;
  }
  // A name that is not the selected row is looked up in search order and the first library holding
  // it wins, so the request may end on another library than the one shown.
  for (int i = 0; m_request->set && i < m_request->set->GetCount(); ++i) {
    CSymbolLibrary* library = LibraryAt(m_request->set, i);
    CLibEntry* entry = library && library->GetIndex() ? library->GetIndex()->FindEntry(name.c_str()) : nullptr;
    if (!entry) continue;
    m_request->libraryIndex = i;
    m_request->library = library;
    m_request->chosenLibrary = static_cast<const char*>(library->GetPath());
    // Takes the spelling of the index entry, and the typed one only if the entry has no name.
    m_request->partName = entry->name ? entry->name : name;
    m_request->foundEntry = entry;
    return 1;
  }
  MsgBoxWarningId(kMsgPartNotFound, nullptr);
  return 0;
}

int CLibBrowserDlg::OnButton(int id) {
  if (id == IDOK) return Accept();
  return 1;
}

// ---- the part choice of one library ----

CGetPartDlg::CGetPartDlg(CLibraryFile* library, const char* title, const char* label)
    : m_library(library),
      m_title(title ? title : ""),
      m_label(label ? label : ""),
      m_hasTitle(title != nullptr),
      m_hasLabel(label != nullptr) {
  SetTemplate("DLGPARTS");
}

int CGetPartDlg::OnInitDialog() {
  if (m_hasTitle) SetTitle(m_title.c_str());
  if (m_hasLabel) SetItemText(kLabel, m_label.c_str());
  m_lines = LibraryLines(m_library, 0, 1);
  for (const CPartLine& line : m_lines) {
    std::string text = Shown(line);
    // The two blanks before the bracket let CutAtBlank recover the name from the row. A marked row
    // keeps its parentheses and shows no base.
    if (!line.marked && !line.base.empty()) {
      char buffer[2 * kNameRoom + 16] = "";
      std::snprintf(buffer, sizeof buffer, "%s  (AKO %s)", line.name.c_str(), line.base.c_str());
      text = buffer;
    }
    AddListString(kPartList, text.c_str());
  }
  SetItemText(kNameField, "");
  FocusItem(kNameField);
  return 0;
}

int CGetPartDlg::OnCommand(int id, WPARAM wParam) {
  if (id != kPartList) return -1;
  const WORD code = HIWORD(wParam);
  const int line = static_cast<int>(GetListCurSel(kPartList));
  if ((code == LBN_SELCHANGE || code == LBN_DBLCLK) && line >= 0) {
    char text[2 * kNameRoom + 16] = "";
    GetListText(kPartList, text, line);
    SetItemText(kNameField, CutAtBlank(text).c_str());
    m_index = line;
  }
  // OnButton is virtual, so a derived dialog's own handling of OK runs here too, and the dialog
  // closes only when it returns nonzero.
  if (code == LBN_DBLCLK && OnButton(IDOK)) {
    m_result = IDOK;
    EndDialog(m_hWnd, 1);
  }
  return 0;
}

// The extra character is for the terminator: a room of 99 reads into a buffer of 100.
std::string CGetPartDlg::TypedName(std::size_t room) {
  std::vector<char> typed(room + 1);
  GetItemText(kNameField, typed.data(), static_cast<int>(typed.size()));
  return CutAtBlank(typed.data());
}

// Compares against the text shown, parentheses included. "R1" therefore skips a row "(R1)", while
// clicking that row puts "(R1)" into the field and finds it.
int CGetPartDlg::FindLine(const std::string& name) {
  const int lines = static_cast<int>(GetListCount(kPartList));
  for (int i = 0; i < lines; ++i) {
    char text[2 * kNameRoom + 16] = "";
    GetListText(kPartList, text, i);
    if (strcasecmp(CutAtBlank(text).c_str(), name.c_str()) == 0) return i;
  }
  return -1;
}

bool CGetPartDlg::IsMarked(int line) const {
  return line >= 0 && line < static_cast<int>(m_lines.size()) && m_lines[static_cast<size_t>(line)].marked;
}

// An empty field counts as a name not found, and a marked row is refused. m_name and a checked
// m_index are stored only when both tests pass.
int CGetPartDlg::OnButton(int id) {
  if (id != IDOK) return 1;
  const std::string name = TypedName(kNameRoom - 1);
  const int line = name.empty() ? -1 : FindLine(name);
  if (line < 0) {
    MsgBoxWarningId(kMsgPartNotFound, nullptr);
    return 0;
  }
  if (IsMarked(line)) {
    MsgBoxWarningId(kMsgRepeatedInLibrary, nullptr);
    return 0;
  }
  m_name = name;
  m_index = line;
  return 1;
}

// ---- the pin/port check result ----

CPinPortCheckDlg::CPinPortCheckDlg(std::vector<std::string> visiblePins, std::vector<std::string> hiddenPins,
                                   std::vector<std::string> interfacePorts, std::vector<std::string> globalPorts,
                                   std::string schematicName)
    : m_lists{std::move(visiblePins), std::move(hiddenPins), std::move(interfacePorts), std::move(globalPorts)},
      m_schematic(std::move(schematicName)) {
  SetTemplate("DLGCHKSCH");
}

int CPinPortCheckDlg::OnInitDialog() {
  const std::string title = DialogText(kPinPortTitle) + " " + m_schematic;
  SetTitle(title.c_str());
  // List i goes to control 401 + i: visible pins to 401, hidden pins to 402, interface ports to
  // 403 and global ports to 404.
  for (int i = 0; i < 4; ++i)
    for (const std::string& name : m_lists[i]) AddListString(401 + i, name.c_str());
  return 0;
}

// ---- the marker command's browser ----

namespace {

class CMarkerDialogs : public CCommandDialogs {
 public:
  int RunDialog(const char* templateName, CDialogRecord* record) override {
    auto* browse = dynamic_cast<CLibraryBrowserRecord*>(record);
    // Any other template, or a record of another type, is answered as if the user had cancelled.
    if (!templateName || std::strcmp(templateName, kLibraryBrowserDialog) != 0 || !browse) return IDCANCEL;
    LibBrowseRequest request;
    // The libraries are asked for at each run, so the dialog shows the set as it is when it opens.
    request.set = markerLibraries ? markerLibraries() : nullptr;
    request.partName = browse->name;
    const std::string title = browse->titleId ? DialogText(static_cast<UINT>(browse->titleId)) : "";
    CLibBrowserDlg dialog(&request, browse->titleId ? title.c_str() : nullptr, 0);
    if (dialog.Run(nullptr) != IDOK) return IDCANCEL;
    browse->name = request.partName;
    return IDOK;
  }
  const CLibraryList* (*markerLibraries)() = nullptr;
};

}  // namespace

// One static object serves every caller, so the caller must not delete it, and a later call
// replaces the library source for all who hold the pointer.
CCommandDialogs* GetMarkerDialogs(const CLibraryList* (*markerLibraries)()) {
  static CMarkerDialogs dialogs;
  dialogs.markerLibraries = markerLibraries;
  return &dialogs;
}
