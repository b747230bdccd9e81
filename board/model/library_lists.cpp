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

}  // namespace

int PackageLibraryOfEntry(const char* entry, CString* file) {
  *file = CString();
  if (entry == nullptr) return 0;
  CTokenizer pieces(entry, " \t[", 1, "\"");
  if (pieces.GetCount() < 2) return 0;
  const char* lastComma = std::strrchr(entry, ',');
  if (lastComma == nullptr) return 0;
  CTokenizer kinds(lastComma, ", \t]", 1, "");
  if (kinds.GetCount() != 1) return 0;
  CString symbolPath;
  SplitLibrarySpec(entry, &symbolPath, file);
  return file->IsEmpty() ? 0 : 1;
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
    CString file;
    if (tooLong) result = 1;
    if (tooLong || !PackageLibraryOfEntry(entry.c_str(), &file)) continue;
    display.Show(file);
    if (list->Add(file, 0) != 0) result = 1;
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
