/*
 * Lets the user pick a design and some of its pages, with the name in box 301 tying the lists
 * together. A file chosen in the list, or a typed name confirmed with OK, goes to LoadPages, which
 * gives up the design held before, takes a use of the new one and lists its pages. The page
 * selection is copied into m_flags while the window exists, because GetResult reads it after the
 * dialog has closed. The use then passes to the caller through GetResult, or is given back by the
 * destructor.
 */
#include "schematic/dialogs/copy_page_dialog.h"

#include <cstdio>

#include "common/msgbox.h"
#include "common/pathname.h"
#include "platform/controls/controls.h"
#include "platform/kernel/files.h"
#include "schematic/app/app.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"

namespace {

constexpr UINT kUnableToOpen = 2647;        // "Unable to open schematic: "
constexpr UINT kIllegalPageNumber = 13281;  // "Illegal page number"
constexpr UINT kFileNameNotValid = 24624;   // "File name is not valid."

// Load results of a design whose libraries or symbols are missing: its
// pages are still there to copy.
constexpr int kLibraryNotFound = 1027;
constexpr int kSymbolsMissing = 2839;
constexpr int kLocalLibraryMissing = 2850;

// Includes the page number and the closing zero; longer titles are cut in the list.
constexpr int kPageLineRoom = 90;

}  // namespace

CCopyPageDlg::CCopyPageDlg(CSchematic* active) : m_active(active) { SetTemplate("DLGCPYPG"); }

CCopyPageDlg::~CCopyPageDlg() { ReleaseChosen(); }

// The active design's folder and pages are shown at once. Without an active design LoadPages gets
// an empty name, which leaves OK disabled, and the focus goes to the file list instead of the
// pages.
int CCopyPageDlg::OnInitDialog() {
  const std::string name = m_active ? CDrevnaApp::DesignFileName(m_active) : std::string();
  FillLists(name.empty() ? std::string() : static_cast<const char*>(PathGetDriveDir(name.c_str())));
  SetName(name);
  LoadPages(name);
  FocusItem(name.empty() ? 402 : 403);
  return 1;
}

int CCopyPageDlg::OnCommand(int id, WPARAM wParam) {
  const int code = HIWORD(wParam);
  char entry[MAX_PATH] = "";
  if (id == 401 && code == LBN_DBLCLK) {
    // A nonzero result means the selected entry is a folder; for the file list below, zero means a
    // file.
    if (DlgDirSelectEx(m_hWnd, entry, sizeof entry, 401)) FillLists(entry);
    return 0;
  }
  // The flag keeps out the change notice that SetName itself causes, which would otherwise search
  // the file list again and move its selection.
  if (id == 301 && code == EN_CHANGE && !m_settingName) {
    // The first file whose name begins with the text typed.
    char typed[MAX_PATH] = "";
    GetItemText(301, typed, sizeof typed);
    const LRESULT row = typed[0] ? FindListString(402, typed, -1) : LB_ERR;
    SetListCurSel(402, row == LB_ERR ? -1 : static_cast<int>(row));
    return 0;
  }
  if (id == 402 && code == LBN_SELCHANGE) {
    if (!DlgDirSelectEx(m_hWnd, entry, sizeof entry, 402)) {
      const CPathName file(entry);
      SetName(static_cast<const char*>(file.GetFullPath()));
      // LoadPages gets the same text as box 301, so OnButton finds m_listed equal to the name and
      // accepts the pages without loading them again.
      LoadPages(static_cast<const char*>(file.GetFullPath()));
    }
    return 0;
  }
  if (id == 403 && code == LBN_SELCHANGE) {
    ReadFlags();
    return 0;
  }
  // A double click on a file (its pages listed by the click before) or on
  // a page confirms as OK does.
  if ((id == 402 || id == 403) && code == LBN_DBLCLK) {
    if (id == 403) ReadFlags();
    return CSchDialog::OnControl(IDOK, BN_CLICKED, 0);
  }
  return -1;
}

