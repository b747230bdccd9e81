// File > Symbolize into a symbol library the program has loaded: the
// library file is read again before the symbol goes in, so that a symbol
// another program wrote into the file after drevna loaded it is kept.
// drevna runs headless on a copy of examples/designs/gate2.sch, which
// loads ../libraries/sim.slb; kstv-schtool then adds EXTRA to that file
// behind the program's back, and the program symbolizes gate2 as GATE2
// into the same file. The file read back holds the library's own R and
// IF_IN, EXTRA and GATE2.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/pathname.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "schematic/app/app.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/tests/drevna_on_display.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/library/symbol_library.h"

namespace {
namespace drevna_symbolize_loaded_library_test {

namespace td = kstv::testdriver;

constexpr UINT kSymbolize = 4106;

TEST(DrevnaSymbolizeLoadedLibrary, SymbolsTheFileGainedMeanwhileStay) {
  kstv::testing::TestDir dir;
  drevna_on_display::PrepareExamples(dir, "[Tornvik]\n", {"designs/gate2.sch", "libraries/sim.slb"});
  td::ClearDialogScripts();
  td::ClearMessageBoxLog();
  bool started = false;
  CDrevnaApp* app = drevna_program::StartProgram({dir.win("work/designs/gate2.sch")}, &started);
  ASSERT_TRUE(started);
  const std::string library = dir.win("work/libraries/sim.slb");
  ASSERT_NE(app->FindOpenLibrary(library.c_str(), 0), nullptr) << "the design's library is not loaded";

  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({kstv::testing::BinaryDir() + "/bin/kstv-schtool", "symbolize",
                                       dir.win("work/designs/gate2.sch"), library, "EXTRA"},
                                      &out, true),
            0)
      << out;

  td::QueueDialogScript([](HWND h) {
    SetDlgItemText(h, 301, "GATE2");
    SendMessage(GetDlgItem(h, IDOK), BM_CLICK, 0, 0);
  });
  td::CommonDialogAnswer chosen;
  chosen.files = {library};
  td::QueueCommonDialogAnswer(chosen);
  app->mainFrame->SendMessage(WM_COMMAND, kSymbolize, 0);
  td::RunUntilIdle();
  EXPECT_TRUE(td::MessageBoxLog().empty()) << td::MessageBoxLog().front();

  {
    CSymbolLibrary back;
    EXPECT_EQ(back.Read(CPathName(library.c_str())), 0);
    for (const char* name : {"R", "IF_IN", "EXTRA", "GATE2"}) {
      CSymbol* symbol = nullptr;
      EXPECT_EQ(back.FindEntry(name, &symbol), 0) << name;
    }
  }
  drevna_program::ReleaseDesktop(app);
}

// The loaded library's file was deleted behind the program's back: the
// symbol goes into a library made afresh at that path (there is nothing to
// read), no box is shown, and the program's copy read from the new file
// holds the new symbol.
TEST(DrevnaSymbolizeLoadedLibrary, ALoadedLibraryWhoseFileIsGoneIsMadeAfresh) {
  kstv::testing::TestDir dir;
  drevna_on_display::PrepareExamples(dir, "[Tornvik]\n", {"designs/gate2.sch", "libraries/sim.slb"});
  td::ClearDialogScripts();
  td::ClearMessageBoxLog();
  bool started = false;
  CDrevnaApp* app = drevna_program::StartProgram({dir.win("work/designs/gate2.sch")}, &started);
  ASSERT_TRUE(started);
  const std::string library = dir.win("work/libraries/sim.slb");
  ASSERT_NE(app->FindOpenLibrary(library.c_str(), 0), nullptr) << "the design's library is not loaded";
  ASSERT_EQ(std::remove(dir.host("work/libraries/sim.slb").c_str()), 0);

  td::QueueDialogScript([](HWND h) {
    SetDlgItemText(h, 301, "GATE2");
    SendMessage(GetDlgItem(h, IDOK), BM_CLICK, 0, 0);
  });
  td::CommonDialogAnswer chosen;
  chosen.files = {library};
  td::QueueCommonDialogAnswer(chosen);
  app->mainFrame->SendMessage(WM_COMMAND, kSymbolize, 0);
  td::RunUntilIdle();
  EXPECT_TRUE(td::MessageBoxLog().empty()) << td::MessageBoxLog().front();

  {
    CSymbolLibrary back;
    ASSERT_EQ(back.Read(CPathName(library.c_str())), 0);
    CSymbol* symbol = nullptr;
    EXPECT_EQ(back.FindEntry("GATE2", &symbol), 0);
    EXPECT_NE(back.FindEntry("R", &symbol), 0) << "the new file holds only what was stored into it";
  }
  auto* loaded = dynamic_cast<CSymbolLibrary*>(app->FindOpenLibrary(library.c_str(), 0));
  ASSERT_NE(loaded, nullptr);
  CSymbol* symbol = nullptr;
  EXPECT_EQ(loaded->FindEntry("GATE2", &symbol), 0) << "the program's copy was not read from the new file";
  drevna_program::ReleaseDesktop(app);
}

}  // namespace drevna_symbolize_loaded_library_test
}  // namespace
