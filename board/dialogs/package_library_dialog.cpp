#include "board/dialogs/package_library_dialog.h"

#include <cstring>

#include "board/model/no_board_window.h"
#include "common/command_dialogs.h"
#include "common/file_choice_record.h"
#include "common/filecodes.h"
#include "common/fsquery.h"
#include "common/managedfile.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "common/printer_info.h"
#include "common/tempfile.h"
#include "common/timestamp.h"
#include "platform/controls/controls.h"
#include "platform/window/window.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/libfiles/package_library.h"

namespace {

constexpr int kNameRoom = 100;
constexpr int kPrintLeftMargin = 8;
constexpr int kPrintRightMargin = 6;

std::string FirstWord(const char* text) {
  const char* blank = std::strchr(text, ' ');
  return blank != nullptr ? std::string(text, static_cast<size_t>(blank - text)) : std::string(text);
}

}  // namespace

PackageLibraryDialog::PackageLibraryDialog(PackageLibraryOperations* command, CCommandDialogs* dialogs)
    : m_command(command), m_dialogs(dialogs) {
  SetTemplate("DLGPKGEDIT");
  m_helpId = kHelpId;
}

int PackageLibraryDialog::LineCount() { return static_cast<int>(GetListCount(kListId)); }

void PackageLibraryDialog::FillList() {
  SendDlgItemMessage(m_hWnd, kListId, LB_RESETCONTENT, 0, 0);
  CPackageLibrary* library = m_command != nullptr ? m_command->OpenPackageLibrary() : nullptr;
  if (library == nullptr || library->GetIndex() == nullptr) return;
  CLibIndexPos pos;
  for (CLibEntry* entry = library->GetIndex()->GetFirst(&pos); entry != nullptr;
       entry = library->GetIndex()->GetNext(&pos))
    if (entry->name != nullptr) AddListString(kListId, entry->name);
}

void PackageLibraryDialog::ShowSelected() {
  if (LineCount() > 0) {
    EnableItem(kNameId);
    SetListCurSel(kListId, m_selected);
    char text[kNameRoom] = "";
    GetListText(kListId, text, m_selected);
    SetItemText(kNameId, text);
    FocusItem(kNameId);
  } else {
    SetItemText(kNameId, "");
    DisableItem(kNameId);
  }
}

int PackageLibraryDialog::OnInitDialog() {
  CPackageLibrary* library = m_command != nullptr ? m_command->OpenPackageLibrary() : nullptr;
  if (library != nullptr) SetTitle(library->GetFileName());
  FillList();
  m_selected = 0;
  ShowSelected();
  UncheckItem(kEntireLibraryId);
  UncheckItem(kToFileId);
  CheckItem(kToPrinterId);
  return 0;
}

std::string PackageLibraryDialog::ChosenName() {
  char text[kNameRoom] = "";
  if (GetItemText(kNameId, text, sizeof text) == nullptr) return "";
  return FirstWord(text);
}

int PackageLibraryDialog::OnCommand(int id, WPARAM wParam) {
  if (id == IDOK || id == IDCANCEL) return -1;
  const int code = HIWORD(wParam);
  if (id == kListId) {
    if (code != LBN_SELCHANGE && code != LBN_DBLCLK) return 0;
    m_selected = static_cast<int>(GetListCurSel(kListId));
    char text[kNameRoom] = "";
    GetListText(kListId, text, m_selected);
    SetItemText(kNameId, text);
    if (code == LBN_DBLCLK) OnButton(kEditId);
    return 0;
  }
  if (id >= kEditId && id <= kPrintId && code == BN_CLICKED) OnButton(id);
  return 0;
}

