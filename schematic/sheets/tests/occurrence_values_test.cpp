// The design's occurrence records on a page read from a real design file:
// the layout example (U1A and U1B, gates A and B of a 7400 in U1, with its
// symbol and package libraries) with occurrence records that give both
// gates the package reference U3. A loaded page shows them (REFDES is
// PKGREF followed by GATE: U3A, U3B), keeps them out of its block when
// written, and gives them back when the occurrence values are taken off.
// The expected texts are worked out by hand from the example's records.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/managedfile.h"
#include "common/pathname.h"
#include "common/ptrlist.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/design/target_record.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/path_attribute.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/part_instance.h"

namespace {
namespace occurrence_values_test {

namespace fs = std::filesystem;

// The two gates' records as the back annotation saves them.
constexpr char kRecords[] =
    "t 1;1: a 0 s 0:13 0 0 0 hln 100 PKGREF=U3\n"
    "t 1;2: a 0 s 0:13 0 0 0 hln 100 PKGREF=U3\n";

class OccurrenceValues : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string source = kstv::testing::SourceDir() + "/examples/";
    fs::create_directories(dir.host("work/designs"));
    fs::create_directories(dir.host("work/libraries"));
    for (const char* name : {"designs/layout.sch", "libraries/layout.slb", "libraries/layout.plb"})
      fs::copy_file(source + name, dir.host(std::string("work/") + name));
    stored = dir.read("work/designs/layout.sch");
  }
  void TearDown() override {
    DestroySchematicList();
    DestroySymbolLibraryRegistry();
  }
  // Opens the example with records after its "@targets" line and loads its
  // page.
  CSchPage* Open(const std::string& records) {
    std::string text = stored;
    const std::size_t at = text.find("@targets\n") + 9;
    text.insert(at, records);
    dir.write("work/designs/layout.sch", text);
    EXPECT_EQ(GetSchematicList()->Open(dir.win("work/designs/layout.sch").c_str(), nullptr, nullptr, nullptr, &design,
                                       0),
              0);
    CSchPage* page = nullptr;
    if (design) {
      EXPECT_EQ(design->GetPage(1, &page, 0), 0);
    }
    return page;
  }
  static CPartInstance* Part(CSchPage* page, unsigned long id) {
    return dynamic_cast<CPartInstance*>(page->FindObjectById(id));
  }
  static std::string Value(CPartInstance* part, int index) {
    const char* v = GetAttrValueById(part->GetAttributes(), index);
    return v ? v : "(none)";
  }
  static int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
  // The page's block as the writer writes it.
  std::string Written(CSchPage* page) {
    {
      CManagedFile out(CPathName(dir.win("work/out.blk").c_str()), "wb");
      EXPECT_EQ(page->WriteBlock(&out, nullptr), 0);
    }
    return dir.read("work/out.blk");
  }
  // The example's block as stored: from "*page" to the cross-reference
  // lines after its "@graphics" line.
  std::string StoredBlock() const {
    const std::size_t start = stored.find("*page 1 ");
    const std::size_t end = stored.find("@graphics\n", start) + 10;
    return stored.substr(start, end - start);
  }

  kstv::testing::TestDir dir;
  std::string stored;
  CSchematic* design = nullptr;
};

// A design without occurrence records writes its page as it was read.
TEST_F(OccurrenceValues, APageWithoutRecordsIsWrittenAsStored) {
  CSchPage* page = Open("");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Value(Part(page, 1), CAttribute::WK_REFDES), "U1A");
  EXPECT_EQ(Written(page), StoredBlock());
}

// The records of the file, and records made in memory by name in lower
// case as the back annotation makes them, are shown by both gates: REFDES
// follows the occurrence's PKGREF, the part's own PKGREF waits on the
// saved list and is what the block keeps (with the designator shown,
// which a reader composes again from it); the records stay out of the
// block.
TEST_F(OccurrenceValues, TheLoadedPageShowsTheRecordsAndKeepsThemOutOfItsBlock) {
  struct Case {
    const char* what;
    std::string fileRecords;
    bool inMemory;
  };
  const Case cases[] = {{"records of the file", kRecords, false}, {"records by name in memory", "", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.inMemory) {
      // Made before the page loads, as a back annotation of this session.
      dir.write("work/designs/layout.sch", stored);
      ASSERT_EQ(GetSchematicList()->Open(dir.win("work/designs/layout.sch").c_str(), nullptr, nullptr, nullptr,
                                         &design, 0),
                0);
      design->SetTargetByName("1;1:", "pkgref", "U3");
      design->SetTargetByName("1;2:", "pkgref", "U3");
    }
    CSchPage* page = nullptr;
    if (c.inMemory)
      ASSERT_EQ(design->GetPage(1, &page, 0), 0);
    else
      page = Open(c.fileRecords);
    ASSERT_NE(page, nullptr);
    CPartInstance* a = Part(page, 1);
    CPartInstance* b = Part(page, 2);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(Value(a, CAttribute::WK_REFDES), "U3A");
    EXPECT_EQ(Value(b, CAttribute::WK_REFDES), "U3B");
    CAttribute* shown = FindAttrById(a->GetAttributes(), CAttribute::WK_PKGREF, 0);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->IsPathAttribute());
    EXPECT_EQ(static_cast<CPathAttribute*>(shown)->GetRecord(),
              CTarget::FindByName(design->targets, "1;1:", "pkgref"));
    EXPECT_STREQ(GetAttrValueById(a->GetReplacedAttributes(), CAttribute::WK_PKGREF), "U1");
    // R1 has no record and stays as it was.
    EXPECT_EQ(Value(Part(page, 3), CAttribute::WK_REFDES), "R1");

    // The block holds the parts' own package references and the
    // designators shown; no record line and no record's PKGREF.
    const std::string block = Written(page);
    EXPECT_EQ(block.find("\nt "), std::string::npos) << block;
    EXPECT_EQ(block.find("PKGREF=U3"), std::string::npos) << block;
    EXPECT_EQ(Count(block, "PKGREF=U1\n"), 2) << block;
    EXPECT_EQ(Count(block, "REFDES=U3A\n") + Count(block, "REFDES=U3B\n"), 2) << block;

    // Taken off again: the part's own values come back.
    EXPECT_EQ(page->RemoveOccurrenceValues(), 0);
    EXPECT_EQ(Value(a, CAttribute::WK_REFDES), "U1A");
    EXPECT_EQ(Value(b, CAttribute::WK_REFDES), "U1B");
    CAttribute* own = FindAttrById(a->GetAttributes(), CAttribute::WK_PKGREF, 0);
    ASSERT_NE(own, nullptr);
    EXPECT_FALSE(own->IsPathAttribute());
    EXPECT_STREQ(own->GetValue(), "U1");
    // Shown again, once.
    EXPECT_EQ(design->ApplyTargets(page), 0);
    EXPECT_EQ(design->ApplyTargets(page), 0);
    EXPECT_EQ(Value(a, CAttribute::WK_REFDES), "U3A");
    int pkgrefs = 0;
    for (CPtrDListNode* n = a->GetAttributes()->GetHead(); n; n = n->next)
      if (static_cast<CAttribute*>(n->data)->GetIndex() == CAttribute::WK_PKGREF) ++pkgrefs;
    EXPECT_EQ(pkgrefs, 1);
    DestroySchematicList();
    design = nullptr;
  }
}

