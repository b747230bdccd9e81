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
#include "common/msgbox.h"
#include "platform/framework/doctemplate.h"
#include "platform/window/testdriver.h"

using namespace trazelon_program;

namespace {
namespace footprint_requests_test {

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

}  // namespace footprint_requests_test
}  // namespace
