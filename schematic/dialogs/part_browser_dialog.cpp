// The part browser dialog: its list kept current with the libraries in use,
// the name field's filter and jump, placing, the description search and
// the library browser it opens.
#include "schematic/dialogs/part_browser_dialog.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/abortdlg.h"
#include "common/msgbox.h"
#include "common/textops.h"
#include "common/vlist.h"
#include "platform/controls/controls.h"
#include "platform/window/window.h"
#include "schematic/dialogs/library_browser_dialogs.h"
#include "schematic/dialogs/part_browser_search.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/render/cursor_set.h"
#include "schematic/render/window_device.h"
#include "schematic/view/symbol_picture.h"

namespace {

constexpr UINT kHelpPartBrowser = 53253;
constexpr UINT kMsgOutOfMemory = 51;
constexpr UINT kMsgPartNotFound = 3220;
constexpr UINT kMsgNoSuchString = 13030;
constexpr UINT kMsgNotInList = 13074;      // "Part Name '%s' exists, but is not in the current list. ..."
constexpr UINT kModeTexts = 23933;         // 23933 to 23935: the three search modes
constexpr UINT kMsgFound = 23936;          // "Found %d items"
constexpr UINT kMsgBuilding = 23937;       // "Building new part list"
constexpr UINT kMsgFullList = 23938;       // "Full List"
constexpr UINT kMsgPartialList = 23939;    // "Partial List - %s"
constexpr UINT kMsgEditAkoBase = 23948;    // "%s is an AKO part.\nDo you want to edit the part it references (%s)?"
// The name texts keep at most this many characters.
constexpr int kNameRoom = 100;
constexpr int kModeCreate = kDescriptionSearchCreate;
constexpr int kModeWithin = kDescriptionSearchWithin;
constexpr char kProgressTitle[] = "Part Browser";

// The loaded text itself is the printf format, so it must hold exactly one %s. A result longer
// than 1199 characters is cut.
std::string FormatText(UINT id, const char* text) {
  char buffer[1200] = "";
  std::snprintf(buffer, sizeof buffer, DialogText(id).c_str(), text);
  return buffer;
}

std::string FormatNumber(UINT id, int number) {
  char buffer[1200] = "";
  std::snprintf(buffer, sizeof buffer, DialogText(id).c_str(), number);
  return buffer;
}

// The factory that Install registers. It returns a dialog without a window. A takeOver that is
// null or of another class fails the cast, and the new dialog then keeps its own defaults.
IPartBrowserDialog* MakeBrowser(bool advanced, const char* defaultButton, IPartBrowserDialog* takeOver) {
  auto* dialog = new CPartBrowserDlg(advanced, defaultButton);
  if (auto* other = dynamic_cast<CPartBrowserDlg*>(takeOver)) dialog->TakeOver(*other);
  return dialog;
}

}  // namespace

void CPartBrowserDlg::Install(bool on) { CPartBrowser::SetDialogFactory(on ? MakeBrowser : nullptr); }

// Only "Place", in any letter case, makes kPlace the configured default. Every other text, and
// null, gives kPlaceClose.
CPartBrowserDlg::CPartBrowserDlg(bool advanced, const char* defaultButton, int modeless)
    : CSchDialog(modeless),
      m_advanced(advanced),
      m_configuredDefault(defaultButton && strcasecmp(defaultButton, "Place") == 0 ? kPlace : kPlaceClose) {
  SetTemplate(advanced ? "DLGPBROWADV" : "DLGPBROWBAS");
  m_helpId = static_cast<int32_t>(kHelpPartBrowser);
}

CPartBrowserDlg::~CPartBrowserDlg() {
  if (m_hWnd && IsWindow(m_hWnd)) {
    // The window goes with the object; the holder must not hear of it.
    m_switching = false;
    DestroyWindow(m_hWnd);
  }
  // OnDestroy sets m_preview to null after freeing it, so nothing is freed twice when the window
  // went first.
  delete m_preview;
}

