// The native netlist loaded into a design: the header, the column layout
// of components that come without a place, single-pin nets, the
// netlist's own package libraries wherever their lines stand, and the
// whole road from the schematic tool's netlist through kstv-boardtool
// netlist, checked against networkx (netlist_tool_reference.py).
// Expected places are worked by hand from the layout rule.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "board/model/board_file.h"
#include "board/model/component.h"
#include "board/model/footprint.h"
#include "board/model/footprint_graphics.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/netlist_loading.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pin.h"
#include "board/model/tests/support/board_seams.h"
#include "board/model/tests/support/keeping_client.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/testing/testdir.h"
#include "platform/kernel/namespace.h"
#include "platform/kernel/strings.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "board/model/fp_lib_index.h"
#include "schematic/libfiles/footprint_list.h"
#include "schematic/libfiles/package_def.h"

namespace netlist_loading_test {

class NetlistLoading : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx_.design = &design_;
    ctx_.layers = design_.GetLayerTable();
    ctx_.canvas = &seams_.canvas;
    ctx_.units = &seams_.units;
    AddBox(&design_);
  }
  // BOX: 0.4 in wide, 0.5 in tall, drawn corner to corner on the silk.
  void AddBox(PCBDesign* design) {
    auto box = std::make_unique<PCBFootprint>("BOX");
    box->Graphics().push_back(
        std::make_unique<PCBLine>(&ctx_, -0.2, -0.25, 0.2, 0.25, 0.0, design->GetLayerTable()->GetSilkTop()));
    design->AdoptFootprint(std::move(box));
  }
  int Load(const std::string& text) {
    dir_.write("work/in.nlf", text);
    CManagedFile in(CPathName(dir_.win("work/in.nlf").c_str()), "rb");
    return design_.ReadNetlist(&ctx_, &in);
  }
  std::vector<PCBComponent*> Components() {
    std::vector<PCBComponent*> found;
    PCBLiveWalk walk(design_);
    for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next())
      if (auto* component = dynamic_cast<PCBComponent*>(item)) found.push_back(component);
    return found;
  }
  std::vector<std::string> NetNames() {
    std::vector<std::string> names;
    PCBLiveWalk walk(design_);
    for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next())
      if (auto* net = dynamic_cast<PCBNet*>(item)) names.emplace_back(net->GetNameText());
    return names;
  }
  bool Reported(const std::string& text) {
    for (const std::string& kept : reports_.client.texts)
      if (kept.find(text) != std::string::npos) return true;
    return false;
  }

  kstv::testing::TestDir dir_;
  BoardSeams seams_;
  KeptBoardReports reports_;
  PCBDesign design_;
  PCBItemContext ctx_;
};

TEST_F(NetlistLoading, AWrongHeaderIsReportedAndLoadsNothing) {
  struct Case {
    const char* text;
    int result;
  } cases[] = {
      {"*Trazelon ASCII File Version 6.2 - Format 1.0\n*component BOXPKG BOX U1\n", 1},
      {"*Trazelon Net\n*component BOXPKG BOX U1\n", 1},
      {"", 1},
      // The header compared over its own length, case aside, after empty lines.
      {"\n\n*TRAZELON NETLIST Version 8.0\n*component BOXPKG BOX U1\n", 0},
  };
  for (const Case& c : cases) {
    PCBDesign fresh;
    ctx_.design = &fresh;
    ctx_.layers = fresh.GetLayerTable();
    AddBox(&fresh);
    reports_.client.texts.clear();
    dir_.write("work/in.nlf", c.text);
    int result = 0;
    {
      CManagedFile in(CPathName(dir_.win("work/in.nlf").c_str()), "rb");
      result = fresh.ReadNetlist(&ctx_, &in);
    }
    EXPECT_EQ(result, c.result) << c.text;
    PCBLiveWalk walk(fresh);
    EXPECT_EQ(walk.First() == nullptr, c.result != 0) << c.text;
    EXPECT_EQ(Reported("Invalid netlist header: "), c.result != 0) << c.text;
  }
  ctx_.design = &design_;
  ctx_.layers = design_.GetLayerTable();
}

