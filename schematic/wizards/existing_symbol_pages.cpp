// The "Existing Symbol" sub-wizard of the subcircuit page: the symbol
// browser page and the terminal matching page, then the description page.
#include "schematic/wizards/existing_symbol_pages.h"

#include <strings.h>

#include <ctime>

#include "common/abortdlg.h"
#include "common/managedfile.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "common/settings.h"
#include "common/textops.h"
#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/clock.h"
#include "platform/window/window.h"
#include "schematic/app/resource_ids.h"
#include "schematic/dialogs/library_browser_dialogs.h"
#include "schematic/dialogs/part_browser_search.h"
#include "schematic/library/subcircuit_headers.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/display_map.h"
#include "common/file_tool_launch.h"
#include "schematic/objects/text_item.h"
#include "schematic/render/cursor_set.h"
#include "schematic/shell/part_browser.h"
#include "schematic/wizards/model_library_pages.h"
#include "schematic/wizards/subcircuit_lists.h"
#include "schematic/wizards/subcircuit_pages.h"

namespace {

// Lets the user take an existing symbol for a subcircuit and pair the subcircuit's terminals with
// the symbol's pins. The browser page lists the symbols of the libraries in use and of the
// wizard's temporary library, narrows them by pattern, description or pin count, and enables Next
// when the loaded symbol suits the first subcircuit name. CreateNextPage then puts a copy of that
// symbol into the slot the wizard's pages share. The matching page shows the copy beside the
// library text, writes the finished pairing into it in CheckNext and hands the same slot to the
// description page.
constexpr int kBrowserHelp = 53780;
constexpr int kMatchHelp = 53781;
constexpr UINT kPromptBrowser = 27719;
constexpr UINT kPromptMatch = 27720;
constexpr UINT kUnmatchedTerminals = 27721;
constexpr UINT kAskSearchAll = 28584;
constexpr UINT kCaptionSearchAll = 28585;
constexpr UINT kPartNotFound = 3220;
constexpr UINT kNoSuchString = 13030;   // "No such string in resource."
constexpr UINT kModeTexts = 28450;      // 28450 to 28452: the three search modes
constexpr UINT kMatchesSoFar = 23942;   // "%d matches so far"
constexpr UINT kElapsedTime = 28582;    // ". Elapsed time: %M:%S\n"
constexpr UINT kReduceTheList = 28583;  // "Reduce the list first to speed this up."
constexpr int kSearchRoom = 99;         // characters of the search text kept
constexpr int kProgressEveryAtMost = 100;
constexpr int kAskAbove = 1000;  // visible entries above which the search asks first

// Starts the shared subcircuit wizard with the browser page. It keeps the temporary library's path
// for itself, because that page reads the symbols made so far from it.
class CExistingSymbolWizard : public CSubcircuitSymbolWizard {
 public:
  CExistingSymbolWizard(HWND owner, const std::vector<std::string>& names, const std::string& temporaryPath,
                        const std::string& symbolPath, subcktLib* models)
      : CSubcircuitSymbolWizard(owner, names, temporaryPath, symbolPath, models), m_temporaryPath(temporaryPath) {}
  IWizardPage* CreateFirstPage() override {
    // The page gets the address of the wizard's symbol pointer, so that a symbol chosen there
    // replaces the one the wizard holds.
    return new CSymbolBrowserPage(m_names, m_models, GetBuiltSymbolPlace(), m_temporaryPath);
  }

 private:
  std::string m_temporaryPath;
};

// "Make sure it has %d pins ..." with both numbers.
std::string FormatCounts(const std::string& format, int first, int second) {
  // Two ints take at most 11 characters each, so 64 spare ones are enough. The text is used as a
  // printf format, so callers let TwoNumbers check it first.
  std::vector<char> out(format.size() + 64);
  std::snprintf(out.data(), out.size(), format.c_str(), first, second);
  return out.data();
}

// The page's caption, the progress dialog's title.
std::string WindowTitle(HWND window) {
  char text[256] = "";
  if (window) GetWindowText(window, text, sizeof text);
  return text;
}

// The elapsed time since start (a tick count) in the minutes and seconds
// of the elapsed-time text.
std::string ElapsedText(DWORD start) {
  // The unsigned difference stays right when the tick count wraps. 125000 ms give 125 seconds,
  // shown as 2 minutes and 5 seconds; after an hour the minutes begin at 0 again.
  const DWORD seconds = (GetTickCount() - start) / 1000;
  std::tm time{};
  time.tm_min = static_cast<int>(seconds / 60 % 60);
  time.tm_sec = static_cast<int>(seconds % 60);
  char text[128] = "";
  std::strftime(text, sizeof text, DialogText(kElapsedTime).c_str(), &time);
  return text;
}

// A format of the page's own template holding exactly two "%d" and nothing
// else of printf's: the numbers go in, anything else leaves the text as is.
bool TwoNumbers(const std::string& format) {
  // Strict on purpose of the printf call: "%d and %d" passes, while "%5d", "%%" or a lone "%" at
  // the end fails, as do one or three numbers.
  int count = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    if (i + 1 < format.size() && format[i + 1] == 'd') {
      ++count;
      ++i;
    } else {
      return false;
    }
  }
  return count == 2;
}

