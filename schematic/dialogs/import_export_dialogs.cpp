/*
 * Holds the dialogs that pick pages or symbols for an export and those that write single library
 * entries to files. The two pick dialogs fill their list, then leave the state of list, "only" box
 * and OK button to a CExportSelection, which gets their commands and is closed on OK. The entry
 * dialogs share one sequence, CExportEntriesDlg::Export, which checks name and target before
 * calling the derived class's Load and Write. They stay open after an export, so several entries
 * can be written in turn.
 */
#include "schematic/dialogs/import_export_dialogs.h"

#include <cstdio>

#include "common/msgbox.h"
#include "common/pathname.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/window/window.h"

#include <strings.h>
#include "common/managedfile.h"
#include "platform/kernel/namespace.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/libfiles/library_file.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/libfiles/package_library.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"

namespace {

constexpr int kListId = 401;
constexpr int kOnlyId = 201;
constexpr int kSelectAllId = 501;
// The content options of the symbol choice: image, data, attributes, pin data.
constexpr int kFirstContentId = 202;

// The export dialogs' controls, refusals and progress texts.
constexpr int kEntryNameId = 301;
constexpr int kExportFileId = 302;
constexpr int kEntryListId = 401;
constexpr int kProgressId = 601;
constexpr int kEntryLabelId = 602;
constexpr int kDirectoryId = 603;
constexpr UINT kMsgNameNotSpecified = 13015;  // "Symbol name not specified"
constexpr UINT kMsgPartNotFound = 3220;       // "Part not found"
constexpr UINT kMsgInvalidFormat = 3201;      // "Invalid format: "
constexpr UINT kPackageNameLabel = 23864;     // "Pkg Name:"
constexpr UINT kMsgCannotWrite = 1034;        // "Cannot open file for writing "
constexpr std::size_t kSymbolNameRoom = 99;
constexpr std::size_t kPackageNameRoom = 1023;


}  // namespace

// ---- the shared selection ----

void CExportSelection::Open(CSchDialog* dlg, int count, bool onlyChecked) {
  // One flag per list line, so the list must be filled before and count must be its number of
  // lines; a negative count is taken as 0.
  m_flags.assign(static_cast<std::size_t>(count > 0 ? count : 0), 0);
  if (onlyChecked) {
    SetOnly(dlg, true);
  } else {
    dlg->UncheckItem(kOnlyId);
    m_only = 0;
    if (count > 0) {
      dlg->SelectListItem(kListId, 0);
      // Set by hand to match the line just selected, since ReadFlags runs only on LBN_SELCHANGE.
      m_flags[0] = 1;
      dlg->EnableItem(IDOK);
    } else {
      dlg->DisableItem(IDOK);
    }
  }
  dlg->FocusItem(kListId);
}

// Switches between "only" and a choice of lines. Turning it on drops all flags and allows OK
// without a line; turning it off therefore finds no flag set and blocks OK until a line is chosen.
void CExportSelection::SetOnly(CSchDialog* dlg, bool on) {
  m_only = on ? 1 : 0;
  if (on) {
    dlg->CheckItem(kOnlyId);
    dlg->SetListSelAll(kListId, FALSE);
    m_flags.assign(m_flags.size(), 0);
    dlg->DisableItem(kListId);
    dlg->EnableItem(IDOK);
    return;
  }
  dlg->UncheckItem(kOnlyId);
  dlg->EnableItem(kListId);
  bool any = false;
  for (std::int32_t f : m_flags) any = any || f;
  if (!any) dlg->DisableItem(IDOK);
}

void CExportSelection::ReadFlags(CSchDialog* dlg) {
  // Flag i stands for line i as the list box holds it.
  for (std::size_t i = 0; i < m_flags.size(); ++i) m_flags[i] = dlg->IsListItemSelected(kListId, static_cast<int>(i)) ? 1 : 0;
}

// True when the command was one of the selection's own; the dialogs turn that into 0, and anything
// else into -1.
bool CExportSelection::OnCommand(CSchDialog* dlg, int id, int code) {
  if (id == kOnlyId) {
    SetOnly(dlg, dlg->IsItemChecked(kOnlyId) != 0);
    return true;
  }
  if (id == kListId && code == LBN_SELCHANGE) {
    ReadFlags(dlg);
    bool any = false;
    for (std::int32_t f : m_flags) any = any || f;
    // A chosen line overrides "only". With no line left, OK is blocked unless "only" is set, which
    // is a valid choice by itself.
    if (any) {
      dlg->UncheckItem(kOnlyId);
      m_only = 0;
      dlg->EnableItem(IDOK);
    } else if (!m_only) {
      dlg->DisableItem(IDOK);
    }
    return true;
  }
  if (id == kSelectAllId) {
    dlg->EnableItem(kListId);
    dlg->SetListSelAll(kListId, TRUE);
    // The flags are filled directly, as this path does not go through ReadFlags.
    m_flags.assign(m_flags.size(), 1);
    dlg->UncheckItem(kOnlyId);
    m_only = 0;
    dlg->EnableItem(IDOK);
    return true;
  }
  return false;
}

