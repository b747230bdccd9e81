// What the board document asks of its design: the net-name counter and
// its names, the design's name, the padstack names and those the board
// lacks, emptying the library content, the activation mark, the first
// layer made current and the laid-aside item cursor.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/model/environment.h"
#include "board/model/footprint.h"
#include "board/model/fp_library.h"
#include "board/model/interaction_options.h"
#include "board/model/item_cursor.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/padstack.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/tests/support/test_items.h"
#include "common/managedfile.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/libfiles/library_file.h"
#include "platform/testing/testdir.h"

namespace design_document_test {

// The name counter a board file leaves behind, then the next names.
std::vector<std::string> NamesAfterReading(const std::string& text, int count) {
  kstv::testing::TestDir dir;
  dir.write("in.tza", text);
  PCBDesign design;
  PCBCanvas canvas;
  canvas.design = &design;
  PCBItemContext ctx;
  ctx.design = &design;
  ctx.layers = design.GetLayerTable();
  ctx.canvas = &canvas;
  CManagedFile in(CPathName(dir.win("in.tza").c_str()), "rb");
  EXPECT_EQ(design.ReadBoardFile(&ctx, &in), 0);
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(design.NewNetName());
  return names;
}

TEST(DesignNetNames, FourDigitsAtLeastAndAFiveDigitCounterWhole) {
  PCBDesign fresh;
  EXPECT_EQ(fresh.NewNetName(), "NET_0001");
  EXPECT_EQ(fresh.GetNetNameCounter(), 1);
  fresh.IncrementNetNameCounter();
  EXPECT_EQ(fresh.GetNetNameCounter(), 2);
  EXPECT_EQ(fresh.NewNetName(), "NET_0003");
  // A board holding nothing but the counter's record.
  EXPECT_EQ(NamesAfterReading("*maxNameId 9999\n", 2), (std::vector<std::string>{"NET_10000", "NET_10001"}));
  EXPECT_EQ(NamesAfterReading("*maxNameId 998\n", 2), (std::vector<std::string>{"NET_0999", "NET_1000"}));
}

// A footprint editor design's library: the design's file read when it is
// there, else a new empty one; a file that is no library leaves the design
// without one (and the file as it was); a second open keeps the first.
TEST(DesignFootprintLibrary, TheDesignsFileReadOrANewLibraryAndOnlyOnce) {
  kstv::testing::TestDir dir;
  const std::string body = "*footprint DIP8 8 THRU\n";
  const std::string library =
      "*version 8.0 1\n@index\nsymloc DIP8 0 " + std::to_string(body.size()) + " 8 THRU\n" + body;
  dir.write("one.flb", library);
  dir.write("text.flb", "not a library\n");
  struct Case {
    const char* file;
    int opened;
    int entries;
  };
  const Case cases[] = {{"one.flb", 1, 1}, {"new.flb", 1, 0}, {"text.flb", 0, 0}};
  for (const Case& c : cases) {
    PCBDesign design(dir.win(c.file).c_str(), 1);
    EXPECT_EQ(design.IsFootprintLibrary(), 0) << c.file;
    EXPECT_EQ(design.OpenFootprintLibrary(), c.opened) << c.file;
    EXPECT_EQ(design.IsFootprintLibrary(), c.opened) << c.file;
    EXPECT_EQ(design.LibraryFootprintCount(), c.entries) << c.file;
    if (c.opened == 0) continue;
    CLibraryFile* open = design.GetOpenFootprintLibrary();
    ASSERT_NE(dynamic_cast<FPLibrary*>(open), nullptr) << c.file;
    EXPECT_EQ(open->GetIndex()->FindEntry("DIP8") != nullptr, c.entries == 1) << c.file;
    EXPECT_EQ(design.OpenFootprintLibrary(), 0) << c.file;
    EXPECT_EQ(design.GetOpenFootprintLibrary(), open) << c.file;
  }
  EXPECT_EQ(dir.read("one.flb"), library);
  EXPECT_EQ(dir.read("text.flb"), "not a library\n");
  EXPECT_FALSE(dir.exists("new.flb"));
}

TEST(DesignName, SettingTheNameEndsTheNewDesign) {
  PCBDesign design;
  design.SetNewDesign(1);
  design.SetName("/boards/one.tza");
  EXPECT_EQ(design.GetPath(), "/boards/one.tza");
  EXPECT_EQ(design.IsNewDesign(), 0);
  design.SetName(nullptr);
  EXPECT_EQ(design.GetPath(), "");
}

TEST(DesignPadstacks, ANameInAnyCaseFindsItsEntryAndAddsNothing) {
  PCBDesign design;
  const std::int32_t pad = design.PadstackIdByName("PAD60");
  const std::int32_t smd = design.PadstackIdByName("smd20");
  EXPECT_EQ(smd, pad + 1);
  EXPECT_EQ(design.GetPadstackTable().Count(), 2);
  for (const char* name : {"PAD60", "pad60", "Pad60"}) EXPECT_EQ(design.PadstackIdByName(name), pad) << name;
  EXPECT_EQ(design.PadstackIdByName("SMD20"), smd);
  EXPECT_EQ(design.GetPadstackTable().Count(), 2);
  EXPECT_EQ(design.GetPadstackTable().GetCounter(), smd);
  EXPECT_EQ(design.GetPadstackTable().NameOfId(smd), "smd20");
}

TEST(DesignPadstacks, TheNamesTheDefinitionsLack) {
  struct Case {
    const char* what;
    std::vector<const char*> names;        // asked for by pins, in order
    std::vector<const char*> definitions;  // the board's
    int answer;
    std::vector<std::string> missing;
  };
  const Case cases[] = {
      {"none asked, none defined", {}, {}, 1, {}},
      {"all defined (case aside)", {"PAD60", "VIA"}, {"via", "pad60"}, 1, {}},
      {"one lacking", {"PAD60", "SMD", "VIA"}, {"PAD60", "VIA"}, 0, {"SMD"}},
      {"none defined", {"A", "B"}, {}, 0, {"A", "B"}},
      // As many entries as definitions: taken as complete without a look.
      {"counts alike", {"A"}, {"B"}, 1, {}},
  };
  for (const Case& c : cases) {
    PCBDesign design;
    for (const char* name : c.names) design.PadstackIdByName(name);
    for (const char* name : c.definitions) design.GetPadstackDefinitions().Append(std::make_unique<PCBPadstack>(name));
    std::vector<std::string> missing{"before"};
    EXPECT_EQ(design.ListMissingPadstacks(&missing), c.answer) << c.what;
    missing.erase(missing.begin());
    EXPECT_EQ(missing, c.missing) << c.what;
    EXPECT_EQ(design.ListMissingPadstacks(nullptr), 0) << c.what;
    EXPECT_EQ(design.HasPadstacks(), c.definitions.empty() ? 0 : 1) << c.what;
    const int held = static_cast<int>(c.definitions.size());
    EXPECT_EQ(design.HasPadstackCount(held), 1) << c.what;
    EXPECT_EQ(design.HasPadstackCount(held + 1), 0) << c.what;
  }
}

TEST(DesignPadstacks, ResyncGivesEachDefinitionItsNamesIdAndANewNameTheNextId) {
  PCBDesign design;
  const std::int32_t pad = design.PadstackIdByName("PAD60");
  // An entry read with a high id of its own: the counter rises past it.
  auto read = std::make_unique<PCBPadstack>("OLD");
  read->id = pad + 10;
  design.GetPadstackTable().Append(std::move(read));
  PCBPadstackTable& definitions = design.GetPadstackDefinitions();
  definitions.Append(std::make_unique<PCBPadstack>("pad60"));
  definitions.Append(std::make_unique<PCBPadstack>("NEW"));
  ASSERT_EQ(design.ResyncPadstacks(), 0);
  EXPECT_EQ(definitions.At(0)->id, pad);
  EXPECT_EQ(definitions.At(1)->id, pad + 11);
  EXPECT_EQ(design.GetPadstackTable().Count(), 3);
  // A definition without a name stops the walk: it and those after it
  // keep their ids.
  definitions.Append(std::make_unique<PCBPadstack>(""));
  auto after = std::make_unique<PCBPadstack>("LATER");
  after->id = 7;
  definitions.Append(std::move(after));
  EXPECT_EQ(design.ResyncPadstacks(), -1);
  EXPECT_EQ(definitions.At(3)->id, 7);
  EXPECT_EQ(design.GetPadstackTable().IndexOfName("LATER"), -1);
}

TEST(DesignReset, EmptiesWhatCameFromTheLibrariesAndKeepsTheIdCounter) {
  PCBDesign design;
  design.PadstackIdByName("PAD60");
  const std::int32_t last = design.PadstackIdByName("SMD");
  design.GetPadstackDefinitions().Append(std::make_unique<PCBPadstack>("PAD60"));
  design.AdoptFootprint(std::make_unique<PCBFootprint>());
  FPLibIndex* indexBefore = &design.GetFootprintIndex();
  design.Reset();
  EXPECT_EQ(design.GetPadstackTable().Count(), 0);
  EXPECT_EQ(design.GetPadstackDefinitions().Count(), 0);
  EXPECT_EQ(design.GetFootprints().GetCount(), 0);
  EXPECT_TRUE(design.GetComponentSources().bindings.empty());
  EXPECT_TRUE(design.GetComponentSources().packages.empty());
  EXPECT_NE(&design.GetFootprintIndex(), indexBefore);
  // An id given out before is never handed to another name.
  EXPECT_EQ(design.PadstackIdByName("OTHER"), last + 1);
}

TEST(DesignActivation, MarkedUnlessTheChecksAreSuspended) {
  const int cases[][2] = {{0, 1}, {1, 1}, {2, 2}};
  for (const auto& c : cases) {
    PCBDesign design;
    design.SetActivation(c[0]);
    design.MarkActivated();
    EXPECT_EQ(design.GetActivation(), c[1]) << c[0];
  }
}

TEST(DesignLayers, TheFirstLayerBecomesCurrent) {
  PCBDesign design(nullptr, 1);
  PCBLayerTable* table = design.GetLayerTable();
  ASSERT_GT(table->GetCount(), 1);
  table->SetCurrent(table->GetAt(table->GetCount() - 1));
  design.SetCurrentLayerToFirst();
  EXPECT_EQ(table->GetCurrent(), table->GetAt(0));
  EXPECT_EQ(table->GetCurrentIndex(), 0);
}

TEST(DesignItemCursor, LiveItemsUpToALevelAndASavedPlace) {
  PCBDesign design;
  // a(1) b(1, superseded) c(2) d(3) e(2): live up to level 2 are a, c, e.
  std::vector<TestItem*> items;
  const std::pair<const char*, int> made[] = {{"a", 1}, {"b", 1}, {"c", 2}, {"d", 3}, {"e", 2}};
  for (const auto& [label, level] : made) {
    auto* item = new TestItem(label);
    item->level = level;
    design.GetItems().AddTail(item);
    items.push_back(item);
  }
  items[1]->SetFlagged();
  auto label = [](PCBItem* item) { return item != nullptr ? static_cast<TestItem*>(item)->label : std::string("-"); };
  ItemCursor cursor(design);
  const std::string nth[] = {"a", "c", "e", "-"};
  for (int n = 0; n < 4; ++n) EXPECT_EQ(label(cursor.NthLiveItem(n, 2)), nth[n]) << n;
  EXPECT_EQ(label(cursor.NthLiveItem(-1, 2)), "-");
  EXPECT_EQ(label(cursor.NthLiveItem(2, 3)), "d");
  // From the cursor on; off the list it starts from the head.
  EXPECT_EQ(label(cursor.NthLiveItem(0, 2)), "a");
  cursor.Save();
  EXPECT_EQ(label(cursor.NextLiveItem(2)), "c");
  EXPECT_EQ(label(cursor.NextLiveItem(2)), "e");
  EXPECT_EQ(label(cursor.NextLiveItem(2)), "-");
  cursor.Restore();
  EXPECT_EQ(label(cursor.Current()), "a");
  // Restored once: a second restore without a save leaves the cursor.
  EXPECT_EQ(label(cursor.NextLiveItem(2)), "c");
  cursor.Restore();
  EXPECT_EQ(label(cursor.Current()), "c");
}

}  // namespace design_document_test