int PackageLibraryDialog::OnButton(int id) {
  if (id == IDOK || id == IDCANCEL) return 1;
  if (m_command == nullptr) return 0;
  if (id == kEditId || id == kDeleteId || id == kExportId) {
    const std::string name = ChosenName();
    if (name.empty()) return 0;
    if (id == kEditId) m_command->EditPackage(name.c_str());
    if (id == kExportId) m_command->ExportPackage(name.c_str());
    if (id == kDeleteId) {
      m_command->DeletePackage(name.c_str());
      FillList();
      if (m_selected >= LineCount()) m_selected = LineCount() - 1;
      if (m_selected < 0) m_selected = 0;
    }
    ShowSelected();
    return 0;
  }
  if (id == kNewId || id == kImportId || id == kCopyId) {
    if (id == kNewId) m_command->NewPackage();
    if (id == kImportId) m_command->ImportPackage();
    if (id == kCopyId) m_command->CopyPackage();
    FillList();
    m_selected = LineCount() > 0 ? LineCount() - 1 : 0;
    ShowSelected();
    return 0;
  }
  if (id == kPrintId) PrintDefinitions();
  return 0;
}

int PackageLibraryDialog::WriteDefinitions(const std::string& path) {
  CManagedFile file(CPathName(path.c_str()), "w");
  if (file.m_state != MF_STATE_OPEN) {
    MsgBoxWarningId(FILE_ERR_CANNOT_OPEN, path.c_str());
    return 1;
  }
  // The C library's time text ends in its own line end.
  file.Printf("** Package Definition(s)\n** written by Trazelon on %s", CurrentTimeText());
  CPackageLibrary* library = m_command->OpenPackageLibrary();
  auto write = [&](const char* name) {
    CPackageDef* package = nullptr;
    int loadedNow = 0;
    library->GetPackage(name, &package, &loadedNow);
    if (package != nullptr) package->WriteReport(&file);
  };
  if (library != nullptr && IsItemChecked(kEntireLibraryId) != 0) {
    CLibIndexPos pos;
    bool first = true;
    for (CLibEntry* entry = library->GetIndex()->GetFirst(&pos); entry != nullptr;
         entry = library->GetIndex()->GetNext(&pos)) {
      if (entry->name == nullptr) continue;
      if (!first) file.Printf("\f");
      first = false;
      write(entry->name);
    }
  } else if (library != nullptr) {
    char text[kNameRoom] = "";
    const int line = static_cast<int>(GetListCurSel(kListId));
    if (line >= 0 && GetListText(kListId, text, line) > 0) write(text);
  }
  if (file.Close() != 0) {
    MsgBoxWarningIdNamed(FILE_ERR_DISK_FULL, path.c_str());
    return 1;
  }
  return 0;
}

void PackageLibraryDialog::PrintDefinitions() {
  CPackageLibrary* library = m_command->OpenPackageLibrary();
  if (IsItemChecked(kToPrinterId) != 0) {
    CPathName temp;
    if (MakeTempFileName(temp, "pkg", nullptr, nullptr, ".pdf", false) != 0) {
      MsgBoxWarningId(FILE_ERR_CANNOT_OPEN, static_cast<const char*>(temp.GetFullPath()));
      return;
    }
    const std::string path = static_cast<const char*>(temp.GetFullPath());
    if (WriteDefinitions(path) == 0)
      AppPrinterInfo().PrintTextFile(path.c_str(), nullptr, 0, kPrintLeftMargin, kPrintRightMargin);
    // The temporary listing never outlives the print.
    PathDeleteFile(path.c_str());
    return;
  }
  if (m_dialogs == nullptr) {
    ReportNoBoardWindow();
    return;
  }
  CFileChoiceRecord record;
  record.kind = kListingKind;
  record.titleId = kSaveTitle;
  record.mode = kFileChoiceSave;
  if (library != nullptr) {
    std::string proposal = static_cast<const char*>(library->GetPath());
    const size_t dot = proposal.rfind('.');
    if (dot != std::string::npos && proposal.find_first_of("\\/", dot) == std::string::npos) proposal.erase(dot);
    record.path = proposal + ".pdf";
  }
  if (m_dialogs->RunDialog(CFileChoiceRecord::kTemplate, &record) != IDOK || record.path.empty()) return;
  WriteDefinitions(record.path);
}
