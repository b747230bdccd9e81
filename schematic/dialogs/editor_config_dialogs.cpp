// The editor configuration dialog and the library settings dialog.
#include "schematic/dialogs/editor_config_dialogs.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/fsquery.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "common/settings.h"
#include "common/textops.h"
#include "platform/controls/controls.h"
#include "platform/kernel/namespace.h"
#include "schematic/commands/options_commands.h"
#include "schematic/design/design_file.h"
#include "schematic/objects/display_attrs.h"
#include "schematic/render/cursor_set.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/sheet_sizes.h"
#include "schematic/shell/editor_settings.h"
#include "zovad/dialogs/file_select_dialog.h"

namespace {

// Edits the editor's configuration: the library list and search path, auto-save, monochrome, title
// block, tool commands and page settings. The list box of the configuration dialog holds the
// library lines, each marked '*' when it comes from the ini file or ' ' when it comes from the
// design. The library settings dialog works on a copy of those lines and hands it back on OK. The
// nested dialogs leave their results in members, and Commit stores them once the typed fields have
// passed their checks. The services object must be installed before RunEditorConfigDialog is
// called.
constexpr UINT kMsgNoDirectory = 13089;     // "You must specify least one directory ..."
constexpr UINT kMsgNotADirectory = 13079;   // "Directory specified in library path does not exist: ..."
constexpr UINT kMsgNeedsQuotes = 13080;     // "The library path contains a directory requiring double quotes: ..."
constexpr UINT kMsgPathTooLong = 13058;     // "Library Search path must be less than 255 characters"
constexpr UINT kMsgFractions = 13064;       // "Fractions of a minute are not allowed"
constexpr UINT kMsgNoLibraryName = 13021;   // "Enter a library name before choosing ADD or CHANGE"
constexpr UINT kMsgDuplicate = 13022;       // "Library appears more than once:  "
constexpr UINT kMsgNotAdded = 23904;        // "Add* or Add Local was not done ..."
constexpr UINT kQuestionCaption = 29201;    // "Tornvik"
constexpr UINT kSymbolExtension = 29302;    // ".slb"
constexpr UINT kPackageExtension = 29304;   // ".plb"
constexpr UINT kBrowseTitle = 23943;        // "Browse"
constexpr UINT kBrowseFilter = 29308;

constexpr char kLibrarySection[] = "PART LIBS";
constexpr int kIniValueRoom = 1024;
constexpr int kPathRoom = 1024;
// The library path setting keeps this many characters: a longer path is
// refused rather than cut.
constexpr int kLongestPath = CStringSetting::kMaxLength;

// Configuration dialog controls.
constexpr int kLibraryList = 401;
constexpr int kPathField = 301;
constexpr int kTitleBlockField = 303;
constexpr int kAutoSaveField = 304;
constexpr int kMonochrome = 201;
constexpr int kLibrarySettings = 501;
constexpr int kPageSettings = 502;
constexpr int kAppSettings = 503;

// Library settings controls.
constexpr int kNameField = 301;
constexpr int kSymbolBox = 201;
constexpr int kSymbolField = 302;
constexpr int kPackageBox = 202;
constexpr int kPackageField = 303;
constexpr int kLineList = 401;
constexpr int kAddGlobal = 501;
constexpr int kAddLocal = 502;
constexpr int kChange = 503;
constexpr int kDelete = 504;
constexpr int kBrowse = 505;
constexpr int kNameRoom = 260;
constexpr int kExtensionRoom = 10;

// The tool commands the application settings dialog edits, in the order
// they are written back.
CStringSetting* const kCommandSettings[CEditorConfigDlg::kCommandCount] = {
    &g_sorvanCmd,  &g_sorvanAdCmd,    &g_simulator,     &g_viewerCmd,  &g_tivakCmd,  &g_modelEditorCmd, &g_kavroCmd,
    &g_sendrikCmd, &g_sendtranCmd,    &g_optimizerCmd,  &g_xnf2svCmd,  &g_noxlumeCmd, &g_inkvaretCmd,   &g_iniFile};

// Blanks inside the text stay. A text of blanks alone gives an empty string, which
// SplitLibraryPath uses to recognise an element to drop.
std::string Trim(const std::string& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(begin, end - begin);
}

std::string WithoutQuotes(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '"') out += c;
  return out;
}

