// The fuzz entry of the footprint editor's Import.
#include "board/footprint/tests/fp_import_fuzz.h"

#include <cstdlib>
#include <string>

#include "board/commands/footprint_library_commands.h"
#include "board/model/document_link.h"
#include "board/model/footprint.h"
#include "board/model/fp_library.h"
#include "board/model/pcb_design.h"
#include "board/render/window_canvas.h"
#include "common/command_dialogs.h"
#include "common/managedfile.h"
#include "common/msgbox.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "schematic/libfiles/library_file.h"

namespace fp_import_fuzz {

// The library the import goes into: one footprint of two pins (its
// record is 109 bytes, counted by hand).
const char kLibrary[] =
    "*version 8.0 1\n@index\nsymloc TWO 0 109 2 THRU\n"
    "*footprint TWO 2 THRU\n"
    "@refdes 8\n"
    "@comptype 16\n"
    "@graphics\n"
    "@pins\n"
    "pin 1 0 0 0 PAD60 thru\n"
    "pin 2 0.1 0 0 PAD60 thru\n";

// The footprint window of the import: the file dialog answers the file
// once as TWO, then Cancel; the document's Save stores and writes.
class Window : public PCBToolHost, public CCommandDialogs, public PCBDocumentLink {
 public:
  void SetStatusText(const char*) override {}
  CCommandDialogs* GetDialogs() override { return this; }
  void SetCursor(int) override {}
  void RedrawBoard() override {}
  void UpdateTitle() override {}
  PCBDocumentLink* GetDocumentLink() override { return this; }
  HWND GetCanvasWindow() override { return nullptr; }
  void HideTrack() override {}
  void RedrawTrack() override {}
  int RunDialog(const char*, CDialogRecord* record) override {
    auto* import = dynamic_cast<CFootprintImportRecord*>(record);
    if (import == nullptr || answered) return 2;
    answered = true;
    import->path = path;
    import->name = "TWO";
    return 1;
  }
  int RunSave() override {
    ++saves;
    if (design->SaveFootprint(canvas, this) != 0) return 0;
    if (design->GetOpenFootprintLibrary()->Write(design->GetPath().c_str()) == 0) design->ClearModified();
    return 0;
  }
  PCBDesign* design = nullptr;
  PCBCanvas* canvas = nullptr;
  std::string path;
  bool answered = false;
  int saves = 0;
};

}  // namespace fp_import_fuzz

int FPImportFuzzOne(const std::uint8_t* data, std::size_t size) {
  using namespace fp_import_fuzz;
  if (size > 65536) return 0;
  kstv::testing::TestDir t;
  t.write("lib.flb", kLibrary);
  t.write("in.fpd", std::string(reinterpret_cast<const char*>(data), size));
  int saves = 0;
  {
    PCBDesign design(t.win("lib.flb").c_str(), 1);
    if (design.OpenFootprintLibrary() != 1) return 1;
    Window window;
    PCBWindowCanvas canvas(&design, &window);
    window.design = &design;
    window.canvas = &canvas;
    window.path = t.win("in.fpd");
    kstv::testdriver::QueueMessageBoxAnswer(IDYES);
    PCBFootprintImportCommand import(&canvas);
    import.Execute();
    saves = window.saves;
  }
  kstv::testdriver::ClearMessageBoxLog();
  const std::string after = t.read("lib.flb");
  if (saves == 0 && after != kLibrary) return 1;
  FPLibrary library;
  if (library.Read(CPathName(t.win("lib.flb").c_str())) != 0) return 1;
  PCBDesign reader;
  PCBFootprint* footprint = nullptr;
  if (library.FindFootprint(&reader, "TWO", &footprint, nullptr) != 0 || footprint == nullptr) return 1;
  if (!footprint->IsReadWhole()) return 1;
  return 0;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (FPImportFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
