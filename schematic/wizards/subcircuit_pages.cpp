// The subcircuit page of the symbol wizard and its sub-wizards.
#include "schematic/wizards/subcircuit_pages.h"

#include <vector>

#include "common/fsquery.h"
#include "common/ipcclient.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "common/tempfile.h"
#include "platform/controls/controls.h"
#include "platform/window/window.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/library/subcircuit_headers.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_generator.h"
#include "schematic/library/symbol_library.h"
#include "schematic/render/cursor_set.h"
#include "schematic/wizards/model_library_pages.h"

namespace {

// Runs the wizard page that lists subcircuits with and without symbols, and the sub-wizard that
// draws a rectangle symbol for the selected ones. The list boxes themselves hold the selection:
// each click reads both into plain states, lets the list rules change them, and writes the
// differences back. A button starts a sub-wizard on the selected names, and unless it is cancelled
// the lists are built again from the two symbol libraries. The rectangle sub-wizard keeps its
// symbol in m_template, and the description page edits that symbol through a pointer to the same
// place.
constexpr int kSubcircuitsHelp = 53779;
constexpr int kDescriptionHelp = 53786;
constexpr UINT kPromptSubcircuits = 27711;
constexpr UINT kBuildingLists = 27712;
constexpr UINT kAskGoBack = 27713;
constexpr UINT kCaptionGoBack = 27714;
constexpr UINT kPromptDescription = 27715;
constexpr int kNodesLabel = 604;
constexpr int kPicture = 103;
constexpr int kFileRequestMode = 2;

// The entry names of a library file (an alias names no symbol of its own),
// the file held from the application manager while it is read. False when
// the file exists but cannot be read (or is held).
bool ReadEntryNames(const std::string& path, std::vector<std::string>* names) {
  // A path that is empty or names no file is a success with no names, so a library not made yet
  // does not stop the lists from being built.
  if (path.empty() || PathIsFile(path.c_str()) != 1) return true;
  BOOL granted = FALSE;
  DWORD holder = 0;
  IpcRequestFile(path.c_str(), kFileRequestMode, &granted, &holder);
  if (!granted) return false;
  bool read = false;
  {
    // The inner block destroys the library and the wait cursor before the file is released below.
    CWaitShape wait;
    CSymbolLibrary library;
    if (library.Read(CPathName(path.c_str())) == 0) {
      read = true;
      CLibIndexPos pos;
      if (CLibIndex* index = library.GetIndex())
        for (CLibEntry* e = index->GetFirst(&pos); e; e = index->GetNext(&pos))
          if (e->name) names->emplace_back(e->name);
    }
  }
  IpcReleaseFile(path.c_str(), kFileRequestMode);
  return read;
}

}  // namespace

// The page keeps the bare models pointer and does not delete it, so the model library must outlive
// the page.
CSubcircuitSymbolsPage::CSubcircuitSymbolsPage(subcktLib* models, const std::string& temporaryPath,
                                               const std::string& symbolPath)
    : CWizardPage("DLGWIZ_CRSUBCKTSYM", kSubcircuitsHelp),
      m_models(models),
      m_temporaryPath(temporaryPath),
      m_symbolPath(symbolPath) {}

int CSubcircuitSymbolsPage::OnInitDialog() {
  CWizardPage::OnInitDialog();
  ShowWizardPrompt(kPromptSubcircuits);
  FocusItem(kWithout);
  // The lists have to be filled before UpdateButtons, which reads the selection out of the list
  // boxes.
  BuildLists();
  UpdateButtons();
  return 0;
}

bool CSubcircuitSymbolsPage::BuildLists() {
  ShowWizardPrompt(kBuildingLists);
  std::vector<std::string> names;
  ReadEntryNames(m_symbolPath, &names);  // an unreadable library counts as empty
  // The temporary library's names are added to the symbol library's, so a subcircuit moves to the
  // "with" list as soon as a sub-wizard has stored its symbol, before anything is saved to the
  // symbol library.
  const bool temporaryRead = ReadEntryNames(m_temporaryPath, &names);
  // The list boxes are reset only past this test, so a failed read leaves their lines and
  // selection standing.
  if (temporaryRead && m_models) {
    CWaitShape wait;
    const CSubcircuitLists lists = BuildSubcircuitLists(*m_models, names, PageItemText(this, kNodesLabel).c_str());
    for (int id : {kWithout, kWith}) {
      SendDlgItemMessage(m_hWnd, id, LB_RESETCONTENT, 0, 0);
      int longest = 0;
      for (const std::string& line : id == kWithout ? lists.without : lists.with)
        AddListStringWiden(id, line.c_str(), &longest);
    }
  }
  ShowWizardPrompt(kPromptSubcircuits);
  return temporaryRead;
}