TEST_F(NetlistLoading, UnplacedPartsStackDownInColumnsOfTwoInches) {
  // Five of 0.4 x 0.5 in: four fill the first column (0.5 each, 2.0 in
  // all), the fifth starts a column 0.4 to the left. U6 stands placed and
  // stays; U7 at exactly (0, 0) counts as unplaced.
  ASSERT_EQ(Load("*Trazelon Netlist Version 8.0: Format 1.0\n"
                 "*component BOXPKG BOX U1\n"
                 "*component BOXPKG BOX U2\n"
                 "*component BOXPKG BOX U3\n"
                 "*component BOXPKG BOX U4\n"
                 "*component BOXPKG BOX U5\n"
                 "*component BOXPKG BOX U6 3 4\n"
                 "*component BOXPKG BOX U7 0 0\n"),
            0);
  const std::vector<PCBComponent*> parts = Components();
  ASSERT_EQ(parts.size(), 7u);
  // The extent each part was laid out by.
  PCBItemContext walk = ctx_;
  parts[5]->GrowExtent(&walk);
  ASSERT_TRUE(walk.hasExtent);
  EXPECT_NEAR(walk.extent.right - walk.extent.left, 0.4, 1e-9);
  EXPECT_NEAR(walk.extent.top - walk.extent.bottom, 0.5, 1e-9);
  const double expected[7][2] = {{0, 0}, {0, -0.5}, {0, -1.0}, {0, -1.5}, {-0.4, 0}, {3, 4}, {-0.4, -0.5}};
  for (int i = 0; i < 7; ++i) {
    EXPECT_NEAR(parts[i]->GetX(), expected[i][0], 1e-9) << parts[i]->GetRefdesText();
    EXPECT_NEAR(parts[i]->GetY(), expected[i][1], 1e-9) << parts[i]->GetRefdesText();
  }
}

TEST(NetlistColumns, TheCursorFollowsHeightsWidthsAndEmptyExtents) {
  PCBNetlistColumns columns;
  struct Step {
    double left, top, right, bottom;
    double dx, dy;
  } steps[] = {
      {-0.3, 0.5, 0.3, -0.5, 0.0, 0.0},     // 1.0 tall, 0.6 wide
      {-0.1, 0.2, 0.1, -0.2, 0.0, -1.0},    // 0.4 tall
      {-0.5, 0.3, 0.5, -0.3, 0.0, -1.4},    // 0.6 tall: 2.0, the widest 1.0
      {-1e30, 1e30, 1e30, -1e30, -1.0, 0},  // an empty extent moves nothing on
      {0, 0.1, 0.2, 0, -1.0, 0.0},
  };
  for (const Step& s : steps) {
    double dx = 9, dy = 9;
    columns.Place(s.left, s.top, s.right, s.bottom, &dx, &dy);
    EXPECT_NEAR(dx, s.dx, 1e-12);
    EXPECT_NEAR(dy, s.dy, 1e-12);
  }
}