// The reference subcircuit's terminals, optional ones marked with ">".
std::vector<std::string> TerminalsOf(subcktLib* models, const std::string& name) {
  std::vector<std::string> terminals;
  if (!models) return terminals;
  subcktIter it(models->headers);
  for (it.First(); it.GetCurrent(); it.Next()) {
    const char* text = static_cast<const char*>(it.GetCurrent()->data);
    std::vector<char> buffer(std::char_traits<char>::length(text) + 2);
    // Names are compared without regard to case, and the first header that matches ends the
    // search.
    if (strcasecmp(it.getName(buffer.data(), static_cast<int>(buffer.size())), name.c_str()) != 0) continue;
    // The pin list is one string with blanks between the names; empty words from doubled blanks
    // are dropped below.
    const std::string list = static_cast<const char*>(it.pinList(1));
    std::size_t start = 0;
    while (start < list.size()) {
      const std::size_t end = list.find(' ', start);
      const std::string word = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (!word.empty()) terminals.push_back(word);
      if (end == std::string::npos) break;
      start = end + 1;
    }
    break;
  }
  return terminals;
}

// The lines of a text file, carriage returns and line feeds removed; none
// when it cannot be read.
std::vector<std::string> FileLines(const char* path) {
  std::vector<std::string> lines;
  // Opened in binary mode, so carriage returns arrive and are taken out by the loop below.
  CManagedFile file{CPathName(path), "rb"};
  std::string text;
  char chunk[4096];
  size_t got = 0;
  while (file.Read(chunk, 1, sizeof chunk, &got) == 0 && got > 0) text.append(chunk, got);
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else if (c != '\r') {
      line += c;
    }
  }
  // A last line without a line feed still counts, while a final line feed adds no empty line:
  // "a\r\n\r\nb" gives "a", "" and "b".
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string TextEditorCommand() {
  char value[CStringSetting::kMaxLength + 1] = "";
  CSettingRegistry::Get().GetSuiteIniString(DialogText(IDS_DREVNA_REGISTRY_KEY).c_str(),
                                            DialogText(IDS_DREVNA_TEXT_EDITOR_KEY).c_str(), value, sizeof value, 0);
  return value;
}

}  // namespace

std::string ValidSymbolsProgressText(const char* matches, DWORD start) {
  // The elapsed-time text ends in a line feed, so the advice to reduce the list stands on a line
  // of its own.
  return std::string(matches) + ElapsedText(start) + DialogText(kReduceTheList);
}

std::unique_ptr<CSubcircuitSymbolWizard> MakeExistingSymbolWizard(HWND owner, const std::vector<std::string>& names,
                                                                  const std::string& temporaryPath,
                                                                  const std::string& symbolPath, subcktLib* models) {
  return std::make_unique<CExistingSymbolWizard>(owner, names, temporaryPath, symbolPath, models);
}

// ---------------------------------------------------------------------------

CSymbolBrowserPage::CSymbolBrowserPage(const std::vector<std::string>& names, subcktLib* models, CSymbol** symbol,
                                       const std::string& temporaryPath)
    : CSymbolPicturePage("DLGWIZ_SYMBOL_BROWSER", kBrowserHelp, kPicture),
      m_names(names),
      m_models(models),
      m_symbol(symbol),
      m_temporaryPath(temporaryPath) {}

CSymbolBrowserPage::~CSymbolBrowserPage() {
  // The picture shows a symbol that belongs to one of the libraries, so it is cleared before the
  // set is emptied.
  ClearPicture();
  m_set.libraries.RemoveAll();
}

void CSymbolBrowserPage::BuildList() {
  CWaitShape wait;
  // m_loaded points into the libraries about to be replaced and must not outlive them.
  m_loaded = nullptr;
  // Emptied before m_temporary is replaced below: the set holds that library by plain pointer, and
  // the replacement deletes the old one.
  m_set.libraries.RemoveAll();
  CollectLibrariesInUse(nullptr, &m_set);
  // The symbols this wizard made so far are offered too; the library is
  // read afresh for every build, as the sub-wizards rewrite its file.
  m_temporary = std::make_unique<CSymbolLibrary>();
  // Without a path, or when the file cannot be read, the list is built from the libraries in use
  // alone.
  if (!m_temporaryPath.empty() && m_temporary->Read(CPathName(m_temporaryPath.c_str())) == 0)
    m_set.libraries.AddTail(m_temporary.get());
  if (m_list.Build(m_set) != 0) MsgBoxWarningId(51, nullptr);  // "Out of memory"
  m_list.ApplyFilter("*");
  m_built = true;
}