// Carries the state from one form of the browser to the other. The symbol pointer and m_shown are
// left out: OnInitDialog loads the part again from m_name and refills the rows from the copied
// list.
void CPartBrowserDlg::TakeOver(const CPartBrowserDlg& other) {
  m_list = other.m_list;
  m_set.libraries.RemoveAll();
  for (int i = 0; i < other.m_set.GetCount(); ++i) m_set.libraries.AddTail(other.m_set.GetAt(i));
  m_haveSet = other.m_haveSet;
  m_name = other.m_name;
  m_libraryName = other.m_libraryName;
  m_pattern = other.m_pattern;
  m_mode = other.m_mode;
  m_searchText = other.m_searchText;
  m_left = other.m_left;
  m_top = other.m_top;
  m_configuredDefault = other.m_configuredDefault;
  m_currentDefault = other.m_currentDefault;
}

bool CPartBrowserDlg::OpenModeless() {
  Run(nullptr);
  // The templates leave the window hidden; opened, the browser shows.
  if (m_hWnd) ShowWindow(m_hWnd, SW_SHOW);
  return m_hWnd != nullptr;
}

// ---- the list ----

bool CPartBrowserDlg::IsStale() {
  // Without a set there is nothing to compare, so the first caller always builds one.
  if (!m_haveSet) return true;
  CPartBrowser* holder = GetPartBrowser();
  if (!holder) return false;
  // The holder's mark is cleared by the test.
  if (holder->refresh) {
    // A caller that gets true has to rebuild, because the next test no longer sees this mark.
    holder->refresh = 0;
    return true;
  }
  return holder->IsLibraryListCurrent(m_set) == 0;
}

// Replaces the library set and the part list but not m_shown, whose texts come from the old
// entries. With a window open, Filter must follow before the rows are used again.
void CPartBrowserDlg::Rebuild() {
  CWaitShape wait;
  if (m_hWnd) SetItemText(kStatus, DialogText(kMsgBuilding).c_str());
  m_set.libraries.RemoveAll();
  if (CPartBrowser* holder = GetPartBrowser())
    holder->BuildLibrarySet(&m_set);
  else
    CollectLibrariesInUse(nullptr, &m_set);
  // Set even if the build below fails. The memory warning then appears once, not on each
  // activation, until the holder reports a change.
  m_haveSet = true;
  if (m_list.Build(m_set) != 0) MsgBoxWarningId(kMsgOutOfMemory, nullptr);
  if (m_hWnd) SetItemText(kStatus, "");
}

void CPartBrowserDlg::Filter(const char* pattern) {
  CWaitShape wait;
  m_list.ApplyFilter(pattern);
  RefillList();
}

// Copies the visible entries, in list order, to m_shown and the control. Row n of the control is
// m_shown[n], which ShownRow and CurrentItemName rely on. With entry 1 of 0 to 3 hidden, rows 0, 1
// and 2 carry the entry indices 0, 2 and 3.
void CPartBrowserDlg::RefillList() {
  m_shown.clear();
  const std::vector<CPartListEntry>& entries = m_list.Entries();
  m_shown.reserve(entries.size());
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].visible) m_shown.push_back(DlgListEntry{entries[i].name, static_cast<std::int32_t>(i), 1});
  if (m_hWnd) CVListItem(m_hWnd, kList).LoadStrings(m_shown.data(), static_cast<int>(m_shown.size()), 0);
}

// A binary search that ignores case, so the part list has to stay sorted in that same order. Gives
// -1 for a null or empty name and for a part the filter hides.
int CPartBrowserDlg::ShownRow(const char* name) const {
  if (!name || !*name) return -1;
  auto it = std::lower_bound(m_shown.begin(), m_shown.end(), name,
                             [](const DlgListEntry& e, const char* n) { return strcasecmp(e.text, n) < 0; });
  if (it == m_shown.end() || strcasecmp(it->text, name) != 0) return -1;
  return static_cast<int>(it - m_shown.begin());
}

// Returns a copy of the text, which stays valid when the rows are refilled. It is empty without a
// window or a selected row.
std::string CPartBrowserDlg::CurrentItemName() {
  if (!m_hWnd) return "";
  const int row = CVListItem(m_hWnd, kList).GetCurSel();
  return row >= 0 && row < static_cast<int>(m_shown.size()) ? m_shown[static_cast<size_t>(row)].text : "";
}