TEST_F(NetlistLoading, ASinglePinNetIsDroppedAndTheLoadEndsWithItsCode) {
  EXPECT_EQ(Load("*Trazelon Netlist Version 8.0: Format 1.0\n"
                 "*timestamp: netlist 1798704568\n"
                 "*component RES R0805 R1\n"
                 "*component RES R0805 R2\n"
                 "*component RES R0805 R3\n"
                 "*net A\n"
                 "+ R1.1\n"
                 "+ R2.1\n"
                 "*net LONE\n"
                 "+ R3.1\n"
                 "*net B\n"
                 "+ R1.2\n"
                 "+ R2.2\n"
                 "*End\n"),
            10284);
  EXPECT_EQ(NetNames(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(Components().size(), 3u);
  EXPECT_EQ(design_.GetNetlistTimestamp(), 1798704568LL);
  EXPECT_TRUE(Reported("LONE"));
}

TEST_F(NetlistLoading, ALocalLibraryLineCountsWhereverItStands) {
  // RES comes from the netlist's own library even when its line stands
  // after the components; without it, a package is made from the footprint.
  const std::string library = kstv::testing::SourceDir() + "/examples/libraries/layout.plb";
  for (bool withLibrary : {true, false}) {
    PCBDesign fresh;
    ctx_.design = &fresh;
    ctx_.layers = fresh.GetLayerTable();
    dir_.write("work/in.nlf", std::string("*Trazelon Netlist Version 8.0: Format 1.0\n"
                                          "*component RES AXIAL R1\n"
                                          "*net A\n"
                                          "+ R1.1\n"
                                          "+ R1.2\n") +
                                  (withLibrary ? "*localLib \"" + library + "\"\n" : std::string()) + "*End\n");
    {
      CManagedFile in(CPathName(dir_.win("work/in.nlf").c_str()), "rb");
      EXPECT_EQ(fresh.ReadNetlist(&ctx_, &in), 0) << withLibrary;
    }
    const auto& sources = fresh.GetComponentSources();
    bool res = false;
    for (CPackageDef* package : sources.packages) res = res || std::string(package->GetName()) == "RES";
    EXPECT_EQ(res, withLibrary);
    EXPECT_EQ(sources.generatedPackages.empty(), withLibrary);
    EXPECT_FALSE(sources.netlistPinNames) << "the load leaves no pin source behind";
  }
  ctx_.design = &design_;
  ctx_.layers = design_.GetLayerTable();
}

TEST_F(NetlistLoading, ARelativeLocalLibraryIsTheWorkingFoldersFileElseTheNetlistFolders) {
  // The schematic editor writes "..\libraries\layout.plb" for a design in
  // designs/ beside libraries/. The program runs in run/sub: the name is
  // taken as given when it names a file from there (run/libraries), else
  // beside the netlist (work/libraries); when neither holds it, RES is
  // made from its footprint.
  const std::string examples = kstv::testing::SourceDir() + "/examples/libraries/layout.plb";
  struct Case {
    const char* besideNetlist;  // where a copy of layout.plb lies, or null
    const char* fromRun;        // where a copy lies, or null
    bool res;
  } cases[] = {
      {"work/libraries/layout.plb", nullptr, true},
      {nullptr, "work/run/libraries/layout.plb", true},
      {nullptr, nullptr, false},
  };
  char before[1024] = "";
  ASSERT_GT(GetCurrentDirectory(sizeof before, before), 0u);
  for (const Case& c : cases) {
    std::filesystem::remove_all(dir_.host("work/libraries"));
    std::filesystem::remove_all(dir_.host("work/run"));
    std::filesystem::create_directories(dir_.host("work/run/sub"));
    for (const char* place : {c.besideNetlist, c.fromRun})
      if (place != nullptr) {
        std::filesystem::create_directories(std::filesystem::path(dir_.host(place)).parent_path());
        std::filesystem::copy_file(examples, dir_.host(place));
      }
    ASSERT_TRUE(SetCurrentDirectory(dir_.win("work/run/sub").c_str()));
    dir_.write("work/designs/in.nlf", "*Trazelon Netlist Version 8.0: Format 1.0\n"
                                      "*localLib \"..\\libraries\\layout.plb\"\n"
                                      "*component RES AXIAL R1\n*End\n");
    PCBDesign fresh;
    ctx_.design = &fresh;
    ctx_.layers = fresh.GetLayerTable();
    {
      CManagedFile in(CPathName(dir_.win("work/designs/in.nlf").c_str()), "rb");
      EXPECT_EQ(fresh.ReadNetlist(&ctx_, &in), 0);
    }
    bool res = false;
    for (CPackageDef* package : fresh.GetComponentSources().packages)
      res = res || std::string(package->GetName()) == "RES";
    EXPECT_EQ(res, c.res) << (c.besideNetlist ? c.besideNetlist : "-") << " " << (c.fromRun ? c.fromRun : "-");
  }
  SetCurrentDirectory(before);
  ctx_.design = &design_;
  ctx_.layers = design_.GetLayerTable();
}

// How many of the kept reports are the text of id with name.
int CountReports(const std::vector<std::string>& texts, unsigned id, const char* name) {
  char format[256] = "";
  LoadString(nullptr, id, format, sizeof format);
  char text[512];
  std::snprintf(text, sizeof text, format, name);
  int count = 0;
  for (const std::string& kept : texts) count += kept.find(text) != std::string::npos ? 1 : 0;
  return count;
}

TEST_F(NetlistLoading, ResolutionMakesAMissingFootprintOnceAndNamesEachProblemOnce) {
  // U1 and U2 name one missing footprint (no package either): one footprint
  // made from both parts' pins, one kind-2 record from the pass. U3 has
  // "NONE" and a package named like the design's BOX: BOX, kind 1.
  const int footprintsBefore = design_.GetFootprints().GetCount();
  reports_.client.texts.clear();
  ASSERT_EQ(Load("*Trazelon Netlist Version 8.0: Format 1.0\n"
                 "*component GONE SOIC3 U1\n"
                 "*component GONE SOIC3 U2\n"
                 "*component BOX NONE U3\n"
                 "*net A\n"
                 "+ U1.1\n"
                 "+ U2.3\n"
                 "*net B\n"
                 "+ U1.2\n"
                 "+ U2.1\n"),
            0);
  EXPECT_EQ(design_.GetFootprints().GetCount(), footprintsBefore + 1);
  PCBFootprint* made = design_.FindFootprint("SOIC3", nullptr);
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->synthesized);
  // The pins of both parts: U1's (1, 2), then those U2 adds (3).
  std::vector<std::string> pins;
  for (CPtrDListNode* n = made->Pins()->GetHead(); n != nullptr; n = n->next)
    pins.emplace_back(static_cast<PCBPin*>(n->data)->GetName());
  EXPECT_EQ(pins, (std::vector<std::string>{"1", "2", "3"}));
  const std::vector<std::string>& texts = reports_.client.texts;
  std::vector<std::string> fromPass(texts.begin(), texts.end());
  // Once per name, not per part, from the pass; the load's closing
  // diagnosis shows its box but sends no problem the viewer holds already.
  EXPECT_EQ(CountReports(fromPass, BOARD_TEXT_FP_NOT_FOUND, "SOIC3"), 1);
  EXPECT_EQ(CountReports(fromPass, BOARD_TEXT_FP_NOT_ASSIGNED_MATCH, "BOX"), 1);
  const std::vector<PCBComponent*> parts = Components();
  ASSERT_EQ(parts.size(), 3u);
  for (PCBComponent* part : parts) EXPECT_NE(part->GetBinding(), nullptr) << part->GetRefdesText();
}

TEST_F(NetlistLoading, EachMadeFootprintIsMadeOnceFromThePinsOfItsParts) {
  // "made once": U1 (no package) leaves AXIAL to be made at the end; R1's
  // package RES lists only AXIAL, found nowhere, so R1 makes it at once:
  // the end must not make a second AXIAL. "by package": U1 and U2 are both
  // of the unknown LOOSE; U2 names no footprint, so LOOSE is made from the
  // pins of every LOOSE part, U1's (1, 3) first, then U2's (2).
  const std::string library = kstv::testing::SourceDir() + "/examples/libraries/layout.plb";
  struct Case {
    const char* what;
    std::string text;
    const char* footprint;
    std::vector<std::string> pins;
  } cases[] = {
      {"made once",
       "*localLib \"" + library + "\"\n*component GONE AXIAL U1\n*component RES AXIAL R1\n"
       "*net A\n+ U1.1 R1.1\n*net B\n+ U1.2 R1.2\n",
       "AXIAL", {"1", "2"}},
      {"by package", "*component LOOSE F1 U1\n*component LOOSE NONE U2\n*net A\n+ U1.1 U2.2\n*net B\n+ U1.3 U2.1\n",
       "LOOSE", {"1", "3", "2"}},
  };
  for (const Case& c : cases) {
    PCBDesign fresh;
    ctx_.design = &fresh;
    ctx_.layers = fresh.GetLayerTable();
    dir_.write("work/in.nlf", "*Trazelon Netlist Version 8.0: Format 1.0\n" + c.text);
    {
      CManagedFile in(CPathName(dir_.win("work/in.nlf").c_str()), "rb");
      EXPECT_EQ(fresh.ReadNetlist(&ctx_, &in), 0) << c.what;
    }
    int named = 0;
    PCBFootprint* made = nullptr;
    for (CPtrDListNode* n = fresh.GetFootprints().GetHead(); n != nullptr; n = n->next) {
      auto* footprint = static_cast<PCBFootprint*>(n->data);
      if (std::string(footprint->GetFootprintName()) != c.footprint) continue;
      ++named;
      made = footprint;
    }
    EXPECT_EQ(named, 1) << c.what;
    if (made == nullptr) continue;
    std::vector<std::string> pins;
    for (CPtrDListNode* n = made->Pins()->GetHead(); n != nullptr; n = n->next)
      pins.emplace_back(static_cast<PCBPin*>(n->data)->GetName());
    EXPECT_EQ(pins, c.pins) << c.what;
    PCBLiveWalk walk(fresh);
    for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next())
      if (auto* part = dynamic_cast<PCBComponent*>(item)) {
        EXPECT_NE(part->GetBinding(), nullptr) << c.what;
      }
  }
  ctx_.design = &design_;
  ctx_.layers = design_.GetLayerTable();
}

