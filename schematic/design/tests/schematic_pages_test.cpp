// The pages of a design: loading and unloading pages of a design file, new
// and deleted pages renumbering the index (the PAGENO of loaded pages and
// the occurrence records too), inserted pages taking new ids, copies
// leaving the source page where it was, the default title block of a new
// page, the title list, and a save after one page was edited.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/managedfile.h"
#include "common/settings.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "schematic/design/design_file.h"
#include "schematic/design/design_seams.h"
#include "schematic/design/schematic_list.h"
#include "schematic/design/target_record.h"
#include "schematic/library/page_index.h"
#include "schematic/library/symbol.h"
#include "schematic/netlist/alias_table.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/tests/support/design_text.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/sheet_sizes.h"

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

// The page paths of the occurrence records of a design, in list order.
std::string TargetPaths(CSchematic* design) {
  std::string out;
  for (CPtrDListNode* n = design->targets->GetHead(); n; n = n->next)
    out += std::string(out.empty() ? "" : " ") + static_cast<CTarget*>(n->data)->path;
  return out;
}

void AddTargets(CSchematic* design, std::initializer_list<const char*> paths) {
  for (const char* path : paths) design->targets->AddTail(new CTarget(path, "VALUE", "1k"));
}

TEST(DesignPages, ANewPageMovesTheLaterPagesUpAndKeepsTheAutosaveMark) {
  CSchematic design;
  AddEntries(&design, 3);
  AddTargets(&design, {"1;5:", "2;5:", "3;7:", "3x;1:"});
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
  // The occurrence records follow their pages; a key that names no page
  // number is left alone.
  EXPECT_EQ(TargetPaths(&design), "1;5: 3;5: 4;7: 3x;1:");
  // The new page carries its page attributes, and no title block while
  // dfltTitleSym is empty.
  EXPECT_STREQ(GetAttrValueByName(page->GetAttributes(), "PAGENO", 0), "2");
  EXPECT_STREQ(GetAttrValueByName(page->GetAttributes(), "PAGECOUNT", 0), "4");
  EXPECT_STREQ(GetAttrValueByName(page->GetAttributes(), "PAGETITLE", 0), "NEW");
  EXPECT_EQ(page->GetTitleBlockList()->GetCount(), 0);
}

TEST(DesignPages, ANewPageGetsTheDefaultTitleBlockAtItsLowerRightCorner) {
  std::unique_ptr<CSymbol> title(MakeTestSymbol("FRAME", 'k', {}));
  TestSchematic design;
  design.symbols = {title.get()};
  design.nextObjectId = 30;
  design.autosaveDirty = 0;
  CStringSetting& setting = DefaultTitleSymbolSetting();
  const std::string kept = setting.m_value;
  setting.Set("frame");
  // New pages take the configured size: B here, whatever an earlier test
  // of the program configured.
  CIntSetting& size = DefaultPageSizeSetting();
  const int keptSize = size.m_value;
  size.m_value = 'B';
  CSchPage* page = design.NewPage(1, nullptr);
  ASSERT_EQ(page->GetTitleBlockList()->GetCount(), 1);
  CSchObject* block = static_cast<CSchObject*>(page->GetTitleBlockList()->GetHead()->data);
  EXPECT_EQ(block->GetSymbol(), title.get());
  EXPECT_EQ(block->GetId(), 30u);
  // A new page has size B: 1520 by 970 hundredths of an inch, 10 per
  // pin-to-pin step of 10: 1520 by 970 drawing units.
  EXPECT_EQ(page->GetSizeLetter(), 'B');
  EXPECT_EQ(block->GetPosition()->x, 1520);
  EXPECT_EQ(block->GetPosition()->y, 970);
  EXPECT_FALSE(page->IsModified());
  EXPECT_EQ(design.autosaveDirty, 0);
  // A page that has one gets no second.
  design.PlaceDefaultTitleBlock(page);
  EXPECT_EQ(page->GetTitleBlockList()->GetCount(), 1);
  // A name no library holds gives none.
  setting.Set("nowhere");
  EXPECT_EQ(design.NewPage(2, nullptr)->GetTitleBlockList()->GetCount(), 0);
  setting.Set(kept.c_str());
  size.m_value = keptSize;
}

