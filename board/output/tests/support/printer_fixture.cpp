/*
 * Gives each printing test its own desktop and print folder, and puts a printer defaults source
 * and a recording status line in place of the program's. SetUp keeps what it replaced and TearDown
 * puts it back, so the two must stay matched. The free functions stand apart from the fixture
 * class and also serve tests that run the tool as a separate process.
 */
#include "board/output/tests/support/printer_fixture.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include "common/managedfile.h"
#include "platform/controls/commdlg.h"
#include "platform/desktop/desktop.h"
#include "platform/gdi/gdi.h"
#include "platform/window/testdriver.h"

namespace print_test_support {

namespace {

// The printer's default records, asked once, as an application object
// keeps them.
bool DefaultPrinterRecords(PRINTDLG* pd) {
  // Static, so every test in the process is handed the same two handles; whoever receives them
  // must not free them.
  static HGLOBAL mode = nullptr;
  static HGLOBAL names = nullptr;
  // A failed request leaves names null, so the next call asks again.
  if (names == nullptr) {
    PRINTDLG defaults{};
    defaults.lStructSize = sizeof defaults;
    // With this flag PrintDlg shows no dialog and fills in both handles, which must be null on
    // entry; the braces above see to that.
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

// canvas and ctx point into this same object, so a LoadedBoard must stay where it was made: in a
// copy they would still point at the first one's design.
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
  // status_ is a member of the fixture and dies with it, so the former boxes must be back before
  // then or the program would keep a dangling pointer.
  SetMainLayerBoxes(previousBoxes_);
  SetPrinterDefaultsSource(previousSource_);
  kstv::testdriver::ClearMessageBoxAnswers();
  unsetenv("KSTV_PRINT_DIR");
  DesktopReset();
}

PrinterGeometry ReadPrinterGeometry() {
  PrinterGeometry geometry;
  // An information context answers device questions without starting a print job.
  HDC ic = CreateIC(KSTV_PRINTER_DRIVER, KSTV_PRINTER_NAME, nullptr, nullptr);
  if (ic == nullptr) return geometry;
  geometry.paperMm[0] = GetDeviceCaps(ic, HORZSIZE);
  geometry.paperMm[1] = GetDeviceCaps(ic, VERTSIZE);
  geometry.pixels[0] = GetDeviceCaps(ic, HORZRES);
  geometry.pixels[1] = GetDeviceCaps(ic, VERTRES);
  geometry.dpi = GetDeviceCaps(ic, LOGPIXELSX);
  DeleteDC(ic);
  return geometry;
}

std::string WriteWideCamDemo(const kstv::testing::TestDir& dir) {
  std::string board;
  if (FILE* in = std::fopen((kstv::testing::SourceDir() + "/examples/boards/cam-demo.tza").c_str(), "rb")) {
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;) board.append(chunk, n);
    std::fclose(in);
  }
  const std::string edge = "*line BoardOutline 0 0 3 0 0.01 0\n";
  const std::size_t at = board.find(edge);
  // EXPECT_NE records the failure but does not return, so the insert needs its own test: with npos
  // the position would wrap round. The file is then written without the extra line. A missing
  // example ends here too, with board empty.
  EXPECT_NE(at, std::string::npos) << "the example's bottom edge";
  // The position just past the edge's newline makes the new record a line of its own.
  if (at != std::string::npos) board.insert(at + edge.size(), "*line BoardOutline 3 0 12 0 0.01 0\n");
  dir.write("work/wide.tza", board);
  return dir.host("work/wide.tza");
}

std::string PrinterTest::Example(const std::string& name) {
  return kstv::testing::SourceDir() + "/examples/boards/" + name;
}

}  // namespace print_test_support