TEST_F(NetlistLoading, AnUnreadableLibraryStopsTheLoadWithItsWarning) {
  // The footprint library's one entry points at no footprint record. Looked
  // for as the footprint named like a package (U1) or as the footprint
  // asked for with no package (U2), it stops the resolution with the plain
  // warning; as a footprint the package lists (U3: RES lists AXIAL) the
  // warning names it. Nothing is loaded.
  const std::string library = kstv::testing::SourceDir() + "/examples/libraries/layout.plb";
  struct Case {
    const char* component;
    const char* entry;
    const char* box;
  } cases[] = {
      {"*component BROKEN NONE U1\n", "BROKEN", "Error reading footprint library"},
      {"*component GONE BROKEN U2\n", "BROKEN", "Error reading footprint library"},
      {"*component RES AXIAL U3\n", "AXIAL", "Error reading footprint library: AXIAL"},
  };
  for (const Case& c : cases) {
    dir_.write("work/broken.flb",
               std::string("*version 8.0 1\n@index\nsymloc ") + c.entry + " 0 10\n*end\nnothing here\n");
    auto* broken = new CFootprintLibrary(new FPLibIndex);
    ASSERT_EQ(broken->Read(CPathName(dir_.win("work/broken.flb").c_str())), 0);
    CFootprintLibraryList libraries;
    libraries.libraries.AddTail(broken);
    libraries.ownsLibraries = 1;
    libraries.loaded = 1;
    PCBDesign fresh;
    fresh.GetComponentSources().footprintLibraries = &libraries;
    ctx_.design = &fresh;
    ctx_.layers = fresh.GetLayerTable();
    kstv::testdriver::ClearMessageBoxLog();
    dir_.write("work/in.nlf", "*Trazelon Netlist Version 8.0: Format 1.0\n*localLib \"" + library + "\"\n" +
                                  c.component + "*net A\n+ U1.1 U2.1\n");
    {
      CManagedFile in(CPathName(dir_.win("work/in.nlf").c_str()), "rb");
      EXPECT_EQ(fresh.ReadNetlist(&ctx_, &in), 1) << c.component;
    }
    int parts = 0;
    PCBLiveWalk walk(fresh);
    for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next()) parts += item != nullptr ? 1 : 0;
    EXPECT_EQ(parts, 0) << c.component;
    ASSERT_EQ(kstv::testdriver::MessageBoxLog().size(), 1u) << c.component;
    const std::string& box = kstv::testdriver::MessageBoxLog()[0];
    EXPECT_NE(box.find(c.box), std::string::npos) << box;
    // The plain warning names nothing after it.
    if (std::strchr(c.box, ':') == nullptr) {
      EXPECT_EQ(box.find(std::string(c.box) + ":"), std::string::npos) << box;
    }
    fresh.GetComponentSources().footprintLibraries = nullptr;
  }
  ctx_.design = &design_;
  ctx_.layers = design_.GetLayerTable();
}

