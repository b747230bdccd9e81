// The pages of a design: new and deleted pages renumber the index (and the
// PAGENO of loaded pages), inserted pages take new ids, copies leave the
// source page where it was, and the title list follows the page numbers.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/managedfile.h"
#include "platform/testing/testdir.h"
#include "schematic/library/page_index.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/sheets/page.h"
#include "schematic/symedit/symbol.h"

namespace {
namespace schematic_pages_test {

using kstv::testing::TestDir;

// Entries 1..count titled "P1".."Pn"; none loaded.
void AddEntries(CSchematic* design, int count) {
  for (int i = 1; i <= count; ++i)
    design->pageIndex.AddTail(new CPageLoc(i, 0, 0, ("P" + std::to_string(i)).c_str()));
}

std::string Numbers(CSchematic* design) {
  std::string out;
  for (CPtrDListNode* n = design->pageIndex.GetHead(); n; n = n->next) {
    const CPageLoc* e = static_cast<CPageLoc*>(n->data);
    out += std::string(out.empty() ? "" : " ") + e->title + "=" + std::to_string(e->pageNumber);
  }
  return out;
}

TEST(DesignPages, ANewPageMovesTheLaterPagesUpAndKeepsTheAutosaveMark) {
  CSchematic design;
  AddEntries(&design, 3);
  CPageLoc* second = design.pageIndex.Find(2);
  second->page = new CSchPage(&design, second);
  second->page->SetAttrByName("PAGENO", "2");
  design.autosaveDirty = 1;
  CSchPage* page = design.NewPage(2, "NEW");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Numbers(&design), "P1=1 P2=3 P3=4 NEW=2");
  EXPECT_EQ(design.GetPageCount(), 4);
  EXPECT_STREQ(GetAttrValueByName(second->page->GetAttributes(), "PAGENO", 0), "3");
  EXPECT_EQ(page->GetPageNumber(), 2);
  EXPECT_FALSE(page->IsModified());
  EXPECT_EQ(design.autosaveDirty, 1);
}

TEST(DesignPages, DeletingAPageMovesTheLaterPagesDown) {
  CSchematic design;
  AddEntries(&design, 4);
  design.autosaveDirty = 0;
  EXPECT_EQ(design.DeletePage(2), 0);
  EXPECT_EQ(Numbers(&design), "P1=1 P3=2 P4=3");
  EXPECT_TRUE(design.NeedsSave());
  EXPECT_EQ(design.autosaveDirty, 1);
}

TEST(DesignPages, TitlesFollowThePageNumbers) {
  CSchematic design;
  design.pageIndex.AddTail(new CPageLoc(2, 0, 0, "B"));
  design.pageIndex.AddTail(new CPageLoc(1, 0, 0, "A"));
  int count = 0;
  const char** titles = nullptr;
  design.GetPageTitles(&count, &titles);
  ASSERT_EQ(count, 2);
  EXPECT_STREQ(titles[0], "A");
  EXPECT_STREQ(titles[1], "B");
  delete[] titles;
}

class PageCopies : public ::testing::Test {
 protected:
  void SetUp() override {
    resistor.reset(MakeTestSymbol("RES", 'p', {}));
    AddTestPin(resistor.get(), "1", 0, 0);
    source.symbols = {resistor.get()};
    target.symbols = {resistor.get()};
    original = std::make_unique<CSchPage>(&source, nullptr);
    AddTestPage(&source, original.get());
    dir.write("in.blk", "*page 1 0 0 0 iA\n@parts\npart 5 RES 100 100 h\n@conn\nw 7\ns 0 0 10 0 8\n");
    CManagedFile in(CPathName(dir.win("in.blk").c_str()), "rb");
    ASSERT_EQ(original->ReadBlockFrom(&in), 0);
  }
  void TearDown() override { ClearPageTestHooks(); }

  TestDir dir;
  std::unique_ptr<CSymbol> resistor;
  TestSchematic source;
  TestSchematic target;
  std::unique_ptr<CSchPage> original;
};

TEST_F(PageCopies, ACopyLeavesTheSourcePageWithTheSourceDesign) {
  target.nextObjectId = 50;
  AddEntries(&target, 1);
  ASSERT_EQ(target.CopyPage(&source, 1, 1), 0);
  // The source keeps its page object and its objects.
  EXPECT_EQ(original->GetSchematic(), &source);
  EXPECT_EQ(original->GetPartList()->GetCount(), 1);
  EXPECT_EQ(static_cast<CSchObject*>(original->GetPartList()->GetHead()->data)->GetId(), 5u);
  // The target holds a copy at page 1, the old page 1 moved to 2; the
  // copy's objects took new ids: the part, the wire, its segment.
  EXPECT_EQ(Numbers(&target), "P1=2 =1");
  CSchPage* copy = target.pageIndex.Find(1)->page;
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, original.get());
  ASSERT_EQ(copy->GetPartList()->GetCount(), 1);
  EXPECT_EQ(static_cast<CSchObject*>(copy->GetPartList()->GetHead()->data)->GetId(), 50u);
  EXPECT_EQ(static_cast<CSchObject*>(copy->GetWireList()->GetHead()->data)->GetId(), 51u);
  EXPECT_EQ(target.nextObjectId, 53u);
  // The copy's block went to a page file of its own.
  const CPageLoc* entry = target.pageIndex.Find(1);
  EXPECT_TRUE(entry->ownsStream && entry->stream && entry->length > 0);
  EXPECT_EQ(copy->GetFlags(), static_cast<std::uint32_t>(PAGE_SPOOLED));
}

}  // namespace schematic_pages_test
}  // namespace