CSubcircuitListState CSubcircuitSymbolsPage::ReadList(int id) {
  CSubcircuitListState state;
  const int count = static_cast<int>(GetListCount(id));
  for (int i = 0; i < count; ++i) {
    const LRESULT length = SendDlgItemMessage(m_hWnd, id, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
    // A failed length query returns a negative value, which is taken as 0 so that it cannot become
    // a huge buffer size.
    std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 0) + 2);
    GetListText(id, text.data(), i);
    state.lines.emplace_back(text.data());
    state.selected.push_back(IsListItemSelected(id, i) != 0);
  }
  return state;
}

void CSubcircuitSymbolsPage::ShowList(int id, const CSubcircuitListState& state, bool) {
  // Changing the selection can scroll a list box, so the top line is noted here and put back at
  // the end.
  const LRESULT top = SendDlgItemMessage(m_hWnd, id, LB_GETTOPINDEX, 0, 0);
  for (std::size_t i = 0; i < state.lines.size() && i < state.selected.size(); ++i) {
    const bool now = IsListItemSelected(id, static_cast<int>(i)) != 0;
    // Only items whose state differs are touched. Lines are matched by index, so state must come
    // from this same list box with its contents unchanged since.
    if (now == state.selected[i]) continue;
    state.selected[i] ? SelectListItem(id, static_cast<int>(i)) : DeselectListItem(id, static_cast<int>(i));
  }
  SendDlgItemMessage(m_hWnd, id, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
}

void CSubcircuitSymbolsPage::UpdateButtons() {
  // Selected headers and empty lines do not count here, so the buttons need at least one real
  // subcircuit name.
  const bool any = !SelectedSubcircuits(ReadList(kWithout)).empty() || !SelectedSubcircuits(ReadList(kWith)).empty();
  for (int id : {kExistingSymbol, kGenericRectangle}) any ? EnableItem(id) : DisableItem(id);
}

int CSubcircuitSymbolsPage::OnControl(int id, int code, LPARAM lParam) {
  if (id == kWithout || id == kWith) {
    if (code == LBN_SELCHANGE) {
      CSubcircuitListState list = ReadList(id);
      CSubcircuitListState other = ReadList(id == kWithout ? kWith : kWithout);
      // The list box has already changed its own selection when LBN_SELCHANGE arrives, and the
      // caret stands on the clicked item.
      ApplySubcircuitClick(&list, &other, static_cast<int>(GetListCaretIndex(id)));
      ShowList(id, list, false);
      // The other list is written back as well, since a click in one list clears the other.
      ShowList(id == kWithout ? kWith : kWithout, other, false);
      UpdateButtons();
    }
    return 0;
  }
  return CWizardPage::OnControl(id, code, lParam);
}

int CSubcircuitSymbolsPage::OnButton(int id) {
  if (id == kExistingSymbol || id == kGenericRectangle) {
    RunSubWizard(id);
    return 1;
  }
  return CWizardPage::OnButton(id);
}

void CSubcircuitSymbolsPage::RunSubWizard(int kind) {
  std::vector<std::string> names = SelectedSubcircuits(ReadList(kWithout));
  // The "with" list is used only when nothing is selected in "without". A click leaves names
  // selected in one list at most, so the order decides nothing after a normal click.
  if (names.empty()) names = SelectedSubcircuits(ReadList(kWith));
  if (names.empty()) return;
  std::unique_ptr<CSubcircuitSymbolWizard> wizard;
  if (kind == kGenericRectangle)
    wizard = std::make_unique<CRectangleSymbolWizard>(m_hWnd, names, m_temporaryPath, m_symbolPath, m_models);
  else
    wizard = MakeExistingSymbolWizard(m_hWnd, names, m_temporaryPath, m_symbolPath, m_models);
  if (!wizard) return;
  // The flag is set only while the sub-wizard runs and must be cleared before the early return for
  // a cancel.
  m_suppressed = 1;
  const int result = wizard->Run();
  m_suppressed = 0;
  if (result == kWizardCancel) return;
  BuildLists();
  // After a rebuild the list boxes are new and nothing is selected. If the temporary library could
  // not be read, the old selection is still there and is tidied.
  CSubcircuitListState list = ReadList(kWithout);
  TidySubcircuitSelection(&list);
  ShowList(kWithout, list, false);
  UpdateButtons();
}

int CSubcircuitSymbolsPage::CheckBack() {
  const std::string caption = DialogText(kCaptionGoBack);
  const std::string question = DialogText(kAskGoBack);
  return MsgBoxOkCancel(caption.c_str(), question.c_str(), m_hWnd, 2) == MSGBOX_OK ? 0 : 1;
}

IWizardPage* CSubcircuitSymbolsPage::CreateNextPage() {
  return new CSaveSymbolLibraryPage(m_models, m_temporaryPath, m_symbolPath);
}

// ---------------------------------------------------------------------------

CSubcircuitSymbolWizard::CSubcircuitSymbolWizard(HWND owner, const std::vector<std::string>& names,
                                                 const std::string& temporaryPath, const std::string& symbolPath,
                                                 subcktLib* models)
    : CModelSymbolJob(&m_nameList, temporaryPath.c_str(), symbolPath.c_str(), owner,
                      models ? &models->headers : nullptr),
      m_names(names),
      m_symbolPath(symbolPath),
      m_models(models) {
  // The base class is constructed before m_nameList, so it gets only the address, and the entries
  // are added here. They point into the strings of m_names, which must not be changed or resized
  // while the list is in use.
  for (std::string& name : m_names) m_nameList.AddTail(name.data());
}

CSubcircuitSymbolWizard::~CSubcircuitSymbolWizard() { m_nameList.RemoveAll(); }

IWizardPage* CRectangleSymbolWizard::CreateFirstPage() {
  if (m_names.empty() || !m_models) return nullptr;
  CWaitShape wait;
  CPathName reserved;
  if (MakeTempFileName(reserved, "box", nullptr, nullptr, "slb", false) != 0) return nullptr;
  const std::string path = static_cast<const char*>(reserved.GetFullPath());
  // The generator makes the file anew; the name stays reserved to us until
  // then.
  PathDeleteFile(path.c_str());
  IWizardPage* first = nullptr;
  // Only the first name is drawn. The page's selection stays within one group of equal terminal
  // lists, so the box suits the other names too.
  if (GenerateSymbol(m_models->path.GetFullPath(), path.c_str(), m_names.front().c_str()) == 0) {
    CSymbolLibrary library;
    CSymbol* box = nullptr;
    if (library.Read(CPathName(path.c_str())) == 0 && library.FindEntry(m_names.front().c_str(), &box) == 0 && box) {
      delete m_template;
      // The symbol found belongs with the local library, which is gone at the end of this block,
      // so the page gets a copy that lives on in m_template.
      m_template = new CSymbol(m_names.front().c_str());
      m_template->AssignFrom(*box);
      // The page receives the address of m_template, not the symbol, and 0 turns its Back button
      // off.
      first = new CSymbolDescriptionPage(&m_template, 0);
    }
  }
  // The temporary file is removed whether or not a symbol came out of it. A null first page is the
  // only sign of failure.
  if (PathIsFile(path.c_str()) == 1) PathDeleteFile(path.c_str());
  return first;
}

// ---------------------------------------------------------------------------

CSymbolDescriptionPage::CSymbolDescriptionPage(CSymbol** symbol, int backAllowed)
    : CSymbolPicturePage("DLGWIZ_SYM_DESC", kDescriptionHelp, kPicture), m_symbol(symbol), m_backAllowed(backAllowed) {}

int CSymbolDescriptionPage::OnInitDialog() {
  CSymbolPicturePage::OnInitDialog();
  ShowWizardPrompt(kPromptDescription);
  ClearPicture();
  if (*m_symbol) {
    SetSymbol(*m_symbol);
    SetItemText(kDescription, (*m_symbol)->GetDescription());
  }
  // No page follows this one, so Next is off and Finish is on from the start.
  DisableItem(kNextId);
  EnableItem(kFinishId);
  m_backAllowed ? EnableItem(kBackId) : DisableItem(kBackId);
  return 1;
}

int CSymbolDescriptionPage::OnControl(int id, int code, LPARAM lParam) {
  if (id == kDescription) {
    // Any notification from the field copies the whole text into the symbol, so the description is
    // current without a further step at Finish.
    if (*m_symbol) (*m_symbol)->SetDescription(PageItemText(this, kDescription).c_str());
    return 0;
  }
  return CSymbolPicturePage::OnControl(id, code, lParam);
}
