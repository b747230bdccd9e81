// A hierarchical part's pins against the interface ports of the schematic
// that implements it, both ways. Expected reports follow from the rules:
// a pin's signals that no port carries, a port's signals that no pin
// carries, and ERC letters that differ; pin points are the symbol's pin
// points moved to the part's place.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/ptrlist.h"
#include "platform/testing/testdir.h"
#include "schematic/library/symbol.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/tests/support/finding_reporter.h"
#include "schematic/objects/tests/support/schematic_hierarchy.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/sheets/hierarchy_interface.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/sheets/port_instance.h"

namespace {
namespace hierarchy_interface_test {

struct Interface {
  std::vector<std::unique_ptr<CSymbol>> symbols;
  TestSchematic design;
  CSchPage* page = new CSchPage;  // the design's page 1
  CPtrDList ports;
  std::vector<std::unique_ptr<CSchObject>> owned;
  CPartInstance* part = nullptr;

  Interface() { AddTestPage(&design, page); }
  ~Interface() {
    owned.clear();
    delete page;
  }

  // The part: its pins (name, ERC letter) down the left edge from (0, 10),
  // placed at (100, 200). hidden names pins with an ipin attribute.
  void Part(const std::vector<std::pair<const char*, char>>& pins, const char* hidden = nullptr,
            const char* implementation = nullptr) {
    std::vector<std::pair<std::string, std::string>> attrs = {{"PART", "BLOCK"}};
    if (hidden) attrs.push_back({std::string("ipin(") + hidden + ")", "VCC"});
    symbols.emplace_back(MakeTestSymbol("BLOCK", 'p', attrs));
    CSymbol* symbol = symbols.back().get();
    int y = 0;
    for (const auto& [name, erc] : pins) AddTestPin(symbol, name, 0, y += 10)->SetErc(erc);
    if (implementation) symbol->SetDefaultImplementation(implementation);
    part = new CPartInstance("BLOCK", symbol, "h", 100, 200, 7, page);
    Append(part->GetAttributes(), new CAttribute(CAttribute::WK_REFDES, "U1", 13));
    owned.emplace_back(part);
  }

