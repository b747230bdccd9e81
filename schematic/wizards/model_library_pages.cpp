// The entry, library and save pages of the symbol wizard's model-library
// road.
#include "common/file_kinds.h"
#include "schematic/shell/chooser_titles.h"
#include "schematic/wizards/model_library_pages.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "common/fsquery.h"
#include "common/ipcclient.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "common/settings.h"
#include "common/tempfile.h"
#include "platform/controls/controls.h"
#include "platform/window/window.h"
#include "schematic/dialogs/setup_dialogs.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/library/subcircuit_headers.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/model_symbols.h"
#include "schematic/render/cursor_set.h"
#include "schematic/symedit/symbol_edit_context.h"
#include "schematic/symedit/symbol_edit_window.h"
#include "schematic/symedit/symbol_library_commands.h"
#include "schematic/symedit/symbol_wizard.h"
#include "schematic/wizards/new_symbol_pages.h"
#include "schematic/wizards/subcircuit_pages.h"
#include "schematic/wizards/symbol_wizard_files.h"

namespace {

// Help topics of the pages.
constexpr int kEntryHelp = 53777;
constexpr int kSymbolLibraryHelp = 53778;
constexpr int kSaveHelp = 53782;
constexpr int kReplaceHelp = 53783;
constexpr int kNewLibraryHelp = 53784;
constexpr int kModelLibraryHelp = 53785;

// Texts of symbol_wizard_pages.kres.
constexpr UINT kPromptModelLibrary = 27700;
constexpr UINT kPromptSymbolLibrary = 27701;
constexpr UINT kPromptNewLibrary = 27702;
constexpr UINT kPromptReplace = 27703;
constexpr UINT kPromptSave = 27704;
constexpr UINT kNoModelLibrary = 27705;
constexpr UINT kNoSymbolLibrary = 27706;
constexpr UINT kAskNoSymbols = 27707;
constexpr UINT kCaptionNoSymbols = 27708;
constexpr UINT kConfiguring = 27709;
constexpr UINT kConfigured = 27710;
// The file kinds of the choosers: model libraries, symbol libraries.
constexpr int kKindModelLibrary = 26;
constexpr int kKindSymbolLibrary = 25;
constexpr UINT kFileHeldByAnotherProgram = 2610;  // "The file is being used by another application "

constexpr int kPathField = 301;
constexpr int kBaseField = 302;
constexpr int kBrowse = 103;
constexpr int kAdvanced = 104;
constexpr int kBrowseBase = 106;
constexpr int kYes = 201;
constexpr int kNo = 202;
constexpr int kText = 601;
constexpr int kTextModelLibraryChoice = 605;
constexpr int kExpandedControls[] = {606, kYes, kNo, kBaseField, kBrowseBase, 614};
constexpr int kHeightFactor = 609;  // hidden text: the expanded height over the compact one
// The buttons of the compact form and, in the same order, those of the
// expanded form's own row, which act as they do.
constexpr int kCompactButtons[] = {CWizardPage::kNextId, CWizardPage::kBackId, CWizardPage::kCancelId,
                                   kDlgHelpButtonId, CWizardPage::kFinishId};
constexpr int kExpandedButtons[] = {107, 108, 109, 110, 111};

// The from-scratch road starts at the new-symbol pages.
NewSymbolPageFactory g_newSymbolPage = MakeNewSymbolPage;

// Read when the symbol library page opens and saved by its OnControl on each notification of the
// base field, so the last base library is offered again.
CStringSetting g_baseSymbolFile("SymWizardBaseSymbolFile", "", nullptr, 0);

// An empty string counts as blank, and so does one of spaces and tabs alone.
bool Blank(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

// PathChangeExt changes its argument in place, so it gets a CString copy and the caller's path
// stays as it was.
std::string WithExtension(const std::string& path, const char* extension) {
  CString changed(path.c_str());
  PathChangeExt(changed, extension);
  return static_cast<const char*>(changed);
}

// Accepts an empty path, which the pages use for "no temporary file", and a path with no file
// behind it; both do nothing.
void DeleteIfThere(const std::string& path) {
  if (!path.empty() && PathIsFile(path.c_str()) == 1) PathDeleteFile(path.c_str());
}

// Names of the library's entries and their aliases; none when it cannot
// be read.
bool HasEntry(CSymbolLibrary& library, const char* name) {
  // A library without an index holds no names, so the index is tested before the lookup.
  return library.GetIndex() && library.GetIndex()->FindEntry(name) != nullptr;
}

// Puts the two numbers in place of the first two "%d" of a text and copies everything else as it
// stands. For example "%d made, %d known" with 5 and 2 gives "5 made, 2 known"; a third "%d" would
// stay in the text. As no printf reads the format, a resource text with too few or too many
// placeholders does no harm.
std::string Format(const std::string& format, int first, int second) {
  std::string out;
  int n = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format.compare(i, 2, "%d") == 0 && n < 2) {
      out += std::to_string(n++ == 0 ? first : second);
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

}  // namespace

// The buffer is sized from the control's present text, so long paths are not cut. The two extra
// characters leave room for the terminator and keep the buffer from being empty when the item is
// missing or has no text.
std::string PageItemText(CDlgBase* page, int id) {
  HWND item = GetDlgItem(page->m_hWnd, id);
  const int length = item ? GetWindowTextLength(item) : 0;
  std::vector<char> text(static_cast<std::size_t>(length) + 2);
  page->GetItemText(id, text.data(), static_cast<int>(text.size()));
  return text.data();
}

// Does nothing when there is no editor application to show the text.
void ShowWizardPrompt(UINT textId) {
  if (CSymbolEditorApp* app = GetSymbolEditorApp()) app->ShowStatusText(DialogText(textId).c_str());
}

IWizardPage* MakeSymbolWizardEntryPage(CSymbolWizard* wizard) { return new CSymbolWizardEntryPage(wizard); }

// Hands back the factory it replaces, so that a caller can put it back later. A null factory is
// allowed: the entry page then has no next page on the from-scratch road.
NewSymbolPageFactory SetNewSymbolPageFactory(NewSymbolPageFactory factory) {
  NewSymbolPageFactory previous = g_newSymbolPage;
  g_newSymbolPage = factory;
  return previous;
}

// ---------------------------------------------------------------------------

CSymbolWizardEntryPage::CSymbolWizardEntryPage(CSymbolWizard* wizard) : CWizardPage("DLGWIZ_PARTWIZ", kEntryHelp) {
  // The data belongs to this page and the pages that follow get a pointer to it, so the entry page
  // must outlive them.
  m_data.wizard = wizard;
  // Commands and context are taken both or not at all; later pages test only the commands before
  // they pass the context along with them.
  if (wizard && wizard->GetCommands() && wizard->GetContext()) {
    m_data.commands = wizard->GetCommands();
    m_data.context = wizard->GetContext();
  }
}

int CSymbolWizardEntryPage::OnInitDialog() {
  CWizardPage::OnInitDialog();
  ShowChoice();
  return 1;
}

// Brings the two radio buttons and the explaining texts in line with m_choice. The two texts are
// shown by turns, so one is hidden whenever the other appears.
void CSymbolWizardEntryPage::ShowChoice() {
  CheckItem(m_choice);
  UncheckItem(m_choice == kFromScratch ? kFromModelLibrary : kFromScratch);
  if (m_choice == kFromScratch) {
    ShowItem(kText);
    HideItem(kTextModelLibraryChoice);
  } else {
    HideItem(kText);
    ShowItem(kTextModelLibraryChoice);
  }
}

int CSymbolWizardEntryPage::OnButton(int id) {
  if (id == kFromModelLibrary || id == kFromScratch) {
    m_choice = id;
    ShowChoice();
    return 1;
  }
  return CWizardPage::OnButton(id);
}

IWizardPage* CSymbolWizardEntryPage::CreateNextPage() {
  // The mode is set here rather than when a radio button is clicked, so going back, choosing the
  // other road and pressing Next sets both the mode and the wizard's commit flag anew.
  m_data.newSymbolMode = m_choice == kFromScratch ? 1 : 0;
  // On the model-library road the libraries are written by the pages; the
  // wizard's own finish then does what its cancel does.
  if (m_data.wizard) m_data.wizard->SetCommit(m_data.newSymbolMode);
  if (m_choice == kFromModelLibrary) return new CModelLibraryPage(&m_data);
  return g_newSymbolPage ? g_newSymbolPage(&m_data) : nullptr;
}

// ---------------------------------------------------------------------------

CModelLibraryPage::CModelLibraryPage(CNewSymbolWizardData* data)
    : CWizardPage("DLGWIZ_CHOOSE_MOD_LIB", kModelLibraryHelp), m_data(data) {
  // The library the editor has open suggests a model library of its name.
  if (m_data->context && m_data->context->symbolLibraryPath[0]) {
    // With "amp.slb" open the guess is "amp.lib" in the same folder. It is taken only when that
    // file exists; otherwise m_path stays empty and CheckNext asks for a library.
    const std::string guess = WithExtension(m_data->context->symbolLibraryPath, ".lib");
    if (PathIsFile(guess.c_str()) == 1) m_path = guess;
  }
}

int CModelLibraryPage::OnInitDialog() {
  CWizardPage::OnInitDialog();
  ShowWizardPrompt(kPromptModelLibrary);
  // The field shows the path without its extension. A notification from the field while its text
  // is set reaches OnControl, which works out m_path again from that shortened text, so the full
  // path is kept aside and put back afterwards.
  const std::string path = m_path;
  SetItemText(kPathField, PathRemoveExt(path.c_str()));
  m_path = path;
  // The page places the focus itself and therefore returns 0, as is the rule for Win32 dialog
  // initialisation; the entry page, which leaves the focus alone, returns 1.
  FocusItem(kPathField);
  SelectAllText(kPathField);
  return 0;
}

// The chooser of a file kind, started from the path in the field; the chosen
// path goes into the field.
static void ChooseKindInto(CDlgBase* page, int field, int kind, int titleId, int mode) {
  // A cancelled chooser leaves the field's text as it was, and m_suppressed is cleared on either
  // outcome.
  CFileRef start(PageItemText(page, field).c_str(), page->m_hWnd);
  CPathName chosen;
  page->m_suppressed = 1;
  if (start.Choose(chosen, kind, titleId, mode)) page->SetItemText(field, chosen.GetFullPath());
  page->m_suppressed = 0;
}

int CModelLibraryPage::OnControl(int id, int code, LPARAM lParam) {
  if (id == kPathField) {
    // The notification code is not looked at: whatever the field reports, the path is read again
    // from its text, with "lib" as the extension to go with it.
    m_path = WizardPathFromText(PageItemText(this, kPathField), "lib");
    return 0;
  }
  return CWizardPage::OnControl(id, code, lParam);
}

int CModelLibraryPage::OnButton(int id) {
  if (id == kBrowse) {
    ChooseKindInto(this, kPathField, kKindModelLibrary, kTitleModelLibraryToConvert, kChooseExisting);
    FocusItem(kNextId);
    return 1;
  }
  return CWizardPage::OnButton(id);
}

// A result of 1 keeps the user on the page. Unlike the symbol library asked for next, the model
// library must already exist, as the symbols are made from it.
int CModelLibraryPage::CheckNext() {
  if (m_path.empty() || PathIsFile(m_path.c_str()) != 1) {
    MsgBoxWarning(DialogText(kNoModelLibrary).c_str(), m_hWnd);
    return 1;
  }
  return 0;
}

IWizardPage* CModelLibraryPage::CreateNextPage() { return new CSymbolLibraryChoicePage(m_path, m_data); }

// ---------------------------------------------------------------------------

CSymbolLibraryChoicePage::CSymbolLibraryChoicePage(const std::string& modelLibraryPath, CNewSymbolWizardData* data)
    : CWizardPage("DLGWIZ_CHOOSE_SYM_LIB", kSymbolLibraryHelp),
      m_data(data),
      m_modelPath(modelLibraryPath),
      m_symbolPath(WithExtension(modelLibraryPath, ".slb")) {
  // The editor gets a new library while the wizard works on the files; the destructor opens the
  // finished one in its place.
  if (m_data->commands) m_data->commands->NewLibrary(m_data->context, 0);
}

// Runs however the wizard ended. The temporary file and the models go first, then the symbol
// library is opened in the editor, but only if a file really exists at the path: a cancelled
// wizard with a new name has none. m_data is still used here and must be alive.
CSymbolLibraryChoicePage::~CSymbolLibraryChoicePage() {
  DeleteTemporary();
  m_models.reset();
  if (m_data->commands && !m_symbolPath.empty() && PathIsFile(m_symbolPath.c_str()) == 1)
    m_data->commands->OpenSymbolLibraryForEdit(m_data->context, nullptr, m_symbolPath.c_str());
}

// Clearing the path makes a second call harmless and tells later code that there is no temporary
// library.
void CSymbolLibraryChoicePage::DeleteTemporary() {
  DeleteIfThere(m_temporaryPath);
  m_temporaryPath.clear();
}

int CSymbolLibraryChoicePage::OnInitDialog() {
  CWizardPage::OnInitDialog();
  ShowWizardPrompt(kPromptSymbolLibrary);
  // Both paths are copied before either field is filled, since the fields' notifications rewrite
  // m_symbolPath and m_basePath, and the base field's also the setting. The members get the copies
  // back once the texts are set.
  const std::string symbolPath = m_symbolPath;
  const std::string basePath = g_baseSymbolFile.m_value;
  SetItemText(kBaseField, basePath.empty() ? "" : static_cast<const char*>(PathRemoveExt(basePath.c_str())));
  SetItemText(kPathField, PathRemoveExt(symbolPath.c_str()));
  m_symbolPath = symbolPath;
  m_basePath = basePath;
  FocusItem(kPathField);
  SelectAllText(kPathField);
  ShowExpanded(m_expanded);
  return 0;
}

// Switches between the compact form and the expanded one with the base library controls. It
// resizes the window, swaps the two button rows and, when expanding, settles the Yes/No choice.
// OnInitDialog calls it with the remembered state, so an expanded page opens expanded again.
void CSymbolLibraryChoicePage::ShowExpanded(bool expanded) {
  m_expanded = expanded;
  if (m_hWnd) {
    RECT box{};
    GetWindowRect(m_hWnd, &box);
    // Measured once, before the first resize; a later measurement could return the expanded
    // height, and the window would grow with every call.
    if (m_compactHeight == 0) m_compactHeight = box.bottom - box.top;
    // A missing or unreadable factor gives 0, and the window then keeps its compact height.
    // Otherwise the product is rounded: a height of 201 and a factor of 1.5 give 301.5, which
    // becomes 302.
    const double factor = std::strtod(PageItemText(this, kHeightFactor).c_str(), nullptr);
    const int height = expanded && factor > 0 ? static_cast<int>(m_compactHeight * factor + 0.5) : m_compactHeight;
    SetWindowPos(m_hWnd, nullptr, 0, 0, box.right - box.left, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (std::size_t i = 0; i < std::size(kCompactButtons); ++i) {
      const int shown = expanded ? kExpandedButtons[i] : kCompactButtons[i];
      const int hidden = expanded ? kCompactButtons[i] : kExpandedButtons[i];
      // The button that appears takes over the enabled state of its hidden counterpart, so a
      // button disabled in one row does not come back enabled in the other.
      IsWindowEnabled(GetDlgItem(m_hWnd, hidden)) ? EnableItem(shown) : DisableItem(shown);
      ShowItem(shown);
      HideItem(hidden);
    }
  }
  for (int id : kExpandedControls) expanded ? ShowItem(id) : HideItem(id);
  expanded ? HideItem(kAdvanced) : ShowItem(kAdvanced);
  if (!expanded) return;
  // kNo, the choice that uses a base library, needs a path in the base field and no earlier kYes.
  // A blank field gives kYes in each case.
  SetChoice(!Blank(PageItemText(this, kBaseField)) && m_choice != kYes ? kNo : kYes);
}

// The base field can be edited only under kNo. Its text is kept under kYes, so switching back to
// kNo finds the old path again.
void CSymbolLibraryChoicePage::SetChoice(int choice) {
  m_choice = choice;
  CheckItem(choice);
  UncheckItem(choice == kYes ? kNo : kYes);
  if (choice == kNo) {
    EnableItem(kBaseField);
    EnableItem(614);
  } else {
    DisableItem(kBaseField);
    DisableItem(614);
  }
}

int CSymbolLibraryChoicePage::OnControl(int id, int code, LPARAM lParam) {
  if (id == kPathField) {
    m_symbolPath = WizardPathFromText(PageItemText(this, kPathField), "slb");
    return 0;
  }
  // Notifications of 107 to 110 are passed to the base class under the ids of the compact buttons
  // in the same positions, so 107 arrives as kNextId. This rests on both arrays keeping the same
  // order.
  for (std::size_t i = 0; i + 1 < std::size(kExpandedButtons); ++i)
    if (id == kExpandedButtons[i]) return CWizardPage::OnControl(kCompactButtons[i], code, lParam);
  if (id == kBaseField) {
    m_basePath = WizardPathFromText(PageItemText(this, kBaseField), "slb");
    // The setting follows the field at once and is saved here, not on Next, so the path is
    // remembered even when the wizard is cancelled.
    g_baseSymbolFile.Set(m_basePath.c_str());
    CSettingRegistry::Get().SaveSetting(&g_baseSymbolFile);
    return 0;
  }
  return CWizardPage::OnControl(id, code, lParam);
}

int CSymbolLibraryChoicePage::OnButton(int id) {
  switch (id) {
    case kAdvanced:
      ShowExpanded(true);
      return 1;
    case kYes:
    case kNo:
      SetChoice(id);
      return 1;
    case kBrowse:
      ChooseKindInto(this, kPathField, kKindSymbolLibrary, kTitleSymbolLibraryForNewSymbols, kChooseMayBeNew);
      FocusItem(kNextId);
      return 1;
    case kBrowseBase:
      ChooseKindInto(this, kBaseField, kKindSymbolLibrary, kTitleSymbolTemplateLibrary, kChooseExisting);
      // The choice follows what the field holds after the chooser: a path selects kNo, a blank
      // field kYes. After a cancelled chooser an older path in the field therefore still selects
      // kNo.
      SetChoice(Blank(PageItemText(this, kBaseField)) ? kYes : kNo);
      FocusItem(kNextId);
      return 1;
    default:
      return CWizardPage::OnButton(id);
  }
}

int CSymbolLibraryChoicePage::CheckNext() {
  // Only an empty path is refused. A file that does not exist is fine here, as CreateNextPage then
  // leads to the page that creates it.
  if (m_symbolPath.empty()) {
    MsgBoxWarning(DialogText(kNoSymbolLibrary).c_str(), m_hWnd);
    return 1;
  }
  return 0;
}

IWizardPage* CSymbolLibraryChoicePage::CreateNextPage() {
  // Going back and pressing Next again comes through here once more, so the file of the earlier
  // pass is removed first. The path is also left empty if no new name can be had, and
  // MakeModelSymbols then generates nothing.
  DeleteTemporary();
  // The name is reserved by creating the file exclusively.
  CPathName temporary;
  if (MakeTempFileName(temporary, "sym", nullptr, nullptr, "slb", false) == 0)
    m_temporaryPath = static_cast<const char*>(temporary.GetFullPath());
  // This page owns the models and the next pages only borrow the pointer. It holds until the page
  // is destroyed or this method runs again and replaces the object.
  m_models = std::make_unique<subcktLib>(CPathName(m_modelPath.c_str()));
  // The base path counts only while the expanded form is open with kNo chosen; in all other cases
  // an empty string stands for "no base library", even if the field holds a path.
  const std::string base = m_expanded && m_choice == kNo ? m_basePath : std::string();
  if (PathIsFile(m_symbolPath.c_str()) == 1)
    return new CReplaceSymbolsPage(m_models.get(), m_temporaryPath, m_symbolPath, base);
  return new CCreateLibraryPage(m_models.get(), m_temporaryPath, m_symbolPath, base);
}

// ---------------------------------------------------------------------------

CLibraryStepPage::CLibraryStepPage(const char* templateName, int helpId, subcktLib* models,
                                   const std::string& temporaryPath, const std::string& symbolPath,
                                   const std::string& basePath, int choice)
    : CWizardPage(templateName, helpId),
      m_models(models),
      m_temporaryPath(temporaryPath),
      m_symbolPath(symbolPath),
      m_basePath(basePath),
      m_choice(choice) {}

// ChoiceChanged is the derived page's hook. It is called here as well as on each click, so the
// page's buttons match the starting choice: kYes for a new library, kNo for replacing symbols.
int CLibraryStepPage::OnInitDialog() {
  CWizardPage::OnInitDialog();
  CheckItem(m_choice);
  UncheckItem(m_choice == kYes ? kNo : kYes);
  ChoiceChanged();
  return 1;
}

int CLibraryStepPage::OnButton(int id) {
  if (id == kYes || id == kNo) {
    m_choice = id;
    ChoiceChanged();
    return 1;
  }
  return CWizardPage::OnButton(id);
}

// Fills the temporary library with symbols for the model library's subcircuits, built on the base
// library if there is one. Without a temporary path or models it does nothing.
void CLibraryStepPage::MakeModelSymbols() {
  if (m_temporaryPath.empty() || !m_models) return;
  CWaitShape wait;
  // The path may hold the file that reserved the name or the symbols of an earlier pass;
  // generation starts with neither.
  DeleteIfThere(m_temporaryPath);
  GenerateModelSymbols(m_models->path.GetFullPath(), CString(m_temporaryPath.c_str()),
                       m_basePath.empty() ? nullptr : m_basePath.c_str());
}

CCreateLibraryPage::CCreateLibraryPage(subcktLib* models, const std::string& temporaryPath,
                                       const std::string& symbolPath, const std::string& basePath)
    : CLibraryStepPage("DLGWIZ_CRNEWLIB", kNewLibraryHelp, models, temporaryPath, symbolPath, basePath, kYes) {}

void CCreateLibraryPage::ChoiceChanged() {
  ShowWizardPrompt(kPromptNewLibrary);
  // kNo means the library is not to be created, so there is no way forward until the user picks
  // kYes, goes back or cancels.
  m_choice == kYes ? EnableItem(kNextId) : DisableItem(kNextId);
}

IWizardPage* CCreateLibraryPage::CreateNextPage() {
  if (m_choice != kYes) return nullptr;
  // The symbols are made only once the user has agreed to the new library. The replace page makes
  // them on opening instead, because its text needs their number.
  MakeModelSymbols();
  return new CSubcircuitSymbolsPage(m_models, m_temporaryPath, m_symbolPath);
}

CReplaceSymbolsPage::CReplaceSymbolsPage(subcktLib* models, const std::string& temporaryPath,
                                         const std::string& symbolPath, const std::string& basePath)
    : CLibraryStepPage("DLGWIZ_OVERWRITE", kReplaceHelp, models, temporaryPath, symbolPath, basePath, kNo) {}

int CReplaceSymbolsPage::OnInitDialog() {
  CLibraryStepPage::OnInitDialog();
  ShowWizardPrompt(kPromptReplace);
  CWaitShape wait;
  static std::string s_format;
  // The text with its placeholders is read before the numbers overwrite it and is kept for later
  // openings, as the filled text has no "%d" left to replace.
  if (s_format.empty()) s_format = PageItemText(this, kText);
  CSymbolLibrary library;
  const bool readable = library.Read(CPathName(m_symbolPath.c_str())) == 0;
  // Runs at each initialisation, so symbols that CreateNextPage took out of the temporary library
  // on an earlier pass are there again and are counted.
  MakeModelSymbols();
  CSymbolLibrary made;
  m_made = m_sameNames = 0;
  if (!m_temporaryPath.empty() && made.Read(CPathName(m_temporaryPath.c_str())) == 0) {
    CLibIndexPos pos;
    for (CLibEntry* e = made.GetIndex()->GetFirst(&pos); e; e = made.GetIndex()->GetNext(&pos)) {
      ++m_made;
      // The lookup also finds aliases, so the found entry's own name is compared, ignoring case. A
      // made symbol whose name is merely an alias in the library is not counted. With an
      // unreadable library the count stays 0.
      if (readable && e->name && library.GetIndex()->FindEntry(e->name) &&
          strcasecmp(library.GetIndex()->FindEntry(e->name)->name, e->name) == 0)
        ++m_sameNames;
    }
  }
  SetItemText(kText, Format(s_format, m_made, m_sameNames).c_str());
  return 1;
}

IWizardPage* CReplaceSymbolsPage::CreateNextPage() {
  // Under kNo the library's present symbols are to stay, so made symbols whose names it already
  // has, as entries or aliases, are taken out of the temporary library. Under kYes that library
  // goes on whole.
  if (m_choice == kNo && !m_temporaryPath.empty()) {
    CWaitShape wait;
    CSymbolLibrary library;
    CSymbolLibrary made;
    if (library.Read(CPathName(m_symbolPath.c_str())) == 0 && made.Read(CPathName(m_temporaryPath.c_str())) == 0) {
      // The names are collected as copies first and removed afterwards, because removing entries
      // during the walk would change the index being walked.
      std::vector<std::string> names;
      CLibIndexPos pos;
      for (CLibEntry* e = made.GetIndex()->GetFirst(&pos); e; e = made.GetIndex()->GetNext(&pos))
        if (e->name && HasEntry(library, e->name)) names.emplace_back(e->name);
      for (const std::string& name : names) made.RemoveEntry(name.c_str());
      BOOL granted = FALSE;
      DWORD holder = 0;
      // The temporary file is written only while the request for it is granted, and it is released
      // only in that case. A refusal or a failed write is reported, and the wizard still goes on
      // to the next page.
      IpcRequestFile(m_temporaryPath.c_str(), 2, &granted, &holder);
      if (!granted) {
        MsgBoxWarningId(kFileHeldByAnotherProgram, m_temporaryPath.c_str());
      } else {
        if (int rc = made.Write(nullptr)) MsgBoxWarningId(static_cast<UINT>(rc), m_temporaryPath.c_str());
        IpcReleaseFile(m_temporaryPath.c_str(), 2);
      }
    }
  }
  return new CSubcircuitSymbolsPage(m_models, m_temporaryPath, m_symbolPath);
}

// ---------------------------------------------------------------------------

CSaveSymbolLibraryPage::CSaveSymbolLibraryPage(subcktLib* models, const std::string& temporaryPath,
                                               const std::string& symbolPath)
    : CWizardPage("DLGWIZ_SAVESYMLIB", kSaveHelp),
      m_models(models),
      m_temporaryPath(temporaryPath),
      m_symbolPath(symbolPath) {}

int CSaveSymbolLibraryPage::OnInitDialog() {
  CWizardPage::OnInitDialog();
  ShowWizardPrompt(kPromptSave);
  // This is the last page of the road: Next is switched off, and Finish gets the focus so that
  // Enter completes the wizard.
  DisableItem(kNextId);
  EnableItem(kFinishId);
  FocusItem(kFinishId);
  return 0;
}

// Does the real work of finishing: the temporary symbols are saved to the chosen library first,
// then the model library is configured for the netlist. A result of 1 keeps the wizard open.
int CSaveSymbolLibraryPage::CheckFinish() {
  ShowWizardPrompt(kConfiguring);
  SaveWizardSymbols(m_temporaryPath.c_str(), m_symbolPath.c_str());
  if (m_models) ConfigureModelLibraryForNetlist(m_models->path.GetFullPath());
  ShowWizardPrompt(kConfigured);
  // The outcome is judged by whether a symbol library exists at the path. If there is none, the
  // user decides: OK finishes without symbols, any other answer returns to the page.
  if (PathIsFile(m_symbolPath.c_str()) == 1) return 0;
  const std::string caption = DialogText(kCaptionNoSymbols);
  const std::string question = DialogText(kAskNoSymbols);
  return MsgBoxOkCancel(caption.c_str(), question.c_str(), m_hWnd, 1) == MSGBOX_OK ? 0 : 1;
}