// Returning 1 lets the dialog close and 0 keeps it open. OK needs a name whose pages are already
// listed and at least one page selected.
int CCopyPageDlg::OnButton(int id) {
  if (id != IDOK) return 1;
  char name[1024] = "";
  GetItemText(301, name, sizeof name);
  if (m_listed != name) {
    // A typed name is listed first; OK then takes its pages.
    LoadPages(name);
    return 0;
  }
  if (!m_chosen || m_pageCount == 0) return 0;
  ReadFlags();
  for (int flag : m_flags)
    if (flag) return 1;
  MsgBoxWarningId(kIllegalPageNumber, nullptr);
  return 0;
}

void CCopyPageDlg::GetResult(CSchematic** design, int* pageCount, std::vector<int>* flags) {
  if (design) *design = m_chosen;
  if (pageCount) *pageCount = m_pageCount;
  if (flags) *flags = m_flags;
  // Forgetting the design here keeps the destructor from giving back a use that now belongs to the
  // caller.
  m_chosen = nullptr;
  m_pageCount = 0;
  m_flags.clear();
}

void CCopyPageDlg::SetName(const std::string& name) {
  m_settingName = true;
  SetItemText(301, name.c_str());
  m_settingName = false;
}

void CCopyPageDlg::FillLists(const std::string& directory) {
  char spec[MAX_PATH] = "";
  std::snprintf(spec, sizeof spec, "%s*.sch", directory.c_str());
  if (!DlgDirList(m_hWnd, spec, 402, 0, DDL_READWRITE)) {
    MsgBoxWarningId(kFileNameNotValid, nullptr);
    return;
  }
  char here[MAX_PATH] = "";
  FillDirList(here, 401, 601);
}

void CCopyPageDlg::LoadPages(const std::string& name) {
  ReleaseChosen();
  // Remembered before any early return, so confirming a name that failed to load does not open it
  // a second time.
  m_listed = name;
  while (GetListCount(403) > 0) DeleteListString(403, 0);
  DisableItem(IDOK);
  CSchematicList* list = GetSchematicList();
  if (name.empty() || name[0] == '*' || !list) return;
  const std::string own = m_active ? CDrevnaApp::DesignFileName(m_active) : std::string();
  const CPathName path(name.c_str());
  // Full paths are compared so that another spelling of the active design's own path still leads
  // to the design in memory rather than to opening its file.
  if (!own.empty() && PathCompare(path.GetFullPath(), CPathName(own.c_str()).GetFullPath()) == 0) {
    if (list->AddRef(m_active) == 0) m_chosen = m_active;
  } else {
    CSchematic* design = nullptr;
    const bool exists = GetFileAttributes(path.GetFullPath()) != INVALID_FILE_ATTRIBUTES;
    const int code = exists ? list->Open(path.GetFullPath(), nullptr, nullptr, nullptr, &design, 1) : 0;
    const bool usable = exists && design &&
                        (code == 0 || code == kLibraryNotFound || code == kSymbolsMissing || code == kLocalLibraryMissing);
    if (!usable) {
      // A load can fail and still hand back a design, whose use must be given up before leaving.
      if (design) list->Release(&design, 0);
      MsgBoxWarningId(kUnableToOpen, name.c_str());
      return;
    }
    m_chosen = design;
  }
  const char** titles = nullptr;
  m_chosen->GetPageTitles(&m_pageCount, &titles);
  // Pages are numbered from 1 in the text, but list row and flag index both start at 0: row 0
  // shows page 1.
  for (int i = 0; i < m_pageCount; ++i) {
    char line[kPageLineRoom];
    std::snprintf(line, sizeof line, "%2d %s", i + 1, titles && titles[i] ? titles[i] : "");
    AddListString(403, line);
  }
  delete[] titles;
  m_flags.assign(static_cast<std::size_t>(m_pageCount), 0);
  if (m_pageCount > 0) {
    // Selecting from code sends no selection notice, so the first flag is set by hand to match the
    // list.
    SelectListItem(403, 0);
    m_flags[0] = 1;
    EnableItem(IDOK);
  }
}

void CCopyPageDlg::ReadFlags() {
  for (int i = 0; i < m_pageCount && i < static_cast<int>(m_flags.size()); ++i)
    m_flags[static_cast<std::size_t>(i)] = IsListItemSelected(403, i) ? 1 : 0;
}

void CCopyPageDlg::ReleaseChosen() {
  if (m_chosen && GetSchematicList()) GetSchematicList()->Release(&m_chosen, 0);
  m_chosen = nullptr;
  m_pageCount = 0;
  m_flags.clear();
}
