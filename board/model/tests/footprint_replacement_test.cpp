// Reference designators made from a template, and footprints and packages
// of a board replaced for all or some of their components. Expected names
// and lists are worked by hand from each board.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "board/changeorders/backward_eco_log.h"
#include "board/model/board_file.h"
#include "board/model/component.h"
#include "board/model/document_link.h"
#include "board/model/environment.h"
#include "board/model/footprint.h"
#include "board/model/footprint_binding.h"
#include "board/model/footprint_save.h"
#include "board/model/fp_library.h"
#include "board/model/layer_table.h"
#include "board/model/library_lists.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pin.h"
#include "board/model/poly_item_iter.h"
#include "board/model/update_dialog_records.h"
#include "board/model/tests/support/board_seams.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "common/command_dialogs.h"
#include "common/managedfile.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "common/settings.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/libfiles/package_library.h"
#include "schematic/libfiles/footprint_list.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/changeorders/eco_item.h"

namespace footprint_replacement_test {

class Replacement : public ::testing::Test {
 protected:
  void SetUp() override {
    Fresh();
    ctx_.canvas = &seams_.canvas;
    ctx_.units = &seams_.units;
    kstv::testdriver::ClearMessageBoxLog();
  }
  // An empty design in place of the one before.
  void Fresh() {
    design_ = std::make_unique<PCBDesign>();
    ctx_.design = design_.get();
    ctx_.layers = design_->GetLayerTable();
    counter_ = 0;
  }

  // A footprint of the design with pins "1" .. count.
  PCBFootprint* Footprint(const char* name, int count, int synthesized = 0) {
    auto footprint = std::make_unique<PCBFootprint>(name);
    const std::int32_t pad = design_->PadstackIdByName("P60");
    for (int i = 1; i <= count; ++i)
      footprint->Pins()->AddTail(new PCBPin(0.1 * i, 0.0, std::to_string(i).c_str(), pad, PCB_PIN_THRU, 0.0));
    footprint->synthesized = synthesized;
    return design_->AdoptFootprint(std::move(footprint));
  }
  CPackageDef* Package(const char* name, const std::vector<const char*>& footprints) {
    auto package = std::make_unique<CPackageDef>(name, nullptr, nullptr);
    for (const char* footprint : footprints) EXPECT_EQ(package->AddPkgType(footprint), 0);
    return design_->AdoptPackage(std::move(package));
  }
  // A component of the pair, taken into the design's item list.
  PCBComponent* Place(CPackageDef* package, PCBFootprint* footprint, const char* refdes) {
    PCBBindingList& bindings = design_->GetComponentSources().bindings;
    PCBFootprintBinding* binding = FindBinding(bindings, package, footprint);
    if (binding == nullptr) {
      binding = new PCBFootprintBinding(package, footprint);
      bindings.push_back(binding);
    }
    auto* component = new PCBComponent(0.0, 0.0, binding, refdes, design_->GetLayerTable()->GetTop(), &ctx_);
    design_->AddReadItem(&counter_, component);
    return component;
  }
  int FootprintsNamed(const char* name) {
    int count = 0;
    for (CPtrDListNode* n = design_->GetFootprints().GetHead(); n != nullptr; n = n->next)
      count += std::strcmp(static_cast<PCBFootprint*>(n->data)->GetFootprintName(), name) == 0 ? 1 : 0;
    return count;
  }
  bool Listed(PCBFootprint* footprint) {
    for (CPtrDListNode* n = design_->GetFootprints().GetHead(); n != nullptr; n = n->next)
      if (n->data == footprint) return true;
    return false;
  }