void CSymbolBrowserPage::RefillList() {
  // m_shown mirrors the list box row for row. The handlers use a row number as an index into it,
  // so both are always refilled together.
  m_shown.clear();
  SendDlgItemMessage(m_hWnd, kList, LB_RESETCONTENT, 0, 0);
  for (const CPartListEntry& entry : m_list.Entries())
    if (entry.visible) {
      m_shown.emplace_back(entry.name);
      AddListString(kList, entry.name);
    }
}

int CSymbolBrowserPage::OnInitDialog() {
  CSymbolPicturePage::OnInitDialog();
  ShowWizardPrompt(kPromptBrowser);
  // The template's controls hold the wording with its "%d" places only until ShowValidity
  // overwrites them, so it is saved at the first opening.
  if (m_requirement.empty()) {
    m_requirement = PageItemText(this, kRequirement);
    m_invalid = PageItemText(this, kVerdict);
    m_valid = PageItemText(this, kValidText);
  }
  // On a later opening the list keeps its entries and its filter; only the picture is cleared.
  if (m_built) {
    ClearPicture();
  } else {
    BuildList();
  }
  RefillList();
  DisableItem(kNextId);
  DisableItem(kBackId);
  // Setting the text sends EN_UPDATE; the flag keeps OnControl from taking it for typing and
  // filtering or searching the list.
  m_ownEdit = true;
  // The symbol loaded last comes first, then the first subcircuit name, and the pattern only when
  // there are no names.
  SetItemText(kName, !m_current.empty()  ? m_current.c_str()
                     : m_names.empty() ? m_pattern.c_str()
                                       : m_names.front().c_str());
  m_ownEdit = false;
  SelectAllText(kName);
  SendDlgItemMessage(m_hWnd, kModeBox, CB_RESETCONTENT, 0, 0);
  // The row in the box is the search mode, so a missing text still adds an empty row; without it
  // the later modes would move up by one.
  for (UINT i = 0; i < 3; ++i) {
    bool found = false;
    const std::string mode = DialogText(kModeTexts + i, &found);
    if (!found) MsgBoxWarningId(kNoSuchString, nullptr);
    AddComboString(kModeBox, found ? mode.c_str() : "");
  }
  SetComboCurSel(kModeBox, m_mode);
  SetItemText(kSearchText, m_searchText.c_str());
  ShowValidity();
  return 1;
}

void CSymbolBrowserPage::ShowName(const std::string& name) {
  m_ownEdit = true;
  SetItemText(kName, name.c_str());
  m_ownEdit = false;
}

void CSymbolBrowserPage::EnableControls(bool on) {
  static constexpr int kControls[] = {kName,      kDescription, kList,   kLibraries,   kSearchText, kModeBox,
                                      kSearch,    kLibraryName, kPicture, kValidSymbols, kNextId,     kCancelId,
                                      kDlgHelpButtonId};
  if (!m_hWnd) return;
  for (int id : kControls)
    if (HWND control = GetDlgItem(m_hWnd, id)) EnableWindow(control, on ? TRUE : FALSE);
  // Turning everything on would enable Next as well, which must stay off while no symbol is
  // loaded.
  if (on && !m_loaded) DisableItem(kNextId);
}

bool CSymbolBrowserPage::Load(const std::string& name) {
  // Cleared first, so that after a failure no symbol counts as loaded. m_current changes only on
  // success and keeps the last name that could be loaded.
  m_loaded = nullptr;
  ClearPicture();
  CLibEntry* entry = nullptr;
  CSymbolLibrary* library = CPartBrowserList::FindLibrary(m_set, name.c_str(), &entry);
  CSymbol* symbol = nullptr;
  // An unknown name, a failed read and an empty result end alike: the texts are blanked and the
  // caller decides whether to tell the user.
  if (!library || library->LoadEntry(entry, &symbol) != 0 || !symbol) {
    SetItemText(kDescription, "");
    SetItemText(kLibraryName, "");
    return false;
  }
  m_loaded = symbol;
  m_current = name;
  SetSymbol(symbol);
  SetItemText(kDescription, symbol->GetDescription());
  SetItemText(kLibraryName, library->GetPath());
  return true;
}

