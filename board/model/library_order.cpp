#include "board/model/library_order.h"

#include <strings.h>

#include <cstring>
#include <memory>

#include "board/model/board_diag_reporter.h"
#include "board/model/library_lists.h"
#include "board/model/pcb_diag_reporter.h"
#include "board/model/suite_links.h"
#include "common/appenv.h"
#include "common/fsquery.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "common/settings.h"
#include "common/textops.h"
#include "schematic/libfiles/footprint_list.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/libfiles/package_library.h"

CStringSetting g_usrPkgLib("UsrPkgLib", "usr.plb", nullptr, 0);

namespace {

constexpr UINT kErrEntryTooLong = 27002;   // "Library list entry too long, the list is left as it is: "
constexpr UINT kUpdatePackageLib = 27090;  // "You may need to update package lib: "
constexpr UINT kAlreadyInUserLib = 27091;  // "Pkg %s is already in usr pkg lib, the system won't do the update."
constexpr UINT kErrReadingPackageLib = 10192;  // "Error reading package library: "
constexpr UINT kErrBackupFailed = 814;         // "Backup failed: Cannot write to file"
// Room for the longest value a setting holds, and one character more to
// tell a longer one.
constexpr int kValueRoom = CStringSetting::kMaxLength + 2;

// One list as read: the saved "LIBn value" texts of every entry but the
// first one matching, where that one stood (1-based; 0 when none) and its
// value, and the keys whose values did not fit.
struct ReadList {
  std::vector<std::string> saved;
  std::vector<bool> savedTooLong;
  int position = 0;
  std::string match;
  bool matchTooLong = false;
};

std::string KeyOf(int number) { return "LIB" + std::to_string(number); }

// The value of key, whole; *tooLong when it is longer than a setting holds.
std::string ReadValue(const char* section, const std::string& key, bool* tooLong) {
  char buffer[kValueRoom] = "";
  if (CSettingRegistry::Get().GetSuiteIniString(section, key.c_str(), buffer, sizeof buffer, 0) == nullptr)
    buffer[0] = '\0';
  *tooLong = static_cast<int>(std::strlen(buffer)) > CStringSetting::kMaxLength;
  return buffer;
}

template <typename Matches>
ReadList ReadEntries(const char* section, Matches matches) {
  ReadList list;
  for (int number = 1;; ++number) {
    const std::string key = KeyOf(number);
    bool tooLong = false;
    const std::string value = ReadValue(section, key, &tooLong);
    if (value.empty()) break;
    if (list.position == 0 && matches(value)) {
      list.position = number;
      list.match = value;
      list.matchTooLong = tooLong;
      continue;
    }
    list.saved.push_back(key + " " + value);
    list.savedTooLong.push_back(tooLong);
  }
  return list;
}

// The number of saved entries that move one key down: those before the
// match, or all of them.
int MovingCount(const ReadList& list) {
  return list.position > 0 ? list.position - 1 : static_cast<int>(list.saved.size());
}

// 1 and the first too-long entry reported when one of those that would be
// rewritten did not fit.
int RefuseTooLong(const char* section, const ReadList& list, int moving) {
  std::string key;
  if (list.matchTooLong) key = KeyOf(list.position);
  for (int i = 0; key.empty() && i < moving; ++i)
    if (list.savedTooLong[static_cast<size_t>(i)]) key = list.saved[static_cast<size_t>(i)].substr(0, list.saved[i].find(' '));
  if (key.empty()) return 0;
  const std::string where = std::string(section) + " " + key;
  BoardDiagReporter().ReportError(kErrEntryTooLong, where.c_str());
  return 1;
}

// The first word of an entry (up to a blank).
std::string FirstWord(const std::string& entry) { return entry.substr(0, entry.find(' ')); }

// An entry of the user package library that names the package kind: one
// without a comma in its bracketed list gets ", .plb]" in place of its
// closing bracket; one without a list gets the list a new entry has.
std::string WithPackageKind(const std::string& entry) {
  const size_t open = entry.find('[');
  if (open != std::string::npos && entry.find(',', open) != std::string::npos) return entry;
  if (open != std::string::npos && !entry.empty() && entry.back() == ']')
    return entry.substr(0, entry.size() - 1) + ", .plb]";
  if (open != std::string::npos) return entry + ", .plb]";
  return entry + " [.slb , .plb]";
}

bool Write(const char* section, const std::string& key, const std::string& value) {
  return CSettingRegistry::Get().WriteSuiteIniString(section, key.c_str(), value.c_str(), 0) != FALSE;
}

void ReloadPackageLibraries(PCBMainLayerBoxes* frame) {
  PCBLibraryLists lists;
  lists.UnloadPackageLibraries();
  lists.LoadPackageLibraries(frame);
}

// Whether a package library of the shared list holds an entry of name.
bool ListedPackage(const char* name) {
  CPackageLibraryRegistry* list = PCBLibraryLists::PackageLibraries();
  for (int i = 0; i < list->GetCount(); ++i)
    if (CLibraryFile* library = list->GetAt(i); library->index != nullptr && library->index->FindEntry(name) != nullptr)
      return true;
  return false;
}

}  // namespace