TEST_F(NetlistLoading, AFootprintThePackageDoesNotListIsWarnedAndThePackagesOwnUsed) {
  // RES (the netlist's own library) lists AXIAL only; BOX and AXIAL are
  // both in the design. U1 asks for BOX: the warning names the package and
  // the footprint, and U1 gets the package's AXIAL, nothing made up.
  const std::string library = kstv::testing::SourceDir() + "/examples/libraries/layout.plb";
  design_.AdoptFootprint(std::make_unique<PCBFootprint>("AXIAL"));
  const int footprintsBefore = design_.GetFootprints().GetCount();
  kstv::testdriver::ClearMessageBoxLog();
  ASSERT_EQ(Load("*Trazelon Netlist Version 8.0: Format 1.0\n*localLib \"" + library +
                 "\"\n*component RES BOX U1\n"),
            0);
  // (The load's closing diagnosis box, for the package's footprint used,
  // follows it.)
  ASSERT_FALSE(kstv::testdriver::MessageBoxLog().empty());
  EXPECT_NE(kstv::testdriver::MessageBoxLog()[0].find(
                "Footprint used is not listed for this package: component RES, footprint BOX"),
            std::string::npos)
      << kstv::testdriver::MessageBoxLog()[0];
  EXPECT_EQ(design_.GetFootprints().GetCount(), footprintsBefore);
  const std::vector<PCBComponent*> parts = Components();
  ASSERT_EQ(parts.size(), 1u);
  ASSERT_NE(parts[0]->GetFootprint(), nullptr);
  EXPECT_STREQ(parts[0]->GetFootprint()->GetFootprintName(), "AXIAL");
}