void CSymbolBrowserPage::ShowValidity() {
  if (!m_models || m_names.empty()) {
    DisableItem(kNextId);
    SetItemText(kRequirement, "");
    SetItemText(kVerdict, "");
    return;
  }
  // The first name is the reference; the needs of the other subcircuits are not looked at here.
  const CPinNeeds needs = SubcircuitPinNeeds(*m_models, m_names.front());
  if (!needs.found) {
    SetItemText(kRequirement, "");
    SetItemText(kVerdict, "");
    return;
  }
  // With 5 terminals of which 2 are optional the text gets 3 and 2. The temporary string lives
  // until SetItemText has returned, so its c_str() may be passed on.
  SetItemText(kRequirement, TwoNumbers(m_requirement)
                                ? FormatCounts(m_requirement, needs.terminals - needs.optional, needs.optional).c_str()
                                : m_requirement.c_str());
  if (m_loaded && SymbolFitsSubcircuit(*m_loaded, needs)) {
    EnableItem(kNextId);
    SetItemText(kVerdict, m_valid.c_str());
    return;
  }
  DisableItem(kNextId);
  int pins = 0, hidden = 0;
  // Without a loaded symbol both counts stay 0. A symbol with 4 pins, 1 of them hidden, is
  // reported as 3 and 1.
  if (m_loaded) CountSymbolPins(*m_loaded, &pins, &hidden);
  SetItemText(kVerdict, TwoNumbers(m_invalid) ? FormatCounts(m_invalid, pins - hidden, hidden).c_str() : m_invalid.c_str());
}

int CSymbolBrowserPage::OnControl(int id, int code, LPARAM lParam) {
  if (id == kName) {
    if (code == EN_UPDATE) {
      // Text the page set itself skips the search in the list, but the verdict below is renewed in
      // both cases.
      if (!m_ownEdit) OnNameTyped();
      ShowValidity();
    }
    return 0;
  }
  if (id == kSearchText) {
    // While the search text has the focus, Enter searches.
    if (code == EN_SETFOCUS) SendMessage(m_hWnd, DM_SETDEFID, kSearch, 0);
    if (code == EN_KILLFOCUS) SendMessage(m_hWnd, DM_SETDEFID, kNextId, 0);
    ShowValidity();
    return 0;
  }
  if (id == kList) {
    if (code == LBN_SELCHANGE) {
      const int row = static_cast<int>(GetListCurSel(kList));
      // With no line selected the row is -1 and nothing is loaded.
      if (row >= 0 && row < static_cast<int>(m_shown.size())) {
        if (!Load(m_shown[static_cast<std::size_t>(row)])) MsgBoxWarningId(kPartNotFound, m_shown[row].c_str());
        m_ownEdit = true;
        SetItemText(kName, m_shown[static_cast<std::size_t>(row)].c_str());
        m_ownEdit = false;
      }
      ShowValidity();
    }
    return 0;
  }
  return CSymbolPicturePage::OnControl(id, code, lParam);
}

void CSymbolBrowserPage::OnNameTyped() {
  const std::string text = PageItemText(this, kName);
  const bool wildcard = HasWildcards(text.c_str()) != 0;
  // Only a changed pattern filters again; typing the same one leaves the list and the selection
  // alone.
  if (wildcard && text != m_pattern) {
    // A pattern filters the list; its first name is shown.
    m_pattern = text;
    m_loaded = nullptr;
    ClearPicture();
    m_list.ApplyFilter(m_pattern.c_str());
    RefillList();
    if (!m_shown.empty()) {
      SetListCurSel(kList, 0);
      if (!Load(m_shown.front())) MsgBoxWarningId(kPartNotFound, m_shown.front().c_str());
    } else {
      SetItemText(kDescription, "");
      SetItemText(kLibraryName, "");
    }
    return;
  }
  // A text equal to the loaded symbol's name needs no search, so a name picked from the list is
  // not looked up again.
  if (wildcard || text == m_current) return;
  // The first shown name that begins with the text, from the current line
  // on while the text grows, else from the top; past the end the search
  // goes on from the top.
  const LRESULT current = GetListCurSel(kList);
  // Going from "LM" to "LM3" starts at the current line, which may still match; going back to "LM"
  // starts at the top, since an earlier line may match now.
  const int start = text.size() >= m_lastTyped.size() && current >= 0 ? static_cast<int>(current) : 0;
  m_lastTyped = text;
  // The list's own search looks after the line it is given, going round.
  const LRESULT found = FindListString(kList, text.c_str(), start - 1);
  // Without a match the loaded symbol and the selected line stay as they were.
  if (found < 0 || static_cast<std::size_t>(found) >= m_shown.size()) return;
  const std::string& name = m_shown[static_cast<std::size_t>(found)];
  SetListCurSel(kList, static_cast<int>(found));
  if (!Load(name)) MsgBoxWarningId(kPartNotFound, name.c_str());
  // The typed text is not completed to the name found, and the focus stays in the field, so that
  // the user can go on typing.
  FocusItem(kName);
}

