// The footprint store through a real footprint window: Get (Ctrl+G) fetches
// a footprint through the browser; File Save of an unnamed footprint asks
// its name, and Cancel leaves the library file byte for byte as it was
// (compared with cmp); OK stores it under the name typed, which the
// library reader finds in the file's index with the footprint's pins.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "board/commands/footprint_library_commands.h"
#include "board/footprint/tests/support/fp_window.h"
#include "board/model/footprint.h"
#include "board/model/footprint_save.h"
#include "board/model/fp_lib_index.h"
#include "board/model/fp_library.h"
#include "board/model/fp_pin.h"
#include "board/view/view_core.h"
#include "common/command_dialogs.h"
#include "schematic/libfiles/library_file.h"

namespace fp_library_window_test {

using fp_window::FootprintWindowTest;
namespace td = kstv::testdriver;

// The browser answers DIP4; the name entries answer from a list (empty:
// Cancel).
class Dialogs : public CCommandDialogs {
 public:
  int RunDialog(const char* templateName, CDialogRecord* record) override {
    asked.emplace_back(templateName != nullptr ? templateName : "");
    if (auto* browser = dynamic_cast<CFootprintBrowserRecord*>(record)) {
      browser->name = "DIP4";
      return 1;
    }
    if (auto* entry = dynamic_cast<CTextEntryRecord*>(record)) {
      if (names.empty()) return 2;
      entry->text = names.front();
      names.erase(names.begin());
      return 1;
    }
    return 2;
  }
  std::vector<std::string> asked, names;
};

int Pins(PCBDesign* design) {
  int pins = 0;
  PCBLiveWalk walk(*design);
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next())
    if (dynamic_cast<FPPin*>(item) != nullptr && !item->IsFlagged()) ++pins;
  return pins;
}

TEST_F(FootprintWindowTest, AnUnnamedFootprintIsNamedOnSaveAndCancelLeavesTheFileAsItWas) {
  const std::string path = CopyExample("footprints_board.flb", "edit.flb");
  const std::string copy = CopyExample("footprints_board.flb", "original.flb");
  FPDoc* doc = Open(path);
  ASSERT_NE(doc, nullptr);
  FPView* view = ViewOf(doc);
  ASSERT_NE(view, nullptr);
  Dialogs dialogs;
  view->GetCore()->SetDialogs(&dialogs);
  PCBDesign* design = doc->GetDesign();

  ASSERT_TRUE(view->OnCmdMsg(32788, CN_COMMAND, nullptr, nullptr));
  td::RunUntilIdle();
  EXPECT_EQ(dialogs.asked, (std::vector<std::string>{"DLG_PCB_FP_BROWSER"}));
  EXPECT_EQ(design->GetFootprintName(), "DIP4");
  EXPECT_EQ(Pins(design), 4);

  // The footprint loses its name and is changed: Save asks the name.
  design->SetFootprintName("");
  design->MarkModified();
  dialogs.asked.clear();
  ASSERT_TRUE(view->OnCmdMsg(57603, CN_COMMAND, nullptr, nullptr));
  td::RunUntilIdle();
  EXPECT_EQ(dialogs.asked, (std::vector<std::string>{"DLGEDIT1"}));
  // cmp answers 0 for files of the same bytes.
  EXPECT_EQ(std::system(("cmp -s '" + path + "' '" + copy + "'").c_str()), 0) << "the library file changed";

  dialogs.names = {"DIP4B"};
  ASSERT_TRUE(view->OnCmdMsg(57603, CN_COMMAND, nullptr, nullptr));
  td::RunUntilIdle();
  EXPECT_EQ(design->GetFootprintName(), "DIP4B");
  EXPECT_NE(std::system(("cmp -s '" + path + "' '" + copy + "'").c_str()), 0) << "nothing was written";
  FPLibrary reread;
  ASSERT_EQ(reread.Read(CPathName(path.c_str())), 0);
  auto* entry = static_cast<FPLibEntry*>(reread.GetIndex()->FindEntry("DIP4B"));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->pinCount, 4);
  EXPECT_NE(reread.GetIndex()->FindEntry("DIP4"), nullptr) << "the footprint it came from stays";
  PCBFootprint* footprint = nullptr;
  ASSERT_EQ(reread.FindFootprint(design, "DIP4B", &footprint, nullptr), 0);
  EXPECT_EQ(footprint->Pins()->GetCount(), 4);
  EXPECT_EQ(footprint->FindCentroid(nullptr), 1);
}

}  // namespace fp_library_window_test
