// "Load Padstacks..." through the program's own road, headless: picked from
// the board window's Library menu, the file dialog answered, the board
// saved and its padstack section read back. The section expected is put
// together by hand from the board's and the library's records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/app/tests/trazelon_program.h"
#include "board/app/window_lookup.h"
#include "board/document/pcb_doc.h"
#include "board/model/padstack.h"
#include "board/model/pcb_design.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

using namespace trazelon_program;

namespace {
namespace load_padstacks_program_test {

namespace td = kstv::testdriver;

constexpr UINT kLoadPadstacks = 32872;
constexpr UINT kSave = 57603;

const char kHeader[] = "*Trazelon PadStack Library Version 6.2 - Format 1.1\n";
const char kVia40[] =
    "@padStack VIA40 0.005 0 0 0.005 1 0 0 1\n"
    "description: \n"
    "template: round 0.04 0.04 0.02 0 0.01\n"
    "onLayer: Component [Top] round 0.04 0.04 0.02 0 0.01\n"
    "onLayer: Solder [Bottom] round 0.04 0.04 0.02 0 0.01\n";
// The board's SMD with a wider pad, and a padstack the board lacks.
const char kSmdWide[] =
    "@padStack SMD 0.005 0 0 0.005 1 0 0 1\n"
    "description: wide\n"
    "template: square 0.06 0.05 0.01 0 0.01\n"
    "onLayer: Component [Top] square 0.06 0.05 0.01 0 0.01\n"
    "onLayer: Solder [Bottom] square 0.06 0.05 0.01 0 0.01\n";
const char kNew[] =
    "@padStack NEW1 0.03 0 0 0.005 1 0 0 1\n"
    "description: new\n"
    "template: round 0.06 0.06 0.03 0 0.01\n"
    "onLayer: Component [Top] round 0.06 0.06 0.03 0 0.01\n"
    "onLayer: Solder [Bottom] round 0.06 0.06 0.03 0 0.01\n";

class LoadPadstacks : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DISPLAY", "headless", 1);
    PrepareDesktop(dir_);
    dir_.write("work/two-layer.tza", ExampleBoardText("two-layer.tza"));
    board_ = dir_.win("work/two-layer.tza");
    bool started = false;
    app_ = StartProgram({board_}, &started);
    ASSERT_TRUE(started);
  }
  void TearDown() override { ReleaseDesktop(app_); }
  // Load Padstacks with the file dialog answering path.
  void Load(const std::string& path) {
    td::CommonDialogAnswer answer;
    answer.files.push_back(path);
    td::QueueCommonDialogAnswer(answer);
    app_->MainFrame()->SendMessage(WM_COMMAND, kLoadPadstacks, 0);
    td::RunUntilIdle();
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    PCBDoc* doc = GetActiveBoardDoc();
    if (doc == nullptr || doc->GetDesign() == nullptr) return names;
    PCBPadstackTable& table = doc->GetDesign()->GetPadstackDefinitions();
    for (int i = 0; i < table.Count(); ++i) names.push_back(table.At(i)->GetName());
    return names;
  }
  // The saved board's "*padStacks" section, up to the next record that is
  // not a padstack's.
  std::string SavedSection() {
    const std::string text = dir_.read("work/two-layer.tza");
    const std::size_t from = text.find("*padStacks\n");
    if (from == std::string::npos) return "";
    const std::size_t to = text.find("\n*", from + 1);
    return text.substr(from, to == std::string::npos ? std::string::npos : to + 1 - from);
  }

  kstv::testing::TestDir dir_;
  std::string board_;
  PCBApp* app_ = nullptr;
};

TEST_F(LoadPadstacks, TheChosenLibraryJoinsTheBoardAndIsSavedWithIt) {
  ASSERT_EQ(Names(), (std::vector<std::string>{"SMD", "VIA40"}));
  // A header alone loads nothing.
  dir_.write("work/header.psl", kHeader);
  Load(dir_.win("work/header.psl"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"SMD", "VIA40"}));

  // Two blocks, one list: the loaded SMD takes the board's place (after
  // VIA40), NEW1 comes last.
  dir_.write("work/extra.psl", std::string(kHeader) + "*padStacks\n" + kSmdWide + "*padStacks\n" + kNew);
  Load(dir_.win("work/extra.psl"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"VIA40", "SMD", "NEW1"}));
  app_->MainFrame()->SendMessage(WM_COMMAND, kSave, 0);
  td::RunUntilIdle();
  EXPECT_EQ(SavedSection(), std::string("*padStacks\n") + kVia40 + kSmdWide + kNew);
}

}  // namespace load_padstacks_program_test
}  // namespace
