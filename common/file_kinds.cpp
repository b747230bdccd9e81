#include "common/file_kinds.h"

#include <cstring>

#include "platform/kernel/strings.h"
#include "zovad/dialogs/file_select_dialog.h"

const FileKindRow kFileKinds[] = {
    {0, ".adf", 32200},  {1, ".bco", 32201},  {2, ".blg", 32202},  {3, ".bnl", 32203},  {4, ".qdt", 32204},
    {5, ".do", 32205},   {6, ".dxf", 32206},  {8, ".flb", 32209},  {7, ".fpr", 32208},  {9, ".flg", 32207},
    {10, ".g??", 32220}, {11, ".job", 32210}, {12, ".ncd", 32211}, {13, ".nlf", 32212}, {14, ".nlf", 32213},
    {15, ".pdf", 32216}, {16, ".pkg", 32218}, {17, ".plb", 32219}, {18, ".psl", 32221}, {19, ".tza", 32215},
    {20, ".pad", 32214}, {21, ".rte", 32222}, {22, ".plb", 32217}, {23, ".txt", 32225}, {24, ".sch", 32223},
    {25, ".slb", 32226}, {26, ".lib", 32227}, {27, ".stl", 32228}, {28, ".inc", 32229}, {32, ".*", 32230},
};
const int kFileKindCount = static_cast<int>(sizeof kFileKinds / sizeof kFileKinds[0]);

const FileKindRow& FindFileKind(int kind) {
  for (int i = 0; i < kFileKindCount; ++i)
    if (kFileKinds[i].kind == kind) return kFileKinds[i];
  return kFileKinds[kFileKindCount - 1];
}

namespace {

// The open modes carry this bit too; the file selection dialog does not
// read it (the folder must exist in every mode).
constexpr int kOpenModeBit = 0x04;

// Each starting value keeps at most this many characters.
constexpr std::size_t kStartRoom = 255;

// Copies what fits of text into a field of the starting values.
template <std::size_t N>
void Fill(char (&field)[N], const char* text) {
  static_assert(N > kStartRoom);
  std::strncpy(field, text ? text : "", kStartRoom);
  field[kStartRoom] = '\0';
}

}  // namespace

int ChooseModeFlags(int mode) {
  if (mode == kChooseSave) return kFileSelectSave | kFileSelectNoReadOnly;
  if (mode == kChooseExisting) return kOpenModeBit | kFileSelectMustExist;
  return kOpenModeBit | kFileSelectNoReadOnly;
}

int ChooseFilePath(const char* title, unsigned filterId, const char* defaultExtension, const char* proposedName,
                   int flags, HWND owner, std::string* path) {
  FileSelectState start;
  start.flags = flags;
  Fill(start.defaultExtension, defaultExtension);
  Fill(start.baseName, proposedName);
  CFileSelectDialog dialog(defaultExtension, &start, title, filterId, 1);
  if (dialog.DoModal(owner) != 1) return 0;
  const CPathName chosen = dialog.GetPathName();
  if (chosen.IsEmpty()) return 0;
  *path = static_cast<const char*>(chosen.GetFullPath());
  return 1;
}

CFileRef::CFileRef(const char* path, HWND owner) : m_owner(owner) {
  if (path && *path) m_path = CPathName(path);
}

int CFileRef::Choose(CPathName& result, int kind, int titleId, int mode) {
  const FileKindRow& row = FindFileKind(kind);
  FileSelectState start;
  start.flags = ChooseModeFlags(mode);
  Fill(start.defaultExtension, row.extension);
  if (!m_path.IsEmpty()) {
    const char* path = m_path.GetFullPath();
    Fill(start.defaultExtension, PathGetExt(path, true));
    Fill(start.baseName, PathGetBaseName(path));
    Fill(start.initialDirectory, PathGetDriveDir(path));
  }
  char title[1024] = "";
  if (LoadString(nullptr, static_cast<UINT>(titleId), title, sizeof title) <= 0) title[0] = '\0';
  CFileSelectDialog dialog(row.extension, &start, title, static_cast<unsigned>(row.filterId), 1);
  if (dialog.DoModal(m_owner) != 1) return 0;
  CPathName chosen = dialog.GetPathName();
  if (chosen.IsEmpty()) return 0;
  result = chosen;
  return 1;
}