std::string CPartBrowserDlg::NameFieldText() {
  char text[kNameRoom] = "";
  GetItemText(kNameField, text, sizeof text);
  return text;
}

// ---- the part shown ----

bool CPartBrowserDlg::LoadPart(const char* text) {
  // The name may be the current one, which the drop clears.
  const std::string name = text ? text : "";
  // Dropping first means that each failure below leaves no part loaded rather than the previous
  // one.
  DropPart();
  CLibEntry* entry = nullptr;
  // Searches the libraries, not the list, so a part hidden by the filter can be loaded too.
  CSymbolLibrary* library = CPartBrowserList::FindLibrary(m_set, name.c_str(), &entry);
  CSymbol* symbol = nullptr;
  if (!library || library->LoadEntry(entry, &symbol) != 0 || !symbol) return false;
  m_symbol = symbol;
  // At most 99 characters, the same length NameFieldText can return. OnNameEdited can therefore
  // compare the field with m_name even for a long name.
  m_name = name.substr(0, kNameRoom - 1);
  m_libraryName = static_cast<const char*>(library->GetPath());
  return true;
}

// Only lets go of the pointer; the symbol is not freed here.
void CPartBrowserDlg::DropPart() {
  m_symbol = nullptr;
  m_name.clear();
  m_libraryName.clear();
}

void CPartBrowserDlg::ShowStatus() {
  if (!m_hWnd) return;
  const std::string text = m_list.AllVisible() ? DialogText(kMsgFullList) : FormatText(kMsgPartialList, m_pattern.c_str());
  SetItemText(kStatus, text.c_str());
}

void CPartBrowserDlg::ShowFields() {
  if (!m_hWnd) return;
  SetItemText(kDescriptionField, m_symbol ? m_symbol->GetDescription() : "");
  if (m_advanced) {
    SetItemText(kLibraryField, m_symbol ? m_libraryName.c_str() : "");
    // The repaint reaches OnDrawItem, which draws the m_symbol of that moment, so the part must be
    // loaded or dropped before this call.
    InvalidateRect(GetDlgItem(m_hWnd, kPreview), nullptr, TRUE);
  }
  // RunSearch calls this while the controls are still disabled, so Edit Symbol must not come on
  // early. EnableControls turns it on at the end of the search.
  if (m_symbol && !m_searching)
    EnableItem(kEditSymbol);
  else
    DisableItem(kEditSymbol);
  ShowStatus();
}

// With no part loaded, or with its name filtered out, the row passed is -1.
void CPartBrowserDlg::SelectCurrentInList() {
  if (!m_hWnd) return;
  const int row = m_symbol ? ShownRow(m_name.c_str()) : -1;
  CVListItem(m_hWnd, kList).SetCurSel(kVListThis, row);
}

// The library argument is not used: the name alone decides. An unknown or hidden name leaves the
// loaded part as it was.
void CPartBrowserDlg::SelectSymbol(CSymbolLibrary*, const char* name) {
  if (IsStale()) {
    Rebuild();
    if (m_hWnd) Filter(m_pattern.c_str());
  }
  if (!name) return;
  const int index = m_list.Find(name);
  if (index < 0 || !m_list.Entries()[static_cast<size_t>(index)].visible) return;
  if (!LoadPart(m_list.Entries()[static_cast<size_t>(index)].name)) return;
  // Without a window the part is only remembered; OnInitDialog loads it again by name and shows
  // it.
  if (!m_hWnd) return;
  // Setting an edit control's text sends EN_CHANGE before the call returns. The flag makes
  // OnCommand ignore it; otherwise the browser's own text would be handled as typing.
  m_ownEdit = true;
  SetItemText(kNameField, m_name.c_str());
  m_ownEdit = false;
  SelectCurrentInList();
  ShowFields();
}

// ---- controls ----

void CPartBrowserDlg::SetDefaultButton(int id) {
  // Kept here as well as in the window, because OnCommand reads it to decide what Enter does.
  m_currentDefault = id;
  if (m_hWnd) SendMessage(m_hWnd, DM_SETDEFID, static_cast<WPARAM>(id), 0);
}

