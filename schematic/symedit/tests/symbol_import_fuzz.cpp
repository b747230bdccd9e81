// The fuzz entry of the symbol and package import (see symbol_import_fuzz.h).
// With KSTV_LIBFUZZER it is libFuzzer's entry:
// build/bin/schematic_symbol_import_fuzz schematic/symedit/tests/symbol_import_corpus.
#include "schematic/symedit/tests/symbol_import_fuzz.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/libfiles/package_library.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/output_device.h"
#include "schematic/objects/tests/support/recording_device.h"
#include "schematic/symedit/symbol_edit_context.h"
#include "schematic/symedit/symbol_library_commands.h"

namespace {
namespace symbol_import_fuzz {

namespace td = kstv::testdriver;

// Both stored entries, the part name typed into the dialog and the before/after texts use this one
// name, so each import targets an entry that already exists.
constexpr char kName[] = "FUZZ";

// The library's text of the entry kName ("" when it cannot be loaded).
std::string SymbolText(const kstv::testing::TestDir& t, CSymbolLibrary* library) {
  CSymbol* symbol = nullptr;
  if (library->FindEntry(kName, &symbol) != 0 || !symbol) return "";
  {
    CManagedFile out(CPathName(t.win("work/entry.txt").c_str()), "wb");
    symbol->WriteText(&out, kName);
  }
  return t.read("work/entry.txt");
}

std::string PackageText(const kstv::testing::TestDir& t, CPackageLibrary* library) {
  CPackageDef* package = nullptr;
  int loadedNow = 0;
  // The pointer decides, not the result code: without a package the text is "", which still
  // compares equal before and after an import.
  library->GetPackage(kName, &package, &loadedNow);
  if (!package) return "";
  {
    CManagedFile out(CPathName(t.win("work/entry.txt").c_str()), "wb");
    package->WriteText(&out, kName);
  }
  return t.read("work/entry.txt");
}

void QueueImport(const std::string& path) {
  // The path is captured by copy because the script runs later, inside the import, when the
  // caller's temporary string is gone.
  td::QueueDialogScript([path](HWND h) {
    SetWindowText(GetDlgItem(h, 301), path.c_str());
    SetWindowText(GetDlgItem(h, 302), kName);
    SendMessage(h, WM_COMMAND, IDOK, 0);
  });
  // The duplicate question: go on.
  td::QueueMessageBoxAnswer(IDYES);
}

}  // namespace symbol_import_fuzz
}  // namespace

int SymbolImportFuzzOne(const std::uint8_t* data, std::size_t size) {
  using namespace symbol_import_fuzz;
  // Larger inputs count as passed without being run: 65536 bytes are still imported, 65537 are
  // not.
  if (size > 65536) return 0;
  CRecordingDevice device;
  COutputDevice* previousDevice = SetCurrentOutputDevice(&device);
  kstv::testing::TestDir t;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  t.write("work/in.sym", bytes);
  t.write("work/in.pkg", bytes);
  CSymEditCommands commands;
  int failed = 0;
  {
    // The context lives in its own block so that it is destroyed while the recording device is
    // still current and the test directory still exists.
    CSymEditContext context(nullptr);
    commands.NewLibrary(&context, 0);
    CSymbol entry(kName);
    entry.AddGraphic(new CBoxItem(0, 0, 40, 20, DE_SYMBOLS));
    entry.AddPin(new CSymbolPin("A", 'n', "1"));
    CSymEditCommands::StoreSymbolInLibrary(context.symbolLibrary, &entry);
    auto* package = new CPackageDef(kName, nullptr, nullptr);
    package->AddGateType("G");
    package->AddPkgType("DIP8");
    package->AddPin("A", "G");
    // A stored package belongs to the library; only after a failed store is it still owned here
    // and deleted.
    if (package->Store(nullptr, context.packageLibrary, nullptr, nullptr) != 0) delete package;

    const std::string symbolBefore = SymbolText(t, context.symbolLibrary);
    QueueImport(t.win("work/in.sym"));
    // A successful import may change the entry, so the texts are compared only after a nonzero
    // result: 3002 with an unchanged text leaves failed at 0, with a different text it becomes 1.
    if (commands.ImportSymbol(&context) != 0 && SymbolText(t, context.symbolLibrary) != symbolBefore) failed = 1;
    // Taken after the symbol import, so that only the package import's own effect is judged.
    const std::string packageBefore = PackageText(t, context.packageLibrary);
    QueueImport(t.win("work/in.pkg"));
    if (commands.ImportPackage(&context) != 0 && PackageText(t, context.packageLibrary) != packageBefore) failed = 1;
  }
  // Scripts no dialog consumed would otherwise answer a dialog of the next input in the same
  // process.
  td::ClearDialogScripts();
  SetCurrentOutputDevice(previousDevice);
  return failed;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // libFuzzer records a finding when the process dies, not from a returned 1, hence the abort.
  if (SymbolImportFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
