// Editing a footprint of a library from outside the footprint editor: the
// library is opened (or made, for a file that does not exist) in a
// footprint window and the footprint fetched into it; a path that is no
// footprint library opens nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "board/app/footprint_requests.h"
#include "board/app/tests/trazelon_program.h"
#include "board/app/window_lookup.h"
#include "board/document/pcb_doc.h"
#include "board/footprint/fp_doc.h"
#include "board/footprint/fp_view.h"
#include "board/model/fp_pin.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "board/tools/placement_tools.h"
#include "board/view/pcb_view.h"
#include "board/view/view_core.h"
#include "common/settings.h"
#include "common/msgbox.h"
#include "platform/framework/doctemplate.h"
#include "platform/testing/watchdog.h"
#include "platform/window/testdriver.h"
#include "schematic/objects/tests/support/hub_peer.h"

using namespace trazelon_program;

namespace {
namespace footprint_requests_test {

// The pin numbers of a design's live footprint pins, sorted.
std::vector<std::string> PinNumbers(PCBDesign* design) {
  std::vector<std::string> numbers;
  for (CPtrDListNode* node = design->GetItems().GetHead(); node != nullptr; node = node->next) {
    auto* pin = dynamic_cast<FPPin*>(static_cast<PCBItem*>(node->data));
    if (pin != nullptr && !pin->IsFlagged() && pin->GetEditLevel() <= design->GetEditLevel())
      numbers.push_back(pin->GetPinNumber());
  }
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

class FootprintRequests : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DISPLAY", "headless", 1);
    PrepareDesktop(dir_);
    dir_.write("work/lib.flb", ExampleLibraryText("footprints_board.flb"));
    dir_.write("work/parts.plb", ExampleLibraryText("footprints_board.flb"));
    library_ = dir_.win("work/lib.flb");
    bool started = false;
    app_ = StartProgram({}, &started);
    ASSERT_TRUE(started);
  }
  void TearDown() override { ReleaseDesktop(app_); }

  kstv::testing::TestDir dir_;
  std::string library_;
  PCBApp* app_ = nullptr;
};

// Only a ".flb" path with a name is a footprint to edit: anything else
// answers -1 and opens no window (the ".plb" file exists, so nothing but
// its extension refuses it).
TEST_F(FootprintRequests, WhatIsNoFootprintOfALibraryOpensNothing) {
  const int before = OpenDocuments(app_);
  const std::string package = dir_.win("work/parts.plb");
  const struct {
    const char* path;
    const char* name;
  } cases[] = {
      {package.c_str(), "DIP4"}, {"", "DIP4"}, {library_.c_str(), ""}, {nullptr, "DIP4"}, {library_.c_str(), nullptr},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PCBFootprintRequests::EditFootprint(c.path, c.name), -1) << (c.path ? c.path : "null");
    EXPECT_EQ(OpenDocuments(app_), before);
    EXPECT_EQ(GetActiveFootprintDoc(), nullptr);
  }
}

// DIP4 of the example library holds pins 1 to 4 (its "@pins" lines): the
// library opens in a footprint window with DIP4 under edit; asking again
// finds the open window rather than opening the library twice.
TEST_F(FootprintRequests, TheLibraryOpensWithTheFootprintFetched) {
  const int before = OpenDocuments(app_);
  EXPECT_EQ(PCBFootprintRequests::EditFootprint(library_.c_str(), "DIP4"), 0);
  FPDoc* doc = FindFootprintDoc(library_.c_str());
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(GetActiveFootprintDoc(), doc);
  PCBDesign* design = doc->GetDesign();
  ASSERT_NE(design, nullptr);
  EXPECT_EQ(design->GetFootprintName(), "DIP4");
  EXPECT_EQ(PinNumbers(design), (std::vector<std::string>{"1", "2", "3", "4"}));
  EXPECT_EQ(OpenDocuments(app_), before + 1);

  EXPECT_EQ(PCBFootprintRequests::EditFootprint(library_.c_str(), "dip4"), 0);
  EXPECT_EQ(FindFootprintDoc(library_.c_str()), doc);
  EXPECT_EQ(OpenDocuments(app_), before + 1);
  EXPECT_EQ(PinNumbers(design).size(), 4u);
}