void CExportSelection::Close(CSchDialog* dlg) { m_only = dlg->IsItemChecked(kOnlyId) ? 1 : 0; }

// ---- pages ----

CSchExportDlg::CSchExportDlg(CSchematic* design, int currentPage, int selectedArea)
    : CSelectPageDlg(design, currentPage), m_selectedArea(selectedArea) {
  SetTemplate("DLGSCHEXPORT");
}

int CSchExportDlg::OnInitDialog() {
  const int count = m_design ? ListPageLines(this, kListId, m_design) : 0;
  // Without a selected area "only" cannot be ticked; with one, the dialog opens with it ticked and
  // the page list disabled.
  if (!m_selectedArea) DisableItem(kOnlyId);
  m_selection.Open(this, count, m_selectedArea != 0);
  return 1;
}

int CSchExportDlg::OnCommand(int id, WPARAM wParam) {
  return m_selection.OnCommand(this, id, HIWORD(wParam)) ? 0 : -1;
}

int CSchExportDlg::OnButton(int id) {
  if (id == IDOK) m_selection.Close(this);
  return 1;
}

// ---- symbols ----

CSymExportDlg::CSymExportDlg(CLibraryFile* library, CSymExportContents* contents)
    : m_library(library), m_contents(contents) {
  SetTemplate("DLGSYMEXPORT");
}

int CSymExportDlg::OnInitDialog() {
  int count = 0;
  if (CLibIndex* index = m_library ? m_library->GetIndex() : nullptr) {
    CLibIndexPos pos;
    for (CLibEntry* e = index->GetFirst(&pos); e; e = index->GetNext(&pos)) {
      // An entry without a name still gets a line, which keeps count equal to the number of lines.
      AddListString(kListId, e->name ? e->name : "");
      ++count;
    }
  }
  for (int i = 0; i < 4; ++i) CheckItem(kFirstContentId + i);
  m_selection.Open(this, count, false);
  return 1;
}

int CSymExportDlg::OnCommand(int id, WPARAM wParam) {
  return m_selection.OnCommand(this, id, HIWORD(wParam)) ? 0 : -1;
}

int CSymExportDlg::OnButton(int id) {
  if (id != IDOK) return 1;
  m_selection.Close(this);
  if (m_contents) {
    // The order must follow the control ids: 202 image, 203 data, 204 attributes, 205 pin data.
    // Cancel returns earlier and leaves the caller's record alone.
    std::int32_t* fields[4] = {&m_contents->image, &m_contents->data, &m_contents->attributes, &m_contents->pinData};
    for (int i = 0; i < 4; ++i) *fields[i] = IsItemChecked(kFirstContentId + i) ? 1 : 0;
  }
  return 1;
}

// ---- export ----

CExportEntriesDlg::CExportEntriesDlg(CLibraryFile* library, const char* title, std::size_t nameRoom,
                                     const char* extension)
    : CGetPartDlg(library, title, nullptr), m_nameRoom(nameRoom), m_extension(extension) {
  SetTemplate("DLGEXPT");
}

int CExportEntriesDlg::OnInitDialog() {
  char here[MAX_PATH] = "";
  GetCurrentDirectory(sizeof here, here);
  SetItemText(kDirectoryId, here);
  return CGetPartDlg::OnInitDialog();
}

int CExportEntriesDlg::OnCommand(int id, WPARAM wParam) {
  // The part choice puts the line's name into 301 (and a double click
  // exports through OnButton, the first click having proposed the file).
  const int handled = CGetPartDlg::OnCommand(id, wParam);
  // Runs after the base class, so TypedName already reads the name of the line just clicked.
  if (id == kEntryListId && HIWORD(wParam) == LBN_SELCHANGE && GetListCurSel(kEntryListId) != LB_ERR) {
    std::string file = TypedName(m_nameRoom);
    // Separators in an entry's name would otherwise be read as folders: "A/B" is proposed as
    // "A_B.sym".
    for (char& c : file)
      if (c == '/' || c == '\\') c = '_';
    SetItemText(kExportFileId, (file + m_extension).c_str());
  }
  return handled;
}

// OK exports and returns 0 to keep the dialog open; any other button closes it.
int CExportEntriesDlg::OnButton(int id) {
  if (id == IDOK) {
    Export();
    return 0;
  }
  return 1;
}