// Both forms share this table. Controls that the template in use lacks have no window and are
// skipped.
void CPartBrowserDlg::EnableControls(bool on) {
  static constexpr int kControls[] = {kNameField, kDescriptionField, kList,     kPlace,  kPlaceClose, kLibraries,
                                      kSwitchForm, kDlgHelpButtonId, IDCANCEL, kSearchField, kModeBox,  kSearch,
                                      kLibraryField, kPreview,       kEditSymbol};
  for (int id : kControls)
    if (HWND control = GetDlgItem(m_hWnd, id)) EnableWindow(control, on ? TRUE : FALSE);
  if (!on) return;
  // Edit Symbol needs a part loaded.
  if (!m_symbol) DisableItem(kEditSymbol);
  CPartBrowser* holder = GetPartBrowser();
  if (!holder || !holder->CanPlace()) {
    DisableItem(kPlace);
    DisableItem(kPlaceClose);
    // While nothing can be placed, kLibraries is the default button. It also serves as the mark by
    // which a later call knows to bring the configured button back.
    SetDefaultButton(kLibraries);
  } else if (m_currentDefault == kLibraries) {
    SetDefaultButton(m_configuredDefault);
  }
}

int CPartBrowserDlg::OnInitDialog() {
  if (IsStale()) Rebuild();
  Filter(m_pattern.c_str());
  if (!m_modesLoaded) {
    for (int i = 0; i < 3; ++i) {
      bool found = false;
      // The ids run on from 23933, so mode 2 reads 23935. The texts enter the combo box in the
      // same order, which makes its row number the mode that RunSearch reads back.
      m_modes[i] = DialogText(kModeTexts + static_cast<UINT>(i), &found);
      if (!found) MsgBoxWarningId(kMsgNoSuchString, nullptr);
    }
    m_modesLoaded = true;
  }
  if (m_advanced) {
    for (const std::string& mode : m_modes) AddComboString(kModeBox, mode.c_str());
    SetComboCurSel(kModeBox, m_mode);
    SetItemText(kSearchField, m_searchText.c_str());
  }
  if (m_left > kDlgNeverPlaced) {
    // Works on copies, so the remembered position does not change here.
    int left = m_left, top = m_top;
    KeepOnScreen(&left, &top);
  }
  if (!m_name.empty() && !LoadPart(m_name.c_str())) DropPart();
  m_ownEdit = true;
  SetItemText(kNameField, m_name.empty() ? m_pattern.c_str() : m_name.c_str());
  m_ownEdit = false;
  SelectCurrentInList();
  ShowFields();
  // Set before EnableControls, which may replace it with kLibraries. The call after that sends
  // whichever button resulted to the window.
  m_currentDefault = m_configuredDefault;
  EnableControls(true);
  SetDefaultButton(m_currentDefault);
  FocusItem(kNameField);
  SendDlgItemMessage(m_hWnd, kNameField, EM_SETSEL, 0, -1);
  return 0;
}

int CPartBrowserDlg::OnActivate() {
  // A search works on m_list and a nested dialog on m_set. Rebuilding either during that time
  // would change it under the running code.
  if (m_searching || m_suppressed) return 0;
  if (IsStale()) {
      Rebuild();
    Filter(m_pattern.c_str());
  }
  if (m_symbol) {
    const std::string name = m_name;
    // The part is loaded again by name, since the libraries may have changed while the window was
    // inactive. If it is no longer listed, the field goes back to the pattern.
    if (ShownRow(name.c_str()) >= 0 && LoadPart(name.c_str())) {
      // still listed
    } else {
      DropPart();
      m_ownEdit = true;
      SetItemText(kNameField, m_pattern.c_str());
      m_ownEdit = false;
    }
  }
  SelectCurrentInList();
  ShowFields();
  m_lastTyped.clear();
  // While a progress window is open the controls stay as they are.
  if (!CAbortDlg::GetWindow()) EnableControls(true);
  return 0;
}

