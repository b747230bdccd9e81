// Occurrence attributes, the cross-reference table and back-annotation.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/managedfile.h"
#include "platform/testing/fuzz_corpus.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "schematic/design/design_seams.h"
#include "schematic/design/schematic.h"
#include "schematic/design/target_record.h"
#include "schematic/design/tests/occurrence_fixtures.h"
#include "schematic/design/tests/xref_fuzz.h"
#include "schematic/design/xref_table.h"
#include "schematic/library/page_index.h"
#include "schematic/objects/box_item.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/placed_graphic.h"

using kstv::testing::TestDir;

namespace occurrences_test {
namespace {

// A design bound to d.sch with the given ".xrf" loaded.
struct Fixture {
  explicit Fixture(const std::string& xrf) {
    dir.write("work/d.sch", "x\n");
    if (!xrf.empty()) dir.write("work/d.xrf", xrf);
    design.diagRecord = nullptr;
    design.file = new CManagedFile(CPathName(dir.win("work/d.sch").c_str()), "r");
    design.pinResolver = &packages;
    reload = design.ReloadXref();
  }
  std::vector<std::string> Records() { return OccurrenceRecords(design.targets); }
  TestDir dir;
  DualGatePackages packages;
  CSchematic design;
  int reload = 0;
};

const char kXrf[] =
    "1;10;\tU1:A\t7400\tDIP14\n"
    "1;11;\tU1:B\t7400\tDIP14\n"
    "1;12;   U2     RES    \n"
    "\"a b\";13;\tU3:A\tOPAMP\n";

TEST(XrefTable, LoadAndLookUp) {
  TestDir dir;
  dir.write("work/t.xrf", kXrf);
  CXrefTable table(dir.win("work/t.xrf").c_str());
  ASSERT_EQ(table.Load(), 0);
  ASSERT_EQ(table.Entries().size(), 4u);
  EXPECT_EQ(table.Entries()[0].referenceCount, 2);
  // A path in quotes keeps its blank; a missing package type is empty.
  EXPECT_EQ(table.Entries()[3].path, "\"a b\";13;");
  EXPECT_EQ(table.Entries()[3].packageType, "");
  std::string path, component, type;
  EXPECT_EQ(table.FindByReference("u1b", &path), 0);
  EXPECT_EQ(path, "1;11;");
  // A reference without a gate answers only the bare reference.
  EXPECT_EQ(table.FindByReference("U2", &path), 0);
  EXPECT_EQ(path, "1;12;");
  EXPECT_EQ(table.FindByReference("U2A", &path), 2884);
  EXPECT_EQ(table.FindByPath("1;12;", &component, &type), 0);
  EXPECT_EQ(component, "RES");
  std::vector<std::string> paths;
  EXPECT_EQ(table.GetPathsOfReference("U1", &paths), 0);
  EXPECT_EQ(paths, (std::vector<std::string>{"1;10;", "1;11;"}));
  EXPECT_EQ(table.GetPathsOfReference("U9", &paths), 2884);
}

TEST(XrefTable, ReassignAndWrite) {
  TestDir dir;
  dir.write("work/t.xrf", kXrf);
  CXrefTable table(dir.win("work/t.xrf").c_str());
  ASSERT_EQ(table.Load(), 0);
  EXPECT_EQ(table.Reassign("1;10;", "U5", nullptr), 0);
  EXPECT_EQ(table.Reassign("9;9;", "U5", nullptr), 2884);
  EXPECT_EQ(table.Reassign("1;11;", nullptr, nullptr), 2884);
  std::string path;
  EXPECT_EQ(table.FindByReference("U1A", &path), 2884);
  EXPECT_EQ(table.FindByReference("U5A", &path), 0);
  // Saved to a new name: the edited line last, a bare reference with its
  // colon; the source is untouched.
  ASSERT_EQ(table.SaveAs(dir.win("work/out.xrf").c_str()), 0);
  EXPECT_EQ(dir.read("work/out.xrf"),
            "1;11;\tU1:B\t7400\tDIP14\n"
            "1;12;\tU2:\tRES\t\n"
            "\"a b\";13;\tU3:A\tOPAMP\t\n"
            "1;10;\tU5:A\t7400\tDIP14\n");
  EXPECT_EQ(dir.read("work/t.xrf"), kXrf);
  // Split at tabs by awk, every line has the four fields, the second made
  // of reference, ':' and gate.
  const std::string awk = kstv::testing::FindTool("awk");
  KSTV_REQUIRE_TOOL(!awk.empty(), "awk");
  std::string fields;
  ASSERT_EQ(kstv::testing::RunCapture({awk, "-F\t", "{ print NF \"|\" $1 \"|\" $2 \"|\" $3 \"|\" $4 }",
                                       dir.host("work/out.xrf")},
                                      &fields),
            0);
  EXPECT_EQ(fields,
            "4|1;11;|U1:B|7400|DIP14\n"
            "4|1;12;|U2:|RES|\n"
            "4|\"a b\";13;|U3:A|OPAMP|\n"
            "4|1;10;|U5:A|7400|DIP14\n");
}

TEST(XrefTable, MalformedAndEmptyFiles) {
  TestDir dir;
  dir.write("work/bad.xrf", "1;1;\tU1:A\tX\tP\nonlyapath\n1;2;\tU2\n");
  CXrefTable table(dir.win("work/bad.xrf").c_str());
  EXPECT_EQ(table.Load(), 2885);
  EXPECT_EQ(table.Entries().size(), 1u);
  // An empty file is deleted when it is read again; that is no error.
  dir.write("work/empty.xrf", "");
  EXPECT_EQ(table.Reload(dir.win("work/empty.xrf").c_str()), 0);
  EXPECT_FALSE(dir.exists("work/empty.xrf"));
}

TEST(XrefTable, ReloadConvertsOlderInstancePaths) {
  TestDir dir;
  // The older form names each level's schematic file with its directory;
  // the converter (objects/path_attribute) quotes the bare name instead.
  dir.write("work/old.xrf",
            "1;42:lib\\amp.sch;2;17:   U1:A\t7400 DIP14\r\n"
            "\"a b\";13;\tU3:B\tOPAMP\r\n"
            "1;12;\tU2\tRES\r\n");
  CXrefTable table(nullptr);
  ASSERT_EQ(table.Reload(dir.win("work/old.xrf").c_str(), 1), 0);
  ASSERT_EQ(table.Load(), 0);
  ASSERT_EQ(table.Entries().size(), 3u);
  EXPECT_EQ(table.Entries()[0].path, "1;42:\"amp\";2;17:");
  EXPECT_EQ(table.Entries()[0].gate, "A");
  EXPECT_EQ(table.Entries()[0].packageType, "DIP14");
  // Quoted paths and paths of one level stay as they are.
  EXPECT_EQ(table.Entries()[1].path, "\"a b\";13;");
  EXPECT_EQ(table.Entries()[2].path, "1;12;");
  std::string path;
  EXPECT_EQ(table.FindByReference("U1A", &path), 0);
  EXPECT_EQ(path, "1;42:\"amp\";2;17:");
  // Without the flag the file is taken as it is; read twice, it is still
  // held once.
  ASSERT_EQ(table.Reload(dir.win("work/old.xrf").c_str(), 0), 0);
  ASSERT_EQ(table.Reload(dir.win("work/old.xrf").c_str(), 0), 0);
  ASSERT_EQ(table.Load(), 0);
  ASSERT_EQ(table.Entries().size(), 3u);
  EXPECT_EQ(table.Entries()[0].path, "1;42:lib\\amp.sch;2;17:");
  // Written back, every line takes the tab form; a second write (SaveAs
  // writes the work copy again) rewrites rather than appends.
  ASSERT_EQ(table.Write(nullptr), 0);
  ASSERT_EQ(table.SaveAs(dir.win("work/new.xrf").c_str()), 0);
  EXPECT_EQ(dir.read("work/new.xrf"),
            "1;42:lib\\amp.sch;2;17:\tU1:A\t7400\tDIP14\n"
            "\"a b\";13;\tU3:B\tOPAMP\t\n"
            "1;12;\tU2:\tRES\t\n");
}

TEST(XrefFuzz, SeedCorpusRunsThrough) {
  kstv::testing::ReplayFuzzCorpus("schematic/design/tests/xref_corpus", 5, XrefFuzzOne);
}

TEST(Occurrences, WithoutCrossReferenceFile) {
  Fixture f("");
  EXPECT_EQ(f.reload, 2883);
  // A design without a table at all answers every back-annotation so.
  CSchematic child(f.design.targets, &f.design);
  delete f.design.xrefTable;
  f.design.xrefTable = nullptr;
  EXPECT_EQ(f.design.HasXref(), 2883);
  EXPECT_EQ(f.design.SaveXref(), 2883);
  EXPECT_EQ(child.AssignOccurrenceAttr("PKGREF", "U9", "U1", "A"), 2883);
  EXPECT_EQ(f.design.SwapPins("1", "2", "U1"), 2883);
  EXPECT_EQ(f.design.SwapGatesInPackage("1", "4", "U1"), 2883);
  EXPECT_EQ(f.design.SwapGatesBetween("U1", "1", "U2", "1"), 2883);
  EXPECT_EQ(f.design.ExchangeGates("U1", "A", "U2", "A"), 2883);
}

// The design reads its cross-reference file again only when the file is
// there, holds something and can be read; otherwise there is no file to
// work from (2883). An empty one is deleted on the way. (A file that cannot
// be read is not made here: the tests run with the rights of root.)
TEST(Occurrences, ReloadingWantsACrossReferenceFileThatHoldsSomething) {
  Fixture f(kXrf);
  ASSERT_EQ(f.reload, 0);
  std::string path;
  EXPECT_EQ(f.design.xrefTable->FindByReference("U1A", &path), 0);
  EXPECT_EQ(path, "1;10;");

  f.dir.write("work/d.xrf", "");
  EXPECT_EQ(f.design.ReloadXref(), 2883);
  EXPECT_FALSE(f.dir.exists("work/d.xrf"));
  EXPECT_EQ(f.design.ReloadXref(), 2883) << "missing";

  std::filesystem::create_directory(f.dir.host("work/d.xrf"));
  EXPECT_EQ(f.design.ReloadXref(), 2883) << "a directory in its place";
  std::filesystem::remove(f.dir.host("work/d.xrf"));

  f.dir.write("work/d.xrf", "1;20;\tU7:A\t7400\tDIP14\n");
  EXPECT_EQ(f.design.ReloadXref(), 0);
  EXPECT_EQ(f.design.xrefTable->FindByReference("U7A", &path), 0);
  EXPECT_EQ(path, "1;20;");
}

TEST(Occurrences, PinSwaps) {
  Fixture f(kXrf);
  ASSERT_EQ(f.reload, 0);
  // Pins of two gates: refused, nothing recorded.
  EXPECT_EQ(f.design.SwapPins("1", "4", "U1"), 2891);
  EXPECT_TRUE(f.Records().empty());
  EXPECT_EQ(f.design.autosaveDirty, 0);
  EXPECT_EQ(f.design.SwapPins("1", "2", "U1"), 0);
  EXPECT_EQ(f.Records(), (std::vector<std::string>{"1;10; SWAP=P1 P2"}));
  EXPECT_TRUE(f.design.fileState & DESIGN_FILE_MODIFIED);
  // A part whose package is unknown maps its pins by the symbol.
  EXPECT_EQ(f.design.SwapPins("1", "2", "U2"), 0);
  EXPECT_EQ(f.Records().back(), "1;12; SWAP=P1 P2");
}

TEST(Occurrences, GateSwapInOnePackageExchangesBoth) {
  Fixture f(kXrf);
  ASSERT_EQ(f.reload, 0);
  EXPECT_EQ(f.design.SwapGatesInPackage("1", "2", "U1"), 2891);
  EXPECT_EQ(f.design.SwapGatesInPackage("1", "4", "U1"), 0);
  // Both occurrences changed gates: the second lookup is not fooled by the
  // first change.
  EXPECT_EQ(f.Records(), (std::vector<std::string>{"1;10; GATE=B", "1;11; GATE=A"}));
  std::string path;
  EXPECT_EQ(f.design.xrefTable->FindByReference("U1B", &path), 0);
  EXPECT_EQ(path, "1;10;");
  EXPECT_EQ(f.design.xrefTable->FindByReference("U1A", &path), 0);
  EXPECT_EQ(path, "1;11;");
}

TEST(Occurrences, GatesBetweenPackages) {
  Fixture f(std::string(kXrf) + "1;14;\tU4:A\t7400\tDIP14\n");
  ASSERT_EQ(f.reload, 0);
  EXPECT_EQ(f.design.SwapGatesBetween("U1", "1", "U2", "1"), 2891);  // U2 has no package
  EXPECT_EQ(f.design.SwapGatesBetween("U1", "4", "U4", "1"), 0);
  EXPECT_EQ(f.Records(), (std::vector<std::string>{"1;11; PKGREF=U4", "1;11; GATE=A", "1;14; PKGREF=U1",
                                                   "1;14; GATE=B"}));
  std::string path;
  EXPECT_EQ(f.design.xrefTable->FindByReference("U4A", &path), 0);
  EXPECT_EQ(path, "1;11;");
}

TEST(Occurrences, AssignByReference) {
  Fixture f(kXrf);
  ASSERT_EQ(f.reload, 0);
  EXPECT_EQ(f.design.AssignOccurrenceAttr("VALUE", "fast", "U1", nullptr), 0);
  EXPECT_EQ(f.Records(), (std::vector<std::string>{"1;10; VALUE=fast", "1;11; VALUE=fast"}));
  EXPECT_EQ(f.design.AssignOccurrenceAttr("VALUE", "slow", "U1", "B"), 0);
  EXPECT_EQ(f.Records()[1], "1;11; VALUE=slow");
  EXPECT_EQ(f.design.AssignOccurrenceAttr("VALUE", "x", "U7", "A"), 2884);
  // The table is written to the design's ".xrf" when asked.
  EXPECT_EQ(f.design.AssignOccurrenceAttr("PKGREF", "U8", "U2", nullptr), 0);
  EXPECT_EQ(f.design.SaveXref(), 0);
  EXPECT_NE(f.dir.read("work/d.xrf").find("1;12;\tU8:\tRES"), std::string::npos);
}

TEST(Occurrences, PendingRecordsMergeOnSave) {
  CSchematic design;
  auto* kept = new CTarget("1;5;", "VALUE", "1k");
  design.targets->AddTail(kept);
  // A pending record of the same occurrence and name withdraws the
  // earlier pending value.
  auto* first = new CTarget("1;5;", "VALUE", "2k");
  design.AddPendingTarget(first);
  EXPECT_TRUE(first->flags & TARGET_NOT_IN_FILE);
  auto* second = new CTarget("1;5;", "value", "3k");
  design.AddPendingTarget(second);
  EXPECT_EQ(first->deleted, 1);
  EXPECT_EQ(second->deleted, 0);
  // A pending record that carries the delete mark and is in targets leaves
  // them when the design is saved.
  kept->deleted = 1;
  design.pendingTargets.AddTail(kept);
  design.MergePendingTargets();
  EXPECT_EQ(design.pendingTargets.GetCount(), 0);
  ASSERT_EQ(design.targets->GetCount(), 1);
  EXPECT_EQ(design.targets->GetHead()->data, second);
  EXPECT_TRUE(design.fileState & DESIGN_FILE_MODIFIED);
}

TEST(Occurrences, SetFindAndDrop) {
  CSchematic design;
  design.SetTargetByIndex("1;5;", kAttrPkgRef, "U1");
  design.SetTargetByIndex("1;5;", kAttrPkgRef, "U2");
  design.SetTargetByName("1;6;", "VALUE", "1k");
  design.SetTargetByName("2;7;", "VALUE", "2k");
  ASSERT_EQ(design.targets->GetCount(), 3);
  auto* pkgref = static_cast<CTarget*>(design.targets->GetHead()->data);
  EXPECT_STREQ(pkgref->value, "U2");
  EXPECT_STREQ(pkgref->name, "PKGREF");
  CPtrDList* found = nullptr;
  design.FindTargets("1;", &found);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->GetCount(), 2);
  delete found;
  design.FindTargets("9;", &found);
  EXPECT_EQ(found, nullptr);

