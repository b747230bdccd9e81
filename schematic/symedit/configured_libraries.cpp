// The configured library list of the suite ini file as the symbol editor
// extends it: the offer after a save and the putting of a library first in
// the list and in the program's library lists.
#include <cstdio>
#include <string>
#include <vector>

#include "common/fsquery.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "common/settings.h"
#include "common/textops.h"
#include "platform/window/window.h"
#include "schematic/design/design_file.h"
#include "schematic/design/schematic_list.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/libfiles/package_library.h"
#include "schematic/library/symbol_library.h"
#include "schematic/symedit/symbol_edit_context.h"
#include "schematic/symedit/symbol_edit_window.h"
#include "schematic/symedit/symbol_library_commands.h"

namespace {

constexpr char kPartLibsSection[] = "PART LIBS";
constexpr int kValueRoom = 1024;
constexpr UINT kCaptionConfigure = 28436;  // "Configure"
constexpr UINT kAskConfigure = 28437;      // "Add to list of Tornvik' configured libraries?"

bool Empty(const char* text) { return text == nullptr || *text == '\0'; }

// Whether an open schematic names the library among its own (a design's
// entries name their libraries with or without the extension).
bool ListedBySchematic(const char* path) {
  const CString bare = PathRemoveExt(path);
  CSchematicList* list = GetSchematicList();
  for (CSchematic* design : list->GetDesigns())
    if (const CDesignFile* file = list->GetDesignFile(design))
      if (file->UsesLibrary(path) || file->UsesLibrary(bare)) return true;
  return false;
}

// The values of LIB1, LIB2, ... up to the first empty one.
std::vector<std::string> ReadConfiguredValues() {
  std::vector<std::string> values;
  char key[16] = "LIB";
  for (;;) {
    if (IncrementNameIndex(key, sizeof key) != 0) break;
    char value[kValueRoom] = "";
    if (CSettingRegistry::Get().GetSuiteIniString(kPartLibsSection, key, value, sizeof value, 0) == nullptr ||
        value[0] == '\0')
      break;
    values.emplace_back(value);
  }
  return values;
}

void WriteConfiguredValues(const std::vector<std::string>& values) {
  char key[16] = "LIB";
  for (const std::string& value : values) {
    if (IncrementNameIndex(key, sizeof key) != 0) break;
    CSettingRegistry::Get().WriteSuiteIniString(kPartLibsSection, key, value.c_str(), 0);
  }
}

// The library of path, loaded once in the registry, first in its search
// order.
void PutFirst(CLibraryRegistry* registry, const char* path) {
  if (!registry->ContainsPath(path)) {
    CLibraryFile* library = registry->FindOpen(path);
    // A reader's failure has gone to the message viewer.
    if (library == nullptr && registry->OpenLibrary(path, &library) != 0) return;
    registry->libraries.AddHead(library);
  }
  registry->MoveToFront(path);
}

}  // namespace

void CSymEditCommands::OfferLibraryConfiguration(CSymEditContext* context) {
  if (!context || context->configurationOffered) return;
  const char* path = context->symbolLibraryPath;
  // A library the program has loaded, configured or for a design, is
  // already found by the schematics.
  CSymbolLibraryRegistry* symbols = GetSymbolLibraryRegistry();
  if (!Empty(path) && (symbols->ContainsPath(path) || symbols->opened.ContainsPath(path))) return;
  if (!Empty(path) && ListedBySchematic(path)) return;
  context->configurationOffered = 1;
  if (MsgBoxYesNoId(kAskConfigure, kCaptionConfigure, nullptr, 0) != MSGBOX_YES) return;
  // The package library's own path: a save may have made its file since
  // the library was opened.
  std::string packages = context->packageLibraryPath;
  if (context->packageLibrary && !context->packageLibrary->GetPath().IsEmpty())
    packages = static_cast<const char*>(context->packageLibrary->GetPath());
  AddConfiguredLibrary(context->symbolLibraryPath, packages.c_str());
}

void AddConfiguredLibrary(const char* symbolLibraryPath, const char* packageLibraryPath) {
  CSymbolLibraryRegistry* symbols = GetSymbolLibraryRegistry();
  if (!Empty(symbolLibraryPath) && symbols->ContainsPath(symbolLibraryPath)) return;

  std::vector<std::string> values = ReadConfiguredValues();
  const bool withPackages = !Empty(packageLibraryPath) && PathIsFile(packageLibraryPath) &&
                            PathGetFileSize(packageLibraryPath) >= 1;
  const CString bare = PathRemoveExt(symbolLibraryPath ? symbolLibraryPath : "");
  char value[kValueRoom + 32];
  std::snprintf(value, sizeof value, withPackages ? "\"%s\"  [.slb, .plb]" : "\"%s\"  [.slb]",
                static_cast<const char*>(bare));
  values.insert(values.begin(), value);
  WriteConfiguredValues(values);

  if (!Empty(symbolLibraryPath)) PutFirst(symbols, symbolLibraryPath);
  if (withPackages) PutFirst(GetPackageLibraryRegistry(), packageLibraryPath);

  if (CSymbolEditorApp* app = GetSymbolEditorApp()) {
    if (const int rc = app->RebuildLibraryState()) MsgBoxWarningId(static_cast<UINT>(rc), nullptr);
    app->LibraryListChanged();
  }
}
