#include "board/model/library_lists.h"

#include <cstring>
#include <string>

#include "board/model/drc_error.h"
#include "board/model/drc_rules.h"
#include "board/model/fp_library.h"
#include "board/model/main_layer_boxes.h"
#include "board/model/padstack.h"
#include "board/model/padstack_library.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "common/appenv.h"
#include "common/fsquery.h"
#include "common/pathname.h"
#include "common/settings.h"
#include "common/suiteini.h"
#include "common/textops.h"
#include "common/tokenizer.h"
#include "platform/resources/resgdi.h"
#include "platform/window/cursor.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/libfiles/package_classes.h"

namespace {

constexpr UINT kTextLoadingLibrary = 27003;  // "Loading library: %s..."
constexpr int kErrCannotOpenFile = 805;      // "Cannot open file: "
constexpr int kErrLibraryNotFound = 1027;    // "Library not found: "
// Room for the longest value a setting holds, and one character more to
// tell a longer one.
constexpr int kValueRoom = CStringSetting::kMaxLength + 2;

bool g_made = false;
FPLibraryList* g_footprints = nullptr;

// The wait cursor while a walk runs, and "Loading library: ..." in the
// frame's status line for each library; both cleared at the end.
class LoadingDisplay {
 public:
  explicit LoadingDisplay(PCBMainLayerBoxes* frame)
      : m_frame(frame), m_previous(SetCursor(LoadCursor(nullptr, IDC_WAIT))) {}
  ~LoadingDisplay() {
    if (m_frame != nullptr) m_frame->ShowStatusText("");
    SetCursor(m_previous);
  }
  LoadingDisplay(const LoadingDisplay&) = delete;
  LoadingDisplay& operator=(const LoadingDisplay&) = delete;

  void Show(const char* name) const {
    if (m_frame == nullptr) return;
    char format[128] = "";
    AppLoadText(kTextLoadingLibrary, format, sizeof format);
    std::string text = format;
    const size_t mark = text.find("%s");
    if (mark != std::string::npos) text.replace(mark, 2, name != nullptr ? name : "");
    m_frame->ShowStatusText(text.c_str());
  }

 private:
  PCBMainLayerBoxes* m_frame;
  HCURSOR m_previous;
};

// The value of key in section when it is there and not empty. One longer
// than a setting holds would name some other library if it were cut: it is
// reported as a library not found (what could be read of it shown, as the
// footprint list does) and *tooLong set, and the caller opens nothing.
bool ReadEntry(const char* section, const char* key, std::string* value, bool* tooLong) {
  char buffer[kValueRoom] = "";
  const int length = GetProfileValue(section, key, "", buffer, sizeof buffer, nullptr);
  *tooLong = length > CStringSetting::kMaxLength;
  *value = buffer;
  if (*tooLong) ReportLibraryError(kErrLibraryNotFound, buffer, nullptr);
  return buffer[0] != '\0';
}

void MakeSharedLists() {
  if (g_made) return;
  g_made = true;
  GetPackageLibraryRegistry();
  g_footprints = new FPLibraryList;
  // The package classes come with the lists, read at once from the ini.
  GetPackageClasses().Load();
}

// Where the entry's structure stands: the pieces' bounds, all outside
// double quotes.
struct EntryMarks {
  size_t open = std::string::npos;   // the first "["
  size_t close = std::string::npos;  // the first "]" after it
  size_t nameStart = std::string::npos;
  size_t nameEnd = std::string::npos;
  bool quotesPaired = true;
};

bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }

EntryMarks MarkEntry(const std::string& entry) {
  EntryMarks marks;
  bool quoted = false;
  for (size_t i = 0; i < entry.size(); ++i) {
    const char ch = entry[i];
    if (ch == '"') quoted = !quoted;
    const bool outside = !quoted && ch != '"';
    const bool separates = outside && (IsBlank(ch) || ch == '[');
    // The name starts before the bracket or not at all.
    if (marks.nameStart == std::string::npos) {
      if (!separates && marks.open == std::string::npos) marks.nameStart = i;
    } else if (marks.nameEnd == std::string::npos && separates) {
      marks.nameEnd = i;
    }
    if (outside && ch == '[' && marks.open == std::string::npos) marks.open = i;
    if (outside && ch == ']' && marks.open != std::string::npos && marks.close == std::string::npos) marks.close = i;
  }
  if (marks.nameStart != std::string::npos && marks.nameEnd == std::string::npos) marks.nameEnd = entry.size();
  marks.quotesPaired = !quoted;
  return marks;
}

// The last comma of text outside double quotes; npos when there is none.
size_t LastCommaOutsideQuotes(const std::string& text) {
  size_t found = std::string::npos;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"')
      quoted = !quoted;
    else if (text[i] == ',' && !quoted)
      found = i;
  }
  return found;
}

}  // namespace

LibraryEntryParts SplitLibraryEntry(const std::string& entry) {
  LibraryEntryParts parts;
  const EntryMarks marks = MarkEntry(entry);
  parts.wellFormed = static_cast<int>(entry.size()) <= CStringSetting::kMaxLength && marks.quotesPaired &&
                     (marks.open == std::string::npos || marks.close != std::string::npos);
  if (marks.nameStart == std::string::npos) return parts;
  const std::string name = entry.substr(marks.nameStart, marks.nameEnd - marks.nameStart);
  parts.name = static_cast<const char*>(CTokenizer(name.c_str(), " \t", 1, "\"").GetTokenText(0));
  const std::string kinds = entry.substr(marks.open != std::string::npos ? marks.open + 1 : marks.nameEnd);
  const size_t comma = LastCommaOutsideQuotes(kinds);
  parts.symbol = static_cast<const char*>(
      CTokenizer(kinds.substr(0, comma).c_str(), " \t]", 1, "\"").GetTokenText(0));
  if (comma != std::string::npos) {
    CTokenizer package(kinds.c_str() + comma, ", \t]", 1, "\"");
    if (package.GetCount() == 1) parts.package = static_cast<const char*>(package.GetTokenText(0));
  }
  return parts;
}

