// Back Annotate.
#include "schematic/dialogs/change_order_dialogs.h"

#include <strings.h>

#include <cstdio>
#include <memory>

#include "common/managedfile.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "platform/controls/controls.h"
#include "schematic/design/tool_interfaces.h"
#include "schematic/dialogs/generic_dialogs.h"
#include "zovad/dialogs/file_select_dialog.h"

namespace {

constexpr int kPathRoom = 1024;

// ---- Back Annotate ----

constexpr int kFileField = 301;
constexpr int kFormatCombo = 401;
constexpr int kBrowseButton = 501;
constexpr UINT kBrowseTitle = 23943;      // "Browse"
constexpr UINT kBrowseFilter = 29316;     // "Back Annotation Files (*.bco; ...)|...|"
constexpr UINT kCannotOpenEcoFile = 13057;  // "Could not open ECO file"
constexpr char kDefaultEcoExtension[] = ".eco";

// Swaps the extension: "amp.sch" with ".eco" gives "amp.eco". An empty path stays empty, so a
// design without a path does not offer a bare ".eco".
std::string WithExtension(const std::string& path, const std::string& extension) {
  if (path.empty()) return "";
  return std::string(static_cast<const char*>(PathRemoveExt(path.c_str()))) + extension;
}

}  // namespace

// ---------------------------------------------------------------------------
// Back Annotate

CBackAnnotateDlg::CBackAnnotateDlg(std::string* format, std::vector<const CToolInterface*> rows,
                                   const char* designPath)
    : m_format(format), m_designPath(designPath ? designPath : "") {
  SetTemplate("DLGBKANN");
  const char* current = format ? format->c_str() : "";
  // The current format is matched before the extension test, ignoring case and taking the first
  // match. It can therefore be a row that m_rows, and so the combo, leaves out. The row pointers
  // are kept, so the rows must outlive the dialog.
  for (const CToolInterface* row : rows) {
    if (!row) continue;
    if (!m_current && strcasecmp(row->name.c_str(), current) == 0) m_current = row;
    if (!row->ecoExt.empty()) m_rows.push_back(row);
  }
}

CBackAnnotateDlg::~CBackAnnotateDlg() = default;

// Hands the open file to the caller; a second call returns null.
std::unique_ptr<CManagedFile> CBackAnnotateDlg::TakeFile() { return std::move(m_file); }

// The combo position indexes m_rows directly, so both must keep the same order. No selection (-1)
// gives null.
const CToolInterface* CBackAnnotateDlg::SelectedRow() {
  const int index = static_cast<int>(GetComboCurSel(kFormatCombo));
  return index >= 0 && index < static_cast<int>(m_rows.size()) ? m_rows[index] : nullptr;
}

void CBackAnnotateDlg::EnableChoice(bool enable) {
  for (int id : {IDOK, kBrowseButton}) {
    if (enable)
      EnableItem(id);
    else
      DisableItem(id);
  }
}

int CBackAnnotateDlg::OnInitDialog() {
  // One less than the buffer OnButton reads into, leaving room for the terminator.
  LimitItemText(kFileField, kPathRoom - 1);
  // Stays -1, an empty selection, when the current format is unknown or has no change-order
  // extension.
  int selected = -1;
  for (size_t i = 0; i < m_rows.size(); ++i) {
    AddComboString(kFormatCombo, m_rows[i]->name.c_str());
    if (m_rows[i] == m_current) selected = static_cast<int>(i);
  }
  SetComboCurSel(kFormatCombo, selected);
  // The current format's change-order extension; one without a row gives
  // the usual ".eco".
  const std::string extension = m_current ? m_current->ecoExt : kDefaultEcoExtension;
  SetItemText(kFileField, WithExtension(m_designPath, extension).c_str());
  // A current format that has no change-order extension cannot be read
  // back until another one is chosen.
  if (m_current && m_current->ecoExt.empty()) EnableChoice(false);
  FocusItem(kFileField);
  SelectAllText(kFileField);
  return 0;
}

int CBackAnnotateDlg::OnCommand(int id, WPARAM wParam) {
  if (id == kFormatCombo && HIWORD(wParam) == CBN_SELCHANGE) {
    // Every listed row has an extension, so choosing one enables OK and Browse again. The file
    // name keeps its text.
    EnableChoice(SelectedRow() != nullptr);
    return 1;
  }
  // Only clicks are commands here: the focus leaving a field for the file
  // selection dialog is none.
  return HIWORD(wParam) == BN_CLICKED ? -1 : 1;
}

void CBackAnnotateDlg::Browse() {
  const CToolInterface* row = SelectedRow();
  const std::string extension = row && !row->ecoExt.empty() ? row->ecoExt : kDefaultEcoExtension;
  CFileSelectDialog dialog(extension.c_str(), nullptr, DialogText(kBrowseTitle).c_str(), kBrowseFilter, 1);
  // Set only while the file dialog is up, and reset whether or not a file was chosen.
  m_suppressed = 1;
  if (dialog.DoModal(m_hWnd) == 1) {
    char chosen[kFilePathRoom] = "";
    if (dialog.GetPathBuffer(chosen, sizeof chosen) != nullptr) SetItemText(kFileField, chosen);
  }
  m_suppressed = 0;
}

int CBackAnnotateDlg::OnButton(int id) {
  if (id == kBusyCommand) {
    WarnNestedDialogOpen(this);
    return 1;
  }
  if (id == kBrowseButton) {
    Browse();
    return 1;
  }
  if (id != IDOK) return 1;
  // Written before the file is opened, so it changes even if the open fails. RunBackAnnotateDialog
  // passes a local string for this reason and copies it out only after OK. With nothing selected
  // the format stays as it was.
  if (const CToolInterface* row = SelectedRow(); row && m_format) *m_format = row->name;
  char path[kPathRoom] = "";
  GetItemText(kFileField, path, sizeof path);
  // Opening the file is the check of the name. On success the open file is kept for TakeFile, so
  // the caller need not open it again; on failure 0 is returned, with m_path and m_file unchanged.
  auto file = std::make_unique<CManagedFile>(CPathName(path), "r");
  if (file->m_state == MF_STATE_FAILED || !file->m_stream) {
    file->Close();
    MsgBoxWarningId(kCannotOpenEcoFile, nullptr);
    return 0;
  }
  m_path = path;
  m_file = std::move(file);
  return 1;
}

// Runs the dialog on copies of the table's rows and fills the outputs, each of which may be null,
// only after OK. With no table at all the format list is empty.
int RunBackAnnotateDialog(CToolInterfaceList* table, const char* designPath, std::string* format,
                          std::unique_ptr<CManagedFile>* file, HWND owner, std::string* path) {
  if (!table) table = GetToolInterfaceList();
  // Held by pointer so that the addresses in rows stay valid as the vector grows, and declared
  // before the dialog so that they outlive it.
  std::vector<std::unique_ptr<CToolInterface>> copies;
  std::vector<const CToolInterface*> rows;
  if (table) {
    for (const auto& row : table->rows) {
      copies.push_back(std::make_unique<CToolInterface>(*row));
      rows.push_back(copies.back().get());
    }
  }
  std::string chosen = format ? *format : "";
  CBackAnnotateDlg dialog(&chosen, rows, designPath);
  const int answer = dialog.Run(owner);
  if (answer != IDOK) return answer;
  if (format) *format = chosen;
  if (path) *path = dialog.GetPath();
  // Ownership passes to the caller; if the caller wants no file, it is closed here.
  std::unique_ptr<CManagedFile> opened = dialog.TakeFile();
  if (file) *file = std::move(opened);
  else if (opened) opened->Close();
  return answer;
}
