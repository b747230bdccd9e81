// Reference designators made from a template, and footprints and packages
// of a board replaced for all or some of their components. Expected names
// and lists are worked by hand from each board.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "board/model/component.h"
#include "board/model/footprint.h"
#include "board/model/footprint_binding.h"
#include "board/model/fp_library.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pin.h"
#include "board/model/poly_item_iter.h"
#include "board/model/tests/support/board_seams.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "common/pathname.h"
#include "schematic/libfiles/footprint_list.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/libfiles/package_def.h"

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
// freed memory.
TEST_F(Replacement, ReplacingOneComponentsFootprintLeavesTheOthersWhole) {
  struct Case {
    const char* label;
    int synthesized;
    const char* newName;
  };
  const Case cases[] = {{"synthesized old", 1, "SO8W"}, {"same name", 0, "SO8"}};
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
    EXPECT_EQ(FootprintsNamed("SO8"), std::strcmp(c.newName, "SO8") == 0 ? 1 : 0);
    EXPECT_EQ(FootprintsNamed(c.newName), 1);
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

}  // namespace footprint_replacement_test