  kstv::testing::TestDir dir_;
  BoardSeams seams_;
  std::unique_ptr<PCBDesign> design_;
  PCBItemContext ctx_;
  int counter_ = 0;
};

TEST_F(Replacement, ANewReferenceDesignatorFollowsTheHighestOfItsPrefix) {
  PCBFootprint* so8 = Footprint("SO8", 8);
  CPackageDef* ic = Package("IC", {"SO8"});
  for (const char* refdes : {"U1", "U2", "U7", "C12"}) Place(ic, so8, refdes);
  struct Case {
    const char* templ;
    int size;
    bool made;
    const char* expected;  // the buffer afterwards
  };
  const Case cases[] = {
      {"U1", 16, true, "U8"},     // taken: one above U7
      {nullptr, 16, true, "U8"},  // the default template is U1
      {"u2", 16, true, "u8"},     // the prefix compares without case and is kept as given
      {"U", 16, true, "U8"},      // no number: one above the highest
      {"R", 16, true, "R1"},      // no resistor yet
      {"C5", 16, true, "C5"},     // C5 is free: it stays
      {"U9", 16, true, "U9"},
      // A name that does not fit is no name: the buffer keeps what it held.
      {"U1", 2, false, "old"},
      {"C5", 2, false, "old"},
      {"U1", 3, true, "U8"},
      {"U1", 0, false, "old"},
  };
  for (const Case& c : cases) {
    char buffer[16] = "old";
    EXPECT_EQ(design_->NewReferenceDesignator(c.templ, buffer, c.size), c.made) << (c.templ ? c.templ : "null");
    EXPECT_STREQ(buffer, c.expected) << (c.templ ? c.templ : "null") << " " << c.size;
  }
  EXPECT_FALSE(design_->NewReferenceDesignator("U1", nullptr, 16));
}

// U1 and U2 share SO8; only U1 gets the new footprint. U2 keeps its binding,
// its footprint and its pins: freeing them would leave U2 pointing at
// freed memory. (A replacement of the same name takes every component:
// ASameNamedReplacementTakesEveryComponentOfTheOldOne.)
TEST_F(Replacement, ReplacingOneComponentsFootprintLeavesTheOthersWhole) {
  struct Case {
    const char* label;
    int synthesized;
    const char* newName;
  };
  const Case cases[] = {{"synthesized old", 1, "SO8W"}, {"another footprint", 0, "SO8N"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Fresh();
    PCBFootprint* so8 = Footprint("SO8", 8, c.synthesized);
    CPackageDef* ic = Package("IC", {"SO8", "SO8W"});
    PCBComponent* u1 = Place(ic, so8, "U1");
    PCBComponent* u2 = Place(ic, so8, "U2");
    PCBFootprintBinding* shared = u2->GetBinding();
    auto made = std::make_unique<PCBFootprint>(c.newName);
    const std::int32_t pad = design_->PadstackIdByName("P60");
    for (int i = 1; i <= 9; ++i)
      made->Pins()->AddTail(new PCBPin(0.2 * i, 0.0, std::to_string(i).c_str(), pad, PCB_PIN_THRU, 0.0));
    PCBFootprint* replacement = made.release();

    const std::vector<std::string> only{"U1"};
    std::vector<PCBComponent*> components;
    std::vector<PCBFootprintBinding*> links;
    const std::vector<PCBComponent*> snapshot = design_->ComponentSnapshot();
    ASSERT_EQ(design_->CheckReplacementFootprint(so8, replacement, snapshot, &components, &links, &only), 0);
    ASSERT_EQ(components, std::vector<PCBComponent*>{u1});
    ASSERT_EQ(links, std::vector<PCBFootprintBinding*>{shared});
    EXPECT_EQ(design_->ReplaceFootprint(&ctx_, so8, replacement, links, components), 0);

    EXPECT_EQ(u1->GetFootprint(), replacement);
    EXPECT_EQ(u1->Pins()->Count(), 9);
    EXPECT_EQ(u2->GetBinding(), shared);
    EXPECT_EQ(u2->GetFootprint(), so8);
    EXPECT_STREQ(u2->GetBinding()->FootprintName(), "SO8");
    EXPECT_EQ(u2->Pins()->Count(), 8);
    EXPECT_TRUE(Listed(so8));
    EXPECT_TRUE(Listed(replacement));

    // Then U2 as well: now nothing uses SO8's binding, and the old footprint
    // goes; one footprint of the name is left.
    components.clear();
    links.clear();
    ASSERT_EQ(design_->CheckReplacementFootprint(so8, replacement, design_->ComponentSnapshot(), &components, &links,
                                                nullptr),
              0);
    EXPECT_EQ(components, std::vector<PCBComponent*>{u2});
    EXPECT_EQ(design_->ReplaceFootprint(&ctx_, so8, replacement, links, components), 0);
    EXPECT_EQ(u2->GetBinding(), u1->GetBinding());
    EXPECT_EQ(design_->GetComponentSources().bindings.size(), 1u);
    // A made-up footprint nothing uses goes; a library one stays.
    EXPECT_EQ(FootprintsNamed("SO8"), c.synthesized != 0 ? 0 : 1);
    EXPECT_EQ(FootprintsNamed(c.newName), 1);
  }
}

// The board file knows a footprint by its name. A replacement of the
// board's DIP4 (two pins) by the library's DIP4 (four pins,
// examples/libraries/footprints_board.flb) chosen for U1 alone takes U2 as
// well: the board keeps one DIP4, the new one, and so does the file written
// and read back. With an older version of U2 in the edit history the old
// DIP4 leaves the board's list all the same (it stays alive for that
// version).
TEST_F(Replacement, ASameNamedReplacementTakesEveryComponentOfTheOldOne) {
  std::ifstream source(kstv::testing::SourceDir() + "/examples/libraries/footprints_board.flb", std::ios::binary);
  dir_.write("work/board.flb", std::string(std::istreambuf_iterator<char>(source), {}));
  for (bool history : {false, true}) {
    SCOPED_TRACE(history ? "with history" : "without history");
    Fresh();
    auto* library = new FPLibrary;
    ASSERT_EQ(library->Read(CPathName(dir_.win("work/board.flb").c_str())), 0);
    CFootprintLibraryList libraries;
    libraries.libraries.AddTail(library);
    libraries.ownsLibraries = 1;
    libraries.loaded = 1;
    design_->GetComponentSources().footprintLibraries = &libraries;
    PCBFootprint* dip4 = Footprint("DIP4", 2);
    CPackageDef* ic = Package("IC", {"DIP4"});
    PCBComponent* u1 = Place(ic, dip4, "U1");
    PCBComponent* u2 = Place(ic, dip4, "U2");
    PCBComponent* older = nullptr;
    if (history) {
      // U2 edited: the live version a copy of its own, the one before kept
      // (superseded) by the edit history.
      auto* live = static_cast<PCBComponent*>(u2->Clone());
      live->SetLink(u2);
      live->Unshare();
      u2->SetFlagged();
      design_->AddReadItem(&counter_, live);
      older = u2;
      u2 = live;
    }
    int error = -1;
    PCBFootprint* replacement = design_->LoadLibraryFootprint("DIP4", &error);
    ASSERT_NE(replacement, nullptr);
    ASSERT_EQ(replacement->Pins()->GetCount(), 4);

    const std::vector<std::string> only{"U1"};
    std::vector<PCBComponent*> components;
    std::vector<PCBFootprintBinding*> links;
    ASSERT_EQ(design_->CheckReplacementFootprint(dip4, replacement, design_->ComponentSnapshot(), &components, &links,
                                                &only),
              0);
    ASSERT_EQ(components, std::vector<PCBComponent*>{u1});
    EXPECT_EQ(design_->ReplaceFootprint(&ctx_, dip4, replacement, links, components), 0);
    for (PCBComponent* u : {u1, u2}) {
      EXPECT_EQ(u->GetFootprint(), replacement);
      EXPECT_EQ(u->Pins()->Count(), 4);
    }
    EXPECT_EQ(FootprintsNamed("DIP4"), 1);
    EXPECT_TRUE(Listed(replacement));
    EXPECT_EQ(design_->GetComponentSources().bindings.size(), history ? 2u : 1u);
    // The older version still shows the old DIP4, alive off the list.
    if (older != nullptr) EXPECT_EQ(older->GetFootprint(), dip4);

    {
      CManagedFile out(CPathName(dir_.win("work/out.tza").c_str()), "wb");
      ASSERT_EQ(design_->WriteBoardFile(&ctx_, &out), 0);
    }
    const std::string text = dir_.read("work/out.tza");
    std::size_t records = 0;
    for (std::size_t at = text.find("*footprint DIP4"); at != std::string::npos;
         at = text.find("*footprint DIP4", at + 1))
      ++records;
    EXPECT_EQ(records, 1u) << text;

    design_->GetComponentSources().footprintLibraries = nullptr;
    // The library's pins name padstack PAD60, which this board never
    // defined: the file read back is given its definition. The fixture's
    // package IC has no pins, so its record is no package a reader takes:
    // the file read back goes without it.
    std::string reread = text;
    const std::string package = "*package IC\n@pinout\nt DIP4\n";
    ASSERT_NE(reread.find(package), std::string::npos);
    reread.erase(reread.find(package), package.size());
    const std::string stacks = "*padStacks\n";
    ASSERT_NE(reread.find(stacks), std::string::npos);
    reread.insert(reread.find(stacks) + stacks.size(),
                  "@padStack PAD60 0.03 0 0 0.01 1 0 0 1\ndescription: \ntemplate: round 0.06 0.06 0.01 0 0.01\n"
                  "onLayer: Component [Top] round 0.06 0.06 0.01 0 0.01\n"
                  "onLayer: Solder [Bottom] round 0.06 0.06 0.01 0 0.01\n");
    dir_.write("work/again.tza", reread);
    Fresh();
    CManagedFile in(CPathName(dir_.win("work/again.tza").c_str()), "rb");
    ASSERT_EQ(design_->ReadBoardFile(&ctx_, &in), 0) << reread;
    EXPECT_EQ(FootprintsNamed("DIP4"), 1);
    int placed = 0;
    for (PCBComponent* u : design_->ComponentSnapshot()) {
      ++placed;
      ASSERT_NE(u->GetFootprint(), nullptr);
      EXPECT_EQ(u->Pins()->Count(), 4) << u->GetRefdesText();
    }
    EXPECT_EQ(placed, 2);
  }
}

TEST_F(Replacement, AFootprintLackingAHookedPinIsRefusedAndAFilterOfOthersCollectsNothing) {
  PCBFootprint* so8 = Footprint("SO8", 8);
  PCBFootprint* so6 = Footprint("SO6", 6);
  CPackageDef* ic = Package("IC", {"SO8", "SO6"});
  Place(ic, so8, "U1");
  Place(ic, so6, "U2");
  std::vector<PCBComponent*> components;
  std::vector<PCBFootprintBinding*> links;
  EXPECT_EQ(design_->CheckReplacementFootprint(so8, so6, design_->ComponentSnapshot(), &components, &links, nullptr),
            10277);
  // U2 is not SO8's: the filter names none of its components.
  components.clear();
  links.clear();
  const std::vector<std::string> other{"U2"};
  EXPECT_EQ(design_->CheckReplacementFootprint(so8, so6, design_->ComponentSnapshot(), &components, &links, &other), 0);
  EXPECT_TRUE(components.empty());
  EXPECT_TRUE(links.empty());
  // The filter compares with case.
  const std::vector<std::string> lower{"u1"};
  design_->CollectComponentsUsingFootprint(so8, design_->ComponentSnapshot(), &components, &links, &lower);
  EXPECT_TRUE(components.empty());
}

// The library's DIP4 has four pins and AXIAL two
// (examples/libraries/footprints_board.flb); the board's own versions are
// older ones.
TEST_F(Replacement, TheLibrarysVersionReplacesTheBoardsFootprintOfItsName) {
  std::ifstream source(kstv::testing::SourceDir() + "/examples/libraries/footprints_board.flb", std::ios::binary);
  dir_.write("work/board.flb", std::string(std::istreambuf_iterator<char>(source), {}));
  auto* library = new FPLibrary;
  ASSERT_EQ(library->Read(CPathName(dir_.win("work/board.flb").c_str())), 0);
  CFootprintLibraryList libraries;
  libraries.libraries.AddTail(library);
  libraries.ownsLibraries = 1;
  libraries.loaded = 1;
  design_->GetComponentSources().footprintLibraries = &libraries;

  int error = -1;
  EXPECT_EQ(design_->LoadLibraryFootprint("", &error), nullptr);
  EXPECT_EQ(design_->LoadLibraryFootprint(nullptr, &error), nullptr);
  PCBFootprint* dip4 = Footprint("DIP4", 2);
  PCBFootprint* axial = Footprint("AXIAL", 3);
  PCBFootprint* other = Footprint("NOSUCH", 1);
  CPackageDef* pkg = Package("PKG", {"DIP4", "AXIAL", "NOSUCH"});
  PCBComponent* u1 = Place(pkg, dip4, "U1");
  PCBComponent* u2 = Place(pkg, dip4, "U2");
  Place(pkg, axial, "R1");
  Place(pkg, other, "X1");

  struct Case {
    PCBFootprint* old;
    int result;
    std::size_t components;
  };
  // R1 has a pin 3 that the library's AXIAL lacks.
  const Case cases[] = {{other, 10153, 0}, {axial, 10277, 1}, {dip4, 0, 2}};
  for (const Case& c : cases) {
    std::vector<PCBComponent*> components;
    std::vector<PCBFootprintBinding*> links;
    PCBFootprint* newer = nullptr;
    const std::vector<PCBComponent*> snapshot = design_->ComponentSnapshot();
    EXPECT_EQ(design_->LoadReplacementFootprint(c.old, &newer, snapshot, &components, &links), c.result);
    EXPECT_EQ(components.size(), c.components);
    if (c.result != 0) continue;
    ASSERT_NE(newer, nullptr);
    EXPECT_EQ(newer->Pins()->GetCount(), 4);
    EXPECT_EQ(design_->ReplaceFootprint(&ctx_, c.old, newer, links, components), 0);
    EXPECT_EQ(FootprintsNamed("DIP4"), 1);
    EXPECT_TRUE(Listed(newer));
    for (PCBComponent* u : {u1, u2}) {
      EXPECT_EQ(u->GetFootprint(), newer);
      EXPECT_EQ(u->Pins()->Count(), 4);
    }
  }
  EXPECT_EQ(kstv::testdriver::MessageBoxLog().size(), 0u);
  design_->GetComponentSources().footprintLibraries = nullptr;
}

// The program's footprint libraries are read from the ini list on the
// first look-up that needs them: a replacement is found although nothing
// had loaded them yet.
TEST_F(Replacement, AReplacementLoadReadsTheFootprintLibrariesFirst) {
  std::ifstream source(kstv::testing::SourceDir() + "/examples/libraries/footprints_board.flb", std::ios::binary);
  dir_.write("work/libs/board.flb", std::string(std::istreambuf_iterator<char>(source), {}));
  dir_.write("windows/kstv.ini", "[TRAZELON FOOTPRINTS]\nLIB1=board.flb\n");
  const std::string savedLibPath = g_libPath.m_value;
  g_libPath.Set(dir_.win("work/libs").c_str());
  design_->GetEnvironment().UnloadFootprintLibraries();
  ASSERT_EQ(PCBLibraryLists::FootprintLibraries()->GetCount(), 0);
  // A design looks its footprints up in the program's footprint libraries.
  ASSERT_EQ(design_->GetComponentSources().footprintLibraries, PCBLibraryLists::FootprintLibraries());

  PCBFootprint* dip4 = Footprint("DIP4", 2);
  PCBComponent* u1 = Place(Package("PKG", {"DIP4"}), dip4, "U1");
  std::vector<PCBComponent*> components;
  std::vector<PCBFootprintBinding*> links;
  PCBFootprint* newer = nullptr;
  EXPECT_EQ(design_->LoadReplacementFootprint(dip4, &newer, design_->ComponentSnapshot(), &components, &links), 0);
  ASSERT_NE(newer, nullptr);
  EXPECT_EQ(newer->Pins()->GetCount(), 4);
  EXPECT_EQ(components, std::vector<PCBComponent*>{u1});

  design_->GetComponentSources().footprintLibraries = nullptr;
  Fresh();
  PCBLibraryLists::ReleaseSharedLibraries();
  g_libPath.Set(savedLibPath.c_str());
}

// The same for packages: the program's package libraries ("PART LIBS" of
// the ini file) are read when the look-up first finds nothing, and a
// design reaches them through its own package library list. The library's
// RES lists AXIAL (examples/libraries/layout.plb).
TEST_F(Replacement, APackageUpdateReadsThePackageLibrariesFirst) {
  std::ifstream source(kstv::testing::SourceDir() + "/examples/libraries/layout.plb", std::ios::binary);
  dir_.write("work/libs/layout.plb", std::string(std::istreambuf_iterator<char>(source), {}));
  dir_.write("windows/kstv.ini", "[PART LIBS]\nLIB1=layout [.slb, .plb]\n");
  const std::string savedLibPath = g_libPath.m_value;
  g_libPath.Set(dir_.win("work/libs").c_str());
  design_->GetEnvironment().UnloadPackageLibraries();
  ASSERT_EQ(PCBLibraryLists::PackageLibraries()->GetCount(), 0);
  ASSERT_NE(design_->GetComponentSources().packageLibraries, nullptr);

  PCBFootprint* axial = Footprint("AXIAL", 2);
  CPackageDef* res = Package("RES", {"AXIAL"});
  PCBComponent* r1 = Place(res, axial, "R1");
  std::unique_ptr<CPackageDef> newer;
  std::vector<PCBFootprintBinding*> links;
  EXPECT_EQ(design_->LoadReplacementPackage(res, &newer, &links), 0);
  ASSERT_NE(newer, nullptr);
  EXPECT_STREQ(newer->GetName(), "RES");
  EXPECT_TRUE(newer->HasPkgType("AXIAL"));
  EXPECT_EQ(links, std::vector<PCBFootprintBinding*>{r1->GetBinding()});
  EXPECT_EQ(PCBLibraryLists::PackageLibraries()->GetCount(), 1);
  EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());

  Fresh();
  PCBLibraryLists::ReleaseSharedLibraries();
  g_libPath.Set(savedLibPath.c_str());
}

TEST_F(Replacement, TheFootprintReportAsksEveryFootprintInListOrder) {
  PCBFootprint* second = Footprint("B2", 2);
  PCBFootprint* first = Footprint("A1", 1);
  Footprint("EMPTY", 0);  // reports nothing
  std::vector<std::string> expected;
  second->Report(&ctx_, &expected);
  const std::size_t secondLines = expected.size();
  first->Report(&ctx_, &expected);
  ASSERT_GT(secondLines, 0u);
  ASSERT_GT(expected.size(), secondLines);
  std::vector<std::string> lines;
  design_->ForEachFootprintReport(&ctx_, &lines);
  EXPECT_EQ(lines, expected);
}

// The library's RES lists AXIAL only (examples/libraries/layout.plb).
TEST_F(Replacement, APackageUpdateThatWouldLoseAUsedFootprintIsRefused) {
  CPackageLibraryList libraries;
  std::ifstream source(kstv::testing::SourceDir() + "/examples/libraries/layout.plb", std::ios::binary);
  dir_.write("work/layout.plb", std::string(std::istreambuf_iterator<char>(source), {}));
  ASSERT_EQ(libraries.Add(dir_.win("work/layout.plb").c_str(), 0), 0);
  design_->GetComponentSources().packageLibraries = &libraries;
  PCBFootprint* axial = Footprint("AXIAL", 2);
  PCBFootprint* r0805 = Footprint("R0805", 2);
  CPackageDef* res = Package("RES", {"AXIAL", "R0805"});
  PCBComponent* r1 = Place(res, axial, "R1");
  PCBComponent* r2 = Place(res, r0805, "R2");
  ASSERT_NE(r2, nullptr);

  std::unique_ptr<CPackageDef> newer;
  std::vector<PCBFootprintBinding*> links;
  EXPECT_EQ(design_->LoadReplacementPackage(res, &newer, &links), 10169);
  EXPECT_EQ(newer, nullptr);
  EXPECT_TRUE(links.empty());
  ASSERT_EQ(kstv::testdriver::MessageBoxLog().size(), 1u);
  EXPECT_NE(kstv::testdriver::MessageBoxLog()[0].find(
                "Local package has footprints not found in library package - cannot update"),
            std::string::npos);
  EXPECT_NE(kstv::testdriver::MessageBoxLog()[0].find("RES"), std::string::npos);
  EXPECT_EQ(r2->GetPackage(), res);

  // Without R2's footprint in use the update goes through: both bindings of
  // the package name the library's version, which takes the old one's place.
  Fresh();
  design_->GetComponentSources().packageLibraries = &libraries;
  axial = Footprint("AXIAL", 2);
  res = Package("RES", {"AXIAL", "R0805"});
  r1 = Place(res, axial, "R1");
  EXPECT_EQ(design_->LoadReplacementPackage(res, &newer, &links), 0);
  ASSERT_NE(newer, nullptr);
  CPackageDef* library = newer.get();
  EXPECT_EQ(links, std::vector<PCBFootprintBinding*>{r1->GetBinding()});
  EXPECT_EQ(design_->ReplacePackage(res, std::move(newer), links), 0);
  EXPECT_EQ(r1->GetPackage(), library);
  EXPECT_FALSE(library->HasPkgType("R0805"));
  EXPECT_EQ(design_->GetComponentSources().packages, std::vector<CPackageDef*>{library});
  EXPECT_EQ(design_->LoadReplacementPackage(library, &newer, &links), 0);

  // A package no library holds.
  CPackageDef* cap = Package("CAP", {"AXIAL"});
  EXPECT_EQ(design_->LoadReplacementPackage(cap, &newer, &links), 10151);
  design_->GetComponentSources().packageLibraries = nullptr;
}

// The footprint changes the design's backward-annotation log holds, as
// "refdes footprint-it-had" texts (the entry traces its new footprint back
// to the one before).
std::vector<std::string> FootprintChanges(BackwardEcoLog& log) {
  std::vector<std::string> changes;
  for (EcoLogEntry* e = log.First(); e != nullptr; e = log.Next()) {
    CEcoItem* item = e->GetItem();
    if (item == nullptr || item->kind != kEcoFootprintChange) continue;
    std::string before = item->GetFootprint() != nullptr ? item->GetFootprint() : "";
    e->TraceFootprint(&before);
    changes.push_back(std::string(item->GetRef() != nullptr ? item->GetRef() : "") + " " + before);
  }
  return changes;
}

// Answers every OK/Cancel question with OK and keeps them.
class AnswersOk : public PCBDocumentLink {
 public:
  int AskOkCancel(const char* text, const char* caption) override {
    asked.push_back(std::string(caption) + ": " + text);
    return MSGBOX_OK;
  }
  std::vector<std::string> asked;
};

class ReplacementOfComponents : public Replacement {
 protected:
  void SetUp() override {
    Replacement::SetUp();
    savedLibPath_ = g_libPath.m_value;
    dir_.write("lib/pads.ymp", "AXIAL AXIAL AX400\n");
    dir_.write("lib/pads.ypk", "AXIAL   AX400\n");
    g_libPath.Set(dir_.win("lib").c_str());
  }
  void TearDown() override {
    design_->GetBackAnnotationLog()->Clear();
    PCBLibraryLists::ReleaseSharedLibraries();
    g_libPath.Set(savedLibPath_.c_str());
  }
  // A footprint of the given pin names, not yet the design's.
  PCBFootprint* Loose(const char* name, const std::vector<const char*>& pins) {
    auto* footprint = new PCBFootprint(name);
    const std::int32_t pad = design_->PadstackIdByName("P60");
    for (const char* pin : pins) footprint->Pins()->AddTail(new PCBPin(0.0, 0.0, pin, pad, PCB_PIN_THRU, 0.0));
    return footprint;
  }
  std::vector<std::string> PinoutNames(const CPackageDef* package) {
    std::vector<std::string> names;
    for (const auto& type : package->pkgTypes) names.push_back(type->name);
    return names;
  }
  std::string savedLibPath_;
};

// U1, U2 and U3 use the footprint made up for a mismatch (pins 1, 2, 9);
// the user chose SO9 for U1 and U2. The package gets SO9 in the made-up
// one's place and goes to the user library; the translated netlist's
// pads.ymp learns the package's choice (the first component's problem is
// kind 3, a made-up footprint for an unassigned one) or pads.ypk the
// footprint's (kind 2, a made-up footprint found nowhere).
TEST_F(ReplacementOfComponents, AMadeUpFootprintGivesWayForTheChosenComponents) {
  struct Case {
    const char* label;
    std::uint32_t flags;  // U1's footprint problem
    const char* ymp;      // the files afterwards
    const char* ypk;
  };
  const Case cases[] = {
      {"kind 3", PCB_COMP_NOT_ASSIGNED | PCB_COMP_SYNTHESIZED, "AXIAL AXIAL AX400\nIC IC SO9\n", "AXIAL   AX400\n"},
      {"kind 2", PCB_COMP_SYNTHESIZED, "AXIAL AXIAL AX400\n",
       "AXIAL   AX400\nSO8_pin_numbers_different_0   SO9\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Fresh();
    dir_.write("lib/pads.ymp", "AXIAL AXIAL AX400\n");
    dir_.write("lib/pads.ypk", "AXIAL   AX400\n");
    std::remove(dir_.host("lib/usr.plb").c_str());
    BackwardEcoLog& log = *design_->GetBackAnnotationLog();
    design_->GetBoardFileState().netlistType = 1;
    PCBFootprint* made = design_->AdoptFootprint(
        std::unique_ptr<PCBFootprint>(Loose("SO8_pin_numbers_different_0", {"1", "2", "9"})));
    made->synthesized = 1;
    auto* ic = design_->AdoptPackage(std::make_unique<CPackageDef>("IC", nullptr, nullptr));
    ASSERT_NE(made->MakePackageType(ic), nullptr);
    PCBComponent* u1 = Place(ic, made, "U1");
    PCBComponent* u2 = Place(ic, made, "U2");
    PCBComponent* u3 = Place(ic, made, "U3");
    *u1->GetFlagWord() |= c.flags;
    *u2->GetFlagWord() |= c.flags;
    *u3->GetFlagWord() |= c.flags;
    design_->GetAssignments() = {{"so8_PIN_numbers_different_0", "SO9"}, {"DIP4", "DIP4W"},
                                 {"SO8_pin_numbers_different_0", "SO9W"}};
    PCBFootprint* so9 = Loose("SO9", {"9", "1", "2", "3"});
    AnswersOk asker;

    seams_.canvas.log.clear();
    EXPECT_TRUE(design_->ReplaceFootprintOfComponents(&ctx_, {"U1", "U2"}, so9, nullptr, &asker));
    // The window is painted again once, at the end.
    ASSERT_FALSE(seams_.canvas.log.empty());
    EXPECT_EQ(seams_.canvas.log.back(), "redraw all");
    EXPECT_EQ(std::count(seams_.canvas.log.begin(), seams_.canvas.log.end(), "redraw all"), 1);
    EXPECT_EQ(u1->GetFootprint(), so9);
    EXPECT_EQ(u2->GetFootprint(), so9);
    EXPECT_EQ(u3->GetFootprint(), made);  // not chosen: it keeps the made-up one
    EXPECT_EQ(u1->Pins()->Count(), 4);
    EXPECT_EQ(u3->Pins()->Count(), 3);
    EXPECT_TRUE(Listed(so9));
    EXPECT_TRUE(Listed(made));
    // The chosen ones no longer count as having a footprint problem.
    EXPECT_EQ(u1->GetFlags() & c.flags, 0u);
    EXPECT_EQ(u2->GetFlags() & c.flags, 0u);
    EXPECT_EQ(u3->GetFlags() & c.flags, c.flags);
    // SO9's pins (1, 2, 3, 9) match no pin-out: one is made from it, and the
    // made-up name, the only name of its own pin-out, stays there.
    EXPECT_EQ(PinoutNames(ic), (std::vector<std::string>{"SO8_pin_numbers_different_0", "SO9"}));
    CPackageLibrary stored;
    ASSERT_EQ(stored.Read(CPathName(dir_.win("lib/usr.plb").c_str())), 0);
    EXPECT_NE(stored.GetIndex()->FindEntry("IC"), nullptr);
    EXPECT_EQ(dir_.read("lib/pads.ymp"), c.ymp);
    EXPECT_EQ(dir_.read("lib/pads.ypk"), c.ypk);
    EXPECT_EQ(asker.asked.size(), 1u);
    // The replacement's logging window is closed again.
    EXPECT_EQ(log.IsLogging(), 0);
    EXPECT_EQ(FootprintChanges(log), (std::vector<std::string>{"U1 SO8_pin_numbers_different_0", "U2 SO8_pin_numbers_different_0"}));
    EXPECT_EQ(design_->GetAssignments(), (PCBDesign::FootprintAssignments{{"DIP4", "DIP4W"}}));
    // P60 is registered but the board defines no padstack: named once.
    ASSERT_FALSE(kstv::testdriver::MessageBoxLog().empty());
    EXPECT_NE(kstv::testdriver::MessageBoxLog().back().find("Padstack(s) not found: P60"), std::string::npos);
    EXPECT_EQ(kstv::testdriver::MessageBoxLog().back().find("P60, P60"), std::string::npos);
    kstv::testdriver::ClearMessageBoxLog();
    log.Clear();
  }
}

// A replacement that lacks a pin a chosen component's nets use is refused
// and the board stays as it was; so is a list that names none of the
// footprint's components. The footprint itself as its own replacement
// only counts the components as updated.
TEST_F(ReplacementOfComponents, ARefusedOrEmptyReplacementChangesNothing) {
  PCBFootprint* so8 = Footprint("SO8", 8);
  CPackageDef* ic = Package("IC", {"SO8"});
  PCBComponent* u1 = Place(ic, so8, "U1");
  PCBComponent* u2 = Place(ic, so8, "U2");
  *u1->GetFlagWord() |= PCB_COMP_DEFAULT_USED;
  *u2->GetFlagWord() |= PCB_COMP_DEFAULT_USED;
  design_->GetAssignments() = {{"SO8", "SO6"}};
  BackwardEcoLog& log = *design_->GetBackAnnotationLog();

  std::unique_ptr<PCBFootprint> so6(Loose("SO6", {"1", "2", "3", "4", "5", "6"}));
  EXPECT_FALSE(design_->ReplaceFootprintOfComponents(&ctx_, {"U1"}, so6.get(), "SO8"));
  ASSERT_EQ(kstv::testdriver::MessageBoxLog().size(), 1u);
  EXPECT_NE(kstv::testdriver::MessageBoxLog()[0].find("The footprint can't be used as a replacement because\n"
                                                      "it doesn't have all of the pin numbers\n"
                                                      "that are referenced in the netlist."),
            std::string::npos);
  kstv::testdriver::ClearMessageBoxLog();
  // The filter compares with case: "u1" is none of SO8's components.
  std::unique_ptr<PCBFootprint> wide(Loose("SO8W", {"1", "2", "3", "4", "5", "6", "7", "8"}));
  EXPECT_FALSE(design_->ReplaceFootprintOfComponents(&ctx_, {"u1"}, wide.get(), "SO8"));
  EXPECT_FALSE(design_->ReplaceFootprintOfComponents(&ctx_, {"U9"}, wide.get(), nullptr));
  EXPECT_FALSE(design_->ReplaceFootprintOfComponents(&ctx_, {"U1"}, wide.get(), "NOSUCH"));
  for (PCBComponent* u : {u1, u2}) {
    EXPECT_EQ(u->GetFootprint(), so8);
    EXPECT_EQ(u->Pins()->Count(), 8);
    EXPECT_EQ(u->GetFlags() & PCB_COMP_DEFAULT_USED, PCB_COMP_DEFAULT_USED);
  }
  EXPECT_FALSE(Listed(so6.get()));
  EXPECT_FALSE(Listed(wide.get()));
  EXPECT_EQ(design_->GetAssignments().size(), 1u);
  EXPECT_TRUE(FootprintChanges(log).empty());
  EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());

  EXPECT_TRUE(design_->ReplaceFootprintOfComponents(&ctx_, {"U2"}, so8, nullptr));
  EXPECT_EQ(u1->GetFlags() & PCB_COMP_DEFAULT_USED, PCB_COMP_DEFAULT_USED);
  EXPECT_EQ(u2->GetFlags() & PCB_COMP_DEFAULT_USED, 0u);
  EXPECT_TRUE(design_->GetAssignments().empty());
  EXPECT_EQ(u2->GetFootprint(), so8);
  EXPECT_TRUE(FootprintChanges(log).empty());
  // Nothing was replaced: the window was never painted again.
  EXPECT_EQ(std::count(seams_.canvas.log.begin(), seams_.canvas.log.end(), "redraw all"), 0);
}

// The components named count as updated; the first one's footprint leaves
// the assignments and, for a translated netlist, pads.ymp learns its part
// type. A list naming nobody changes nothing and asks nothing.
TEST_F(ReplacementOfComponents, MarkingComponentsForgetsTheFirstOnesAssignment) {
  PCBFootprint* dip4 = Footprint("DIP4", 4);
  CPackageDef* op = Package("OPAMP", {"DIP4"});
  PCBComponent* u1 = Place(op, dip4, "U1");
  PCBComponent* u2 = Place(op, dip4, "U2");
  *u1->GetFlagWord() |= PCB_COMP_DEFAULT_USED;
  *u2->GetFlagWord() |= PCB_COMP_DEFAULT_USED;
  design_->GetAssignments() = {{"dip4", "DIP4W"}, {"SO8", "SO8W"}};
  design_->GetBoardFileState().netlistType = 1;
  AnswersOk asker;

  EXPECT_FALSE(design_->MarkComponentsByRefdes({"u1", "X7"}, &asker));
  EXPECT_TRUE(asker.asked.empty());
  EXPECT_EQ(design_->GetAssignments().size(), 2u);
  EXPECT_EQ(u1->GetFlags() & PCB_COMP_DEFAULT_USED, PCB_COMP_DEFAULT_USED);

  EXPECT_TRUE(design_->MarkComponentsByRefdes({"U1"}, &asker));
  EXPECT_EQ(u1->GetFlags() & PCB_COMP_DEFAULT_USED, 0u);
  EXPECT_EQ(u2->GetFlags() & PCB_COMP_DEFAULT_USED, PCB_COMP_DEFAULT_USED);
  EXPECT_EQ(design_->GetAssignments(), (PCBDesign::FootprintAssignments{{"SO8", "SO8W"}}));
  EXPECT_EQ(asker.asked, std::vector<std::string>{"Kestrava: Do you want to update pads.ymp file?"});
  EXPECT_EQ(dir_.read("lib/pads.ymp"), "AXIAL AXIAL AX400\nOPAMP OPAMP DIP4\n");

  // A native netlist keeps no mapping file.
  design_->GetBoardFileState().netlistType = 0;
  EXPECT_TRUE(design_->MarkComponentsByRefdes({"U2"}, &asker));
  EXPECT_EQ(asker.asked.size(), 1u);
  EXPECT_EQ(u2->GetFlags() & PCB_COMP_DEFAULT_USED, 0u);
}

}  // namespace footprint_replacement_test

