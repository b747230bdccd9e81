/*
 * Lets the user choose a part file and the name its part gets, and keeps both for the caller; the
 * library is only passed through. List clicks write into the text fields, and TakeName turns those
 * fields into a full path, refreshes the lists and decides whether OK may close. A folder click
 * runs TakeName too, but never closes the dialog.
 */
#include "schematic/dialogs/import_dialog.h"

#include <string>

#include "common/msgbox.h"
#include "common/pathname.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/window/window.h"

namespace {

// The controls and refusals.
constexpr int kFileNameId = 301;
constexpr int kPartNameId = 302;
constexpr int kFileListId = 401;
constexpr int kFolderListId = 402;
constexpr int kFolderTextId = 601;
constexpr int kPartLabelId = 602;
constexpr UINT kMsgNoFileName = 204;  // "Please specify a valid file name"
constexpr UINT kMsgNoName = 1030;     // "Please specify a name"
constexpr std::size_t kFolderRoom = 260;
constexpr std::size_t kNameRoom = 256;

}  // namespace

CImportDlg::CImportDlg(CLibraryFile* library, const char* defaultExtension, const char* label, const char* caption)
    : m_library(library),
      m_extension(defaultExtension ? defaultExtension : ".sym"),
      m_label(label ? label : ""),
      m_caption(caption ? caption : "") {
  SetTemplate("DLGIMPT");
  // The pattern a folder click appends to the folder's name: "*.sym" for ".sym", until a typed
  // wildcard name replaces it.
  m_pattern = "*" + m_extension;
}

int CImportDlg::OnInitDialog() {
  if (!m_caption.empty()) SetTitle(m_caption.c_str());
  if (!m_label.empty()) SetItemText(kPartLabelId, m_label.c_str());
  Refresh("", "*", m_extension);
  FocusItem(kFileNameId);
  return 1;
}

void CImportDlg::Refresh(const std::string& directory, const std::string& name, const std::string& extension) {
  char spec[kFolderRoom] = "";
  // When the file list cannot be filled, the folder list keeps its old content.
  if (!FillFileList(spec, directory.c_str(), name.c_str(), extension.c_str(), kFileListId, kFileNameId)) return;
  char folders[kFolderRoom] = "*.*";
  FillDirList(folders, kFolderListId, kFolderTextId);
}

int CImportDlg::TakeName(bool ok) {
  char typed[1024] = "";
  GetItemText(kFileNameId, typed, sizeof typed);
  if (!typed[0]) {
    MsgBoxWarningId(kMsgNoFileName, nullptr);
    FocusItem(kFileNameId);
    return 0;
  }
  std::string path = static_cast<const char*>(CPathName(typed).GetFullPath());
  const std::string directory = static_cast<const char*>(PathGetDriveDir(path.c_str()));
  std::string file = path.substr(directory.size());
  if (directory.size() >= kFolderRoom || file.size() >= kNameRoom) {
    MsgBoxWarningId(kMsgNoFileName, nullptr);
    FocusItem(kFileNameId);
    return 0;
  }
  // The last dot splits the name: "a.b.sym" gives "a.b" and ".sym". Without a dot the default
  // extension is added to the path as well, so "nand" becomes "nand.sym".
  const std::size_t dot = file.rfind('.');
  std::string base = dot == std::string::npos ? file : file.substr(0, dot);
  std::string extension = dot == std::string::npos ? m_extension : file.substr(dot);
  if (dot == std::string::npos) path += extension;
  const bool wild = file.find_first_of("*?") != std::string::npos;
  Refresh(directory, base, extension);
  // A wildcard name is never a result: it becomes the new pattern and the dialog stays open, even
  // on OK.
  if (wild) {
    m_pattern = base + extension;
    return 0;
  }
  char part[kNameRoom] = "";
  GetItemText(kPartNameId, part, sizeof part);
  if (!part[0]) {
    MsgBoxWarningId(kMsgNoName, nullptr);
    FocusItem(kPartNameId);
    return 0;
  }
  if (!ok) return 0;
  m_path = path;
  m_partName = part;
  return 1;
}

int CImportDlg::OnCommand(int id, WPARAM wParam) {
  const int code = HIWORD(wParam);
  char entry[kFolderRoom] = "";
  if (id == kFolderListId && code == LBN_SELCHANGE) {
    // DlgDirSelectEx answers nonzero for a folder and ends its name with a separator, so the
    // pattern can be appended directly.
    if (DlgDirSelectEx(m_hWnd, entry, sizeof entry, kFolderListId)) {
      SetItemText(kFileNameId, (std::string(entry) + m_pattern).c_str());
      TakeName(false);
    }
    return 0;
  }
  if (id == kFileListId && code == LBN_SELCHANGE) {
    if (!DlgDirSelectEx(m_hWnd, entry, sizeof entry, kFileListId) && entry[0]) {
      const std::string file = entry;
      SetItemText(kFileNameId, file.c_str());
      // Proposes the file name without its last extension as part name; with no dot, rfind gives
      // npos and substr keeps the whole name.
      SetItemText(kPartNameId, file.substr(0, file.rfind('.')).c_str());
    }
    return 0;
  }
  return -1;
}

int CImportDlg::OnButton(int id) {
  if (id == IDOK) return TakeName(true);
  return 1;
}