int CSymbolBrowserPage::OnButton(int id) {
  if (id == kValidSymbols) {
    SearchValidSymbols();
    return 1;
  }
  if (id == kSearch) {
    RunSearch();
    return 1;
  }
  if (id == kLibraries) {
    RunLibraryBrowser();
    return 1;
  }
  return CSymbolPicturePage::OnButton(id);
}

bool CSymbolBrowserPage::SearchValidSymbols() {
  const int visible = m_list.VisibleCount();
  // Each visible symbol has to be loaded to count its pins, hence the question for long lists.
  // Exactly 1000 entries are searched without asking.
  if (visible > kAskAbove) {
    std::string question = DialogText(kAskSearchAll);
    const std::size_t at = question.find("%d");
    // The number is put in by replacement, so a text without "%d" is shown unchanged.
    if (at != std::string::npos) question.replace(at, 2, std::to_string(visible));
    const std::string caption = DialogText(kCaptionSearchAll);
    if (MsgBoxOkCancel(caption.c_str(), question.c_str(), m_hWnd, 1) != MSGBOX_OK) return false;
  }
  if (!m_models || m_names.empty()) return false;
  const CPinNeeds needs = SubcircuitPinNeeds(*m_models, m_names.front());
  CWaitShape wait;
  // The page is disabled while the progress dialog is open, so that the list cannot be changed in
  // the middle of the search.
  if (m_hWnd) EnableWindow(m_hWnd, FALSE);
  const std::string title = WindowTitle(m_hWnd);
  CAbortDlg progress(title.c_str(), m_hWnd);
  const DWORD start = GetTickCount();
  // The count shown at the start is 0; later texts come ready from the search through the progress
  // callback.
  std::vector<char> first(DialogText(kMatchesSoFar).size() + 16);
  std::snprintf(first.data(), first.size(), DialogText(kMatchesSoFar).c_str(), 0);
  progress.Open(ValidSymbolsProgressText(first.data(), start).c_str(), 0, 0);
  bool stopped = false;
  // The first callback decides whether an entry stays: a symbol that cannot be loaded is treated
  // like one that does not fit. The second shows the progress and answers false once the dialog no
  // longer reports that it is running.
  m_list.KeepWithin(
      m_set,
      [&](CSymbolLibrary* library, CLibEntry* entry) {
        CSymbol* symbol = nullptr;
        return library->LoadEntry(entry, &symbol) == 0 && symbol && SymbolFitsSubcircuit(*symbol, needs);
      },
      kProgressEveryAtMost,
      [&](int percent, const char* matches) {
        progress.SetMessage(ValidSymbolsProgressText(matches, start).c_str());
        return progress.SetPercent(percent) == CAbortDlg::kRunning;
      },
      &stopped);
  progress.SetPercent(100);
  progress.Close();
  if (m_hWnd) EnableWindow(m_hWnd, TRUE);
  // Without a window the narrowed list is the whole result; there are no controls to fill.
  if (!m_hWnd) return true;
  RefillList();
  // The first match is loaded as if it had been picked. When none is left, no symbol counts as
  // loaded and ShowValidity disables Next.
  if (!m_shown.empty()) {
    SetListCurSel(kList, 0);
    Load(m_shown.front());
    ShowName(m_shown.front());
  } else {
    m_loaded = nullptr;
    ClearPicture();
  }
  ShowValidity();
  return true;
}

void CSymbolBrowserPage::RunSearch() {
  std::string text = PageItemText(this, kSearchText);
  // The text is cut before it is stored, so the field shows the same 99 characters when the page
  // opens again.
  if (text.size() > static_cast<std::size_t>(kSearchRoom)) text.resize(static_cast<std::size_t>(kSearchRoom));
  m_searchText = text;
  if (text.empty()) return;
  const int mode = static_cast<int>(GetComboCurSel(kModeBox));
  // No selection gives -1, which like any other value outside the modes becomes
  // kDescriptionSearchCreate.
  m_mode = mode >= kDescriptionSearchCreate && mode <= kDescriptionSearchWithin ? mode : kDescriptionSearchCreate;
  // Noted now, because a description search clears m_loaded before the list is refilled.
  const std::string previous = m_loaded ? m_current : std::string();
  if (text == "*") {
    // The whole list again; within the list there is nothing to do.
    if (m_mode == kDescriptionSearchWithin) return;
    m_list.ApplyFilter("*");
  } else {
    m_loaded = nullptr;
    ClearPicture();
    // The controls are off during the search, so no handler can work on the list while it changes.
    EnableControls(false);
    RunDescriptionSearch(m_hWnd, WindowTitle(m_hWnd).c_str(), &m_list, m_set, m_mode, text.c_str(), nullptr);
    EnableControls(true);
  }
  RefillList();
  // The symbol shown before is selected and loaded again if the new list still has it; otherwise a
  // description search leaves none loaded.
  for (std::size_t row = 0; row < m_shown.size() && !previous.empty(); ++row)
    if (strcasecmp(m_shown[row].c_str(), previous.c_str()) == 0) {
      SetListCurSel(kList, static_cast<int>(row));
      Load(m_shown[row]);
      break;
    }
  if (!m_loaded) ClearPicture();
  ShowValidity();
}