TEST(DesignPages, DeletingAPageMovesTheLaterPagesDown) {
  CSchematic design;
  AddEntries(&design, 4);
  AddTargets(&design, {"1;5:", "2;5:", "3;7:", "4;7:"});
  design.autosaveDirty = 0;
  EXPECT_EQ(design.DeletePage(2), 0);
  EXPECT_EQ(Numbers(&design), "P1=1 P3=2 P4=3");
  EXPECT_EQ(TargetPaths(&design), "1;5: 2;5: 2;7: 3;7:");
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

TEST_F(PageCopies, ACopyOfAPageNotLoadedLeavesItNotLoaded) {
  source.loads = 0;
  AddEntries(&target, 1);
  ASSERT_EQ(target.CopyPage(&source, 1, 2), 0);
  EXPECT_EQ(source.loads, 1);
  EXPECT_EQ(source.pageIndex.Find(1)->page, nullptr);
  EXPECT_EQ(Numbers(&target), "P1=1 =2");
}

// A design file of three pages, each with its own wire and its page
// attributes as a loaded page shows them.
std::string PageWithAttributes(int number, unsigned long wire) {
  return WirePageBlock(number, {{wire, wire + 1}}) + "@attributes\na 0 s 13 0 0 0 hln 100 PAGENO=9\n" +
         "a 0 s 13 0 0 0 hln 100 PAGECOUNT=9\n";
}

class DesignFilePages : public ::testing::Test {
 protected:
  void SetUp() override {
    blocks = {PageWithAttributes(1, 10), PageWithAttributes(2, 20), PageWithAttributes(3, 30)};
    dir.write("work/d.sch", DesignFileText(blocks, 40));
    ASSERT_EQ(GetSchematicList()->Open(dir.win("work/d.sch").c_str(), nullptr, nullptr, nullptr, &design, 0), 0);
  }
  void TearDown() override {
    GetSchematicList()->Release(&design, 1);
    DestroySchematicList();
  }
  // Another design, of one block, in the work folder.
  CSchematic* OpenOther(const char* name, const std::string& block) {
    dir.write(std::string("work/") + name, DesignFileText({block}, 9));
    CSchematic* other = nullptr;
    EXPECT_EQ(GetSchematicList()->Open(dir.win(std::string("work/") + name).c_str(), nullptr, nullptr, nullptr,
                                       &other, 0),
              0);
    return other;
  }
  TestDir dir;
  std::vector<std::string> blocks;
  CSchematic* design = nullptr;
};

TEST_F(DesignFilePages, PagesLoadOnDemandAndUnload) {
  CSchPage* page = nullptr;
  EXPECT_EQ(design->FindLoadedPage(2, &page), 0);
  EXPECT_EQ(page, nullptr);
  ASSERT_EQ(design->GetPage(2, &page, 0), 0);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->GetWireList()->GetCount(), 1);
  EXPECT_EQ(static_cast<CSchObject*>(page->GetWireList()->GetHead()->data)->GetId(), 20u);
  // The loaded page shows its number and the page count.
  EXPECT_STREQ(GetAttrValueByName(page->GetAttributes(), "PAGENO", 0), "2");
  EXPECT_STREQ(GetAttrValueByName(page->GetAttributes(), "PAGECOUNT", 0), "3");
  EXPECT_FALSE(page->IsModified());
  CSchPage* again = nullptr;
  EXPECT_EQ(design->GetPage(2, &again, 0), 0);
  EXPECT_EQ(again, page);
  EXPECT_EQ(design->FindLoadedPage(2, &again), 0);
  EXPECT_EQ(again, page);
  EXPECT_EQ(design->UnloadPage(2), 0);
  EXPECT_EQ(design->FindLoadedPage(2, &again), 0);
  EXPECT_EQ(again, nullptr);
  // Numbers without a page.
  for (int bad : {0, 4}) {
    EXPECT_EQ(design->GetPage(bad, &page, 0), 2820);
    EXPECT_EQ(design->FindLoadedPage(bad, &page), 2820);
    EXPECT_EQ(design->UnloadPage(bad), 1);
  }
}