void CExportEntriesDlg::Export() {
  std::string name = TypedName(m_nameRoom);
  if (name.empty()) {
    MsgBoxWarningId(kMsgNameNotSpecified, nullptr);
    return;
  }
  const int line = FindLine(name);
  // A marked line shows its name in parentheses, which the index does not know: "(NAND)" is looked
  // up as "NAND". FindLine comes first because it needs the name as the list shows it.
  if (IsMarked(line) && name.size() >= 2 && name.front() == '(' && name.back() == ')')
    name = name.substr(1, name.size() - 2);
  CLibIndex* index = GetLibrary() ? GetLibrary()->GetIndex() : nullptr;
  if (line < 0 || !index || !index->FindEntry(name.c_str())) {
    MsgBoxWarningId(kMsgPartNotFound, nullptr);
    return;
  }
  char file[1024] = "";
  GetItemText(kExportFileId, file, sizeof file);
  if (!file[0]) {
    MsgBoxWarningId(kMsgNameNotSpecified, nullptr);
    return;
  }
  const CPathName full(file);
  int code = 0;
  // Only a nonzero code refuses the file, since that code is also the id of the message shown.
  if (full.IsValidOnVolume(&code) == 0 && code != 0) {
    MsgBoxWarningId(static_cast<UINT>(code), full.GetFullPath());
    return;
  }
  // Loading comes before writing, so an unreadable symbol is refused before Write opens the target
  // with "w+", which would empty an existing file.
  if (Load(name) != 0) {
    MsgBoxWarningId(kMsgInvalidFormat, ReadFailureText());
    return;
  }
  SetItemText(kProgressId, "saving...");
  // Write returns 0 or a message id. After an error both fields keep their text for another try;
  // after success they are cleared.
  if (const int rc = Write(name, static_cast<const char*>(full.GetFullPath()))) {
    SetItemText(kProgressId, "...error");
    MsgBoxWarningId(static_cast<UINT>(rc), full.GetFullPath());
    return;
  }
  SetItemText(kProgressId, "...done");
  SetItemText(kEntryNameId, "");
  SetItemText(kExportFileId, "");
}

CExportPartsDlg::CExportPartsDlg(CSymbolLibrary* library)
    : CExportEntriesDlg(library, nullptr, kSymbolNameRoom, ".sym"), m_symbols(library) {}

// The comparison's result is the return value: 0 when a symbol was found, 1 on an error or a null
// symbol.
int CExportPartsDlg::Load(const std::string& name) {
  CSymbol* symbol = nullptr;
  return m_symbols->FindEntry(name.c_str(), &symbol) != 0 || !symbol;
}

int CExportPartsDlg::Write(const std::string& name, const std::string& path) {
  CSymbol* symbol = nullptr;
  if (m_symbols->FindEntry(name.c_str(), &symbol) != 0 || !symbol) return kMsgPartNotFound;
  // The file's header names the entry with its aliases, as a library's
  // export of any entry does.
  const CLibEntry* entry = m_symbols->GetIndex()->FindEntry(name.c_str());
  std::string nameLine = entry && entry->name ? entry->name : name;
  // An entry NAND with aliases ND2 and G1 gives "NAND,ND2,G1". Without an index entry the loop
  // does not run and the plain name stands.
  for (int i = 0; entry && i < entry->GetAliasCount(); ++i) nameLine += std::string(",") + entry->GetAlias(i);
  CManagedFile out(CPathName(path.c_str()), "w+");
  if (out.m_state == MF_STATE_FAILED) return kMsgCannotWrite;
  // The first failure is the one returned: Flush runs only after a good write, while Close runs
  // either way.
  int rc = symbol->WriteText(&out, nameLine.c_str());
  if (rc == 0) rc = out.Flush();
  out.Close();
  return rc;
}

const char* CExportPartsDlg::ReadFailureText() const { return "Symbol read failed"; }

// The title's text is a temporary that lasts only until the base constructor returns, so its
// pointer must not be kept beyond that.
CExportPackagesDlg::CExportPackagesDlg(CPackageLibrary* library, UINT titleId)
    : CExportEntriesDlg(library, titleId ? DialogText(titleId).c_str() : nullptr, kPackageNameRoom, ".pkg"),
      m_packages(library) {}

int CExportPackagesDlg::OnInitDialog() {
  SetItemText(kEntryLabelId, DialogText(kPackageNameLabel).c_str());
  return CExportEntriesDlg::OnInitDialog();
}

int CExportPackagesDlg::Load(const std::string& name) {
  CPackageDef* package = nullptr;
  int loadedNow = 0;
  const int rc = m_packages->GetPackage(name.c_str(), &package, &loadedNow);
  // 1006 and 1041 leave a usable package.
  return (rc == 0 || rc == 1006 || rc == 1041) && package ? 0 : 1;
}

int CExportPackagesDlg::Write(const std::string& name, const std::string& path) {
  CPackageDef* package = nullptr;
  int loadedNow = 0;
  // The return code is not looked at, as Load has judged the same call before; only a missing
  // package stops the export here.
  m_packages->GetPackage(name.c_str(), &package, &loadedNow);
  if (!package) return kMsgPartNotFound;
  return package->Store(path.c_str(), nullptr, nullptr, nullptr);
}

// Packages add no text of their own to the "Invalid format: " message.
const char* CExportPackagesDlg::ReadFailureText() const { return nullptr; }