std::string PackageLibraryOfEntry(const std::string& entry) {
  const LibraryEntryParts parts = SplitLibraryEntry(entry);
  if (!parts.wellFormed || parts.name.empty() || parts.package.empty()) return "";
  return parts.name + parts.package;
}

PCBLibraryLists::PCBLibraryLists() { MakeSharedLists(); }

CPackageLibraryRegistry* PCBLibraryLists::PackageLibraries() {
  MakeSharedLists();
  return GetPackageLibraryRegistry();
}

FPLibraryList* PCBLibraryLists::FootprintLibraries() {
  MakeSharedLists();
  return g_footprints;
}

int PCBLibraryLists::LoadPackageLibraries(PCBMainLayerBoxes* frame) {
  CPackageLibraryRegistry* list = PackageLibraries();
  const LoadingDisplay display(frame);
  int result = 0;
  char key[16] = "LIB";
  while (IncrementNameIndex(key, sizeof key) == 0) {
    std::string entry;
    bool tooLong = false;
    if (!ReadEntry(kPackageLibrarySection, key, &entry, &tooLong)) break;
    if (tooLong) {
      result = 1;
      continue;
    }
    const std::string file = PackageLibraryOfEntry(entry);
    if (file.empty()) continue;
    display.Show(file.c_str());
    if (list->Add(file.c_str(), 0) != 0) result = 1;
  }
  return result;
}

int PCBLibraryLists::LoadFootprintLibraries(PCBMainLayerBoxes* frame) {
  const LoadingDisplay display(frame);
  return FootprintLibraries()->LoadFromIni([&display](const char* name) { display.Show(name); });
}

int PCBLibraryLists::LoadPadstackLibrary(PCBItemContext* view) {
  if (view == nullptr || view->design == nullptr) return 1;
  std::string name;
  bool tooLong = false;
  if (!ReadEntry(kPadstackLibrarySection, "LIB1", &name, &tooLong)) return 0;
  if (tooLong) return 1;
  name = static_cast<const char*>(CTokenizer(name.c_str(), " \t", 1, "\"").GetTokenText(0));
  const LoadingDisplay display(GetMainLayerBoxes());
  display.Show(name.c_str());
  CPathName found;
  if (name.empty() || !FindFileOnPath(nullptr, g_libPath.m_value, name.c_str(), nullptr, found)) return 1;
  PCBDesign& design = *view->design;
  PadstackLibraryFile library;
  if (library.OpenForReading(found.GetFullPath()) != 0) return 1;
  if (library.ReadInto(view, &design.GetPadstackDefinitions()) < 1) return 1;
  // The items find their definitions in the new ones.
  const int result = design.ResyncPadstacks();
  design.BindPadstacks(view);
  // The errors were found with the old pads: the next check starts afresh.
  design.GetRuleCheck().Invalidate();
  DRCErrorIter(&design.GetErrors()).DeleteAll();
  return result;
}

void PCBLibraryLists::EnsurePackageLibraries(PCBMainLayerBoxes* frame) {
  if (PackageLibraries()->GetCount() == 0) LoadPackageLibraries(frame);
}

void PCBLibraryLists::EnsureFootprintLibraries(PCBMainLayerBoxes* frame) {
  if (FootprintLibraries()->GetCount() == 0) LoadFootprintLibraries(frame);
}

int PCBLibraryLists::EnsurePadstackLibrary(PCBItemContext* view) {
  if (view != nullptr && view->design != nullptr && view->design->GetPadstackDefinitions().Count() > 0) return 0;
  return LoadPadstackLibrary(view);
}

FPLibrary* PCBLibraryLists::OpenFootprintLibraryFile(const char* path, int* error) {
  *error = 0;
  CLibraryFile* listed = path != nullptr && *path != '\0' ? FootprintLibraries()->FindByPath(path) : nullptr;
  if (listed != nullptr) listed->CloseFile();
  auto* library = new FPLibrary;
  if (path != nullptr && *path != '\0' && PathIsFile(path))
    *error = library->Read(CPathName(path));
  else if (listed == nullptr)
    *error = kErrCannotOpenFile;
  return library;
}

void PCBLibraryLists::DeleteFootprintLibrary(CLibraryFile* library) { delete library; }

void PCBLibraryLists::UnloadFootprintLibraries() {
  FPLibraryList* list = FootprintLibraries();
  list->FreeNames();
  list->DeleteAll();
  list->loaded = 0;
}

void PCBLibraryLists::UnloadPackageLibraries() { PackageLibraries()->DeleteAll(); }

void PCBLibraryLists::UnloadAllLibraries() {
  UnloadFootprintLibraries();
  UnloadPackageLibraries();
}

void PCBLibraryLists::CloseLibraryFiles() {
  FootprintLibraries()->SuspendFiles();
  PackageLibraries()->SuspendAllFiles();
}

void PCBLibraryLists::SaveSharedChanges() {
  if (g_made) GetPackageClasses().Save();
}

void PCBLibraryLists::ReleaseSharedLibraries() {
  if (!g_made) return;
  GetPackageClasses() = CPackageClasses();
  delete g_footprints;
  g_footprints = nullptr;
  DestroyPackageLibraryRegistry();
  g_made = false;
}