CString UserPackageLibraryPath() {
  const CString directory = FirstLibraryDir();
  if (directory.IsEmpty()) return CString(g_usrPkgLib.m_value);
  return CPathName(g_usrPkgLib.m_value, directory).GetFullPath();
}

void RenumberLibraryEntries(const char* section, const std::vector<std::string>& entries, int first, int count) {
  if (first < 0 || count < 0 || static_cast<int>(entries.size()) < first + count) return;
  for (int i = first; i < first + count; ++i) {
    const std::string& entry = entries[static_cast<size_t>(i)];
    const size_t blank = entry.find(' ');
    if (blank == std::string::npos) continue;
    char key[32] = "";
    std::strncpy(key, entry.substr(0, blank).c_str(), sizeof key - 1);
    if (IncrementNameIndex(key, sizeof key) != 0) continue;
    Write(section, key, entry.substr(blank + 1));
  }
}

int PutFootprintLibraryFirst(const char* name) {
  if (name == nullptr || *name == '\0') return 0;
  bool tooLong = false;
  if (strcasecmp(ReadValue(kFootprintSection, "LIB1", &tooLong).c_str(), name) == 0) return 0;
  const ReadList list =
      ReadEntries(kFootprintSection, [name](const std::string& value) { return strcasecmp(value.c_str(), name) == 0; });
  const int moving = MovingCount(list);
  if (RefuseTooLong(kFootprintSection, list, moving)) return 1;
  Write(kFootprintSection, "LIB1", name);
  RenumberLibraryEntries(kFootprintSection, list.saved, 0, moving);
  return 0;
}

int PutUserPackageLibraryFirst(PCBMainLayerBoxes* frame) {
  const CString path = UserPackageLibraryPath();
  const std::string base = static_cast<const char*>(PathGetBaseName(path));
  auto isUserLibrary = [&base](const std::string& value) {
    return strcasecmp(FirstWord(value).c_str(), base.c_str()) == 0;
  };
  bool tooLong = false;
  const std::string first = ReadValue(kPackageLibrarySection, "LIB1", &tooLong);
  if (!first.empty() && isUserLibrary(first)) {
    if (tooLong) {
      const std::string where = std::string(kPackageLibrarySection) + " LIB1";
      BoardDiagReporter().ReportError(kErrEntryTooLong, where.c_str());
      return 1;
    }
    const std::string entry = WithPackageKind(first);
    if (entry != first) Write(kPackageLibrarySection, "LIB1", entry);
    ReloadPackageLibraries(frame);
    return 0;
  }
  const ReadList list = ReadEntries(kPackageLibrarySection, isUserLibrary);
  const int moving = MovingCount(list);
  if (RefuseTooLong(kPackageLibrarySection, list, moving)) return 1;
  Write(kPackageLibrarySection, "LIB1", list.position > 0 ? WithPackageKind(list.match) : base + " [.slb , .plb]");
  RenumberLibraryEntries(kPackageLibrarySection, list.saved, 0, moving);
  if (PathGetFileSize(path) > 0) ReloadPackageLibraries(frame);
  return 0;
}

int StoreInUserPackageLibrary(PCBMainLayerBoxes* frame, const CPackageDef* package) {
  if (package == nullptr) return 1;
  const char* name = package->GetName();
  // A library's package is the library's to change.
  if (ListedPackage(name)) {
    MsgBoxWarningId(kUpdatePackageLib, name);
    return 1;
  }
  if (PutUserPackageLibraryFirst(frame) != 0) return 1;
  const CString path = UserPackageLibraryPath();
  auto library = std::make_unique<CPackageLibrary>();
  if (PathGetFileSize(path) > 0) {
    if (library->Read(CPathName(path)) != 0) {
      BoardDiagReporter().ReportError(kErrReadingPackageLib, path);
      return 1;
    }
    if (library->GetIndex()->FindEntry(name) != nullptr) {
      char format[256] = "";
      AppLoadText(kAlreadyInUserLib, format, sizeof format);
      std::string text = format;
      const size_t mark = text.find("%s");
      if (mark != std::string::npos) text.replace(mark, 2, name);
      MsgBoxWarning(text.c_str(), nullptr);
      return 1;
    }
  } else if (library->CreateNew(path) != 0) {
    BoardDiagReporter().ReportError(kErrBackupFailed, path);
    return 1;
  }
  // Loaded again on next use, with the new package.
  PCBLibraryLists().UnloadPackageLibraries();
  // A copy of no library, so that it joins the user library.
  auto copy = std::make_unique<CPackageDef>(name, nullptr, nullptr);
  int code = copy->CopyFrom(*package, library.get());
  if (code == 0) {
    copy->SetModified();
    code = copy->Store(nullptr, library.get(), nullptr, nullptr);
  }
  // A package that joined the library is its entry's now.
  if (copy->entry != nullptr && copy->entry->loadedObject == copy.get()) copy.release();
  if (code == 0) code = library->Save();
  if (code != 0) BoardDiagReporter().ReportError(kErrBackupFailed, path);
  library.reset();
  SendPathToSchematicEditor("LibraryChange", path);
  return code != 0 ? 1 : 0;
}
