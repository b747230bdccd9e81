// The reference designator table: designators split at their first digit,
// the free name proposed for a new component and the fresh names drawn
// for a renumbering. Expected names are worked by hand from each board.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/model/component.h"
#include "board/model/footprint.h"
#include "board/model/footprint_binding.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/refdes_table.h"
#include "board/model/tests/support/board_seams.h"
#include "schematic/libfiles/package_def.h"

namespace refdes_table_test {

class Refdes : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx_.canvas = &seams_.canvas;
    ctx_.units = &seams_.units;
    ctx_.design = &design_;
    ctx_.layers = design_.GetLayerTable();
    auto footprint = std::make_unique<PCBFootprint>("R0805");
    PCBFootprint* adopted = design_.AdoptFootprint(std::move(footprint));
    auto package = std::make_unique<CPackageDef>("RES", nullptr, nullptr);
    package->AddPkgType("R0805");
    binding_ = new PCBFootprintBinding(design_.AdoptPackage(std::move(package)), adopted);
    design_.GetComponentSources().bindings.push_back(binding_);
  }
  void Place(const std::vector<const char*>& names) {
    for (const char* name : names)
      design_.AddReadItem(&counter_, new PCBComponent(0.0, 0.0, binding_, name, design_.GetLayerTable()->GetTop(), &ctx_));
  }

  BoardSeams seams_;
  PCBDesign design_;
  PCBItemContext ctx_;
  PCBFootprintBinding* binding_ = nullptr;
  int counter_ = 0;
};

TEST(RefdesSplit, ThePrefixEndsAtTheFirstDigit) {
  struct Case {
    const char* name;
    const char* prefix;
    int number;
  };
  const Case cases[] = {
      {"R12", "R", 12}, {"C5A", "C", 5}, {"U3A", "U", 3}, {"GND", "GND", -1}, {"J", "J", -1},
      {"", "", -1},     {"7", "", 7},    {"TP007", "TP", 7}, {"R0", "R", 0},
  };
  for (const Case& c : cases) {
    const RefdesTable::Entry entry = RefdesTable::Split(c.name);
    EXPECT_EQ(entry.prefix, c.prefix) << c.name;
    EXPECT_EQ(entry.number, c.number) << c.name;
  }
}

TEST_F(Refdes, AFreeNameIsProposedAfterTheHighestOfItsPrefix) {
  Place({"U1", "U2", "U7", "C12", "U3"});
  RefdesTable table(design_);
  struct Case {
    const char* wanted;
    int size;
    int answer;
    const char* buffer;  // afterwards
  };
  const Case cases[] = {
      {"U1", 16, 1, "U8"},   // taken: one above U7
      {"u3", 16, 1, "u8"},   // case aside, u3 is U3's: taken
      {"R", 16, 2, "R1"},    // no number and no resistor yet
      {"U", 16, 2, "U8"},    // no number: after the highest U
      {"C5", 16, 0, "old"},  // free as it is
      {"U9", 16, 0, "old"},
      {"U1", 2, 0, "old"},   // "U8" needs three bytes
      {"U1", 3, 1, "U8"},
      {"U1", 0, 0, "old"},
  };
  for (const Case& c : cases) {
    char buffer[16] = "old";
    EXPECT_EQ(table.NextFree(c.wanted, buffer, c.size), c.answer) << c.wanted << " " << c.size;
    EXPECT_STREQ(buffer, c.buffer) << c.wanted << " " << c.size;
  }
  EXPECT_EQ(table.NextFree("U1", nullptr, 16), 0);
  EXPECT_EQ(table.NextFree(nullptr, nullptr, 16), 0);
  // The design's own question is the same rule; empty asks for U1.
  char buffer[16] = "old";
  ASSERT_TRUE(design_.NewReferenceDesignator("", buffer, 16));
  EXPECT_STREQ(buffer, "U8");
}

TEST_F(Refdes, TheTableCountsTheGatheredComponentsOnly) {
  Place({"U1", "U2", "U7"});
  // U9 placed one edit after the current level and undone: the gathering
  // stops before it, so U8 is still the next name after U7.
  auto* undone = new PCBComponent(0.0, 0.0, binding_, "U9", design_.GetLayerTable()->GetTop(), &ctx_);
  undone->SetEditLevel(design_.GetEditLevel() + 1);
  design_.AddToHistory(undone);
  RefdesTable table(design_);
  EXPECT_EQ(table.Components().size(), 3u);
  std::string proposal;
  EXPECT_EQ(table.Propose("U1", &proposal), 1);
  EXPECT_EQ(proposal, "U8");
}

TEST_F(Refdes, RenumberingStartsEveryPrefixAgainAtOne) {
  Place({"C4", "C9", "R17", "r3", "J"});
  RefdesTable table(design_);
  EXPECT_TRUE(table.Entries().empty());
  table.Build();
  // One entry per prefix, r and R together, each with its highest number.
  ASSERT_EQ(table.Entries().size(), 3u);
  EXPECT_EQ(table.Entries()[0].prefix, "C");
  EXPECT_EQ(table.Entries()[0].number, 9);
  EXPECT_EQ(table.Entries()[1].prefix, "R");
  EXPECT_EQ(table.Entries()[1].number, 17);
  EXPECT_EQ(table.Entries()[2].prefix, "J");
  EXPECT_EQ(table.Entries()[2].number, -1);

  char buffer[16];
  std::vector<std::string> drawn;
  for (const char* name : {"C4", "C9", "R17", "r3", "J", "TP5"}) {
    ASSERT_EQ(table.NextSequential(name, buffer, sizeof buffer), 1) << name;
    drawn.push_back(buffer);
  }
  // The name takes its entry's prefix: r3 is renumbered as an R; TP was
  // unknown.
  const std::vector<std::string> expected = {"C1", "C2", "R1", "R2", "J1", "TP1"};
  EXPECT_EQ(drawn, expected);
  // Too short: 0, and the number has grown all the same.
  EXPECT_EQ(table.NextSequential("C1", buffer, 2), 0);
  ASSERT_EQ(table.NextSequential("C1", buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "C4");
  EXPECT_EQ(table.NextSequential(nullptr, buffer, sizeof buffer), 0);
  EXPECT_EQ(table.NextSequential("C1", nullptr, 16), 0);
}

}  // namespace refdes_table_test