TEST_F(DesignFilePages, LoadingAPageIsNoEdit) {
  // A bus enters its page through the page's add operation, which marks
  // what it changes: a page read must leave the design as it was.
  CSchematic* bus =
      OpenOther("bus.sch", "*page 1 0 0 0 iA\n@conn\nb 7\na 0 s 13 0 0 0 hln 100 LABEL=D[0:1]\ns 0 0 10 0 8\n");
  ASSERT_NE(bus, nullptr);
  bus->simState = SIM_RESULTS;
  bus->netlistStale = 0;
  bus->changeTime = 1000;
  bus->autosaveDirty = 0;
  const std::uint32_t fileState = bus->fileState;
  CSchPage* page = nullptr;
  ASSERT_EQ(bus->GetPage(1, &page, 0), 0);
  ASSERT_EQ(page->GetBusList()->GetCount(), 1);
  EXPECT_FALSE(page->IsModified());
  EXPECT_EQ(bus->simState, SIM_RESULTS);
  EXPECT_EQ(bus->netlistStale, 0);
  EXPECT_EQ(bus->changeTime, 1000);
  EXPECT_EQ(bus->autosaveDirty, 0);
  EXPECT_EQ(bus->fileState, fileState);
  EXPECT_FALSE(bus->NeedsSave());
  GetSchematicList()->Release(&bus, 1);
}

TEST_F(DesignFilePages, APageCopyHoldsTheInstancesAndIsNotTheLoadedPage) {
  CSchematic* parts = OpenOther("p.sch", "*page 1 0 0 0 iA\n@parts\npart 5 GONE 0 0 h\n@conn\nw 7\ns 0 0 10 0 8\n");
  ASSERT_NE(parts, nullptr);
  CSchPage* copy = nullptr;
  // The design has no library: the part reads as missing, no placeholder.
  EXPECT_EQ(parts->ReadPageCopy(1, &copy), 2823);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetWireList()->GetCount(), 0);
  EXPECT_EQ(parts->pageIndex.Find(1)->page, nullptr);
  delete copy;
  EXPECT_EQ(parts->ReadPageCopy(2, &copy), 2820);
  EXPECT_EQ(copy, nullptr);
  // Wires are not part of a copy.
  ASSERT_EQ(design->ReadPageCopy(1, &copy), 0);
  EXPECT_EQ(copy->GetWireList()->GetCount(), 0);
  EXPECT_EQ(design->pageIndex.Find(1)->page, nullptr);
  delete copy;
  GetSchematicList()->Release(&parts, 1);
}

// The offsets and lengths of the blocks of a design file as the independent
// header reader (schhdr.py) finds them: (absolute offset, length) per page.
// The test's own files carry no stamp; a saved one must carry the right one.
std::vector<std::pair<long, long>> BlocksOf(const std::string& hostPath, bool saved) {
  const std::string python = kstv::testing::FindTool("python3");
  std::string out;
  const int rc = kstv::testing::RunCapture(
      {python, kstv::testing::SourceDir() + "/schematic/design/tests/schhdr.py", hostPath}, &out, true);
  if (saved) {
    EXPECT_EQ(rc, 0) << out;
    EXPECT_NE(out.find("stamp ok\n"), std::string::npos) << out;
  } else {
    EXPECT_NE(out.find("FAIL stamp 0,"), std::string::npos) << out;
  }
  return BlockPlaces(out);
}