void CSymbolBrowserPage::RunLibraryBrowser() {
  LibBrowseRequest request;
  request.set = &m_set;
  // The request works both ways: it takes the loaded symbol's name in and brings the chosen name
  // back.
  request.partName = m_loaded ? m_current : "";
  CLibBrowserDlg browser(&request, nullptr, 0);
  if (browser.DoModalOver(this) != IDOK) return;
  const std::string chosen = request.partName;
  const int index = m_list.Find(chosen.c_str());
  // The chosen symbol may be hidden by the present filter. Only its entry is made visible, and the
  // rest of the filter stays in force.
  if (index >= 0 && !m_list.Entries()[static_cast<std::size_t>(index)].visible) {
    m_list.Entries()[static_cast<std::size_t>(index)].visible = 1;
    RefillList();
  }
  for (std::size_t row = 0; row < m_shown.size(); ++row)
    if (strcasecmp(m_shown[row].c_str(), chosen.c_str()) == 0) {
      SetListCurSel(kList, static_cast<int>(row));
      if (!Load(m_shown[row])) MsgBoxWarningId(kPartNotFound, m_shown[row].c_str());
      ShowName(m_shown[row]);
      break;
    }
  ShowValidity();
}

IWizardPage* CSymbolBrowserPage::CreateNextPage() {
  // Without a loaded symbol or a subcircuit name there is nothing to match, so there is no next
  // page.
  if (!m_loaded || m_names.empty()) return nullptr;
  // Going back and choosing again replaces the earlier copy. The later pages write into this
  // symbol, not into the one the library loaded.
  delete *m_symbol;
  *m_symbol = new CSymbol(m_names.front().c_str());
  (*m_symbol)->AssignFrom(*m_loaded);
  return new CTerminalMatchPage(m_names, m_models, m_symbol);
}

// ---------------------------------------------------------------------------

CTerminalMatchPage::CTerminalMatchPage(const std::vector<std::string>& names, subcktLib* models, CSymbol** symbol)
    : CSymbolPicturePage("DLGWIZ_TEMPLATE_GEN", kMatchHelp, kPicture), m_names(names), m_models(models), m_symbol(symbol) {
  const std::string reference = names.empty() ? std::string() : names.front();
  // The symbol shows already what a finished subcircuit symbol holds.
  if (*m_symbol && !reference.empty()) CModelSymbolJob::SetModelAttributes(*m_symbol, reference.c_str());
  // The terminals come from the library headers and the pins from the shared symbol; m_match holds
  // both and the pairs made between them.
  m_match.SetTerminals(TerminalsOf(models, reference));
  if (*m_symbol) m_match.FillPins(**m_symbol);
}

CTerminalMatchPage::~CTerminalMatchPage() {
  // The picture lets go of m_picture before it is deleted.
  ClearPicture();
  delete m_picture;
  if (m_fixedFont) DeleteObject(m_fixedFont);
}

