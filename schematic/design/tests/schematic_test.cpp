// The design object: construction, state rules, simulation status and bias
// solution, names and file binding, status records.
#include "schematic/design/schematic.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/managedfile.h"
#include "common/mvrecord.h"
#include "platform/kernel/files.h"
#include "platform/testing/testdir.h"
#include "schematic/analysis/analysis_set.h"
#include "schematic/design/design_seams.h"
#include "schematic/signal_integrity/sendrik_settings.h"
#include "schematic/design/design_status.h"
#include "schematic/design/target_record.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/tests/package_test_support.h"
#include "schematic/netlist/alias_table.h"
#include "schematic/objects/hierarchy_path.h"
#include "schematic/objects/tool_output.h"
#include "schematic/sheets/page.h"

using kstv::testing::TestDir;

namespace design_test {
namespace {

// A client that records instead of reaching a message viewer.
class QuietClient : public CMessageViewerClient {
 public:
  QuietClient() : CMessageViewerClient(nullptr, "", nullptr) {}
  int SendRecord(const char* record) override {
    records.emplace_back(record);
    return 1;
  }
  std::vector<std::string> records;
};

// A top-level design bound to a file of the test directory (written first
// when contents is given).
void Bind(CSchematic& design, TestDir& dir, const std::string& name, const std::string& contents = "x\n") {
  dir.write("work/" + name, contents);
  if (!design.diagRecord) design.diagRecord = new QuietClient;
  ASSERT_EQ(design.BindFile(dir.win("work/" + name).c_str(), "r"), 0);
}

// The byte offset grep -b gives for the first line holding text, plus the
// length of that line and its line feed: the position just after it.
long OffsetAfterLineByGrep(const std::string& file, const std::string& text) {
  std::string command = "grep -b '" + text + "' '" + file + "' | head -1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  char line[512] = {};
  const bool got = std::fgets(line, sizeof line, pipe) != nullptr;
  pclose(pipe);
  if (!got) return -1;
  // "offset:line\n"
  char* colon = std::strchr(line, ':');
  if (!colon) return -1;
  const long offset = std::strtol(line, nullptr, 10);
  return offset + static_cast<long>(std::strlen(colon + 1));
}

TEST(Design, NewDesignState) {
  CSchematic design;
  // The five setup keys at their defaults: the two stimulus flags only.
  EXPECT_EQ(design.setupFlags, 24u);
  EXPECT_EQ(design.nextObjectId, 1u);
  EXPECT_EQ(design.NextObjectId(), 1u);
  EXPECT_EQ(design.NextObjectId(), 2u);
  EXPECT_EQ(design.simState, 0);
  EXPECT_EQ(design.netlistStale, 1);
  EXPECT_EQ(design.fileState, 0u);
  EXPECT_EQ(design.autosaveDirty, 0);
  EXPECT_TRUE(design.IsTopLevel());
  EXPECT_NE(design.xrefTable, nullptr);
  EXPECT_EQ(design.HasXref(), 0);
  EXPECT_EQ(design.GetPathName().IsEmpty(), true);

  // A child takes its parent's target list and has no table of its own.
  CSchematic child(design.targets, &design);
  EXPECT_EQ(child.Top(), &design);
  EXPECT_EQ(child.xrefTable, nullptr);
  EXPECT_EQ(child.HasXref(), 2883);
  EXPECT_EQ(child.targets, design.targets);
}

TEST(Design, TranslatorsSeededFromToolInterfaces) {
  CToolOutput board("BOARD"), sim("SIM"), logic("LOGIC");
  board.kind = 0;
  sim.kind = 2;
  logic.kind = 1;
  CPtrDList tools;
  tools.AddTail(&board);
  tools.AddTail(&sim);
  tools.AddTail(&logic);
  SetDesignToolInterfaces(&tools);
  CSchematic design;
  CSchematic child(nullptr, &design);
  SetDesignToolInterfaces(nullptr);
  char buffer[16];
  EXPECT_STREQ(design.GetTranslator("board", buffer, sizeof buffer), "PCB");
  EXPECT_STREQ(design.GetTranslator("SIM", buffer, sizeof buffer), "SORVAN");
  EXPECT_STREQ(design.GetTranslator("Logic", buffer, sizeof buffer), "LOGIC");
  EXPECT_EQ(design.GetTranslator("NONE", buffer, sizeof buffer), nullptr);
  // Cut to size - 1 characters; a child answers from the top-level design.
  char small[3];
  EXPECT_STREQ(child.GetTranslator("SIM", small, sizeof small), "SO");
  EXPECT_EQ(child.translators.GetCount(), 0);
}

// The package libraries a design searches: its own, then those of each
// level above it up to the top-level design (a design that is its own
// parent is one), never the configured ones; a level without a list adds
// nothing, and what the list held before stays in front.
TEST(Design, PackageLibrariesAreCollectedUpToTheTopLevel) {
  TestDir dir;
  CPackageLibraryList lists[3];  // the child's, the middle level's, the top's
  const char* names[] = {"child.plb", "middle.plb", "top.plb"};
  for (int i = 0; i < 3; ++i) {
    dir.write(std::string("work/") + names[i], package_test_support::Fixture("packages.plb"));
    ASSERT_EQ(lists[i].Add(dir.win(std::string("work/") + names[i]).c_str(), 0), 0);
  }
  dir.write("work/configured.plb", package_test_support::Fixture("packages.plb"));
  ASSERT_EQ(GetPackageLibraryRegistry()->Add(dir.win("work/configured.plb").c_str(), 0), 0);
  CLibraryFile* const child = lists[0].GetAt(0);
  CLibraryFile* const middle = lists[1].GetAt(0);
  CLibraryFile* const top = lists[2].GetAt(0);

  CSchematic topDesign;
  CSchematic middleDesign(topDesign.targets, &topDesign);
  CSchematic childDesign(middleDesign.targets, &middleDesign);
  CSchematic* const designs[] = {&childDesign, &middleDesign, &topDesign};
  for (int i = 0; i < 3; ++i) designs[i]->packageLibraries = &lists[i];
  auto collected = [](CSchematic* design, CLibraryFile* before) {
    CPackageLibraryList out;
    if (before) out.libraries.AddTail(before);
    CollectPackageLibraries(design, &out);
    std::vector<CLibraryFile*> found;
    for (int i = 0; i < out.GetCount(); ++i) found.push_back(out.GetAt(i));
    return found;
  };
  using Found = std::vector<CLibraryFile*>;
  EXPECT_EQ(collected(&childDesign, nullptr), (Found{child, middle, top}));
  EXPECT_EQ(collected(&middleDesign, nullptr), (Found{middle, top}));
  EXPECT_EQ(collected(&topDesign, nullptr), Found{top});
  EXPECT_EQ(collected(&childDesign, top), (Found{top, child, middle, top}));
  EXPECT_EQ(collected(nullptr, nullptr), Found{});
  middleDesign.packageLibraries = nullptr;
  EXPECT_EQ(collected(&childDesign, nullptr), (Found{child, top}));
  // A middle level that is its own parent ends the walk there.
  middleDesign.packageLibraries = &lists[1];
  middleDesign.parent = &middleDesign;
  EXPECT_EQ(collected(&childDesign, nullptr), (Found{child, middle}));
  middleDesign.parent = &topDesign;

  for (CSchematic* design : designs) design->packageLibraries = nullptr;
  for (CPackageLibraryList& list : lists) list.libraries.RemoveAll();
  DestroyPackageLibraryRegistry();
}

TEST(Design, DestructionDeletesTheAutosaveCopies) {
  TestDir dir;
  dir.write("work/d.scv", "copy");
  dir.write("work/d.xrv", "copy");
  dir.write("work/keep.sch", "k");
  {
    CSchematic design;
    design.autosaveName = dir.win("work/d.scv");
    design.autosaveXrefName = dir.win("work/d.xrv");
  }
  EXPECT_FALSE(dir.exists("work/d.scv"));
  EXPECT_FALSE(dir.exists("work/d.xrv"));
  { CSchematic untouched; }
  EXPECT_TRUE(dir.exists("work/keep.sch"));
}

TEST(Design, EditTranslators) {
  CSchematic design;
  design.translators.Set("BOARD", "PCB");
  design.simState = SIM_RESULTS;
  design.netlistStale = 0;
  // Cancelled (and without a dialog): nothing changes.
  EXPECT_EQ(design.EditTranslators(), 0);
  CSchematic::SetTranslatorDialog([](CDesignAttrList* pairs) {
    pairs->Set("BOARD", "OTHER");
    return 0;
  });
  design.EditTranslators();
  char buffer[16];
  EXPECT_STREQ(design.GetTranslator("BOARD", buffer, sizeof buffer), "PCB");
  EXPECT_EQ(design.simState, SIM_RESULTS);
  CSchematic::SetTranslatorDialog([](CDesignAttrList* pairs) {
    pairs->Set("BOARD", "OTHER");
    return 1;
  });
  design.EditTranslators();
  CSchematic::SetTranslatorDialog(nullptr);
  EXPECT_STREQ(design.GetTranslator("BOARD", buffer, sizeof buffer), "OTHER");
  EXPECT_EQ(design.simState, SIM_STALE);
  EXPECT_EQ(design.netlistStale, 1);
  EXPECT_TRUE(design.fileState & DESIGN_FILE_MODIFIED);
}

TEST(Design, DestroyingAChildKeepsTheTopLevelTargets) {
  CSchematic top;
  top.SetTargetByName("1;5;", "VALUE", "10k");
  {
    CSchematic child(top.targets, &top);
    EXPECT_EQ(child.targets->GetCount(), 1);
  }
  ASSERT_EQ(top.targets->GetCount(), 1);
  EXPECT_STREQ(static_cast<CTarget*>(top.targets->GetHead()->data)->value, "10k");
}

TEST(Design, ModifiedAndTouchRules) {
  CSchematic top;
  CSchematic child(top.targets, &top);
  // Never simulated: an edit leaves the state at 0.
  top.netlistStale = 0;
  top.SetModified(0);
  EXPECT_EQ(top.simState, 0);
  EXPECT_EQ(top.netlistStale, 0);  // not forced on the top level
  EXPECT_EQ(top.autosaveDirty, 1);
  EXPECT_EQ(top.fileState, 0u);
  // On a child the change always counts for the netlist of the top.
  top.simState = SIM_RESULTS;
  child.SetModified(0);
  EXPECT_EQ(top.simState, SIM_STALE);
  EXPECT_EQ(top.netlistStale, 1);
  EXPECT_EQ(child.autosaveDirty, 0);
  // Touch marks the top-level design for saving.
  top.fileState = DESIGN_FILE_IN_SYNC;
  child.Touch();
  EXPECT_EQ(top.fileState, DESIGN_FILE_IN_SYNC | DESIGN_FILE_MODIFIED);

  CDesignModState saved;
  top.GetModState(&saved);
  top.Touch();
  top.fileState = 0;
  top.SetModState(saved);
  EXPECT_EQ(top.fileState, DESIGN_FILE_IN_SYNC | DESIGN_FILE_MODIFIED);
}

TEST(Design, NeedsSave) {
  CSchematic design;
  EXPECT_FALSE(design.NeedsSave());
  design.analyses->SetChanged(true);
  EXPECT_TRUE(design.NeedsSave());
  design.analyses->SetChanged(false);
  design.extractionSettings->SetChanged(true);
  EXPECT_TRUE(design.NeedsSave());
  design.extractionSettings->SetChanged(false);
  design.MarkNeedsSave();
  EXPECT_TRUE(design.NeedsSave());
  design.fileState = 0;

  // A modified loaded page alone also needs a save.
  auto* loc = new CPageLoc(1, 0, 0, "");
  design.pageIndex.AddTail(loc);
  loc->page = new CSchPage;
  EXPECT_FALSE(design.NeedsSave());
  loc->page->SetModified(0);
  EXPECT_TRUE(design.NeedsSave());
}

// ---- simulation status ----

TEST(SimulationStatus, StartAndResult) {
  CSchematic design;
  design.MarkSimulationStarted();
  EXPECT_TRUE(design.IsSimulating());
  CStatusRecord* s = design.statusRecords.Find('s');
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->number, 2832);
  EXPECT_NE(s->time, 0);
  EXPECT_TRUE(design.fileState & DESIGN_FILE_MODIFIED);
  design.SetSimulationResult(1);
  EXPECT_EQ(design.simState, SIM_FAILED);
  EXPECT_EQ(s->number, 2833);
  design.SetSimulationResult(0);
  EXPECT_EQ(design.simState, SIM_RESULTS);
  EXPECT_EQ(s->number, 0);
  EXPECT_EQ(design.statusRecords.GetCount(), 1);
}

TEST(SimulationStatus, StateFromStatusRecords) {
  struct Case {
    int value;
    int state;
  } cases[] = {{2832, SIM_STARTED}, {2833, SIM_FAILED}, {7, SIM_FAILED}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    CSchematic design;
    auto* r = new CStatusRecord;
    r->Set(100, nullptr, "s", c.value, "", 0);
    design.statusRecords.AddTail(r);
    design.ApplyStatusRecords();
    EXPECT_EQ(design.simState, c.state);
  }
}

TEST(SimulationStatus, ListingExamination) {
  TestDir dir;
  CSchematic design;
  Bind(design, dir, "d.sch");

  // No listing, then an empty one: failed, 2833.
  design.MarkSimulationStarted();
  EXPECT_EQ(design.OpenBiasSolution(nullptr), 0);
  EXPECT_EQ(design.simState, SIM_FAILED);
  EXPECT_EQ(design.statusRecords.Find('s')->number, 2833);
  dir.write("work/d.out", "");
  design.MarkSimulationStarted();
  EXPECT_EQ(design.OpenBiasSolution(nullptr), 0);
  EXPECT_EQ(design.simState, SIM_FAILED);
  EXPECT_EQ(design.statusRecords.Find('s')->number, 2833);
  EXPECT_FALSE(design.HasBiasSolution());

  // A listing without the heading: results, but no position.
  dir.write("work/d.out", "TRANSIENT ANALYSIS\n  TIME  V(1)\n");
  design.MarkSimulationStarted();
  EXPECT_EQ(design.OpenBiasSolution(nullptr), 1);
  EXPECT_EQ(design.simState, SIM_RESULTS);
  EXPECT_EQ(design.biasOffset, 0);
  EXPECT_EQ(design.statusRecords.Find('s')->number, 0);

  // With the heading (CRLF lines), the position just after its line.
  const std::string listing =
      "**** CIRCUIT DESCRIPTION\r\n\r\n# a comment\r\n****  SMALL SIGNAL BIAS SOLUTION   TEMPERATURE = 27\r\n"
      " NODE VOLTAGE\r\n (1) 5.0000\r\n";
  dir.write("work/d.out", listing);
  design.MarkSimulationStarted();
  EXPECT_EQ(design.OpenBiasSolution(nullptr), 1);
  const long expected = OffsetAfterLineByGrep(dir.host("work/d.out"), "SMALL SIGNAL BIAS SOLUTION");
  ASSERT_GT(expected, 0);
  EXPECT_EQ(design.biasOffset, expected);
  EXPECT_EQ(design.simState, SIM_RESULTS);
  EXPECT_TRUE(design.HasBiasSolution());
  CManagedFile* stream = nullptr;
  long position = 0;
  design.GetBiasSolution(&stream, &position);
  EXPECT_EQ(stream, design.simOutput);
  EXPECT_EQ(position, expected);

  // An edit makes the results stale; the listing is still there.
  design.SetModified(1);
  EXPECT_EQ(design.simState, SIM_STALE);
  EXPECT_TRUE(design.IsResultStale());
  EXPECT_TRUE(design.HasBiasSolution());

  // A failed run has no bias solution even while the stream is open.
  design.SetSimulationResult(1);
  ASSERT_NE(design.simOutput, nullptr);
  EXPECT_FALSE(design.HasBiasSolution());
}

TEST(SimulationStatus, ReadingAFinishedRunOpensTheListing) {
  TestDir dir;
  CSchematic design;
  Bind(design, dir, "r.sch");
  dir.write("work/r.out", "SMALL SIGNAL BIAS SOLUTION\n(1) 1\n");
  auto* r = new CStatusRecord;
  r->Set(100, nullptr, "s", 0, "", 0);
  design.statusRecords.AddTail(r);
  design.ApplyStatusRecords();
  EXPECT_EQ(design.simState, SIM_RESULTS);
  EXPECT_EQ(design.biasOffset, 27);  // the heading line and its line feed
}

// A long run's listing: more than four million lines of output before the
// bias heading. The heading is found wherever it stands, at the offset grep
// gives for the end of its line.
TEST(SimulationStatus, TheBiasHeadingIsFoundAfterAVeryLongListing) {
  TestDir dir;
  CSchematic design;
  Bind(design, dir, "long.sch");
  constexpr long kLines = 4000001;
  std::string listing(static_cast<std::size_t>(kLines) * 2, 'x');
  for (std::size_t i = 1; i < listing.size(); i += 2) listing[i] = '\n';
  listing += "**** SMALL SIGNAL BIAS SOLUTION\n(1) 1\n";
  dir.write("work/long.out", listing);
  design.MarkSimulationStarted();
  EXPECT_EQ(design.OpenBiasSolution(nullptr), 1);
  const long expected = OffsetAfterLineByGrep(dir.host("work/long.out"), "SMALL SIGNAL BIAS SOLUTION");
  ASSERT_GT(expected, kLines * 2);
  EXPECT_EQ(design.biasOffset, expected);
  EXPECT_EQ(design.simState, SIM_RESULTS);
  EXPECT_TRUE(design.HasBiasSolution());
}

TEST(SimulationStatus, ChangeRecordAgainstListingTime) {
  TestDir dir;
  CSchematic design;
  Bind(design, dir, "c.sch");
  dir.write("work/c.out", "x\n");
  auto add = [&](const char* kind, std::time_t t, int value) {
    auto* r = new CStatusRecord;
    r->Set(t, nullptr, kind, value, "", 0);
    design.statusRecords.AddTail(r);
  };
  // A change after the listing and the run: the results are out of date.
  const std::time_t later = std::time(nullptr) + 100000;
  add("s", 1000, 0);
  add("n", 2000, 0);
  add("c", later, 0);
  design.ApplyStatusRecords();
  EXPECT_EQ(design.simState, SIM_STALE);
  // The netlist is older than the change.
  EXPECT_EQ(design.netlistStale, 1);
}

TEST(SimulationStatus, SigDigits) {
  CSchematic design;
  CSchematic child(design.targets, &design);
  EXPECT_EQ(child.GetSimDataSigDigits(), 4);
  child.SetSimDataSigDigits(7);
  EXPECT_EQ(design.GetSimDataSigDigits(), 7);
  EXPECT_STREQ(design.GetAttrValue("SimDataSigDigits"), "7");
  EXPECT_TRUE(design.fileState & DESIGN_FILE_MODIFIED);
}

TEST(SimulationStatus, NetlistCurrentPerInterface) {
  CSchematic design;
  CToolOutput tool("BOARD");
  design.changeTime = 500;
  EXPECT_FALSE(design.IsNetlistCurrent(&tool));
  auto* r = new CStatusRecord;
  r->Set(600, nullptr, "i", 0, "board", 0);
  design.statusRecords.AddTail(r);
  EXPECT_TRUE(design.IsNetlistCurrent(&tool));
  r->number = 2453;
  EXPECT_TRUE(design.IsNetlistCurrent(&tool));
  r->number = 1;
  EXPECT_FALSE(design.IsNetlistCurrent(&tool));
  r->number = 0;
  design.changeTime = 700;
  EXPECT_FALSE(design.IsNetlistCurrent(&tool));
  design.netlistStale = 0;
  EXPECT_TRUE(design.IsNetlistCurrent(nullptr));
}

TEST(SimulationStatus, BiasPointFileCache) {
  TestDir dir;
  CSchematic design;
  Bind(design, dir, "b.sch");
  CSchematic child(design.targets, &design);
  EXPECT_EQ(design.GetBiasPointFile(0), nullptr);
  dir.write("work/b.1op", "");
  EXPECT_EQ(design.GetBiasPointFile(1), nullptr) << "an empty file is not kept";
  // The header alone (80, a time stamp, a count of 0, an empty title): an
  // empty table that was read whole.
  dir.write("work/b.1op", std::string("\x50\0\0\0\1\0\0\0\0\0\0\0\0\0\0\0", 16));
  CBiasPointFile* results = child.GetBiasPointFile(1);
  ASSERT_NE(results, nullptr);
  EXPECT_EQ(results->path, dir.win("work/b.1op"));
  EXPECT_EQ(results->digits, 4);
  EXPECT_EQ(design.biasCache, results);
  // Kept while the cache setting is on (its default).
  design.ReleaseBiasPointFile();
  EXPECT_EQ(design.GetBiasPointFile(0), results);
}

TEST(DesignNames, InterfaceFileOfAProgrammableLogicTool) {
  TestDir dir;
  CSchematic top;
  Bind(top, dir, "board.sch");
  CSchematic child(top.targets, &top);
  Bind(child, dir, "logic.sch");
  CToolOutput tool("FPGA");
  tool.EXT = strdup(".xnf");
  tool.kind = 5;
  // Category 5 writes into a folder named after the reference design.
  CPathName path;
  child.GetInterfaceFilePath(&path, &tool, nullptr);
  EXPECT_EQ(std::string(path.GetFullPath().c_str()), dir.win("work/board/logic.xnf"));
  MakeInterfaceFilePath(&path, child.GetPathName().GetFullPath().c_str(), &tool, nullptr);
  EXPECT_TRUE(path.IsEmpty());
}

// The hierarchy tree's output name of a schematic file is the interface
// file of that file with the top design as reference: the folder of the top
// design for category 5, else the file's own folder; the base name with the
// interface's extension (none without one).
TEST(DesignNames, ToolOutputFileNameIsTheInterfaceFile) {
  TestDir dir;
  CSchematic top;
  Bind(top, dir, "board.sch");
  const CPathName logic(dir.win("work/sub/logic.sch").c_str());
  CToolOutput fpga("FPGA");
  fpga.EXT = strdup(".xnf");
  fpga.kind = 5;
  CToolOutput layout("LAYOUT");
  layout.EXT = strdup(".net");
  CToolOutput bare("BARE");
  const struct {
    const CToolOutput* tool;
    CSchematic* top;
    std::string expected;
  } cases[] = {
      {&fpga, &top, dir.win("work/board/logic.xnf")},
      {&fpga, nullptr, ""},  // category 5 without a reference design
      {&layout, &top, dir.win("work/sub/logic.net")},
      {&layout, nullptr, dir.win("work/sub/logic.net")},
      {&bare, &top, dir.win("work/sub/logic")},
      {nullptr, &top, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tool ? c.tool->name : "no tool");
    EXPECT_EQ(std::string(ToolOutputFileName(logic, c.tool, c.top).GetFullPath().c_str()), c.expected);
  }
  EXPECT_TRUE(ToolOutputFileName(CPathName(), &layout, &top).IsEmpty());
}

// A design is read-only while its file carries the read-only attribute; a
// design without a file, or whose file has gone, is not.
TEST(DesignNames, ReadOnlyFollowsTheDesignFile) {
  TestDir dir;
  CSchematic top;
  EXPECT_EQ(top.IsReadOnly(), 0);
  Bind(top, dir, "top.sch");
  CSchematic child(top.targets, &top);
  Bind(child, dir, "child.sch");
  EXPECT_EQ(top.IsReadOnly(), 0);
  ASSERT_TRUE(SetFileAttributes(dir.win("work/top.sch").c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(top.IsReadOnly(), 1);
  EXPECT_EQ(child.IsReadOnly(), 0) << "a child answers for its own file";
  ASSERT_TRUE(SetFileAttributes(dir.win("work/top.sch").c_str(), FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(top.IsReadOnly(), 0);
  ASSERT_TRUE(SetFileAttributes(dir.win("work/child.sch").c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(child.IsReadOnly(), 1);
  ASSERT_EQ(std::remove(dir.host("work/child.sch").c_str()), 0);
  EXPECT_EQ(child.IsReadOnly(), 0);
}

TEST(SimulationStatus, MarkerOutputs) {
  CSchematic design;
  design.aliasTable->AddLines("_    _(A=1)\n_    _(B=2)\n_    _(D0=7)\n_    _(D1=8)\n_    _(CLK=9)\n");
  char text[128];
  struct Case {
    const char* signal;
    const char* expected;  // null: no outputs
  } cases[] = {
      {"a", "N(1)"},
      {"{D[0],D[1],CLK}", "N(7) N(8) N(9) "},
      // Expressions come back in the netlist's bracketed node form.
      {"V(A,B)", "V([1]) V([2])"},
      {"V(A)", "V([1])"},
      {"V(A,NOWHERE)", nullptr},
      {"NOWHERE", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signal);
    char* got = design.MarkerZovadOutputs(c.signal, text, sizeof text);
    if (c.expected)
      EXPECT_STREQ(got, c.expected);
    else
      EXPECT_EQ(got, nullptr);
  }
}

// ---- names, attributes, binding ----

TEST(DesignNames, PathsAndTitles) {
  TestDir dir;
  CSchematic untitled;
  char out[512];
  EXPECT_EQ(untitled.MakePath(".net", out, sizeof out), nullptr);
  EXPECT_EQ(untitled.GetSubcircuitPath(out, sizeof out), nullptr);
  EXPECT_STREQ(out, "");

  CSchematic design;
  Bind(design, dir, "amp.sch");
  ASSERT_NE(design.MakePath(".net", out, sizeof out), nullptr);
  EXPECT_EQ(std::string(out), dir.win("work/amp.net"));
  EXPECT_EQ(std::string(design.GetOutputPath(out, sizeof out)), dir.win("work/amp.out"));

  CToolOutput tool("BOARD");
  tool.EXT = strdup(".brd");
  tool.kind = 0;
  CPathName interfacePath;
  design.GetInterfaceFilePath(&interfacePath, &tool, nullptr);
  EXPECT_EQ(std::string(interfacePath.GetFullPath().c_str()), dir.win("work/amp.brd"));
  design.GetInterfaceFilePath(&interfacePath, nullptr, nullptr);
  EXPECT_TRUE(interfacePath.IsEmpty());

  // Titles: empty on its own; a child in a hierarchy names its position.
  design.GetTitleText(out, sizeof out);
  EXPECT_STREQ(out, "");
  design.GetHierDescription(out, sizeof out);
  EXPECT_STREQ(out, "");
  CSchematic child(design.targets, &design);
  Bind(child, dir, "stage.sch");
  CHierPath path;
  path.Append("HB1");
  child.SetHierPosition(&path, "\"amp\";1;4;");
  child.GetTitleText(out, sizeof out);
  EXPECT_STREQ(out, "\"amp\";1;4;\"stage\";");
  child.GetHierDescription(out, sizeof out);
  EXPECT_EQ(std::string(out), "\"" + dir.win("work/stage.sch") + "\" \"amp\";1;4;\"stage\"; HB1.");
}

TEST(DesignNames, ImplementationAndAttributes) {
  CSchematic design;
  CHierPath path;
  path.Append("U1");
  design.SetHierPosition(&path, nullptr);
  EXPECT_EQ(design.GetImplName(), nullptr);
  design.SetImpl("XC4003");
  EXPECT_TRUE(design.HasValidImpl());
  EXPECT_EQ(design.hierPath.GetLevel(0)->separator, '/');
  EXPECT_TRUE(design.fileState & DESIGN_FILE_MODIFIED);
  design.SetImpl("OTHER");
  EXPECT_FALSE(design.HasValidImpl());
  EXPECT_EQ(design.hierPath.GetLevel(0)->separator, '.');
  design.SetImpl("xilinx");
  EXPECT_TRUE(design.HasValidImpl());
  design.SetImpl(nullptr);
  EXPECT_EQ(design.GetAttrValue("IMPL"), nullptr);
  EXPECT_EQ(design.hierPath.GetLevel(0)->separator, '.');
  design.SetImpl("");
  EXPECT_EQ(design.GetImplName(), nullptr);

  design.designAttributes.Set("Family", "ttl");
  char value[8];
  CSchematic child(design.targets, &design);
  EXPECT_EQ(child.FindRootAttr("FAMILY", value, sizeof value), 1);
  EXPECT_STREQ(value, "ttl");
  EXPECT_EQ(child.GetAttrValue("FAMILY"), nullptr);
  EXPECT_EQ(design.GetAttrValue(nullptr), nullptr);
  char name[8];
  EXPECT_STREQ(design.MakeName("U?", name, sizeof name), "U1") << "counters start at 1";
}

TEST(DesignNames, BindFile) {
  TestDir dir;
  CSchematic design;
  auto* client = new QuietClient;
  design.diagRecord = client;
  EXPECT_EQ(design.BindFile("", "r"), 2808);
  EXPECT_EQ(design.BindFile(dir.win("work/missing.sch").c_str(), "r"), 2808);
  EXPECT_EQ(design.file, nullptr);

  dir.write("work/a.sch", "a\n");
  dir.write("work/b.sch", "b\n");
  const size_t before = client->records.size();
  ASSERT_EQ(design.BindFile(dir.win("work/a.sch").c_str(), "r"), 0);
  // The first name: the viewer is told with the flag off (no name before).
  ASSERT_EQ(client->records.size(), before + 1);
  EXPECT_NE(client->records.back().find("FALSE"), std::string::npos) << client->records.back();
  CManagedFile* first = design.file;
  // The same path and mode: nothing happens.
  EXPECT_EQ(design.BindFile(dir.win("work/A.SCH").c_str(), "r"), 0);
  EXPECT_EQ(design.file, first);
  const size_t sent = client->records.size();
  // A new name is told to the message viewer, the old one with it.
  ASSERT_EQ(design.BindFile(dir.win("work/b.sch").c_str(), "r"), 0);
  EXPECT_NE(design.file, first);
  ASSERT_EQ(client->records.size(), sent + 1);
  EXPECT_NE(client->records.back().find("b.sch"), std::string::npos);
  EXPECT_NE(client->records.back().find("a.sch"), std::string::npos);
  EXPECT_NE(client->records.back().find("TRUE"), std::string::npos) << client->records.back();
}

// ---- status records ----

std::string WriteRecord(TestDir& dir, const CStatusRecord& r) {
  {
    CManagedFile out(CPathName(dir.win("work/rec.txt").c_str()), "wb");
    EXPECT_EQ(r.Write(&out), 0);
  }
  return dir.read("work/rec.txt");
}

// Reads the first record of text; status and whether one was kept.
CStatusRecord* ReadRecord(TestDir& dir, const std::string& text, int* status) {
  const bool ended = !text.empty() && text.back() == '\n';
  dir.write("work/in.txt", text + (ended ? "" : "\n") + "@next\n");
  CManagedFile in(CPathName(dir.win("work/in.txt").c_str()), "rb");
  char line[1024];
  int error = 0;
  in.ReadLine(line, sizeof line, &error);
  CDesignStatus list;
  char* next = list.Read(&in, line, sizeof line, status, "test", &error);
  EXPECT_NE(next, nullptr);
  if (next) {
    EXPECT_STREQ(next, "@next");
  }
  if (list.GetCount() != 1) return nullptr;
  auto* r = static_cast<CStatusRecord*>(list.GetHead()->data);
  list.RemoveAll();
  return r;
}

TEST(StatusRecords, DateText) {
  std::tm t{};
  t.tm_year = 97;
  t.tm_mon = 6;
  t.tm_mday = 1;
  t.tm_hour = 9;
  t.tm_min = 5;
  t.tm_sec = 3;
  t.tm_isdst = -1;
  char text[32];
  FormatStatusDate(std::mktime(&t), text, sizeof text);
  EXPECT_STREQ(text, "97:06:01:09:05:03");
}

TEST(StatusRecords, WriteAndReadBack) {
  TestDir dir;
  char date[32];
  CStatusRecord xilinx;
  xilinx.Set(1000, nullptr, "i", 0, "XILINX", 0);
  FormatStatusDate(1000, date, sizeof date);
  EXPECT_EQ(WriteRecord(dir, xilinx), std::string("i XILINX ") + date + ";1000 e 0 \n");
  int status = 0;
  CStatusRecord* back = ReadRecord(dir, WriteRecord(dir, xilinx), &status);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->kind, 'i');
  EXPECT_STREQ(back->name, "XILINX");
  EXPECT_EQ(back->time, 1000);
  EXPECT_EQ(back->number, 0);
  EXPECT_STREQ(back->fileName, "");
  delete back;

  CStatusRecord change;
  change.Set(2000, nullptr, "c", 1, nullptr, 0);
  FormatStatusDate(2000, date, sizeof date);
  EXPECT_EQ(WriteRecord(dir, change), std::string("c ") + date + ";2000\n");
  back = ReadRecord(dir, WriteRecord(dir, change), &status);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->number, 0);
  delete back;

  CStatusRecord board;
  board.Set(3000, "x.brd", "b", 5, nullptr, 4000);
  back = ReadRecord(dir, WriteRecord(dir, board), &status);
  ASSERT_NE(back, nullptr);
  EXPECT_STREQ(back->name, "?");
  EXPECT_EQ(back->time, 3000);
  EXPECT_EQ(back->secondTime, 4000);
  EXPECT_EQ(back->number, 5);
  EXPECT_STREQ(back->fileName, "x.brd");
  delete back;
  EXPECT_EQ(status, 0);
}

TEST(StatusRecords, ReadingOddLines) {
  TestDir dir;
  for (const char* line : {"r 0 97:00:00:00:00:00;1000 e run.erc", "e 0 97:00:00:00:00:00;1000 e run.erc"}) {
    SCOPED_TRACE(line);
    int status = 0;
    CStatusRecord* r = ReadRecord(dir, line, &status);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->kind, 'e');
    EXPECT_EQ(r->number, 0);
    EXPECT_EQ(r->time, 1000);
    EXPECT_STREQ(r->fileName, "run.erc");
    delete r;
  }
  // Unknown kind: bit 1 of the status, dropped.
  int status = 0;
  EXPECT_EQ(ReadRecord(dir, "x 1 2 e f", &status), nullptr);
  EXPECT_EQ(status, 2);
  // Too few fields: 2831, dropped.
  status = 0;
  EXPECT_EQ(ReadRecord(dir, "a", &status), nullptr);
  EXPECT_EQ(status, 2831);
  // No ';' in the date text: time 0.
  status = 0;
  CStatusRecord* r = ReadRecord(dir, "s 2832 97:01", &status);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->time, 0);
  EXPECT_EQ(r->number, 2832);
  delete r;
}

TEST(StatusRecords, SectionReadKeepsGoodLinesOnly) {
  TestDir dir;
  const std::string longWord(1500, 'n');
  dir.write("work/s.txt", "s 2832 x;5 e run.out\n"
                          "a\n"
                          "q what\n"
                          "i " + longWord + " d;7 e 0 " + longWord + "\n"
                          "\x01\x02\x03\n"
                          "u TOOL d;9 e 3 f g h\n"
                          "*page 1\n");
  CManagedFile in(CPathName(dir.win("work/s.txt").c_str()), "rb");
  char line[1024];
  int error = 0;
  in.ReadLine(line, sizeof line, &error);
  CDesignStatus list;
  int status = 0;
  char* next = list.Read(&in, line, sizeof line, &status, "s.txt", &error);
  ASSERT_NE(next, nullptr);
  EXPECT_STREQ(next, "*page 1");
  // Bad lines leave 2831 (whose bit 1 also stands for the unknown kinds).
  EXPECT_EQ(status, 2831);
  // Kept: the 's' line and the 'u' line (its file cut at the first blank);
  // the over-long line is read in pieces, none of which parses.
  ASSERT_EQ(list.GetCount(), 2);
  auto* first = static_cast<CStatusRecord*>(list.GetHead()->data);
  auto* last = static_cast<CStatusRecord*>(list.GetTail()->data);
  EXPECT_EQ(first->kind, 's');
  EXPECT_EQ(first->time, 5);
  EXPECT_EQ(last->kind, 'u');
  EXPECT_STREQ(last->name, "TOOL");
  EXPECT_EQ(last->number, 3);
  EXPECT_STREQ(last->fileName, "f");
}

TEST(StatusRecords, TextHelpers) {
  struct Case {
    const char* in;
    const char* trimmed;
    const char* collapsed;
  } cases[] = {
      {"  a  b \t\n", "a  b", "a b"},
      {"\t\tx", "x", "x"},
      {"plain", "plain", "plain"},
      {"   ", "", ""},
  };
  for (const Case& c : cases) {
    char a[32], b[32];
    std::strcpy(a, c.in);
    std::strcpy(b, c.in);
    TrimEnds(a);
    CollapseBlanks(b);
    EXPECT_STREQ(a, c.trimmed) << c.in;
    EXPECT_STREQ(b, c.collapsed) << c.in;
  }
  TrimEnds(nullptr);
  CollapseBlanks(nullptr);
}

}  // namespace
}  // namespace design_test
