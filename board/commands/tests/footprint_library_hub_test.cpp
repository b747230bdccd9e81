// The footprint library commands with the real application manager
// (quenta) and a peer program holding a library file: a library another
// program holds is "File in use" (Save To Library into it, Copy from it)
// and stays as it was; a library the command held is given back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/commands/footprint_library_commands.h"
#include "board/commands/tests/support/footprint_window.h"
#include "board/model/fp_pin.h"
#include "board/model/pcb_design.h"
#include "board/render/window_canvas.h"
#include "common/file_choice_record.h"
#include "platform/testing/testdir.h"
#include "platform/testing/watchdog.h"
#include "platform/window/testdriver.h"
#include "quenta/tests/hub_peer.h"

namespace {

namespace td = kstv::testdriver;
using footprint_window::KeptReports;
using footprint_window::LibraryText;
using footprint_window::Window;

// The file dialog's answer: path.
std::function<int(CDialogRecord*)> Choose(const std::string& path) {
  return [=](CDialogRecord* record) {
    auto* choice = dynamic_cast<CFileChoiceRecord*>(record);
    if (choice == nullptr) return 2;
    choice->path = path;
    return 1;
  };
}

class FootprintLibraryOnTheHub : public hub_peer::HubPeerTest {
 protected:
  void SetUp() override {
    HubPeerTest::SetUp();
    StartHubAndRegister();
    peer_ = StartPeer();
    ASSERT_NE(peer_, 0u);
    dir_.write("work/lib.flb", LibraryText());
    design_ = std::make_unique<PCBDesign>(dir_.win("work/lib.flb").c_str(), 1);
    ASSERT_EQ(design_->OpenFootprintLibrary(), 1);
    canvas_ = std::make_unique<PCBWindowCanvas>(design_.get(), &window_);
    window_.design = design_.get();
    window_.canvas = canvas_.get();
    PCBFootprintGetCommand get(canvas_.get(), "TWO");
    get.Execute();
    // The small library's templates have no displays, which its read says.
    reports_.Clear();
  }

  DWORD peer_ = 0;
  KeptReports reports_;
  Window window_;
  std::unique_ptr<PCBDesign> design_;
  std::unique_ptr<PCBWindowCanvas> canvas_;
};

TEST_F(FootprintLibraryOnTheHub, ALibraryAnotherProgramHoldsIsInUseAndStaysAsItWas) {
  kstv::testing::Watchdog dog(120);
  dir_.write("work/held.flb", LibraryText());
  const std::string held = dir_.win("work/held.flb");
  const std::string before = dir_.read("work/held.flb");
  ASSERT_EQ(PeerRequests(peer_, held), "SENT 0");

  window_.script = {Choose(held)};
  PCBFootprintSaveToLibraryCommand save(canvas_.get());
  save.Execute();
  ASSERT_FALSE(reports_.Texts().empty());
  EXPECT_EQ(reports_.Texts()[0].rfind("File in use", 0), 0u) << reports_.Texts()[0];
  EXPECT_NE(reports_.Texts()[0].find("held.flb"), std::string::npos) << reports_.Texts()[0];
  EXPECT_EQ(dir_.read("work/held.flb"), before);

  td::ClearMessageBoxLog();
  window_.asked.clear();
  window_.script = {[](CDialogRecord*) { return CLibraryCopyRecord::kSelectLibrary; }, Choose(held)};
  PCBFootprintCopyCommand copy(canvas_.get());
  copy.Execute();
  EXPECT_EQ(window_.asked, (std::vector<std::string>{"DLGCPSYM", "FILECHOICE", "DLGCPSYM"}));
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("File in use"), std::string::npos) << td::MessageBoxLog()[0];
  EXPECT_NE(td::MessageBoxLog()[0].find("held.flb"), std::string::npos) << td::MessageBoxLog()[0];
  EXPECT_EQ(dir_.read("work/held.flb"), before);
  EXPECT_TRUE(hub_peer::IsHeld(held)) << "the other program keeps its hold";
}

// Save To Library into a free library holds it while writing and gives it
// back: the file then holds the footprint, and no program holds it.
TEST_F(FootprintLibraryOnTheHub, SaveToAFreeLibraryGivesItsHoldBack) {
  kstv::testing::Watchdog dog(120);
  dir_.write("work/free.flb", "*version 8.0 1\n@index\n");
  const std::string target = dir_.win("work/free.flb");
  window_.script = {Choose(target)};
  PCBFootprintSaveToLibraryCommand save(canvas_.get());
  save.Execute();
  // The check's findings only (the small footprint has no outline): no
  // message names the file.
  for (const std::string& text : reports_.Texts()) EXPECT_EQ(text.find("free.flb"), std::string::npos) << text;
  EXPECT_NE(dir_.read("work/free.flb").find("\nsymloc TWO 0 "), std::string::npos) << dir_.read("work/free.flb");
  EXPECT_FALSE(hub_peer::IsHeld(target));
}

}  // namespace