namespace footprint_problems_test {

using footprint_replacement_test::FootprintChanges;
using footprint_replacement_test::ReplacementOfComponents;

// The questions "DLG_YES_NO_ACCEPT_ALL" was asked ("caption: message"),
// each answered from the queue (No once it is empty).
class ScriptedQuestions : public CCommandDialogs {
 public:
  int RunDialog(const char* templateName, CDialogRecord* record) override {
    auto* question = dynamic_cast<PCBYesNoAllRecord*>(record);
    if (question == nullptr || std::strcmp(templateName, PCBYesNoAllRecord::kTemplate) != 0) return IDCANCEL;
    asked.push_back(question->caption + ": " + question->message);
    if (answers.empty()) return PCB_ANSWER_NO;
    const int answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  }
  std::vector<int> answers;
  std::vector<std::string> asked;
};

// A document whose view is busy or not.
class ViewState : public PCBDocumentLink {
 public:
  int IsViewBusy() override { return busy; }
  int busy = 0;
};

// Boards over the library examples/libraries/footprints_board.flb (DIP14,
// DIP4, AXIAL); the board's own footprints have two pins "1", "2", which
// every library footprint has too.
class NewFootprints : public ReplacementOfComponents {
 protected:
  void SetUp() override {
    ReplacementOfComponents::SetUp();
    std::ifstream source(kstv::testing::SourceDir() + "/examples/libraries/footprints_board.flb", std::ios::binary);
    dir_.write("work/board.flb", std::string(std::istreambuf_iterator<char>(source), {}));
    auto* library = new FPLibrary;
    ASSERT_EQ(library->Read(CPathName(dir_.win("work/board.flb").c_str())), 0);
    libraries_.libraries.AddTail(library);
    libraries_.ownsLibraries = 1;
    libraries_.loaded = 1;
    Attach();
  }
  void TearDown() override {
    design_->GetComponentSources().footprintLibraries = nullptr;
    ReplacementOfComponents::TearDown();
  }
  void Attach() { design_->GetComponentSources().footprintLibraries = &libraries_; }
  // The boxes shown, the padstack warnings of the library's PAD60 left out.
  std::vector<std::string> Boxes() {
    std::vector<std::string> shown;
    for (const std::string& box : kstv::testdriver::MessageBoxLog())
      if (box.find("Padstack(s) not found") == std::string::npos) shown.push_back(box);
    return shown;
  }
  bool Shows(const char* text) {
    for (const std::string& box : Boxes())
      if (box.find(text) != std::string::npos) return true;
    return false;
  }
  CFootprintLibraryList libraries_;
  ScriptedQuestions questions_;
  ViewState view_;
};

constexpr const char* kCaption = "New Footprint Available: ";

// U1 shows SO8A, U2 SO8B; the user chose DIP4 for both (the second pair
// spelled "dip4"). Once the libraries changed, activation asks once for
// DIP4 and OK puts it on both, each component logged once with the
// footprint it had; no problem is left, and the box says so.
TEST_F(NewFootprints, TwoPairsOfOneValueAskOnceAndOkReplacesBoth) {
  CPackageDef* ic = Package("IC", {"SO8A", "SO8B"});
  PCBComponent* u1 = Place(ic, Footprint("SO8A", 2), "U1");
  PCBComponent* u2 = Place(ic, Footprint("SO8B", 2), "U2");
  design_->GetAssignments() = {{"SO8A", "DIP4"}, {"SO8B", "dip4"}};
  design_->SetFlags(PCB_DESIGN_LIBRARIES_CHANGED);
  questions_.answers = {PCB_ANSWER_OK};

  design_->CheckNewFootprints(&ctx_, 0, &questions_, &view_);
  EXPECT_EQ(questions_.asked,
            std::vector<std::string>{std::string(kCaption) +
                                     "New footprint DIP4 is available, do you want to update it in layout?"});
  for (PCBComponent* u : {u1, u2}) {
    ASSERT_NE(u->GetFootprint(), nullptr);
    EXPECT_STREQ(u->GetFootprint()->GetFootprintName(), "DIP4");
    EXPECT_EQ(u->Pins()->Count(), 4);  // the library's DIP4 has four pins
  }
  EXPECT_EQ(u1->GetFootprint(), u2->GetFootprint());
  EXPECT_TRUE(design_->GetAssignments().empty());
  EXPECT_EQ(design_->GetFlags() & PCB_DESIGN_LIBRARIES_CHANGED, 0u);
  EXPECT_EQ(FootprintChanges(*design_->GetBackAnnotationLog()), (std::vector<std::string>{"U1 SO8A", "U2 SO8B"}));
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_TRUE(Shows("All footprint problems have been resolved."));

  // The bit is clear now: the next activation asks nothing.
  questions_.asked.clear();
  design_->GetAssignments() = {{"DIP4", "DIP14"}};
  design_->CheckNewFootprints(&ctx_, 0, &questions_, &view_);
  EXPECT_TRUE(questions_.asked.empty());
  EXPECT_EQ(design_->GetAssignments().size(), 1u);
}

// No to a pair's footprint changes nothing; a value no library holds is
// not asked about.
TEST_F(NewFootprints, NoAndMissingFootprintsLeaveTheBoardAsItIs) {
  CPackageDef* ic = Package("IC", {"SO8A", "SO8C"});
  PCBFootprint* so8a = Footprint("SO8A", 2);
  PCBComponent* u1 = Place(ic, so8a, "U1");
  Place(ic, Footprint("SO8C", 2), "U3");
  design_->GetAssignments() = {{"SO8C", "NOSUCH"}, {"SO8A", "DIP14"}};
  design_->CheckNewFootprints(&ctx_, 1, &questions_, &view_);
  EXPECT_EQ(questions_.asked,
            std::vector<std::string>{std::string(kCaption) +
                                     "New footprint DIP14 is available, do you want to update it in layout?"});
  EXPECT_EQ(u1->GetFootprint(), so8a);
  EXPECT_EQ(design_->GetAssignments().size(), 2u);
  EXPECT_TRUE(Boxes().empty());
}

// The check stays away without a canvas, without dialogs to ask in,
// while the view is busy, while the automatic checks are suspended, and
// asks nothing then; the libraries-changed bit waits for a check that runs.
TEST_F(NewFootprints, TheCheckWaitsForAnIdleWindow) {
  PCBComponent* u1 = Place(Package("IC", {"SO8A"}), Footprint("SO8A", 2), "U1");
  PCBFootprint* before = u1->GetFootprint();
  design_->GetAssignments() = {{"SO8A", "DIP4"}};
  const struct {
    const char* label;
    bool canvas;
    bool dialogs;
    int busy;
    std::uint32_t flags;
  } cases[] = {
      {"no canvas", false, true, 0, PCB_DESIGN_LIBRARIES_CHANGED},
      {"no dialogs", true, false, 0, PCB_DESIGN_LIBRARIES_CHANGED},
      {"busy view", true, true, 1, PCB_DESIGN_LIBRARIES_CHANGED},
      {"checks suspended", true, true, 0, PCB_DESIGN_LIBRARIES_CHANGED | PCB_DESIGN_CHECKS_SUSPENDED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    design_->SetFlags(c.flags);
    view_.busy = c.busy;
    PCBItemContext ctx = ctx_;
    if (!c.canvas) ctx.canvas = nullptr;
    questions_.answers = {PCB_ANSWER_OK};
    design_->CheckNewFootprints(&ctx, 0, c.dialogs ? &questions_ : nullptr, &view_);
    EXPECT_TRUE(questions_.asked.empty());
    EXPECT_EQ(u1->GetFootprint(), before);
    EXPECT_EQ(design_->GetFlags(), c.flags);
  }
  // Idle, with everything it needs: the same call asks, and the bit goes.
  view_.busy = 0;
  design_->SetFlags(PCB_DESIGN_LIBRARIES_CHANGED);
  design_->CheckNewFootprints(&ctx_, 0, &questions_, &view_);
  EXPECT_EQ(questions_.asked.size(), 1u);
  EXPECT_EQ(design_->GetFlags(), 0u);
}

// With the libraries-changed bit clear, activation asks nothing about the
// pairs but offers a synthesized footprint (R1's AXIAL) that a library
// holds now: No keeps it, OK takes the library's.
TEST_F(NewFootprints, ASynthesizedFootprintThatAppearedIsOffered) {
  PCBFootprint* made = Footprint("AXIAL", 2, 1);
  PCBComponent* r1 = Place(Package("RES", {"AXIAL"}), made, "R1");
  *r1->GetFlagWord() |= PCB_COMP_SYNTHESIZED;
  Place(Package("IC", {"SO8A"}), Footprint("SO8A", 2), "U1");
  design_->GetAssignments() = {{"SO8A", "DIP4"}};
  const std::string offer = std::string(kCaption) +
                            "Once synthesized footprint AXIAL is now available in footprint libraries.\n"
                            "Do you want to update it in the layout?";

  design_->CheckNewFootprints(&ctx_, 0, &questions_, &view_);
  EXPECT_EQ(questions_.asked, std::vector<std::string>{offer});
  EXPECT_EQ(r1->GetFootprint(), made);

  questions_.asked.clear();
  questions_.answers = {PCB_ANSWER_OK};
  design_->CheckNewFootprints(&ctx_, 0, &questions_, &view_);
  EXPECT_EQ(questions_.asked, std::vector<std::string>{offer});
  ASSERT_NE(r1->GetFootprint(), nullptr);
  EXPECT_NE(r1->GetFootprint(), made);
  EXPECT_EQ(r1->GetFootprint()->synthesized, 0);
  EXPECT_EQ(r1->GetFlags() & PCB_COMP_SYNTHESIZED, 0u);
  EXPECT_EQ(design_->GetAssignments().size(), 1u);  // the pair was not asked about
}

// "OK To All" at the first question: every pair whose footprint loads
// (DIP4 for U1, DIP14 for U2; NOSUCH for U3 does not), then every
// synthesized footprint that loads (R1's AXIAL), without another question.
TEST_F(NewFootprints, OkToAllUpdatesEveryLoadablePairThenEverySynthesizedOne) {
  CPackageDef* ic = Package("IC", {"SO8A", "SO8B", "SO8C"});
  PCBFootprint* so8c = Footprint("SO8C", 2);
  PCBComponent* u1 = Place(ic, Footprint("SO8A", 2), "U1");
  PCBComponent* u2 = Place(ic, Footprint("SO8B", 2), "U2");
  PCBComponent* u3 = Place(ic, so8c, "U3");
  PCBFootprint* made = Footprint("AXIAL", 2, 1);
  PCBComponent* r1 = Place(Package("RES", {"AXIAL"}), made, "R1");
  design_->GetAssignments() = {{"SO8A", "DIP4"}, {"SO8C", "NOSUCH"}, {"SO8B", "DIP14"}};
  questions_.answers = {PCB_ANSWER_OK_TO_ALL};

  design_->CheckNewFootprints(&ctx_, 1, &questions_, &view_);
  EXPECT_EQ(questions_.asked.size(), 1u);
  EXPECT_STREQ(u1->GetFootprint()->GetFootprintName(), "DIP4");
  EXPECT_STREQ(u2->GetFootprint()->GetFootprintName(), "DIP14");
  EXPECT_EQ(u3->GetFootprint(), so8c);
  EXPECT_NE(r1->GetFootprint(), made);
  EXPECT_EQ(r1->GetFootprint()->synthesized, 0);
  EXPECT_EQ(design_->GetAssignments(), (PCBDesign::FootprintAssignments{{"SO8C", "NOSUCH"}}));
  EXPECT_TRUE(Shows("All footprint problems have been resolved."));
}

// The program's open boards, as the footprint save tells them.
class TwoBoards : public PCBOpenBoardDesigns {
 public:
  std::vector<PCBDesign*> ListBoardDesigns() override { return boards; }
  std::vector<PCBDesign*> boards;
};

// A footprint stored in a library marks every open board; each then asks
// on its next activation, once per wanted footprint (board A has two
// pairs that want DIP4), and the activation after asks nothing.
TEST_F(NewFootprints, EveryOpenBoardAsksOnceAfterTheLibrariesChanged) {
  CPackageDef* ic = Package("IC", {"SO8A", "SO8B"});
  Place(ic, Footprint("SO8A", 2), "U1");
  Place(ic, Footprint("SO8B", 2), "U2");
  design_->GetAssignments() = {{"SO8A", "DIP4"}, {"SO8B", "DIP4"}};
  std::unique_ptr<PCBDesign> a = std::move(design_);
  Fresh();
  Attach();
  Place(Package("IC", {"SO8A"}), Footprint("SO8A", 2), "U7");
  design_->GetAssignments() = {{"SO8A", "DIP14"}};
  TwoBoards open;
  open.boards = {a.get(), design_.get()};
  PCBOpenBoardDesigns* before = SetOpenBoardDesigns(&open);
  EXPECT_EQ(MarkLibrariesChanged(nullptr, "DIP4"), 2);
  SetOpenBoardDesigns(before);

  for (int round = 0; round < 2; ++round) {
    std::vector<std::string> asked;
    for (PCBDesign* board : {a.get(), design_.get()}) {
      PCBItemContext ctx = ctx_;
      ctx.design = board;
      ctx.layers = board->GetLayerTable();
      questions_.asked.clear();
      board->CheckNewFootprints(&ctx, 0, &questions_, &view_);
      asked.insert(asked.end(), questions_.asked.begin(), questions_.asked.end());
    }
    const std::vector<std::string> expected =
        round == 0 ? std::vector<std::string>{std::string(kCaption) +
                                                  "New footprint DIP4 is available, do you want to update it in layout?",
                                              std::string(kCaption) +
                                                  "New footprint DIP14 is available, do you want to update it in layout?"}
                   : std::vector<std::string>{};
    EXPECT_EQ(asked, expected) << "round " << round;
  }
  a->GetComponentSources().footprintLibraries = nullptr;
}

// The assignment table: one pair per key (keys without case), the key
// being the footprint the first named component shows now.
TEST_F(NewFootprints, AnAssignmentIsKeyedByTheFootprintShownNow) {
  CPackageDef* ic = Package("IC", {"SO8A", "SO8B"});
  Place(ic, Footprint("SO8A", 2), "U1");
  Place(ic, Footprint("SO8B", 2), "U2");
  design_->GetAssignments() = {{"so8a", "OLD"}};
  EXPECT_TRUE(design_->SetAssignment({"U1", "U2"}, "DIP4"));
  EXPECT_TRUE(design_->SetAssignment({"U2"}, "DIP14"));
  EXPECT_TRUE(design_->SetAssignment({"U2", "U1"}, "AXIAL"));
  EXPECT_EQ(design_->GetAssignments(), (PCBDesign::FootprintAssignments{{"so8a", "DIP4"}, {"SO8B", "AXIAL"}}));
  EXPECT_FALSE(design_->SetAssignment({"U9"}, "DIP4"));
  EXPECT_FALSE(design_->SetAssignment({}, "DIP4"));
  EXPECT_EQ(design_->GetAssignments().size(), 2u);
  EXPECT_STREQ(design_->GetAssignment("SO8A"), "DIP4");
  EXPECT_STREQ(design_->GetAssignment("so8b"), "AXIAL");
  EXPECT_EQ(design_->GetAssignment("DIP4"), nullptr);
  EXPECT_EQ(design_->GetAssignment(nullptr), nullptr);
}

// A footprint for the components of the pairs that chose it; without a
// pair only with force, for the components that show its name.
TEST_F(NewFootprints, ComponentsAreUpdatedByTheirPairsOrWithForceByName) {
  PCBFootprint* made = Footprint("AXIAL", 2, 1);
  CPackageDef* res = Package("RES", {"AXIAL"});
  PCBComponent* r1 = Place(res, made, "R1");
  PCBComponent* r2 = Place(res, made, "R2");
  int error = 0;
  PCBFootprint* axial = design_->LoadLibraryFootprint("AXIAL", &error);
  ASSERT_NE(axial, nullptr);
  EXPECT_EQ(design_->UpdateComponentsToFootprint(&ctx_, "AXIAL", axial, 0), 0);
  EXPECT_EQ(r1->GetFootprint(), made);
  EXPECT_EQ(design_->UpdateComponentsToFootprint(&ctx_, "axial", axial, 1), 1);
  EXPECT_EQ(r1->GetFootprint(), axial);
  EXPECT_EQ(r2->GetFootprint(), axial);
}

// The components that have one problem, by kind and name (the name
// without case), in the board's order.
TEST_F(NewFootprints, TheComponentsOfOneProblemAreCollectedByDesignator) {
  CPackageDef* ic = Package("IC", {"SO8A"});
  PCBFootprint* so8a = Footprint("SO8A", 2);
  const struct {
    const char* refdes;
    std::uint32_t flags;
  } placed[] = {{"U3", PCB_COMP_DEFAULT_USED}, {"U1", PCB_COMP_DEFAULT_USED}, {"U2", PCB_COMP_SYNTHESIZED},
                {"U4", PCB_COMP_NOT_ASSIGNED}, {"U5", 0}};
  for (const auto& p : placed) *Place(ic, so8a, p.refdes)->GetFlagWord() |= p.flags;
  const struct {
    int kind;
    const char* name;
    std::vector<std::string> expected;
  } cases[] = {
      {4, "ic", {"U3", "U1"}}, {2, "SO8A", {"U2"}}, {1, "IC", {"U4"}}, {3, "IC", {}}, {4, "SO8A", {}}, {7, "IC", {}},
  };
  for (const auto& c : cases) {
    std::vector<PCBItem*> items;
    EXPECT_EQ(design_->CollectItemsWithProblem(c.kind, c.name, &items), !c.expected.empty()) << c.kind;
    std::vector<std::string> refdes;
    for (PCBItem* item : items) refdes.push_back(static_cast<PCBComponent*>(item)->GetRefdesText());
    EXPECT_EQ(refdes, c.expected) << c.kind << " " << c.name;
  }
}

}  // namespace footprint_problems_test