// A changed footprint under edit is asked about first: Cancel keeps it
// and fetches nothing, No lets it go and AXIAL (pins 1 and 2 in the
// library) comes.
TEST_F(FootprintRequests, CancelOnTheSaveQuestionKeepsTheFootprintUnderEdit) {
  ASSERT_EQ(PCBFootprintRequests::EditFootprint(library_.c_str(), "DIP4"), 0);
  FPDoc* doc = FindFootprintDoc(library_.c_str());
  ASSERT_NE(doc, nullptr);
  PCBDesign* design = doc->GetDesign();
  design->MarkModified();
  kstv::testdriver::ClearMessageBoxLog();
  kstv::testdriver::QueueMessageBoxAnswer(MSGBOX_CANCEL);
  EXPECT_EQ(PCBFootprintRequests::EditFootprint(library_.c_str(), "AXIAL"), 0);
  EXPECT_EQ(kstv::testdriver::MessageBoxLog().size(), 1u);
  EXPECT_EQ(design->GetFootprintName(), "DIP4");
  EXPECT_EQ(PinNumbers(design).size(), 4u);

  kstv::testdriver::QueueMessageBoxAnswer(MSGBOX_NO);
  EXPECT_EQ(PCBFootprintRequests::EditFootprint(library_.c_str(), "AXIAL"), 0);
  EXPECT_EQ(kstv::testdriver::MessageBoxLog().size(), 2u);
  EXPECT_EQ(design->GetFootprintName(), "AXIAL");
  EXPECT_EQ(PinNumbers(design), (std::vector<std::string>{"1", "2"}));
}

// A library file that does not exist yet: a new library window named with
// that path, the footprint under edit named but empty; nothing is written
// until it is saved.
TEST_F(FootprintRequests, AMissingLibraryBecomesANewOneOfThatName) {
  const std::string fresh = dir_.win("work/fresh.FLB");
  EXPECT_EQ(PCBFootprintRequests::EditFootprint(fresh.c_str(), "SO8"), 0);
  FPDoc* doc = FindFootprintDoc(fresh.c_str());
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(GetActiveFootprintDoc(), doc);
  EXPECT_EQ(doc->GetDesign()->GetFootprintName(), "SO8");
  EXPECT_TRUE(PinNumbers(doc->GetDesign()).empty());
  EXPECT_FALSE(std::filesystem::exists(dir_.host("work/fresh.FLB")));
}

// "Edit Footprint" in the board's Add Component dialog: DIP4 of the
// program's footprint library (the board holds no DIP4) opens in a
// footprint window of that library with its four pins fetched, and the
// placing tool ends.
class FootprintRequestsFromPlacing : public hub_peer::HubPeerTest {};

TEST_F(FootprintRequestsFromPlacing, EditFootprintOpensTheLibrarysFootprintInAFootprintWindow) {
  kstv::testing::Watchdog dog(120);
  StartHub();
  dir_.write("libs/lib.flb", ExampleLibraryText("footprints_board.flb"));
  PrepareDesktop(dir_, "[KESTRAVA]\nLIBPATH=" + dir_.win("libs") + "\n[TRAZELON FOOTPRINTS]\nLIB1=lib.flb\n");
  const std::string savedLibPath = g_libPath.m_value;
  g_libPath.Set(dir_.win("libs").c_str());
  dir_.write("work/two-layer.tza", ExampleBoardText("two-layer.tza"));
  bool started = false;
  PCBApp* app = StartProgram({dir_.host("work/two-layer.tza")}, &started);
  ASSERT_TRUE(started);
  PCBView* view = GetActiveBoardView();
  ASSERT_NE(view, nullptr);
  const HWND w = view->m_hWnd;
  kstv::testdriver::Click(w, 5, 5);
  kstv::testdriver::RunUntilIdle();
  kstv::testdriver::QueueDialogScript([](HWND dialog) {
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(202, BN_CLICKED), 0);
    SetDlgItemText(dialog, 301, "DIP4");
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(301, EN_CHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, 301)));
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(504, BN_CLICKED), 0);
  });
  kstv::testdriver::SendKeyChord(w, 'G', 0, FCONTROL);
  PumpWithShortcuts(app);
  EXPECT_EQ(dynamic_cast<PCBComponentGetTool*>(view->GetCore()->TopTool()), nullptr) << "the tool ends";
  FPDoc* doc = FindFootprintDoc(dir_.win("libs/lib.flb").c_str());
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(GetActiveFootprintDoc(), doc);
  EXPECT_EQ(doc->GetDesign()->GetFootprintName(), "DIP4");
  EXPECT_EQ(PinNumbers(doc->GetDesign()), (std::vector<std::string>{"1", "2", "3", "4"}));
  EXPECT_EQ(kstv::testdriver::MessageBoxLog(), std::vector<std::string>{});
  ReleaseDesktop(app);
  g_libPath.Set(savedLibPath.c_str());
}

}  // namespace footprint_requests_test
}  // namespace