TEST_F(NetlistLoading, TheRestOfAnOverLongLineNamesNoFootprintToMake) {
  // The attribute line fills the line buffer, so that its rest begins like
  // a component record naming GHOST. Neither the netlist load nor the board
  // file read may take it for one: no GHOST is made, no X1 read; the line
  // is reported and the record it stands in (U2, a text) passed over; U1
  // and U3 after it are read.
  const std::string longLine =
      "@attribute TEXT=" + std::string(1023 - 16, 'x') + "*component NOPKG GHOST X1 0 0 0 Component NONE\n";
  struct Case {
    const char* what;
    std::string text;
    bool netlist;
  } cases[] = {
      {"netlist", "*Trazelon Netlist Version 8.0: Format 1.0\n*component BOXPKG BOX U1\n*component BOXPKG BOX U2\n" +
                      longLine + "*component BOXPKG BOX U3\n",
       true},
      {"board file", "*component BOXPKG BOX U1 1 1 0 Component NONE\n*text 0.01\n" + longLine +
                         "*component BOXPKG BOX U3 2 2 0 Component NONE\n",
       false},
  };
  for (const Case& c : cases) {
    PCBDesign fresh;
    // The context first: the box's lines are made through it, and the
    // previous case's design is gone.
    ctx_.design = &fresh;
    ctx_.layers = fresh.GetLayerTable();
    AddBox(&fresh);
    dir_.write("work/in.txt", c.text);
    {
      CManagedFile in(CPathName(dir_.win("work/in.txt").c_str()), "rb");
      if (c.netlist)
        EXPECT_NE(fresh.ReadNetlist(&ctx_, &in), 0) << c.what;
      else
        EXPECT_NE(fresh.ReadBoardFile(&ctx_, &in), 0) << c.what;
    }
    EXPECT_EQ(fresh.FindFootprint("GHOST", nullptr), nullptr) << c.what;
    EXPECT_EQ(fresh.FindComponentByRefdes("X1"), nullptr) << c.what;
    EXPECT_EQ(fresh.FindComponentByRefdes("U2"), nullptr) << c.what;
    EXPECT_NE(fresh.FindComponentByRefdes("U1"), nullptr) << c.what;
    EXPECT_NE(fresh.FindComponentByRefdes("U3"), nullptr) << c.what;
  }
  ctx_.design = &design_;
  ctx_.layers = design_.GetLayerTable();
}

TEST_F(NetlistLoading, TheExampleNetlistLoadsWhole) {
  std::ifstream in(kstv::testing::SourceDir() + "/examples/boards/tiny.nlf", std::ios::binary);
  ASSERT_TRUE(in.good());
  ASSERT_EQ(Load(std::string(std::istreambuf_iterator<char>(in), {})), 0);
  EXPECT_EQ(NetNames(), (std::vector<std::string>{"IN", "MID", "OUT"}));
  const std::vector<PCBComponent*> parts = Components();
  ASSERT_EQ(parts.size(), 3u);
  // R3 has its place; R1 and R2 stack down from the origin.
  EXPECT_DOUBLE_EQ(parts[2]->GetX(), 1.5);
  EXPECT_DOUBLE_EQ(parts[0]->GetY(), 0.0);
  EXPECT_LT(parts[1]->GetY(), 0.0);
  EXPECT_EQ(design_.GetNetlistTimestamp(), 1798704568LL);
}