int CTerminalMatchPage::OnInitDialog() {
  CSymbolPicturePage::OnInitDialog();
  ShowWizardPrompt(kPromptMatch);
  ClearPicture();
  // The library file is read once for the page; later openings use the lines kept.
  if (!m_read && m_models) {
    m_fileLines = FileLines(m_models->path.GetFullPath());
    m_read = true;
  }
  // The library text in a fixed-pitch font of the list's own size.
  if (!m_fixedFont) {
    LOGFONT font{};
    // The list answers null when it uses the system font; the description then stays zeroed and
    // GDI picks the size.
    const HFONT listFont = reinterpret_cast<HFONT>(SendDlgItemMessage(m_hWnd, kLibraryText, WM_GETFONT, 0, 0));
    if (listFont) GetObject(listFont, sizeof font, &font);
    font.lfPitchAndFamily = FIXED_PITCH;
    // The face name is cleared so that the font is chosen by its fixed pitch, not by the name of
    // the list's proportional font.
    font.lfFaceName[0] = '\0';
    m_fixedFont = CreateFontIndirect(&font);
  }
  if (m_fixedFont) SendDlgItemMessage(m_hWnd, kLibraryText, WM_SETFONT, reinterpret_cast<WPARAM>(m_fixedFont), 0);
  const std::string reference = m_names.empty() ? std::string() : m_names.front();
  // Kept for the button that opens the file in the editor.
  m_blockFirst = FindSubcircuitBlock(m_fileLines, reference);
  SendDlgItemMessage(m_hWnd, kLibraryText, LB_RESETCONTENT, 0, 0);
  for (const std::string& line : SubcircuitBlockLines(m_fileLines, reference)) AddListString(kLibraryText, line.c_str());
  // Room for a line of 151 characters and one more.
  if (HWND list = GetDlgItem(m_hWnd, kLibraryText)) {
    HDC dc = GetDC(list);
    // The width is measured in the font the list draws with; another font would make the scrolling
    // range too short or too long.
    HGDIOBJ old = SelectObject(dc, m_fixedFont ? m_fixedFont : GetStockObject(ANSI_FIXED_FONT));
    SIZE line{};
    GetTextExtentPoint32(dc, std::string(151, '*').c_str(), 151, &line);
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(list, dc);
    // A list box does not work out its horizontal extent from its lines; without this, long lines
    // could not be scrolled into view.
    SendMessage(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(line.cx + metrics.tmAveCharWidth), 0);
  }
  // The first opening shows the symbol with its pin names; later ones the
  // sub-wizard's symbol itself.
  if (!m_picture && *m_symbol) {
    // The pin names are changed on a copy made for display, so the symbol the wizard hands on
    // keeps its own settings.
    m_picture = new CSymbol("modSym");
    m_picture->AssignFrom(**m_symbol);
    m_picture->SetName("modSym");
    for (int i = 0; i < m_picture->GetPinCount(); ++i)
      if (CSymbolPin* pin = m_picture->GetPin(i)) {
        CTextItem* name = pin->GetNameText();
        // The name's own position, orientation, alignment and size are handed back unchanged; the
        // call is made for the display item DE_PINNAME.
        name->SetTextProps(DE_PINNAME, name->GetPosition()->x, name->GetPosition()->y, name->GetOrientationLetter(),
                           name->GetHAlign(), name->GetVAlign(), name->GetSize(), nullptr);
      }
    SetSymbol(m_picture);
  } else if (*m_symbol) {
    SetSymbol(*m_symbol);
  }
  // Must come before the lists are filled: FillTerminals cuts by m_terminalColumn, and drawing
  // places the pins by m_tabStop.
  MeasureColumns();
  SendDlgItemMessage(m_hWnd, kPins, LB_RESETCONTENT, 0, 0);
  for (const std::string& name : m_match.GetPins()) AddListString(kPins, name.c_str());
  // The first terminal is selected, so a click on a pin can make the first pair straight away.
  FillTerminals(0);
  return 1;
}

void CTerminalMatchPage::MeasureColumns() {
  // The pin column starts where its header does.
  RECT terminal{}, pin{};
  GetWindowRect(GetDlgItem(m_hWnd, 1201), &terminal);
  GetWindowRect(GetDlgItem(m_hWnd, 1202), &pin);
  // DrawListItem adds a margin of 2 again: headers at 20 and 170 give 148, and the pin text starts
  // at 2 + 148 = 150 from the line's left edge.
  m_tabStop = pin.left - terminal.left - 2;
  TEXTMETRIC metrics{};
  HDC dc = GetDC(m_hWnd);
  const HFONT dialogFont = reinterpret_cast<HFONT>(SendMessage(m_hWnd, WM_GETFONT, 0, 0));
  HGDIOBJ old = dialogFont ? SelectObject(dc, dialogFont) : nullptr;
  GetTextMetrics(dc, &metrics);
  if (old) SelectObject(dc, old);
  ReleaseDC(m_hWnd, dc);
  // The column is counted in average characters: a header 150 pixels wide with an average of 6
  // gives 25. A result of 0 turns the cutting off in FillTerminals.
  m_terminalColumn = metrics.tmAveCharWidth > 0 ? (terminal.right - terminal.left) / metrics.tmAveCharWidth : 0;
}

void CTerminalMatchPage::FillTerminals(int select) {
  SendDlgItemMessage(m_hWnd, kTerminals, LB_RESETCONTENT, 0, 0);
  for (const std::string& line : m_match.GetLines()) {
    // Only the list cuts a long terminal to its column; the match keeps the
    // whole text, whose default node goes into the symbol.
    const std::size_t tab = line.find('\t');
    // A line without a tab has no pin part, and substr then takes all of it.
    std::string terminal = line.substr(0, tab);
    if (m_terminalColumn > 0 && terminal.size() > static_cast<std::size_t>(m_terminalColumn))
      terminal.resize(static_cast<std::size_t>(m_terminalColumn));
    AddListString(kTerminals, (terminal + (tab == std::string::npos ? "" : line.substr(tab))).c_str());
  }
  // An index past the last line selects nothing, which is how the list looks after the last
  // terminal was matched.
  if (select >= 0 && select < static_cast<int>(m_match.GetLines().size())) SetListCurSel(kTerminals, select);
}

