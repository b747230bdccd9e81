// Edit Package and Edit Footprint from the board program's Add Component
// dialog, with the real application manager (quenta): the program runs the
// package definition dialog both editors share, and the name changed there
// in the dialog's own field is the name the library file holds afterwards;
// a footprint of a library opens in a footprint window of that library.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/app/tests/trazelon_program.h"
#include "board/app/window_lookup.h"
#include "board/footprint/fp_doc.h"
#include "board/model/fp_pin.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "board/tools/placement_tools.h"
#include "board/view/pcb_view.h"
#include "board/view/view_core.h"
#include "common/settings.h"
#include "platform/testing/testdir.h"
#include "platform/testing/watchdog.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "quenta/tests/hub_peer.h"

namespace {
namespace trazelon_edit_package_test {

namespace td = kstv::testdriver;
using namespace trazelon_program;

class TrazelonEditPackage : public hub_peer::HubPeerTest {
 protected:
  // The program started on the example board with the suite ini's
  // libraries (in dir_'s libs), its board window clicked active: that view.
  PCBView* StartOnBoard(const std::string& libraries) {
    PrepareDesktop(dir_, "[KESTRAVA]\nLIBPATH=" + dir_.win("libs") + "\n" + libraries);
    savedLibPath_ = g_libPath.m_value;
    g_libPath.Set(dir_.win("libs").c_str());
    dir_.write("work/two-layer.tza", ExampleBoardText("two-layer.tza"));
    bool started = false;
    app_ = StartProgram({dir_.host("work/two-layer.tza")}, &started);
    EXPECT_TRUE(started);
    PCBView* view = GetActiveBoardView();
    if (view == nullptr) return nullptr;
    td::Click(view->m_hWnd, 5, 5);
    td::RunUntilIdle();
    return view;
  }
  void Stop() {
    ReleaseDesktop(app_);
    app_ = nullptr;
    g_libPath.Set(savedLibPath_.c_str());
  }

  PCBApp* app_ = nullptr;
  std::string savedLibPath_;
};

// The names of a package library file's index, in order.
std::vector<std::string> IndexNames(const std::string& text) {
  std::vector<std::string> names;
  for (size_t at = text.find("symloc "); at != std::string::npos; at = text.find("symloc ", at + 1)) {
    const size_t from = at + 7;
    names.push_back(text.substr(from, text.find(' ', from) - from));
  }
  return names;
}

// CAP (a package of the library only; the board holds RES) renamed CAP2 in
// the package definition dialog: the library holds CAP2 with CAP's package
// type and no CAP, and the hold is given back.
TEST_F(TrazelonEditPackage, ARenameInTheDefinitionDialogIsStoredUnderTheNewName) {
  kstv::testing::Watchdog dog(120);
  StartHub();
  const std::string cap = "*package CAP\n@types 1\ng CAP A\n@pinout\nt R0805\ng CAP\np P1 1\np P2 2\n";
  dir_.write("libs/parts.plb", "*version 8.0 0\n@index\nsymloc CAP 0 " + std::to_string(cap.size()) + "\n" + cap);
  PCBView* view = StartOnBoard("[PART LIBS]\nLIB1=parts [.slb, .plb]\n");
  ASSERT_NE(view, nullptr);
  const HWND w = view->m_hWnd;
  std::string caption, shownName;
  td::QueueDialogScript([&](HWND dialog) {
    SetDlgItemText(dialog, 301, "CAP");
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(301, EN_CHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, 301)));
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(505, BN_CLICKED), 0);
  });
  td::QueueDialogScript([&](HWND dialog) {
    char text[256] = "";
    GetWindowText(dialog, text, sizeof text);
    caption = text;
    GetDlgItemText(dialog, 301, text, sizeof text);
    shownName = text;
    SetDlgItemText(dialog, 301, "CAP2");
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  td::SendKeyChord(w, 'G', 0, FCONTROL);
  PumpWithShortcuts(app_);
  EXPECT_EQ(caption, "Package Definition - parts.plb");
  EXPECT_EQ(shownName, "CAP");
  EXPECT_EQ(dynamic_cast<PCBComponentGetTool*>(view->GetCore()->TopTool()), nullptr) << "the tool ends";
  const std::string text = dir_.read("libs/parts.plb");
  EXPECT_EQ(IndexNames(text), std::vector<std::string>{"CAP2"}) << text;
  EXPECT_NE(text.find("t R0805\n"), std::string::npos) << text;
  EXPECT_FALSE(hub_peer::IsHeld(dir_.win("libs/parts.plb")));
  EXPECT_EQ(td::MessageBoxLog(), std::vector<std::string>{});
  Stop();
}

// DIP4 of the program's footprint library (the board holds no DIP4; its
// "@pins" lines are pins 1 to 4) opens in a footprint window of that
// library with its pins fetched, and the placing tool ends.
TEST_F(TrazelonEditPackage, EditFootprintOpensTheLibrarysFootprintInAFootprintWindow) {
  kstv::testing::Watchdog dog(120);
  StartHub();
  dir_.write("libs/lib.flb", ExampleLibraryText("footprints_board.flb"));
  PCBView* view = StartOnBoard("[TRAZELON FOOTPRINTS]\nLIB1=lib.flb\n");
  ASSERT_NE(view, nullptr);
  td::QueueDialogScript([](HWND dialog) {
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(202, BN_CLICKED), 0);
    SetDlgItemText(dialog, 301, "DIP4");
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(301, EN_CHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, 301)));
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(504, BN_CLICKED), 0);
  });
  td::SendKeyChord(view->m_hWnd, 'G', 0, FCONTROL);
  PumpWithShortcuts(app_);
  EXPECT_EQ(dynamic_cast<PCBComponentGetTool*>(view->GetCore()->TopTool()), nullptr) << "the tool ends";
  FPDoc* doc = FindFootprintDoc(dir_.win("libs/lib.flb").c_str());
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(GetActiveFootprintDoc(), doc);
  EXPECT_EQ(doc->GetDesign()->GetFootprintName(), "DIP4");
  EXPECT_EQ(PinNumbers(doc->GetDesign()), (std::vector<std::string>{"1", "2", "3", "4"}));
  EXPECT_EQ(td::MessageBoxLog(), std::vector<std::string>{});
  Stop();
}

}  // namespace trazelon_edit_package_test
}  // namespace