void CPartBrowserDlg::OnNameEdited() {
  const std::string text = NameFieldText();
  // A new wildcard pattern filters the list and loads the first match, while the field keeps the
  // pattern. Text without wildcards goes on to the jump below and leaves the filter alone.
  if (text != m_pattern && HasWildcards(text.c_str())) {
    DropPart();
    m_pattern = text;
    Filter(m_pattern.c_str());
    if (!m_shown.empty()) {
      CVListItem(m_hWnd, kList).SetCurSel(kVListFirst, 0);
      LoadPart(m_shown.front().text);
    }
    ShowFields();
    return;
  }
  if (HasWildcards(text.c_str()) || text == m_name) return;
  CVListItem list(m_hWnd, kList);
  const int current = list.GetCurSel();
  // Longer text can only narrow the match, so the search goes on from the current row; shorter
  // text may match further up and starts at row 0. After "74", typing "740" starts at the current
  // row, and going back to "74" starts at the top.
  const int start = text.size() >= m_lastTyped.size() && current >= 0 ? current : 0;
  m_lastTyped = text;
  // Without a match, the selection and the loaded part stay as they were.
  if (list.FindForSelect(text.c_str(), start) < 0) return;
  list.SetCurSel(kVListThis, list.m_index);
  const std::string found = CurrentItemName();
  if (found.empty()) return;
  if (!LoadPart(found.c_str())) MsgBoxWarningId(kMsgPartNotFound, nullptr);
  ShowFields();
  // The field keeps what was typed, not the name found, so typing can continue.
  FocusItem(kNameField);
}

void CPartBrowserDlg::OnListNotify(WORD code) {
  if (code != LBN_SELCHANGE && code != LBN_DBLCLK) return;
  if (code == LBN_SELCHANGE)
    if (CPartBrowser* holder = GetPartBrowser()) holder->StopTool();
  const std::string name = CurrentItemName();
  const bool loaded = !name.empty() && LoadPart(name.c_str());
  if (loaded) {
    m_ownEdit = true;
    SetItemText(kNameField, m_name.c_str());
    m_ownEdit = false;
  }
  ShowFields();
  if (code == LBN_DBLCLK && loaded) {
    CPartBrowser* holder = GetPartBrowser();
    if (!holder || !holder->CanPlace()) return;
    holder->PlacePart(m_name.c_str());
    m_lastTyped.clear();
    // Follows the configured button, not the current default, which may be kSearch at this moment.
    if (m_configuredDefault == kPlaceClose) Close();
  }
}

int CPartBrowserDlg::OnCommand(int id, WPARAM wParam) {
  const WORD code = HIWORD(wParam);
  // While a nested dialog runs, only pressed buttons hear that it does.
  if (m_suppressed) return code == BN_CLICKED ? -1 : 0;
  switch (id) {
    case kNameField:
      if (code == EN_CHANGE && !m_ownEdit) OnNameEdited();
      return 0;
    case kSearchField:
      // While the search field has the focus, Enter starts the search instead of placing a part.
      if (code == EN_SETFOCUS) SetDefaultButton(kSearch);
      if (code == EN_KILLFOCUS) SetDefaultButton(m_currentDefault == kLibraries ? kLibraries : m_configuredDefault);
      return 0;
    case kList:
      OnListNotify(code);
      return 0;
    case IDCANCEL:
      Close();
      return 0;
    case IDOK:
      // Enter: the default button's action.
      return OnButton(m_currentDefault == kSearch ? kSearch : m_currentDefault);
    default:
      return -1;
  }
}

int CPartBrowserDlg::OnButton(int id) {
  switch (id) {
    case kBusyCommand:
      WarnNestedDialogOpen(this);
      return 0;
    case kPlace:
    case kPlaceClose:
      Place(id == kPlaceClose);
      return 0;
    case kLibraries:
      RunLibraryBrowser();
      return 0;
    case kSwitchForm:
      if (CPartBrowser* holder = GetPartBrowser()) holder->ToggleAdvanced();
      // Close only posts a message, so the flag has to last until OnDestroy, which then asks the
      // holder to show the other form.
      m_switching = true;
      Close();
      return 0;
    case kSearch:
      if (m_advanced) RunSearch();
      return 0;
    case kEditSymbol:
      EditSymbol();
      return 0;
    default:
      return 0;
  }
}

// ---- placing ----