int CTerminalMatchPage::OnDrawItem(int id, DRAWITEMSTRUCT* item) {
  // The two match lists are drawn here; any other item, such as the picture, goes to the base
  // page.
  if ((id != kTerminals && id != kPins) || !item) return CSymbolPicturePage::OnDrawItem(id, item);
  DrawListItem(*item);
  return 1;
}

void CTerminalMatchPage::DrawListItem(const DRAWITEMSTRUCT& item) {
  HDC dc = static_cast<HDC>(item.hDC);
  const RECT& box = item.rcItem;
  if (item.itemAction & ODA_DRAWENTIRE) {
    FillRect(dc, &box, GetSysColorBrush(COLOR_WINDOW));
    // An empty list asks for item -1 to show its focus; there is no text to fetch then.
    if (item.itemID != static_cast<UINT>(-1)) {
      const LRESULT length = SendMessage(item.hwndItem, LB_GETTEXTLEN, item.itemID, 0);
      // An error gives a negative length, which is treated as 0; the extra character holds the
      // terminating zero.
      std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 0) + 1);
      SendMessage(item.hwndItem, LB_GETTEXT, item.itemID, reinterpret_cast<LPARAM>(text.data()));
      const std::string line = text.data();
      const std::size_t tab = line.find('\t');
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      const std::string first = line.substr(0, tab);
      TextOut(dc, box.left + 2, box.top, first.c_str(), static_cast<int>(first.size()));
      if (tab != std::string::npos) {
        const std::string second = line.substr(tab + 1);
        TextOut(dc, box.left + 2 + m_tabStop, box.top, second.c_str(), static_cast<int>(second.size()));
      }
    }
    // The line was just painted unselected, so one inversion shows the selection.
    if (item.itemState & ODS_SELECTED) InvertRect(dc, &box);
    if (item.itemState & ODS_FOCUS) DrawFocusRect(dc, &box);
    return;
  }
  // When only the state changes the text is not drawn again: inverting a second time restores the
  // line, and a second focus rectangle erases the first.
  if (item.itemAction & ODA_SELECT) InvertRect(dc, &box);
  if (item.itemAction & ODA_FOCUS) DrawFocusRect(dc, &box);
}

int CTerminalMatchPage::OnControl(int id, int code, LPARAM lParam) {
  if (id == kPins) {
    if (code == LBN_SELCHANGE) {
      const int terminal = static_cast<int>(GetListCurSel(kTerminals));
      const int pin = static_cast<int>(GetListCurSel(kPins));
      // Either index is -1 when nothing is selected. The lists change only when Match accepts the
      // pair.
      if (m_match.Match(terminal, pin)) {
        // The next terminal is selected; after the last none is.
        FillTerminals(terminal + 1);
        // The pin list is left without a selection, ready for the next terminal's choice.
        SetListCurSel(kPins, -1);
      }
    }
    return 0;
  }
  return CSymbolPicturePage::OnControl(id, code, lParam);
}

int CTerminalMatchPage::OnButton(int id) {
  if (id == kDefaultPins) {
    if (*m_symbol) m_match.SetDefaultPinNames(**m_symbol);
    // The lines now hold other pins, so the list is filled again and starts from the first
    // terminal.
    FillTerminals(0);
    return 1;
  }
  if (id == kViewFile) {
    if (m_models) {
      // The line option is an argument of its own; the file goes after it,
      // quoted by the launcher.
      const std::string command = TextEditorCommand() + " /g" + std::to_string(BlockLine());
      RunCommandOnFile(command.c_str(), m_models->path.GetFullPath());
    }
    return 1;
  }
  return CSymbolPicturePage::OnButton(id);
}

int CTerminalMatchPage::CheckNext() {
  if (!*m_symbol) return 1;
  // The pairing goes into the symbol only here, on leaving the page; 0 reports success. With
  // terminals left unmatched the user is warned and the answer is 1.
  if (m_match.WriteTemplate(*m_symbol)) return 0;
  MsgBoxWarning(DialogText(kUnmatchedTerminals).c_str(), m_hWnd);
  return 1;
}

// The description page goes on with the same symbol slot, which now holds the template.
IWizardPage* CTerminalMatchPage::CreateNextPage() { return new CSymbolDescriptionPage(m_symbol, 1); }