TEST_F(DesignFilePages, SavingAfterEditingPageTwoKeepsTheOtherBlocksByteForByte) {
  const std::string python = kstv::testing::FindTool("python3");
  KSTV_REQUIRE_TOOL(!python.empty(), "python3");
  CSchPage* page = nullptr;
  ASSERT_EQ(design->GetPage(2, &page, 0), 0);
  page->SetAttrByName("NOTE", "edited");
  page->SetModified(1);
  auto* record = new CTarget("2;20:", "VALUE", "2k");
  page->AddTargetRecord(record);
  // What the editor does to save: each changed page to its page file, then
  // the design.
  ASSERT_EQ(page->Write(nullptr, nullptr), 0);
  EXPECT_FALSE(page->IsModified());
  // The occurrence records changed on the page went to the design first.
  EXPECT_EQ(page->GetPendingTargets()->GetCount(), 0);
  CPtrDListNode* held = nullptr;
  EXPECT_TRUE(design->pendingTargets.Find(record, held));
  CDesignFile* file = GetSchematicList()->GetDesignFile(design);
  ASSERT_EQ(file->Save(CPathName(dir.win("work/saved.sch").c_str())), 0);

  const std::string original = dir.read("work/d.sch");
  const std::string saved = dir.read("work/saved.sch");
  const auto before = BlocksOf(dir.host("work/d.sch"), false);
  const auto after = BlocksOf(dir.host("work/saved.sch"), true);
  ASSERT_EQ(before.size(), 3u);
  ASSERT_EQ(after.size(), 3u);
  for (int i : {0, 2})
    EXPECT_EQ(saved.substr(after[i].first, after[i].second), original.substr(before[i].first, before[i].second))
        << "block " << i + 1;
  const std::string edited = saved.substr(after[1].first, after[1].second);
  EXPECT_NE(edited.find("NOTE=edited\n"), std::string::npos) << edited;
  EXPECT_NE(edited, blocks[1]);
  // The saved design reads page 2 back with the edit.
  design->UnloadPage(2);
  ASSERT_EQ(design->GetPage(2, &page, 0), 0);
  EXPECT_STREQ(GetAttrValueByName(page->GetAttributes(), "NOTE", 0), "edited");
}

TEST_F(DesignFilePages, ThePageWritersBlocksReplaceEachOther) {
  auto pageFile = [&](const char* name) {
    dir.write(std::string("work/") + name, "*page 2 0 0 0 iA\n");
    return new CManagedFile(CPathName(dir.win(std::string("work/") + name).c_str()), "rb");
  };
  design->fileState = 1;
  design->autosaveDirty = 0;
  ASSERT_EQ(design->SetPageBlock(2, pageFile("first.pg"), 17, nullptr, 2), 0);
  const CPageLoc* entry = design->pageIndex.Find(2);
  EXPECT_EQ(entry->offset, 0);
  EXPECT_EQ(entry->length, 17);
  EXPECT_EQ(entry->ownsStream, 1);
  EXPECT_TRUE(design->fileState & DESIGN_FILE_MODIFIED);
  EXPECT_EQ(design->autosaveDirty, 1);
  // A second block of the page: the first page file is closed and deleted.
  ASSERT_EQ(design->SetPageBlock(2, pageFile("second.pg"), 17, nullptr, 16), 0);
  EXPECT_FALSE(dir.exists("work/first.pg"));
  EXPECT_TRUE(dir.exists("work/second.pg"));
  EXPECT_TRUE(design->fileState & DESIGN_FILE_WRITE_PARAMS);
  // A number without an entry takes the entry given.
  auto* fresh = new CPageLoc(4, 0, 0, "new");
  ASSERT_EQ(design->SetPageBlock(4, pageFile("fourth.pg"), 17, fresh, 2), 0);
  EXPECT_EQ(design->pageIndex.Find(4), fresh);
  EXPECT_EQ(fresh->length, 17);
  // The design's page files go with it.
  GetSchematicList()->Release(&design, 1);
  EXPECT_FALSE(dir.exists("work/second.pg"));
  EXPECT_FALSE(dir.exists("work/fourth.pg"));
}

