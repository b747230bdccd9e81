// Design-wide page walks over real design files: the object id check, the
// search for an object id (which stops at the page holding it), and the
// conversion of designs written by older program versions. Walks leave the
// loaded pages as they found them.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/managedfile.h"
#include "common/msgbox.h"
#include "common/ptrlist.h"
#include "platform/testing/testdir.h"
#include "schematic/design/old_design_conversion.h"
#include "schematic/design/page_walks.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/library/page_index.h"
#include "schematic/objects/tests/support/design_text.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/sheets/page.h"

namespace {
namespace page_walks_test {

using kstv::testing::TestDir;
using Wires = std::vector<std::pair<unsigned long, unsigned long>>;

class PageWalks : public ::testing::Test {
 protected:
  void TearDown() override { DestroySchematicList(); }
  // Opens a design file written from blocks.
  CSchematic* Open(const std::vector<std::string>& blocks, unsigned long nextId, const char* name = "d.sch") {
    dir.write(std::string("work/") + name, DesignFileText(blocks, nextId));
    CSchematic* design = nullptr;
    EXPECT_EQ(GetSchematicList()->Open(dir.win(std::string("work/") + name).c_str(), nullptr, nullptr, nullptr,
                                       &design, 0),
              0);
    return design;
  }
  static std::vector<bool> Loaded(CSchematic* design) {
    std::vector<bool> out;
    for (int i = 1; i <= design->GetPageCount(); ++i) out.push_back(design->pageIndex.Find(i)->page != nullptr);
    return out;
  }
  TestDir dir;
};

// Ids 1..40 as twenty wires of one segment each, ten on each page.
std::vector<std::string> FortyIds(unsigned long replaceId = 0, unsigned long by = 0) {
  Wires first;
  Wires second;
  for (unsigned long id = 1; id <= 40; id += 2) {
    auto pair = std::make_pair(id == replaceId ? by : id, id + 1 == replaceId ? by : id + 1);
    (id <= 20 ? first : second).push_back(pair);
  }
  return {WirePageBlock(1, first), WirePageBlock(2, second)};
}

TEST_F(PageWalks, ObjectIdsAreCheckedOnEveryPage) {
  struct Case {
    const char* what;
    std::vector<std::string> blocks;
    int result;
  };
  const Case cases[] = {
      {"ids 1 to 40, next id 41", FortyIds(), 1},
      {"one id above the next id", FortyIds(31, 42), 0},
      // Page 2's id 27 becomes a second 7 (the first is on page 1).
      {"two objects with id 7", FortyIds(27, 7), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CSchematic* design = Open(c.blocks, 41);
    ASSERT_NE(design, nullptr);
    // Page 2 loaded before the walk stays loaded; page 1 is unloaded again.
    CSchPage* page = nullptr;
    ASSERT_EQ(design->GetPage(2, &page, 0), 0);
    EXPECT_EQ(design->CheckObjectIds(0), c.result);
    EXPECT_EQ(Loaded(design), (std::vector<bool>{false, true}));
    GetSchematicList()->Release(&design, 1);
  }
}

TEST_F(PageWalks, APageThatCannotBeReadFailsTheCheck) {
  std::vector<std::string> blocks = FortyIds();
  blocks[1] = "*page 2 0 0 0 iA\n@wires\n";  // an unknown section: the page reads empty
  CSchematic* design = Open(blocks, 41);
  EXPECT_EQ(design->CheckObjectIds(0), 0);
  EXPECT_EQ(Loaded(design), (std::vector<bool>{false, false}));
  GetSchematicList()->Release(&design, 1);
}

TEST_F(PageWalks, FindingAnIdStopsAtItsPageAndKeepsThatPageLoaded) {
  // Five pages, object 35 on page 3; pages 4 and 5 would fail to read.
  std::vector<std::string> blocks = {WirePageBlock(1, {{10, 11}}), WirePageBlock(2, {{20, 21}}),
                                     WirePageBlock(3, {{30, 35}}), "*page 4 0 0 0 iA\n@broken\n",
                                     "*page 5 0 0 0 iA\n@broken\n"};
  CSchematic* design = Open(blocks, 50);
  const int uses = design->useCount;
  CPtrDList found;
  EXPECT_EQ(design->FindObjectById(35, &found), 0);
  ASSERT_EQ(found.GetCount(), 1);
  auto* match = static_cast<CPageMatch*>(found.GetHead()->data);
  EXPECT_EQ(match->object->GetId(), 35u);
  EXPECT_EQ(match->page->GetPageNumber(), 3);
  EXPECT_EQ(match->design, design);
  EXPECT_EQ(design->useCount, uses + 1) << "a match holds a use of its design";
  EXPECT_EQ(Loaded(design), (std::vector<bool>{false, false, true, false, false}));
  CPageMatch::FreeList(&found);
  EXPECT_EQ(design->useCount, uses);
  // An id on no page: every page is read, the last failure answered, and
  // none left loaded.
  design->UnloadPage(3);
  EXPECT_EQ(design->FindObjectById(99, &found), 2801);
  EXPECT_EQ(found.GetCount(), 0);
  EXPECT_EQ(Loaded(design), (std::vector<bool>(5, false)));
  GetSchematicList()->Release(&design, 1);
}

// The conversion's questions and boxes answered by the test, every call
// written down.
class ScriptedConversion : public CConversionUi {
 public:
  int AskYesNo(const char* text) override {
    calls.push_back(std::string("ask ") + text);
    return answer;
  }
  void Inform(const char* text) override { calls.push_back(std::string("inform ") + text); }
  void Warn(int code, const char* text) override {
    calls.push_back("warn " + std::to_string(code) + (text ? std::string(" ") + text : std::string()));
  }
  void Report(int code, const char* text, const char*, int page) override {
    calls.push_back("report " + std::to_string(code) + " page " + std::to_string(page) + " " + text);
  }
  void OpenProgress(const char* text) override { calls.push_back(std::string("progress ") + text); }
  int ShowProgress(const char* text) override {
    calls.push_back(std::string("show ") + text);
    return --goOn == 0 ? 1 : 0;
  }
  void CloseProgress() override { calls.push_back("close"); }
  void SetWaitCursor(int on) override { calls.push_back(on ? "wait" : "cursor"); }
  bool Said(const std::string& start) const {
    for (const std::string& c : calls)
      if (c.rfind(start, 0) == 0) return true;
    return false;
  }
  std::vector<std::string> calls;
  int answer = MSGBOX_YES;
  int goOn = -1;  // the progress messages before the user cancels (-1: never)
};

class Conversion : public PageWalks {
 protected:
  void SetUp() override { previous = SetConversionUi(&ui); }
  void TearDown() override {
    SetConversionUi(previous);
    PageWalks::TearDown();
  }
  // A design of version major.minor with three pages of one wire each.
  CSchematic* OldDesign(int major, int minor) {
    CSchematic* design =
        Open({WirePageBlock(1, {{1, 2}}), WirePageBlock(2, {{3, 4}}), WirePageBlock(3, {{5, 6}})}, 10);
    design->versionMajor = major;
    design->versionMinor = minor;
    design->fileState = 1;
    design->autosaveDirty = 0;
    return design;
  }
  // Where each page's block lives: true when in a page file of its own.
  static std::vector<bool> InPageFiles(CSchematic* design) {
    std::vector<bool> out;
    for (int i = 1; i <= design->GetPageCount(); ++i) out.push_back(design->pageIndex.Find(i)->ownsStream != 0);
    return out;
  }
  ScriptedConversion ui;
  CConversionUi* previous = nullptr;
};

TEST_F(Conversion, DesignsFrom54OnAreNeverOffered) {
  for (auto [major, minor] : {std::pair{5, 4}, std::pair{6, 0}, std::pair{8, 0}}) {
    CSchematic* design = OldDesign(major, minor);
    EXPECT_EQ(design->ConvertOldSchematic(), 0);
    GetSchematicList()->Release(&design, 1);
  }
  EXPECT_TRUE(ui.calls.empty());
}

TEST_F(Conversion, DecliningChangesNothing) {
  CSchematic* design = OldDesign(5, 3);
  ui.answer = MSGBOX_NO;
  EXPECT_EQ(design->ConvertOldSchematic(), 0);
  EXPECT_TRUE(ui.Said("ask d.sch was created by an earlier version of Tornvik."));
  EXPECT_EQ(InPageFiles(design), (std::vector<bool>(3, false)));
  EXPECT_EQ(design->fileState, 1u);
  EXPECT_EQ(ui.calls.back(), "cursor");
  GetSchematicList()->Release(&design, 1);
}

TEST_F(Conversion, EveryPageIsReplacedAndGoesToItsPageFile) {
  CSchematic* design = OldDesign(4, 9);
  CSchPage* third = nullptr;
  ASSERT_EQ(design->GetPage(3, &third, 0), 0);
  EXPECT_EQ(design->ConvertOldSchematic(), 0);
  EXPECT_EQ(InPageFiles(design), (std::vector<bool>(3, true)));
  // Page 1 stays loaded (the design has no occurrence records), page 2 is
  // unloaded again, page 3 was loaded before.
  EXPECT_EQ(Loaded(design), (std::vector<bool>{true, false, true}));
  EXPECT_TRUE(design->NeedsSave());
  EXPECT_EQ(design->autosaveDirty, 1);
  EXPECT_TRUE(ui.Said("show Checking page 3 of 3"));
  EXPECT_TRUE(ui.Said("inform Conversion complete."));
  GetSchematicList()->Release(&design, 1);
}

TEST_F(Conversion, ACancelledConversionChangesNothing) {
  CSchematic* design = OldDesign(5, 0);
  CSchPage* third = nullptr;
  ASSERT_EQ(design->GetPage(3, &third, 0), 0);
  ui.goOn = 2;  // the user cancels while page 1 is converted
  EXPECT_EQ(design->ConvertOldSchematic(), 2896);
  EXPECT_TRUE(ui.Said("inform Conversion aborted.  No changes were made."));
  // No page file, the blocks where they were, the loaded pages as before
  // and the page loaded before the walk left as it was.
  EXPECT_EQ(InPageFiles(design), (std::vector<bool>(3, false)));
  EXPECT_EQ(Loaded(design), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(design->fileState, 1u);
  EXPECT_EQ(design->autosaveDirty, 0);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(design->pageIndex.Find(i)->stream, design->file) << i;
  GetSchematicList()->Release(&design, 1);
}

TEST_F(Conversion, APageThatCannotBeReadIsSkippedAndTheConversionNotDone) {
  dir.write("work/d.sch", DesignFileText({WirePageBlock(1, {{1, 2}}), "*page 2 0 0 0 iA\n@broken\n"}, 10));
  CSchematic* design = nullptr;
  ASSERT_EQ(GetSchematicList()->Open(dir.win("work/d.sch").c_str(), nullptr, nullptr, nullptr, &design, 0), 0);
  design->versionMajor = 5;
  design->fileState = 1;
  EXPECT_EQ(design->ConvertOldSchematic(), 2801);
  EXPECT_TRUE(ui.Said("report 2801 page 2 Skipping conversion of this page"));
  EXPECT_TRUE(ui.Said("warn 2896"));
  EXPECT_FALSE(ui.Said("inform Conversion complete."));
  // "Not done" holds: page 1, converted before page 2 failed, has its old
  // block back.
  EXPECT_EQ(InPageFiles(design), (std::vector<bool>{false, false}));
  EXPECT_EQ(Loaded(design), (std::vector<bool>{false, false}));
  GetSchematicList()->Release(&design, 1);
}

}  // namespace page_walks_test
}  // namespace