void CPartBrowserDlg::PlaceLoaded(bool close) {
  // Expects a part already loaded: m_name is written to the field and handed to the holder as it
  // stands.
  CPartBrowser* holder = GetPartBrowser();
  m_ownEdit = true;
  SetItemText(kNameField, m_name.c_str());
  m_ownEdit = false;
  if (holder) holder->PlacePart(m_name.c_str());
  m_lastTyped.clear();
  SelectCurrentInList();
  ShowFields();
  if (close) Close();
}

void CPartBrowserDlg::Place(bool close) {
  CPartBrowser* holder = GetPartBrowser();
  if (!holder || !holder->CanPlace()) return;
  std::string typed = NameFieldText();
  const std::string current = CurrentItemName();
  if (HasWildcards(typed.c_str())) {
    // Enter in the name field over a pattern takes the list's line; the
    // buttons place that line.
    if (GetFocus() == GetDlgItem(m_hWnd, kNameField)) {
      OnListNotify(LBN_SELCHANGE);
      return;
    }
    // With no row selected this leaves typed empty, which ends in the not-found warning below.
    typed = current;
  }
  // The typed text need only begin the selected row's name: "74ls" places a selected "74LS00". An
  // empty field compares zero characters and so takes the selected row.
  if (!current.empty() && strncasecmp(current.c_str(), typed.c_str(), typed.size()) == 0) {
    if (LoadPart(current.c_str())) PlaceLoaded(close);
    return;
  }
  // The selected row does not match, so the name is looked up in all libraries of the set. If it
  // exists there, the user is asked before it is placed.
  if (typed.empty() || !CPartBrowserList::FindLibrary(m_set, typed.c_str(), nullptr)) {
    MsgBoxWarningId(kMsgPartNotFound, nullptr);
    return;
  }
  if (MsgBoxYesNoText(FormatText(kMsgNotInList, typed.c_str()).c_str(), 0, m_hWnd, 0) != MSGBOX_YES) return;
  if (LoadPart(typed.c_str())) PlaceLoaded(close);
}

// The loaded part's symbol (or, asked, the part its kind-of reference
// names) opened in the symbol editor; the browser closes.
void CPartBrowserDlg::EditSymbol() {
  CPartBrowser* holder = GetPartBrowser();
  if (!holder || !m_symbol) return;
  std::string name = m_name;
  const std::string base = m_symbol->GetAkoName();
  if (!base.empty()) {
    char question[1200] = "";
    std::snprintf(question, sizeof question, DialogText(kMsgEditAkoBase).c_str(), m_name.c_str(), base.c_str());
    if (MsgBoxYesNoText(question, 0, m_hWnd, 0) == MSGBOX_YES) name = base;
  }
  // A copy, like name, so both hold even if the loaded part changes during the call. The library
  // is the loaded part's, also when its base is edited.
  const std::string library = m_libraryName;
  holder->EditSymbol(library.c_str(), name.c_str());
  Close();
}

// ---- the description search ----

void CPartBrowserDlg::RunSearch() {
  char text[kNameRoom] = "";
  GetItemText(kSearchField, text, sizeof text);
  m_searchText = text;
  if (!*text) return;
  // Saved before DropPart clears m_name, so that the part can be selected again after the search.
  const std::string previousName = m_name;
  DropPart();
  m_ownEdit = true;
  SetItemText(kNameField, "");
  m_ownEdit = false;
  m_pattern.clear();
  const int mode = static_cast<int>(GetComboCurSel(kModeBox));
  // A combo box without a selection answers -1, which falls back to the create mode.
  m_mode = mode >= 0 && mode <= kModeWithin ? mode : kModeCreate;
  // A lone "*" needs no description search. The create mode shows the list through the name
  // filter; the other leaves it as it is.
  if (std::strcmp(text, "*") == 0) {
    if (m_mode == kModeWithin) return;
    m_pattern = "*";
    Filter(m_pattern.c_str());
    ShowFields();
    return;
  }
  EnableControls(false);
  // Keeps OnActivate from rebuilding the list while the search holds a pointer to it.
  m_searching = true;
  const int matches = RunDescriptionSearch(m_hWnd, kProgressTitle, &m_list, m_set, m_mode, text,
                                           [this](const char* message) {
                                             if (m_hWnd) SetItemText(kStatus, message);
                                           });
  RefillList();
  SetItemText(kStatus, FormatNumber(kMsgFound, matches).c_str());
  // When the search leaves entries hidden, no name pattern describes the list, so the pattern
  // stays empty.
  m_pattern = m_list.AllVisible() ? "*" : "";
  if (ShownRow(previousName.c_str()) >= 0 && LoadPart(previousName.c_str())) {
    SelectCurrentInList();
    ShowFields();
  }
  m_searching = false;
  EnableControls(true);
}

