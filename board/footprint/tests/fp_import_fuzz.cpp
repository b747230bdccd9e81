// The fuzz entry of the footprint editor's Import.
#include "board/footprint/tests/fp_import_fuzz.h"

#include <cstdlib>
#include <functional>
#include <string>

#include "board/commands/footprint_library_commands.h"
#include "board/commands/tests/support/footprint_window.h"
#include "board/model/footprint.h"
#include "board/model/fp_library.h"
#include "board/model/pcb_design.h"
#include "board/render/window_canvas.h"
#include "common/msgbox.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "schematic/libfiles/library_file.h"

// Imports the given bytes as a footprint file into a fresh library on disk, then reads that
// library back. It answers 0 when the library still reads and its TWO is whole, 1 when a check
// fails. Input over 65536 bytes is skipped as 0.
int FPImportFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  kstv::testing::TestDir t;
  const std::string original = footprint_window::LibraryText();
  t.write("lib.flb", original);
  // The explicit size keeps zero bytes inside the input.
  t.write("in.fpd", std::string(reinterpret_cast<const char*>(data), size));
  int saves = 0;
  {
    PCBDesign design(t.win("lib.flb").c_str(), 1);
    if (design.OpenFootprintLibrary() != 1) return 1;
    // The file dialog answers the file once as TWO, then Cancel.
    footprint_window::Window window;
    PCBWindowCanvas canvas(&design, &window);
    window.design = &design;
    window.canvas = &canvas;
    const std::string path = t.win("in.fpd");
    window.script = {[path](CDialogRecord* record) {
      auto* import = dynamic_cast<CLibraryImportRecord*>(record);
      if (import == nullptr) return 2;
      import->path = path;
      import->name = "TWO";
      return 1;
    }};
    kstv::testdriver::QueueMessageBoxAnswer(IDYES);
    PCBFootprintImportCommand import(&canvas);
    import.Execute();
    saves = window.saves;
  }
  kstv::testdriver::ClearMessageBoxLog();
  const std::string after = t.read("lib.flb");
  // Without a counted save the library must stay byte for byte as written; after one, only the
  // checks below judge it.
  if (saves == 0 && after != original) return 1;
  FPLibrary library;
  if (library.Read(CPathName(t.win("lib.flb").c_str())) != 0) return 1;
  PCBDesign reader;
  PCBFootprint* footprint = nullptr;
  // TWO is demanded even when nothing was imported, so the starting library must already hold one.
  if (library.FindFootprint(&reader, "TWO", &footprint, nullptr) != 0 || footprint == nullptr) return 1;
  if (!footprint->IsReadWhole()) return 1;
  return 0;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // libFuzzer reports crashes, not a returned 1, so a failed check has to abort.
  if (FPImportFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
