// Import of the footprint editor in the running program: the footprint
// window's Import command, the program's import dialog answered by a
// script as the user fills it, and the library file written with the
// footprint read from the chosen file under the typed name.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "board/app/tests/trazelon_program.h"
#include "board/app/window_lookup.h"
#include "board/footprint/fp_view.h"
#include "board/model/footprint.h"
#include "board/model/fp_library.h"
#include "board/model/pcb_design.h"
#include "board/view/view_core.h"
#include "common/pathname.h"
#include "platform/kernel/namespace.h"
#include "platform/testing/testdir.h"
#include "platform/testing/watchdog.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {
namespace trazelon_footprint_import_test {

namespace td = kstv::testdriver;
using namespace trazelon_program;

constexpr UINT kImport = 32865;

// The record of name in a footprint library's text, as a footprint file
// holds it: from its "*footprint" line to the next one.
std::string FootprintRecord(const std::string& library, const std::string& name) {
  const std::size_t from = library.find("*footprint " + name + " ");
  if (from == std::string::npos) return "";
  const std::size_t to = library.find("*footprint ", from + 1);
  return library.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

// The example library's DIP4 written to a footprint file, typed without
// its extension (the dialog adds ".fpd") and imported as a new name: the
// library file on disk afterwards holds that name with the file's four
// pins (the record's "pin" lines, read in the example) beside the entry it
// came from, and nothing was said.
TEST(TrazelonFootprintImport, TheTypedFileIsReadIntoTheLibraryUnderTheTypedName) {
  kstv::testing::Watchdog dog(120);
  setenv("KSTV_DISPLAY", "headless", 1);
  kstv::testing::TestDir dir;
  PrepareDesktop(dir);
  const std::string library = ExampleLibraryText("footprints_board.flb");
  const std::string record = FootprintRecord(library, "DIP4");
  ASSERT_NE(record.find("pin 4 "), std::string::npos);
  dir.write("work/lib.flb", library);
  dir.write("work/parts/dip4.fpd", record);
  char here[MAX_PATH] = "";
  GetCurrentDirectory(sizeof here, here);
  bool started = false;
  PCBApp* app = StartProgram({dir.win("work/lib.flb")}, &started);
  ASSERT_TRUE(started);
  FPView* view = GetActiveFootprintView();
  ASSERT_NE(view, nullptr);
  PCBDesign* design = view->GetCore()->GetDesign();
  ASSERT_NE(design, nullptr);
  td::ClearMessageBoxLog();
  std::string shown;
  td::QueueDialogScript([&](HWND dialog) {
    char title[64] = "", label[64] = "";
    GetWindowText(dialog, title, sizeof title);
    GetDlgItemText(dialog, 602, label, sizeof label);
    shown = std::string(title) + "|" + label;
    SetDlgItemText(dialog, 301, (dir.win("work/parts") + "\\dip4").c_str());
    SetDlgItemText(dialog, 302, "DIP4B");
    SendMessage(dialog, WM_COMMAND, IDOK, 0);
  });
  view->SendMessage(WM_COMMAND, kImport, 0);
  td::RunUntilIdle();
  SetCurrentDirectory(here);
  EXPECT_EQ(shown, "Import Footprint:|Footprint Name:");
  EXPECT_EQ(td::MessageBoxLog(), std::vector<std::string>{});
  EXPECT_EQ(design->GetFootprintName(), "DIP4B");
  {
    // Read before the program's desktop goes, whose paths it uses.
    FPLibrary written;
    EXPECT_EQ(written.Read(CPathName(dir.win("work/lib.flb").c_str())), 0);
    PCBFootprint* footprint = nullptr;
    EXPECT_EQ(written.FindFootprint(design, "DIP4B", &footprint, nullptr), 0);
    EXPECT_EQ(footprint != nullptr ? footprint->Pins()->GetCount() : -1, 4);
    PCBFootprint* kept = nullptr;
    EXPECT_EQ(written.FindFootprint(design, "DIP4", &kept, nullptr), 0) << "the source entry stays";
  }
  ReleaseDesktop(app);
}

}  // namespace trazelon_footprint_import_test
}  // namespace