TEST(BoardToolNetlist, TheSchematicsNetlistLoadsEveryPartAndItsNets) {
  ASSERT_TRUE(kstv::testing::PythonHasModule("networkx")) << "python3-networkx is not installed";
  kstv::testing::TestDir dir;
  const std::string bin = kstv::testing::BinaryDir() + "/bin/";
  const std::string design = kstv::testing::SourceDir() + "/examples/designs/layout.sch";
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({bin + "kstv-schtool", "netlist", design, "trazelon", dir.host("work/in.nlf")},
                                      &out),
            0)
      << out;
  ASSERT_EQ(kstv::testing::RunCapture(
                {bin + "kstv-boardtool", "netlist", dir.host("work/in.nlf"), dir.host("work/out.tza")}, &out),
            0)
      << out;
  const std::string script = kstv::testing::SourceDir() + "/board/model/tests/netlist_tool_reference.py";
  ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", script, dir.host("work/in.nlf"), dir.host("work/out.tza")},
                                      &out),
            0);
  EXPECT_EQ(out, "ok\n");
  // The board names the netlist it was loaded from.
  EXPECT_NE(dir.read("work/out.tza").find("*netlistName \"in.nlf\""), std::string::npos);
}

TEST(BoardToolNetlist, TheLibrariesAreFoundAsTheEditorFindsThem) {
  // The suite's settings name the footprint library by its plain name and
  // LIBPATH its folder, as a designer's kstv.ini does; the schematic's
  // netlist names its package library relative to the design's folder
  // ("..\libraries\layout.plb"), while the tool runs elsewhere. The tool
  // then binds the library's DIP14 to U1 and the packages to their parts:
  // U1's reference text stands where footprints_board.flb's DIP14 puts it
  // ("display  [SilkTop] SilkTop 0.3 0.4 ..." under its @refdes), no
  // footprint is made up from the pins the nets name, and the parts keep
  // their package names (RES, 7400 of layout.plb).
  kstv::testing::TestDir dir;
  const std::string examples = kstv::testing::SourceDir() + "/examples/";
  std::filesystem::create_directories(dir.host("work/designs"));
  std::filesystem::create_directories(dir.host("work/libraries"));
  for (const char* name : {"designs/layout.sch", "designs/layout.xrf", "libraries/layout.slb", "libraries/layout.plb",
                           "libraries/footprints_board.flb"})
    std::filesystem::copy_file(examples + name, dir.host(std::string("work/") + name));
  dir.write("windows/kstv.ini", "[KESTRAVA]\nLIBPATH=" + dir.win("work/libraries") +
                                    "\n[TRAZELON FOOTPRINTS]\nLIB1=footprints_board.flb\n");
  const std::string bin = kstv::testing::BinaryDir() + "/bin/";
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({bin + "kstv-schtool", "netlist", dir.host("work/designs/layout.sch"), "trazelon",
                                       dir.host("work/designs/layout.nlf")},
                                      &out),
            0)
      << out;
  ASSERT_NE(dir.read("work/designs/layout.nlf").find("*localLib \"..\\libraries\\layout.plb\""), std::string::npos);
  ASSERT_EQ(kstv::testing::RunCapture({bin + "kstv-boardtool", "netlist", dir.host("work/designs/layout.nlf"),
                                       dir.host("work/designs/layout.tza")},
                                      &out, true),
            0)
      << out;
  EXPECT_EQ(out.find("Cannot find specified footprint"), std::string::npos) << out;
  const std::string board = dir.read("work/designs/layout.tza");
  EXPECT_EQ(board.find("*footprint "), std::string::npos) << board;
  EXPECT_NE(board.find("*component 7400 DIP14 U1 "), std::string::npos) << board;
  EXPECT_NE(board.find("*component RES AXIAL R1 "), std::string::npos) << board;
  EXPECT_NE(board.find("@attribute REFDES=U1\ndisplay  [SilkTop] SilkTop 0.3 0.4 "), std::string::npos) << board;
}

TEST(BoardToolNetlist, AFileThatIsNoNetlistWritesNothing) {
  kstv::testing::TestDir dir;
  dir.write("work/in.nlf", "*component RES R0805 R1\n");
  const std::string tool = kstv::testing::BinaryDir() + "/bin/kstv-boardtool";
  std::string out;
  EXPECT_EQ(kstv::testing::RunCapture({tool, "netlist", dir.host("work/in.nlf"), dir.host("work/out.tza")}, &out, true),
            2);
  EXPECT_NE(out.find("Invalid netlist header: "), std::string::npos) << out;
  EXPECT_NE(out.find("*component RES R0805 R1"), std::string::npos) << out;
  EXPECT_FALSE(dir.exists("work/out.tza"));
}

}  // namespace netlist_loading_test