  // Packaging data until the swaps are dropped.
  auto* p = new CStatusRecord;
  p->Set(10, nullptr, "p", 0, "", 0);
  design.statusRecords.AddTail(p);
  EXPECT_TRUE(design.HasPackagingData());
  design.DropSwaps();
  EXPECT_EQ(design.targets->GetCount(), 2);
  EXPECT_FALSE(design.HasPackagingData());
  EXPECT_EQ(p->number, 2897);

  // DropTargets(1) keeps the records marked 0x20; DropTargets(2) drops all.
  static_cast<CTarget*>(design.targets->GetHead()->data)->flags |= TARGET_DROP_MARK;
  design.DropTargets(1, nullptr);
  EXPECT_EQ(design.targets->GetCount(), 1);
  design.DropTargets(0, nullptr);
  EXPECT_EQ(design.targets->GetCount(), 1);
  design.DropTargets(2, nullptr);
  EXPECT_EQ(design.targets->GetCount(), 0);
}

TEST(Occurrences, RecordsOfAHierarchyPosition) {
  CSchematic top;
  top.SetTargetByName("\"amp\";1;4;\"stage\";2;9;", "VALUE", "1k");
  top.SetTargetByName("\"amp\";1;5;\"stage\";2;9;", "VALUE", "2k");
  CSchematic child(nullptr, &top);
  child.instancePath = "\"amp\";1;4;";
  CPtrDList collected;
  child.CollectTargets(&top, &collected);
  ASSERT_EQ(collected.GetCount(), 1);
  EXPECT_STREQ(static_cast<CTarget*>(collected.GetHead()->data)->value, "1k");
  // Rebuilt from the records under the child's title path.
  child.RebuildTargets(top.targets);
  EXPECT_EQ(child.targets->GetCount(), 0) << "an unbound child has no file name in its title";
  TestDir dir;
  child.file = new CManagedFile(CPathName(dir.win("work/stage.sch").c_str()), "r");
  child.RebuildTargets(top.targets);
  ASSERT_EQ(child.targets->GetCount(), 1);
  EXPECT_STREQ(static_cast<CTarget*>(child.targets->GetHead()->data)->value, "1k");
  // Updates reach the records and the pending ones already in the file.
  auto* inFile = new CTarget("1;1;", "A", "x");
  auto* fresh = new CTarget("1;2;", "B", "y");
  fresh->flags |= TARGET_NOT_IN_FILE;
  top.pendingTargets.AddTail(inFile);
  top.pendingTargets.AddTail(fresh);
  top.UpdateTargets(3);
  EXPECT_EQ(static_cast<CTarget*>(top.targets->GetHead()->data)->update, 3);
  EXPECT_EQ(inFile->update, 3);
  EXPECT_EQ(fresh->update, 0);
  collected.RemoveAll();
}

// Records reach the loaded pages of a design shown as an instance: the
// page gives each record of its occurrence to its object; switching the
// view off takes the values off again; the same view changes nothing and
// answers the page count.
TEST(Occurrences, InstanceViewShowsTheRecordsOnLoadedPages) {
  static std::vector<std::string>* log = nullptr;
  std::vector<std::string> seen;
  log = &seen;
  CSchPage::OccurrenceHooks hooks;
  hooks.applyRecord = [](CSchObject*, CTarget* t, CSchPage*) {
    log->push_back(std::string("apply ") + t->value);
    return 0;
  };
  hooks.removeOccurrenceAttributes = [](CSchObject*, CSchPage*) { log->push_back("remove"); };
  CSchPage::SetOccurrenceHooks(hooks);

  CSchematic design;
  auto* loaded = new CPageLoc(1, 0, 0, "");
  design.pageIndex.AddTail(loaded);
  design.pageIndex.AddTail(new CPageLoc(2, 0, 0, ""));  // not loaded: nothing to show
  auto* page = new CSchPage(&design, loaded);
  CBoxItem item(0, 0, 10, 10, 34);
  auto* box = new CPlacedGraphic(&item);
  box->SetId(7, nullptr);
  page->GetGraphicList()->AddTail(box);
  design.SetTargetByName("1;7:", "VALUE", "1k");         // this page's object
  design.SetTargetByName("2;7:", "VALUE", "2k");         // another page
  auto* pending = new CTarget("1;7:", "TOLERANCE", "5%");
  design.AddPendingTarget(pending);

  EXPECT_EQ(design.SetInstanceView(0), 2);  // already off
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(design.SetInstanceView(1), 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"apply 1k", "apply 5%"}));
  EXPECT_EQ(design.instanceView, 1);
  seen.clear();
  EXPECT_EQ(design.SetInstanceView(0), 0);
  EXPECT_EQ(seen, std::vector<std::string>{"remove"});
  // Dropping the records with a page takes the page's values off first.
  seen.clear();
  design.DropTargets(2, page);
  EXPECT_EQ(seen, std::vector<std::string>{"remove"});
  EXPECT_EQ(design.targets->GetCount(), 0);
  CSchPage::SetOccurrenceHooks(CSchPage::OccurrenceHooks());
  log = nullptr;
}