bool IsQuoted(const std::string& element) {
  const std::string t = Trim(element);
  // The length test keeps a single quote character from counting as both the opening and the
  // closing one.
  return t.size() >= 2 && t.front() == '"' && t.back() == '"';
}

std::string Text(UINT id, const char* fallback) {
  bool found = false;
  std::string text = DialogText(id, &found);
  return found ? text : fallback;
}

// "text" with every "%s" of the string id replaced by what.
std::string Formatted(UINT id, const std::string& what) {
  const std::string pattern = DialogText(id);
  std::string out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    // The replacement is done by hand and what is inserted is not scanned again, so a '%' in a
    // directory name comes through unchanged. A '%' at the very end of the pattern is copied as it
    // is.
    if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's') {
      out += what;
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

// Lines compared as the user sees them: no case, no blanks, no quotes.
std::string Comparable(const std::string& line) {
  // A line ' "My Lib" [.slb]' becomes 'mylib[.slb]'. The blank marker of a local line disappears
  // here while '*' stays, so a global line still differs from a local one with the same name.
  std::string out;
  for (char c : line)
    if (c != ' ' && c != '\t' && c != '"') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Null until SetEditorConfigServices is called; RunEditorConfigDialog then answers IDCANCEL
// without opening anything. Nothing here deletes the object.
CEditorConfigServices* g_configServices = nullptr;

}  // namespace

void SetEditorConfigServices(CEditorConfigServices* services) { g_configServices = services; }
CEditorConfigServices* GetEditorConfigServices() { return g_configServices; }

int RunEditorConfigDialog(CDialogRecord* record) {
  auto* config = dynamic_cast<CEditorConfigRecord*>(record);
  // The cast also gives null for a record of another type, so a wrong record ends as a plain
  // cancel.
  if (config == nullptr || g_configServices == nullptr) return IDCANCEL;
  CEditorConfigDlg dialog(config->design, config->page, g_configServices);
  if (dialog.Run(nullptr) != IDOK) return IDCANCEL;
  // The record is written only after OK; after Cancel the caller finds it as it was.
  config->librariesChanged = dialog.librariesChanged;
  config->pageSettingsChanged = dialog.PageSettingsApplied() ? 1 : 0;
  return IDOK;
}

// ---------------------------------------------------------------------------
// The library path

std::vector<std::string> SplitLibraryPath(const char* path) {
  // Cuts at semicolons outside double quotes. The path 'C:\a;"D:\x;y"; ;E:\b' gives 'C:\a',
  // '"D:\x;y"' and 'E:\b': the quoted semicolon does not cut, and the blank element is dropped.
  // Elements keep their quotes and outer blanks, so callers strip them before using one as a
  // directory. Null counts as an empty path.
  std::vector<std::string> out;
  std::string current;
  bool quoted = false;
  for (const char* p = path ? path : ""; *p; ++p) {
    // A quote without a partner leaves this set to the end, and the rest of the path becomes one
    // element.
    if (*p == '"') quoted = !quoted;
    if (*p == ';' && !quoted) {
      if (!Trim(current).empty()) out.push_back(current);
      current.clear();
    } else {
      current += *p;
    }
  }
  if (!Trim(current).empty()) out.push_back(current);
  return out;
}

// Returns false when the user has to correct the path, and then leaves *accepted untouched. On
// true, *accepted is either the typed text exactly or, when the user agreed to added quotes, a
// path put together again from its elements.
bool ValidateLibraryPath(const char* typed, HWND owner, std::string* accepted) {
  const std::vector<std::string> elements = SplitLibraryPath(typed);
  if (elements.empty()) {
    MsgBoxWarningId(kMsgNoDirectory, nullptr);
    return false;
  }
  std::vector<std::string> rebuilt;
  bool quotesInserted = false;
  for (size_t i = 0; i < elements.size(); ++i) {
    // The element alone, then joined with those after it.
    std::string directory;
    size_t used = i;
    std::string joined;
    // A directory with a semicolon in its name, typed without quotes, arrives here in pieces. For
    // 'C:\my;dir' the first round tests 'C:\my'; if that is no directory, the second tests
    // 'C:\my;dir', and on success used is 1, so the outer loop goes on behind both pieces. The
    // shortest match wins.
    for (size_t j = i; j < elements.size(); ++j) {
      joined += (j == i ? "" : ";") + elements[j];
      const std::string candidate = Trim(WithoutQuotes(joined));
      if (PathIsDirectory(candidate.c_str())) {
        directory = static_cast<const char*>(CPathName(candidate.c_str()));
        used = j;
        break;
      }
    }
    if (directory.empty()) {
      // Kept as typed, because the user may answer No and keep a directory that does not exist at
      // present.
      rebuilt.push_back(elements[i]);
      const int answer = MsgBoxYesNoText(Formatted(kMsgNotADirectory, elements[i]).c_str(), kQuestionCaption, owner, 1);
      if (answer == MSGBOX_YES) return false;
      continue;
    }
    // Has to be worked out before i moves on to used, since comparing the two tells whether one
    // element or several made up the directory.
    const bool typedQuoted = IsQuoted(i == used ? elements[i] : joined);
    i = used;
    if (directory.find_first_of("; ") == std::string::npos) {
      rebuilt.push_back(directory);
    } else if (typedQuoted) {
      rebuilt.push_back("\"" + directory + "\"");
    } else {
      // Yes adds the quotes, No keeps the directory without them, and Cancel refuses the whole
      // path.
      const int answer = MsgBoxYesNoCancelText(Formatted(kMsgNeedsQuotes, directory).c_str(), kQuestionCaption, owner, 1);
      if (answer == MSGBOX_CANCEL) return false;
      if (answer == MSGBOX_YES) {
        rebuilt.push_back("\"" + directory + "\"");
        quotesInserted = true;
      } else {
        rebuilt.push_back(directory);
      }
    }
  }
  // Without added quotes the rebuilt list is ignored, so the user's own spacing and quoting
  // survive.
  if (!quotesInserted) {
    *accepted = typed;
    return true;
  }
  accepted->clear();
  for (size_t i = 0; i < rebuilt.size(); ++i) *accepted += (i ? ";" : "") + rebuilt[i];
  return true;
}

// ---------------------------------------------------------------------------
// Library settings

CLibraryLine ParseLibraryLine(const std::string& line) {
  // Takes apart what BuildLine writes. The line '*"C:\lib\dev.slb" [.slb,.plb]' gives global, the
  // name 'C:\lib\dev', the symbol extension '.slb' and the package extension '.plb'. An empty line
  // gives the default parts.
  CLibraryLine parts;
  if (line.empty()) return parts;
  parts.global = line[0] == '*';
  // A bare-name line has no marker: all of it is the name.
  const std::string rest = line[0] == '*' || line[0] == ' ' ? line.substr(1) : line;
  parts.name = rest;
  const size_t open = rest.find('[');
  const size_t close = rest.rfind(']');
  // Without a bracket pair in the right order the name is returned as it stands, with any quotes
  // and extension still on it.
  if (open == std::string::npos || close == std::string::npos || close < open) return parts;
  parts.name = Trim(WithoutQuotes(rest.substr(0, open)));
  const std::string inside = rest.substr(open + 1, close - open - 1);
  const size_t comma = inside.find(',');
  // When there is no comma, comma is npos and the whole bracket text is the symbol extension.
  parts.symbol = Trim(inside.substr(0, comma));
  if (comma != std::string::npos) parts.package = Trim(inside.substr(comma + 1));
  parts.hasSymbol = !parts.symbol.empty();
  parts.hasPackage = !parts.package.empty();
  const size_t dot = parts.name.rfind('.');
  const size_t separator = parts.name.find_last_of("\\/:");
  // A dot counts as the start of an extension only behind the last separator; 'C:\v1.2\dev'
  // therefore keeps its full name.
  if (dot != std::string::npos && (separator == std::string::npos || dot > separator)) parts.name.resize(dot);
  return parts;
}

CLibSettingsDlg::CLibSettingsDlg(std::vector<std::string> lines) : m_lines(std::move(lines)) {
  SetTemplate("DLGLIBSET");
}

int CLibSettingsDlg::OnInitDialog() {
  m_firstGlobal = static_cast<int>(m_lines.size());
  for (size_t i = 0; i < m_lines.size(); ++i) {
    AddListString(kLineList, m_lines[i].c_str());
    // m_firstGlobal still equal to the line count means no global line has been found yet, so only
    // the first '*' line sets it. With no global line it stays at the count.
    if (m_firstGlobal == static_cast<int>(m_lines.size()) && !m_lines[i].empty() && m_lines[i][0] == '*')
      m_firstGlobal = static_cast<int>(i);
  }
  // This extra empty row has the index m_lines.size() and no entry in m_lines. Selecting it means
  // a new line goes at the end, so code that indexes m_lines must rule it out first.
  AddListString(kLineList, "");
  LimitItemText(kNameField, kNameRoom - 1);
  LimitItemText(kSymbolField, kExtensionRoom - 1);
  LimitItemText(kPackageField, kExtensionRoom - 1);
  Select(static_cast<int>(m_lines.size()));
  FocusItem(kNameField);
  return 0;
}

// Makes a line from the fields, or an empty string when no name is typed, which callers treat as
// nothing to add. With neither box checked the result is the name alone.
std::string CLibSettingsDlg::BuildLine(char marker) {
  char name[kNameRoom] = "";
  GetItemText(kNameField, name, sizeof name);
  if (name[0] == '\0') return "";
  const bool symbol = IsItemChecked(kSymbolBox) == BST_CHECKED;
  const bool package = IsItemChecked(kPackageBox) == BST_CHECKED;
  char symbolExt[kExtensionRoom] = "";
  char packageExt[kExtensionRoom] = "";
  if (symbol) GetItemText(kSymbolField, symbolExt, sizeof symbolExt);
  if (package) GetItemText(kPackageField, packageExt, sizeof packageExt);
  // The longest line takes 284 characters: marker, two quotes, 259 of name, a blank, two brackets,
  // a comma and twice 9 of extension. With the terminator that is 285 of the 296 available.
  char line[kNameRoom + 2 * kExtensionRoom + 16];
  // The package form is tested first because it also carries the symbol extension. With the symbol
  // box clear it writes '[,.plb]', which ParseLibraryLine reads back as having no symbol
  // extension.
  if (package)
    std::snprintf(line, sizeof line, "%c\"%s\" [%s,%s]", marker, name, symbolExt, packageExt);
  else if (symbol)
    std::snprintf(line, sizeof line, "%c\"%s\" [%s]", marker, name, symbolExt);
  else
    return name;
  return line;
}

// Any index outside m_lines, the empty last row among them, shows the fields for a new line:
// default extensions, with only the symbol box checked.
void CLibSettingsDlg::ShowLine(int index) {
  const std::string line = index >= 0 && index < static_cast<int>(m_lines.size()) ? m_lines[index] : "";
  const std::string symbolDefault = Text(kSymbolExtension, ".slb");
  const std::string packageDefault = Text(kPackageExtension, ".plb");
  // Remembered because the fields do not show the marker; Change and Confirm need it to rebuild
  // the line.
  m_selectedGlobal = !line.empty() && line[0] == '*';
  if (line.empty()) {
    SetItemText(kNameField, "");
    SetItemText(kSymbolField, symbolDefault.c_str());
    SetItemText(kPackageField, packageDefault.c_str());
    CheckItem(kSymbolBox);
    UncheckItem(kPackageBox);
    return;
  }
  const CLibraryLine parts = ParseLibraryLine(line);
  SetItemText(kNameField, parts.name.c_str());
  // An extension the line lacks is filled with its default, ready for when the user checks its
  // box.
  SetItemText(kSymbolField, parts.hasSymbol ? parts.symbol.c_str() : symbolDefault.c_str());
  SetItemText(kPackageField, parts.hasPackage ? parts.package.c_str() : packageDefault.c_str());
  parts.hasSymbol ? CheckItem(kSymbolBox) : UncheckItem(kSymbolBox);
  parts.hasPackage ? CheckItem(kPackageBox) : UncheckItem(kPackageBox);
}

// Keeps m_selected, the list box and the fields in step, so changes of selection go through here.
// Change and Delete are enabled only on a row that has an entry in m_lines.
void CLibSettingsDlg::Select(int index) {
  m_selected = index;
  SetListCurSel(kLineList, index);
  ShowLine(index);
  const bool real = index >= 0 && index < static_cast<int>(m_lines.size());
  real ? EnableItem(kChange) : DisableItem(kChange);
  real ? EnableItem(kDelete) : DisableItem(kDelete);
}

// Vector and list box get the line at the same index, since rows and entries are matched by
// position. The row after the new line is then selected: inserting at 3 selects 4, so a following
// Add lands behind this one and lines keep the order in which they were added.
void CLibSettingsDlg::InsertLine(int at, const std::string& line) {
  m_lines.insert(m_lines.begin() + at, line);
  InsertListString(kLineList, line.c_str(), at);
  Select(at + 1);
}

void CLibSettingsDlg::Browse() {
  char saved[kFilePathRoom] = "";
  // The current directory belongs to the whole process, so it is saved here and put back once the
  // dialog is done, whether or not a file was chosen.
  GetCurrentDirectory(sizeof saved, saved);
  const std::vector<std::string> path = SplitLibraryPath(g_libPath.m_value);
  if (!path.empty()) SetCurrentDirectory(Trim(WithoutQuotes(path.front())).c_str());
  const std::string title = Text(kBrowseTitle, "Browse");
  CFileSelectDialog dialog(".slb", nullptr, title.c_str(), kBrowseFilter, 1);
  m_suppressed = 1;
  if (dialog.DoModal(m_hWnd) == 1) {
    char chosen[kFilePathRoom] = "";
    // The extension is taken off because the line carries its extensions separately, in the
    // brackets.
    if (dialog.GetPathBuffer(chosen, sizeof chosen) != nullptr)
      SetItemText(kNameField, static_cast<const char*>(PathRemoveExt(chosen)));
  }
  m_suppressed = 0;
  if (saved[0] != '\0') SetCurrentDirectory(saved);
}

bool CLibSettingsDlg::Confirm() {
  // Built with the selected line's marker so that only edits to the fields count as a difference.
  // On the empty last row with no name typed both sides are empty, and no question is asked.
  const std::string fields = BuildLine(m_selectedGlobal ? '*' : ' ');
  const std::string selected = m_selected < static_cast<int>(m_lines.size()) ? m_lines[m_selected] : "";
  if (Comparable(fields) != Comparable(selected) &&
      MsgBoxYesNoId(kMsgNotAdded, kQuestionCaption, m_hWnd, 1) != MSGBOX_YES) {
    BringToFront();
    return false;
  }
  // Whole lines are compared without regard to case, marker included, so the same library may
  // stand once as local and once as global.
  for (size_t i = 0; i < m_lines.size(); ++i)
    for (size_t j = i + 1; j < m_lines.size(); ++j)
      if (!m_lines[i].empty() && strcasecmp(m_lines[i].c_str(), m_lines[j].c_str()) == 0) {
        MsgBoxWarningId(kMsgDuplicate, m_lines[i].c_str());
        return false;
      }
  return true;
}

int CLibSettingsDlg::OnCommand(int id, WPARAM wParam) {
  if (id == kLineList) {
    if (HIWORD(wParam) == LBN_SELCHANGE) {
      const int index = static_cast<int>(GetListCurSel(kLineList));
      // A negative index means the list has no selection, and the current one is then kept.
      if (index >= 0) Select(index);
    }
    return 1;
  }
  // Focus and edit notifications need nothing; they also come while a
  // nested dialog takes the focus, where they must not count as commands.
  return HIWORD(wParam) == BN_CLICKED ? -1 : 1;
}

int CLibSettingsDlg::OnButton(int id) {
  const int count = static_cast<int>(m_lines.size());
  const bool real = m_selected >= 0 && m_selected < count;
  switch (id) {
    case kBusyCommand:
      WarnNestedDialogOpen(this);
      return 1;
    case kAddGlobal:
    case kAddLocal: {
      const std::string line = BuildLine(id == kAddGlobal ? '*' : ' ');
      if (line.empty()) {
        MsgBoxWarningId(kMsgNoLibraryName, nullptr);
        return 1;
      }
      // The new line goes in front of the selected one, or at the end when the empty row is
      // selected.
      int at = m_selected < count ? m_selected : count;
      if (id == kAddLocal) {
        // A local line is placed no later than the first global one. With a local line at 0,
        // globals at 1 and 2 and row 2 selected, at becomes 1 and m_firstGlobal moves from 1 to 2,
        // because the globals shift down by one.
        if (m_firstGlobal < at) at = m_firstGlobal;
        ++m_firstGlobal;
      } else if (at < m_firstGlobal) {
        m_firstGlobal = at;
      }
      InsertLine(at, line);
      return 1;
    }
    case kChange: {
      if (!real) return 1;
      const std::string line = BuildLine(m_selectedGlobal ? '*' : ' ');
      if (line.empty()) {
        MsgBoxWarningId(kMsgNoLibraryName, nullptr);
        return 1;
      }
      m_lines[m_selected] = line;
      // A list box cannot change a row's text in place, so the row is removed and inserted again
      // at the same position.
      DeleteListString(kLineList, m_selected);
      InsertListString(kLineList, line.c_str(), m_selected);
      Select(m_selected);
      return 1;
    }
    case kDelete: {
      if (!real) return 1;
      m_lines.erase(m_lines.begin() + m_selected);
      DeleteListString(kLineList, m_selected);
      if (m_selected < m_firstGlobal) --m_firstGlobal;
      int next = m_selected;
      // After deleting the last line, the one above is selected rather than the empty row: of 3
      // lines, deleting 2 selects 1. When the only line goes, next stays 0, which is now the empty
      // row.
      if (m_selected == count - 1 && m_selected > 0) next = m_selected - 1;
      Select(next);
      return 1;
    }
    case kBrowse:
      Browse();
      return 1;
    case IDOK:
      return Confirm() ? 1 : 0;
    default:
      return 1;
  }
}

// ---------------------------------------------------------------------------
// Editor configuration

CEditorConfigDlg::CEditorConfigDlg(CSchematic* design, CSchPage* page, CEditorConfigServices* services)
    : m_design(design), m_page(page), m_services(services) {
  SetTemplate("DLGCONFG");
  // Copies in the order of kCommandSettings; Commit pairs the two by index.
  for (CStringSetting* setting : kCommandSettings) m_commands.emplace_back(setting->m_value);
}

CEditorConfigDlg::~CEditorConfigDlg() = default;

int CEditorConfigDlg::OnInitDialog() {
  if (m_design != nullptr) {
    std::vector<std::string> names;
    CDesignFile(m_design).CopyLibraryNames(&names);
    for (const std::string& name : names) AddListString(kLibraryList, (" " + name).c_str());
  }
  char key[16] = "LIB";
  // Reads numbered keys until one gives no value or the key cannot be stepped further, so a gap in
  // the numbering ends the list.
  for (;;) {
    if (IncrementNameIndex(key, sizeof key) != 0) break;
    char value[kIniValueRoom] = "";
    if (CSettingRegistry::Get().GetSuiteIniString(kLibrarySection, key, value, sizeof value, 0) == nullptr) break;
    AddListString(kLibraryList, (std::string("*") + value).c_str());
  }
  // Counts local rows as well, so it is never less than the number of global keys read.
  // WriteLibraryList uses it as the bound up to which old keys are emptied.
  m_openCount = static_cast<int>(GetListCount(kLibraryList));
  LimitItemText(kPathField, kPathRoom - 1);
  SetItemText(kPathField, g_libPath.m_value);
  SetItemText(kTitleBlockField, DefaultTitleSymbolSetting().m_value);
  SetItemText(kAutoSaveField, std::to_string(m_services->AutoSaveMinutes()).c_str());
  g_forceMono.m_value ? CheckItem(kMonochrome) : UncheckItem(kMonochrome);
  FocusItem(kLibraryList);
  SetListCurSel(kLibraryList, 0);
  return 0;
}

// The list box is the only place that holds the current lines, so both the library settings dialog
// and the final write read them back from it.
std::vector<std::string> CEditorConfigDlg::ListLines() {
  std::vector<std::string> lines;
  const int count = static_cast<int>(GetListCount(kLibraryList));
  for (int i = 0; i < count; ++i) {
    char line[kIniValueRoom + 2] = "";
    GetListText(kLibraryList, line, i);
    lines.emplace_back(line);
  }
  return lines;
}

void CEditorConfigDlg::WriteLibraryList() {
  CWaitShape wait;
  CSettingRegistry& registry = CSettingRegistry::Get();
  std::vector<std::string> local;
  char key[16] = "LIB";
  int written = 0;
  for (const std::string& line : ListLines()) {
    if (line.empty()) continue;
    if (line[0] == '*') {
      // Keys are numbered afresh in list order, which makes the order of the global rows the order
      // in the ini file.
      IncrementNameIndex(key, sizeof key);
      registry.WriteSuiteIniString(kLibrarySection, key, line.c_str() + 1, 0);
      ++written;
    } else {
      local.push_back(line[0] == ' ' ? line.substr(1) : line);
    }
  }
  // The reader stops at the first empty value: the keys of libraries
  // removed in this run are emptied.
  for (; written < m_openCount; ++written) {
    IncrementNameIndex(key, sizeof key);
    registry.WriteSuiteIniString(kLibrarySection, key, "", 0);
  }
  if (m_design != nullptr) CDesignFile(m_design).SetLibraryNames(&local);
  // Called last, when the ini file and the design both hold the new lists.
  m_services->LibraryConfigurationChanged();
}

// Every field is checked before anything is stored, so that a refusal
// leaves the settings and the ini file as they were.
bool CEditorConfigDlg::Commit() {
  char typedPath[kPathRoom] = "";
  GetItemText(kPathField, typedPath, sizeof typedPath);
  std::string path;
  if (!ValidateLibraryPath(typedPath, m_hWnd, &path)) {
    FocusItem(kPathField);
    return false;
  }
  // Checked on the accepted path rather than the typed one, because each directory quoted on the
  // user's behalf adds two characters.
  if (static_cast<int>(path.size()) > kLongestPath) {
    MsgBoxWarningId(kMsgPathTooLong, nullptr);
    FocusItem(kPathField);
    return false;
  }
  if (path != typedPath) SetItemText(kPathField, path.c_str());
  char interval[32] = "";
  GetItemText(kAutoSaveField, interval, sizeof interval);
  // atoi would silently turn '1.5' into 1, so a point is refused beforehand.
  if (std::strchr(interval, '.') != nullptr) {
    MsgBoxWarningId(kMsgFractions, nullptr);
    FocusItem(kAutoSaveField);
    return false;
  }

  CSettingRegistry& registry = CSettingRegistry::Get();
  if (strcasecmp(path.c_str(), g_libPath.m_value) != 0) {
    g_libPath.Set(path.c_str());
    registry.SaveSetting(&g_libPath);
    // A new search path also makes the library list below be written and the services be told.
    librariesChanged = 1;
  }
  // Empty or non-numeric text gives 0, and a negative number is raised to 0.
  int minutes = std::atoi(interval);
  if (minutes < 0) minutes = 0;
  if (minutes != m_services->AutoSaveMinutes()) {
    const int answer = m_services->RestartAutoSave(minutes);
    // A failed restart only warns; the remaining settings are still stored.
    if (answer != 0) MsgBoxWarningId(static_cast<UINT>(answer), nullptr);
  }
  const int mono = IsItemChecked(kMonochrome) == BST_CHECKED ? 1 : 0;
  if (mono != g_forceMono.m_value) {
    g_forceMono.m_value = mono;
    // Flipped rather than set, so changing the switch and then changing it back cancels out.
    g_forceMono.m_changed = !g_forceMono.m_changed;
  }
  if (librariesChanged) WriteLibraryList();
  char title[kNameRoom] = "";
  GetItemText(kTitleBlockField, title, sizeof title);
  CStringSetting& titleSetting = DefaultTitleSymbolSetting();
  if (strcasecmp(title, titleSetting.m_value) != 0) titleSetting.Set(title);
  for (int i = 0; i < kCommandCount; ++i) {
    CStringSetting* setting = kCommandSettings[i];
    // Only commands that differ are set and saved; unlike the path, a change of case alone counts.
    if (m_commands[i] == setting->m_value) continue;
    setting->Set(m_commands[i].c_str());
    registry.SaveSetting(setting);
  }
  // The page settings dialog merely collects values; they take effect here, and only if its last
  // run ended with OK.
  if (m_pageSettingsConfirmed && m_pageSettings) m_pageSettings->ApplyTable();
  return true;
}

void CEditorConfigDlg::RunLibrarySettings() {
  CLibSettingsDlg dialog(ListLines());
  m_suppressed = 1;
  const int answer = dialog.DoModalOver(this);
  m_suppressed = 0;
  if (answer == IDOK) {
    SendDlgItemMessage(m_hWnd, kLibraryList, LB_RESETCONTENT, 0, 0);
    for (const std::string& line : dialog.Lines()) AddListString(kLibraryList, line.c_str());
    // Set on any OK, even when the lines came back the same, so Commit then rewrites the list.
    librariesChanged = 1;
  }
  BringToFront();
}

void CEditorConfigDlg::RunPageSettings() {
  int width = 0, height = 0, letter = 'A', units = 'i';
  if (m_page != nullptr) m_page->GetSizeExtent(&width, &height, &letter, &units);
  // Made once and kept, so reopening it shows the earlier entries; the page's letter matters only
  // the first time.
  if (!m_pageSettings) m_pageSettings = std::make_unique<CPageSettingsDlg>(letter);
  m_suppressed = 1;
  // Each run overwrites the flag: an OK followed by a second visit ending in Cancel applies
  // nothing.
  m_pageSettingsConfirmed = m_pageSettings->DoModalOver(this) == IDOK;
  m_suppressed = 0;
  BringToFront();
}

void CEditorConfigDlg::RunAppSettings() {
  std::vector<std::string> commands = m_commands;
  m_suppressed = 1;
  const bool confirmed = m_services->RunAppSettings(this, &commands);
  m_suppressed = 0;
  // The size test keeps m_commands matched to kCommandSettings, which Commit walks by index up to
  // kCommandCount.
  if (confirmed && commands.size() == m_commands.size()) m_commands = commands;
  BringToFront();
}

// Only clicks are commands here: the focus leaving the list or a field for
// a nested dialog is none.
int CEditorConfigDlg::OnCommand(int, WPARAM wParam) { return HIWORD(wParam) == BN_CLICKED ? -1 : 1; }

int CEditorConfigDlg::OnButton(int id) {
  switch (id) {
    case kBusyCommand:
      WarnNestedDialogOpen(this);
      return 1;
    case kLibrarySettings:
      RunLibrarySettings();
      return 1;
    case kPageSettings:
      RunPageSettings();
      return 1;
    case kAppSettings:
      RunAppSettings();
      return 1;
    case IDOK:
      // Answers 0 when Commit refuses a field, after Commit has put the focus on that field.
      return Commit() ? 1 : 0;
    default:
      return 1;
  }
}
