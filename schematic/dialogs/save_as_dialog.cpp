// The Save As question for an output file.
#include <cstdio>

#include "common/pathname.h"
#include "schematic/dialogs/generic_dialogs.h"
#include "zovad/dialogs/file_select_dialog.h"

namespace {

constexpr UINT kTextSaveAs = 31607;  // "Save As"
// This is the longest path kept, in characters. Both the starting path and the chosen one are cut
// to it without a message.
constexpr size_t kPathRoom = kFilePathRoom - 1;

template <size_t N>
void Fill(char (&field)[N], const char* text) {
  // A null text empties the field, and one that is too long is cut to N - 1 characters, so the
  // field is terminated either way.
  std::snprintf(field, N, "%s", text ? text : "");
}

}  // namespace

CSaveAsDlg::CSaveAsDlg(const char* prompt, const char* title, const char* initialPath, unsigned filterId,
                       const char* defaultExtension)
    : m_prompt(prompt ? prompt : ""),
      m_title(title && *title ? title : DialogText(kTextSaveAs)),
      m_initial(initialPath ? std::string(initialPath).substr(0, kPathRoom) : std::string()),
      m_extension(defaultExtension ? defaultExtension : ""),
      m_filterId(filterId) {}

int CSaveAsDlg::Run(HWND owner) {
  FileSelectState start;
  start.flags = kFileSelectSave | kFileSelectNoReadOnly;
  Fill(start.defaultExtension, m_extension.c_str());
  if (!m_initial.empty()) {
    const char* path = m_initial.c_str();
    const CString extension = PathGetExt(path, true);
    // The starting path's own extension takes precedence over the caller's default, which stays
    // when the path has none.
    if (!extension.IsEmpty()) Fill(start.defaultExtension, extension);
    Fill(start.baseName, PathGetBaseName(path));
    Fill(start.initialDirectory, PathGetDriveDir(path));
  }
  CFileSelectDialog dialog(m_extension.c_str(), &start, m_title.c_str(), m_filterId, 1);
  if (dialog.DoModal(owner) != 1) return 2;
  const CPathName chosen = dialog.GetPathName();
  // An accepted dialog without a name counts as cancelled. On either return of 2, m_path keeps its
  // former value, so it may be read only after 1.
  if (chosen.IsEmpty()) return 2;
  m_path = std::string(static_cast<const char*>(chosen)).substr(0, kPathRoom);
  return 1;
}
