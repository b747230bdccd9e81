// The fuzz entry of the location requests (see location_requests_fuzz.h).
// With KSTV_LIBFUZZER it is libFuzzer's entry:
// build/bin/schematic_location_requests_fuzz schematic/flow/tests/location_requests_corpus.
//
// Input: line 1 the request ("GoTo", "Find", "Locate" or "Board"), each
// further line one argument in the order of the operation; the words TOP
// and HB1 stand for the two design files (top.sch holds block HB1 of
// hb1.sch with part R1, and part U7).
#include "schematic/flow/tests/location_requests_fuzz.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/design/tool_interfaces.h"
#include "schematic/objects/tests/support/app_shell.h"
#include "schematic/objects/tests/support/edit_window_shell.h"
#include "schematic/objects/tests/support/schematic_hierarchy.h"
#include "schematic/objects/tests/support/view_device.h"
#include "schematic/sheets/page.h"
#include "schematic/tools/sch_edit_controller.h"
#include "schematic/view/page_edit_context.h"

// Each call builds its own directory, design, window and application, runs at most one request and
// takes everything down again, so that no input depends on the one before. The request's own
// return code is ignored; a failed setup or a negative hit count aborts, and that is how a failure
// is reported.
int LocationRequestsFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  std::vector<std::string> words;
  // The size is passed because the input has no terminator. A zero byte stays in its word, but the
  // C string made from that word later ends there.
  std::string text(reinterpret_cast<const char*>(data), size);
  // "Find\nTOP" (8 bytes) gives the words at 0 to 4 and 5 to 8, then at becomes 9 and the loop
  // ends. With "<=", an empty input still gives one empty word, the request.
  for (std::size_t at = 0; at <= text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    words.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  while (words.size() < 8) words.emplace_back();

  kstv::testing::TestDir dir;
  hier_test::Reset();
  const std::string top = dir.win("work/top.sch"), hb1 = dir.win("work/hb1.sch");
  hier_test::Define(hb1, hier_test::FileDef("HB1", {{"R1", "", {}, {{"1", 'i'}, {"2", 'i'}}}}));
  hier_test::Define(top, hier_test::FileDef("Top", {{"HB1", hb1}, {"U7", "", {{"PKGREF", "U7"}}}}));
  // Only a whole line is replaced: "TOP" becomes the path, "TOP " stays as typed.
  for (std::string& w : words) w = w == "TOP" ? top : w == "HB1" ? hb1 : w;
  BuildToolTables();
  HWND hwnd = MakeHeadlessHostWindow(dir.host("desktop"), "LocationFuzz", WS_POPUP | WS_VISIBLE, 300, 200);
  CSchematic* design = hier_test::OpenTop(top);
  CSchPage* page = nullptr;
  if (!hwnd || !design || design->GetPage(1, &page, 1) != 0) std::abort();
  {
    // This block ends the window and the application before the design is released and the host
    // window destroyed below.
    CDrevnaApp app;
    CDrevnaApp::Contents* shell = app.GetContents();
    CScriptedEditWindow window(kEditWindowSchematicPage, new CViewRecordingDevice, hwnd);
    auto* controller = new CSchEditController(&window);
    window.SetController(controller);
    CPageEditContext* context = controller->GetPageContext();
    context->shownSchematic = design;
    context->currentPage = page;
    context->pageNumber = 1;
    shell->windows.emplace(design, &window);
    // The design's window, and the window of its page 1.
    shell->pageWindows.emplace(0, &window);
    shell->pageWindows.emplace(1, &window);

    const char* a[7];
    // The pointers lead into words, which must not change from here on. The last one, a[6], is
    // words[7], hence the padding to eight words.
    for (int i = 0; i < 7; ++i) a[i] = words[static_cast<std::size_t>(i) + 1].c_str();
    const std::string& request = words[0];
    int hits = 0;
    std::vector<CEditWindow*> touched;
    if (request == "GoTo") {
      app.GoToLocation(a[0], std::atoi(a[1]), std::atoi(a[2]), std::atoi(a[3]), a[4], a[5], a[6]);
    } else if (request == "Find") {
      app.FindAndSelect(a[0], a[1], a[2], a[3], a[4]);
    } else if (request == "Locate") {
      app.LocateSimulatorObject(a[0], a[1]);
    } else if (request == "Board") {
      // An empty third argument is passed as null, and only the lowest bit of the fourth counts:
      // "3" gives 1, "2" gives 0.
      app.SelectByPackageRef(a[0], a[1], *a[2] ? a[2] : nullptr, &hits, &touched, std::atoi(a[3]) & 1);
    }
    if (hits < 0) std::abort();
    kstv::testdriver::ClearMessageBoxLog();
    // The selection is dropped while the design's objects still exist.
    context->selection.DropAll();
    context->shownSchematic = nullptr;
    context->currentPage = nullptr;
    // The window is local to this block, so it must not stay the current one.
    CEditWindow::MakeCurrent(nullptr);
  }
  GetSchematicList()->Release(&design, 0);
  hier_test::Reset();
  DestroyWindow(hwnd);
  DesktopReset();
  return 0;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  LocationRequestsFuzzOne(data, size);
  return 0;
}
#endif