// ---- the library browser ----

void CPartBrowserDlg::RunLibraryBrowser() {
  if (IsStale()) {
    Rebuild();
    Filter(m_pattern.c_str());
  }
  LibBrowseRequest request;
  request.set = &m_set;
  request.partName = m_symbol ? m_name : "";
  CLibBrowserDlg browser(&request, nullptr, 0);
  // Set only around the nested dialog: OnActivate then does nothing, and OnCommand stops handling
  // this window's controls.
  m_suppressed = 1;
  const int answer = browser.DoModalOver(this);
  m_suppressed = 0;
  if (answer != IDOK) return;
  const std::string chosen = request.partName;
  const int index = m_list.Find(chosen.c_str());
  if (index >= 0 && !m_list.Entries()[static_cast<size_t>(index)].visible) {
    // The chosen part may be hidden by the filter; it is made visible so that ShownRow can find
    // it.
    m_list.Entries()[static_cast<size_t>(index)].visible = 1;
    RefillList();
  }
  // Checked again because the libraries may have changed while the nested dialog was open. Filter
  // then sets the visible marks anew, so the chosen part can be hidden again and is loaded only if
  // it still has a row.
  if (IsStale()) {
    Rebuild();
    Filter(m_pattern.c_str());
  }
  const int row = ShownRow(chosen.c_str());
  if (row >= 0 && LoadPart(m_shown[static_cast<size_t>(row)].text)) {
    SelectCurrentInList();
    ShowFields();
  }
  if (m_symbol) {
    CPartBrowser* holder = GetPartBrowser();
    if (holder && holder->CanPlace()) PlaceLoaded(false);
  }
}

// ---- closing ----

void CPartBrowserDlg::RememberPosition() {
  // Without a window the last known position is kept.
  if (m_hWnd) GetPosition(&m_left, &m_top);
}

void CPartBrowserDlg::Close() {
  if (!m_hWnd) return;
  RememberPosition();
  // The window goes once the command that closes it has returned.
  PostMessage(m_hWnd, WM_CLOSE, 0, 0);
}

int CPartBrowserDlg::OnDrawItem(int id, DRAWITEMSTRUCT* item) {
  // Only full redraws are handled; changes of focus or selection alone draw nothing.
  if (id != kPreview || !item || !(item->itemAction & ODA_DRAWENTIRE)) return 0;
  FillRect(item->hDC, &item->rcItem, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  // Created at the first drawing and kept until the window goes, because it is tied to this
  // control. The DC differs from one drawing to the next and is set each time.
  if (!m_preview) m_preview = new CPreviewDevice(item->hwndItem);
  m_preview->SetDC(item->hDC);
  if (m_symbol && m_preview->BeginDocument(0, nullptr, nullptr)) {
    // Zoom 100; the picture's window then fills the preview.
    m_preview->SetBaseExtent(GetDeviceCaps(item->hDC, HORZRES) / 10, GetDeviceCaps(item->hDC, VERTRES) / 10);
    DrawSymbolPicture(m_preview, m_symbol);
    m_preview->EndDocument(0, 0);
  }
  return 1;
}

// The position must be read before m_hWnd is cleared, since RememberPosition does nothing without
// a window. It is what TakeOver or the next opening uses.
void CPartBrowserDlg::OnDestroy() {
  delete m_preview;
  m_preview = nullptr;
  RememberPosition();
  m_hWnd = nullptr;
  CPartBrowser* holder = GetPartBrowser();
  if (!holder) return;
  holder->SetShown(false);
  if (m_switching) {
    // Cleared before Show, which may bring in the next dialog; no member is used after that call.
    m_switching = false;
    holder->Show(nullptr, nullptr);
  }
}