// The page written with the records shown reads back as the design's own
// page: reopened, it shows the records again.
TEST_F(OccurrenceValues, AWrittenPageReloadsWithItsRecords) {
  CSchPage* page = Open(kRecords);
  ASSERT_NE(page, nullptr);
  const std::string block = Written(page);
  DestroySchematicList();
  design = nullptr;
  // The example again, its page block replaced by the one written.
  std::string text = stored;
  text.replace(text.find("*page 1 "), StoredBlock().size(), block);
  // The index's block length follows the new block.
  const std::string entry = "pageloc 1 0 " + std::to_string(StoredBlock().size()) + " Layout";
  ASSERT_NE(text.find(entry), std::string::npos);
  text.replace(text.find(entry), entry.size(), "pageloc 1 0 " + std::to_string(block.size()) + " Layout");
  stored = text;
  page = Open(kRecords);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Value(Part(page, 1), CAttribute::WK_REFDES), "U3A");
  EXPECT_EQ(Value(Part(page, 2), CAttribute::WK_REFDES), "U3B");
  EXPECT_EQ(Written(page), block);
}

// A newer value of the same occurrence replaces the older one, which is
// withdrawn from the design file; a record of an occurrence below the part
// (a foreign occurrence) is kept apart and changes nothing shown.
TEST_F(OccurrenceValues, ANewerValueWithdrawsTheOlderAndAForeignOneIsKeptApart) {
  CSchPage* page = Open(kRecords);
  ASSERT_NE(page, nullptr);
  CTarget* older = CTarget::FindByName(design->targets, "1;1:", "PKGREF");
  ASSERT_NE(older, nullptr);
  auto* newer = new CTarget("1;1:", CAttribute::WK_PKGREF, "U4");
  design->AddPendingTarget(newer);
  auto* below = new CTarget("1;1:\"sub\";1;5:", CAttribute::WK_PKGREF, "U9");
  design->targets->AddTail(below);
  ASSERT_EQ(design->ApplyTargets(page), 0);
  CPartInstance* a = Part(page, 1);
  EXPECT_EQ(Value(a, CAttribute::WK_REFDES), "U4A");
  EXPECT_EQ(older->deleted, 1);
  EXPECT_EQ(newer->deleted, 0);
  ASSERT_NE(a->GetOccurrenceAttributes(), nullptr);
  ASSERT_EQ(a->GetOccurrenceAttributes()->GetCount(), 1);
  EXPECT_EQ(a->GetOccurrenceAttributes()->GetHead()->data, below->ShownAttribute());
  EXPECT_EQ(page->RemoveOccurrenceValues(), 0);
  EXPECT_EQ(a->GetOccurrenceAttributes()->GetCount(), 0);
  EXPECT_EQ(Value(a, CAttribute::WK_REFDES), "U1A");
}

// A record deleted while its object shows it (the save drops withdrawn
// records of the design) leaves the object an attribute that still reads,
// no longer linked to the record.
TEST_F(OccurrenceValues, ARecordDeletedWhileShownLeavesTheObjectAValidAttribute) {
  CSchPage* page = Open(kRecords);
  ASSERT_NE(page, nullptr);
  CTarget* record = CTarget::FindByName(design->targets, "1;1:", "PKGREF");
  ASSERT_NE(record, nullptr);
  CPathAttribute* shown = record->ShownAttribute();
  PtrListRemove(design->targets, record);
  delete record;
  CPartInstance* a = Part(page, 1);
  EXPECT_EQ(FindAttrById(a->GetAttributes(), CAttribute::WK_PKGREF, 0), shown);
  EXPECT_STREQ(shown->GetValue(), "U3");
  EXPECT_EQ(shown->GetRecord(), nullptr);
  EXPECT_EQ(page->RemoveOccurrenceValues(), 0);
  EXPECT_EQ(Value(a, CAttribute::WK_REFDES), "U1A");
}

}  // namespace occurrence_values_test
}  // namespace