  // An interface port of the implementing schematic at (x, y), its
  // symbol's pin carrying the ERC letter.
  void Port(const char* label, char erc, int x, int y) {
    symbols.emplace_back(MakeTestSymbol("IF_PORT", 'h', {{"PART", "IF_PORT"}}));
    AddTestPin(symbols.back().get(), "*", 0, 0)->SetErc(erc);
    CPortInstance* port = new CPortInstance("IF_PORT", symbols.back().get(), "h", x, y, 9, nullptr);
    Append(port->GetAttributes(), new CAttribute(CAttribute::WK_LABEL, label, 13));
    owned.emplace_back(port);
    ports.AddTail(port);
  }
};

TEST(HierarchyInterface, PinsWithoutPorts) {
  {
    SCOPED_TRACE("D[0-3] against D0, D1, D3");
    FindingReporter reporter;
    Interface i;
    i.Part({{"D[0-3]", 'i'}});
    for (const char* name : {"D0", "D1", "D3"}) i.Port(name, 'i', 0, 0);
    EXPECT_EQ(2923, CheckPinsHavePorts(i.part, &i.ports));
    EXPECT_EQ((std::vector<Finding>{FoundError(2922, "There is no port corresponding to pin D[0-3]  (D[2])", 100, 210)}),
              reporter.findings);
  }
  {
    SCOPED_TRACE("no signal of the pin, a hidden pin, a port of the pin's own name");
    FindingReporter reporter;
    Interface i;
    i.Part({{"A", 'i'}, {"VCC", 'p'}, {"CLK", 'i'}}, "VCC");
    i.Port("CLK", 'i', 0, 0);
    EXPECT_EQ(2923, CheckPinsHavePorts(i.part, &i.ports));
    EXPECT_EQ((std::vector<Finding>{FoundError(2922, "There is no port corresponding to pin A", 100, 210)}), reporter.findings);
  }
  {
    FindingReporter reporter;
    Interface i;
    i.Part({{"D[0-1]", 'i'}});
    i.Port("D[1:0]", 'i', 0, 0);
    EXPECT_EQ(0, CheckPinsHavePorts(i.part, &i.ports));
    EXPECT_TRUE(reporter.findings.empty());
  }
}

TEST(HierarchyInterface, PortsWithoutPinsAndErcLetters) {
  {
    SCOPED_TRACE("CLK with another ERC letter: one report, no member analysis");
    FindingReporter reporter;
    Interface i;
    i.Part({{"CLK", 'o'}});
    i.Port("CLK", 'i', 40, 50);
    EXPECT_EQ(2926, CheckPortsHavePins(i.part, &i.ports, &i.design));
    EXPECT_EQ((std::vector<Finding>{FoundError(2926, "Hierarchical port 'CLK' erc doesn't match 'U1' pin erc ", 40, 50)}),
              reporter.findings);
  }
  {
    SCOPED_TRACE("members missing and members of another letter");
    FindingReporter reporter;
    Interface i;
    i.Part({{"A[0-1]", 'i'}, {"B[0-1]", 'o'}});
    i.Port("E[0-1]", 'i', 10, 10);   // no pin at all
    i.Port("A[0-2]", 'i', 20, 20);   // A2 missing
    i.Port("B[0-1]", 'i', 30, 30);   // a pin of that name with another letter
    i.Port("A0,B1", 'i', 40, 40);    // B1 of another letter
    EXPECT_EQ(2926, CheckPortsHavePins(i.part, &i.ports, &i.design));
    EXPECT_EQ((std::vector<Finding>{
                  FoundError(2923, "There is no pin corresponding to port E[0-1]", 10, 10),
                  FoundError(2923, "There is no pin corresponding to port A[0-2]  (A[2])", 20, 20),
                  FoundError(2926, "Hierarchical port 'B[0-1]' erc doesn't match 'U1' pin erc ", 30, 30),
                  FoundError(2926, "Hierarchical port 'A0,B1  (B1)' erc doesn't match 'U1' pin erc ", 40, 40),
              }),
              reporter.findings);
  }
  {
    FindingReporter reporter;
    Interface i;
    i.Part({{"A[0-1]", 'i'}});
    i.Port("E", 'i', 10, 10);
    EXPECT_EQ(2922, CheckPortsHavePins(i.part, &i.ports, &i.design));
  }
}

// The whole check opens the implementing schematic for the part's place and
// releases it; a primitive is never opened.
TEST(HierarchyInterface, TheCheckOpensOnlySchematics) {
  hier_test::Reset();
  kstv::testing::TestDir dir;
  const std::string child = dir.win("work/child.sch");
  hier_test::Define(child, hier_test::FileDef("Child"));
  const struct {
    std::string implementation;
    int result;
    int opened;
  } cases[] = {
      {"*PRIMITIVE", 0, 0},
      {dir.win("work/child.pld"), 0, 0},
      {dir.win("work/child"), 2923, 1},  // ".sch" added; the child has no ports: pin A has none
      {dir.win("work/missing.sch"), hier_test::kMissingFile, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.implementation);
    FindingReporter reporter;
    Interface i;
    i.Part({{"A", 'i'}}, nullptr, c.implementation.c_str());
    const int before = hier_test::OpenCount();
    EXPECT_EQ(c.result, i.part->CheckInterface("SORVAN"));
    EXPECT_EQ(c.opened, hier_test::OpenCount() - before);
    EXPECT_EQ(0, hier_test::Uses(child));
    CSchematic* child = nullptr;
    if (c.result == 0) {
      EXPECT_EQ(2876, i.part->OpenImplementation(&i.design, "SORVAN", &child));
    }
    EXPECT_EQ(nullptr, child);
  }
  hier_test::Reset();
}

}  // namespace hierarchy_interface_test
}  // namespace