namespace design_document_test {

TEST(DesignAutoChecks, SuspendedAroundARequestAndPutBackAfter) {
  PCBOptions& program = PCBEnvironment::Application()->GetOptions();
  const PCBOptions before = program;
  program.flags |= PCB_OPT_AUTO_NETLIST_CHECK | PCB_OPT_ONLINE_DRC;
  const std::uint32_t on = program.flags;
  PCBDesign design;
  design.SetFlags(PCB_DESIGN_LIBRARIES_CHANGED);
  PCBOptions saved;
  design.SuspendAutoChecks(&saved);
  EXPECT_EQ(saved.flags, on);
  EXPECT_EQ(program.flags, on & ~static_cast<std::uint32_t>(PCB_OPT_AUTO_NETLIST_CHECK));
  EXPECT_EQ(design.GetFlags(), static_cast<std::uint32_t>(PCB_DESIGN_LIBRARIES_CHANGED | PCB_DESIGN_CHECKS_SUSPENDED));
  // A setting changed meanwhile goes with the record put back.
  program.rotationIncrement = 45.0;
  design.ResumeAutoChecks(saved);
  EXPECT_EQ(program.flags, on);
  EXPECT_EQ(program.rotationIncrement, saved.rotationIncrement);
  EXPECT_EQ(design.GetFlags(), static_cast<std::uint32_t>(PCB_DESIGN_LIBRARIES_CHANGED));
  program = before;
}

}  // namespace design_document_test