// A GATE given to every occurrence of a reference (no gate named) goes into
// each occurrence's record, but the table keeps each occurrence's own gate:
// U1A and U1B still lead to their own paths.
TEST(Occurrences, GateForEveryOccurrenceKeepsTableGates) {
  Fixture f(kXrf);
  ASSERT_EQ(f.reload, 0);
  EXPECT_EQ(f.design.AssignOccurrenceAttr("GATE", "B", "U1", nullptr), 0);
  EXPECT_EQ(f.Records(), (std::vector<std::string>{"1;10; GATE=B", "1;11; GATE=B"}));
  std::string path;
  EXPECT_EQ(f.design.xrefTable->FindByReference("U1A", &path), 0);
  EXPECT_EQ(path, "1;10;");
  EXPECT_EQ(f.design.xrefTable->FindByReference("U1B", &path), 0);
  EXPECT_EQ(path, "1;11;");
}

// The GATE records of a swap inside one package are new records of a gate
// assignment: not in the file yet (0x10), instance (0x80), changeable (1),
// and the well-known GATE (2).
TEST(Occurrences, GateSwapRecordsCarryAssignmentFlags) {
  Fixture f(kXrf);
  ASSERT_EQ(f.reload, 0);
  ASSERT_EQ(f.design.SwapGatesInPackage("1", "4", "U1"), 0);
  ASSERT_EQ(f.design.targets->GetCount(), 2);
  for (CPtrDListNode* n = f.design.targets->GetHead(); n; n = n->next) {
    auto* t = static_cast<CTarget*>(n->data);
    EXPECT_EQ(t->flags, 0x10u | 0x80u | 0x02u | 0x01u) << t->path;
  }
}

// A swap inside a package whose second gate has no occurrence in the cross
// reference (only U1:A is listed) is refused with the lookup's 2884 before
// any record is made: setting the first occurrence first would give it the
// second gate, the second lookup would then find that same occurrence and
// give it its own gate back, and a swap that did nothing would answer 0.
TEST(Occurrences, AGateSwapWithoutTheSecondOccurrenceChangesNothing) {
  Fixture f("1;10;\tU1:A\t7400\tDIP14\n");
  ASSERT_EQ(f.reload, 0);
  EXPECT_EQ(f.design.SwapGatesInPackage("1", "4", "U1"), 2884);
  EXPECT_TRUE(f.Records().empty());
  EXPECT_FALSE(f.design.NeedsSave());
  std::string path;
  EXPECT_EQ(f.design.xrefTable->FindByReference("U1A", &path), 0);
  EXPECT_EQ(path, "1;10;");
  EXPECT_EQ(f.design.xrefTable->FindByReference("U1B", &path), 2884);
}

}  // namespace
}  // namespace occurrences_test
