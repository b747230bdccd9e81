#include "board/output/tests/support/printer_fixture.h"

#include <sys/stat.h>

#include <cstdlib>

#include "common/managedfile.h"
#include "platform/controls/commdlg.h"
#include "platform/desktop/desktop.h"
#include "platform/window/testdriver.h"

namespace board_output_test {

namespace {

// The printer's default records, asked once, as an application object
// keeps them.
bool DefaultPrinterRecords(PRINTDLG* pd) {
  static HGLOBAL mode = nullptr;
  static HGLOBAL names = nullptr;
  if (names == nullptr) {
    PRINTDLG defaults{};
    defaults.lStructSize = sizeof defaults;
    defaults.Flags = PD_RETURNDEFAULT;
    if (!PrintDlg(&defaults)) return false;
    mode = defaults.hDevMode;
    names = defaults.hDevNames;
  }
  pd->hDevMode = mode;
  pd->hDevNames = names;
  return true;
}

}  // namespace

LoadedBoard::LoadedBoard() {
  canvas.design = &design;
  ctx.design = &design;
  ctx.layers = design.GetLayerTable();
  ctx.canvas = &canvas;
}

int LoadedBoard::Read(const std::string& path) {
  CManagedFile in(CPathName(path.c_str()), "rb");
  return design.ReadBoardFile(&ctx, &in);
}

void PrinterTest::SetUp() {
  setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
  setenv("KSTV_DISPLAY", "headless", 1);
  DesktopReset();
  ::mkdir(dir_.host("print").c_str(), 0755);
  setenv("KSTV_PRINT_DIR", dir_.host("print").c_str(), 1);
  kstv::testdriver::ClearMessageBoxLog();
  previousSource_ = SetPrinterDefaultsSource(DefaultPrinterRecords);
  previousBoxes_ = SetMainLayerBoxes(&status_);
}

void PrinterTest::TearDown() {
  SetMainLayerBoxes(previousBoxes_);
  SetPrinterDefaultsSource(previousSource_);
  kstv::testdriver::ClearMessageBoxAnswers();
  unsetenv("KSTV_PRINT_DIR");
  DesktopReset();
}

std::string PrinterTest::Example(const std::string& name) {
  return kstv::testing::SourceDir() + "/examples/boards/" + name;
}

}  // namespace board_output_test