TEST_F(DesignFilePages, APageEmptiedByAReadErrorIsNotWrittenOverItsBlock) {
  CSchematic* broken = OpenOther("b.sch", "*page 1 0 0 0 iA\n@conn\nw\n");
  ASSERT_NE(broken, nullptr);
  CSchPage* page = nullptr;
  EXPECT_EQ(broken->GetPage(1, &page, 0), 2822);
  ASSERT_NE(page, nullptr) << "the page stays loaded whatever the reader said";
  EXPECT_EQ(page->Write(nullptr, nullptr), 2822);
  EXPECT_EQ(broken->pageIndex.Find(1)->stream, broken->file) << "the block stays where it was";
  EXPECT_EQ(broken->pageIndex.Find(1)->ownsStream, 0);
  GetSchematicList()->Release(&broken, 1);
}

// Bias-point results of one node voltage.
struct OneNode : CBiasPointFile {
  using CBiasPointFile::CBiasPointFile;
  int FindEntry(const char* key, int kind, std::string* text) const override {
    if (kind != 0 || std::string(key) != "N1") return 0;
    *text = "5.000V";
    return 1;
  }
  int FindValues(const char* key, std::vector<std::pair<std::string, std::string>>* values) const override {
    if (std::string(key) != "N1") return 0;
    *values = {{"V", "5.000V"}};
    return 1;
  }
};
CBiasPointFile* MakeOneNode(const char* path, int digits) { return new OneNode(path, digits); }

// A page read for display shows the bias solution when BiasBackAnnotate is
// on; any other read shows none. The wire OUT is node N1 by the alias table.
TEST_F(DesignFilePages, APageReadForDisplayShowsTheBiasSolution) {
  CSchematic* biased = OpenOther("b.sch", "*page 1 0 0 0 iA\n@conn\nw 7\ns 0 0 10 0 8\n"
                                          "a 0 s 13 0 0 0 hln 100 LABEL=OUT\n");
  ASSERT_NE(biased, nullptr);
  biased->aliasTable->AddLines("_    _(OUT=N1)\n");
  dir.write("work/b.1op", "results");
  SetBiasPointFileFactory(MakeOneNode);
  const int annotate = g_biasBackAnnotate.m_value;
  const int cache = g_biasBackAnnotateCache.m_value;
  const struct {
    int withBias;
    bool setting;
    bool cached;
    const char* shown;  // null: no value
  } cases[] = {
      {1, true, true, "5.000V"},
      {1, true, false, "5.000V"},
      {0, true, true, nullptr},
      {1, false, true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.withBias) + (c.setting ? " on" : " off") + (c.cached ? " cached" : ""));
    g_biasBackAnnotate.m_value = c.setting ? 1 : 0;
    g_biasBackAnnotateCache.m_value = c.cached ? 1 : 0;
    CSchPage* page = nullptr;
    ASSERT_EQ(biased->GetPage(1, &page, c.withBias), 0);
    ASSERT_EQ(page->GetWireList()->GetCount(), 1);
    auto* wire = static_cast<CSchObject*>(page->GetWireList()->GetHead()->data);
    const char* shown = GetAttrValueByName(wire->GetAttributes(), "V", 0);
    if (c.shown)
      EXPECT_STREQ(shown, c.shown);
    else
      EXPECT_EQ(shown, nullptr);
    EXPECT_FALSE(page->IsModified());
    // The results stay cached only while BiasBackAnnotateCache is on.
    if (c.withBias && c.setting) {
      EXPECT_EQ(biased->biasCache != nullptr, c.cached);
    }
    // A page already loaded is handed out as it is.
    CSchPage* again = nullptr;
    EXPECT_EQ(biased->GetPage(1, &again, !c.withBias), 0);
    EXPECT_EQ(GetAttrValueByName(wire->GetAttributes(), "V", 0) != nullptr, c.shown != nullptr);
    biased->UnloadPage(1);
  }
  g_biasBackAnnotate.m_value = annotate;
  g_biasBackAnnotateCache.m_value = cache;
  SetBiasPointFileFactory(nullptr);
  GetSchematicList()->Release(&biased, 1);
}

}  // namespace schematic_pages_test
}  // namespace
