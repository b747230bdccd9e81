// Replacing the symbols of placed instances by exact name, by wildcard
// pattern and on the selection; binding them again and re-placing their
// texts. Expected symbol names follow from the renaming rule by hand
// (74* and 74HC* turn 7400 into 74HC00); the page block case is checked
// with the independent block reader pageblock.py.
#include <gtest/gtest.h>

#include <strings.h>

#include <memory>
#include <string>
#include <vector>

#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "schematic/netlist/marker.h"
#include "schematic/objects/annotation_instance.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/block_instance.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/sheets/port_instance.h"
#include "schematic/sheets/viewpoint.h"

namespace {
namespace symbol_replacement_test {

namespace td = kstv::testdriver;

struct Replacement : ::testing::Test {
  Replacement() {
    for (auto [name, type] : std::vector<std::pair<const char*, char>>{{"7400", 'p'},
                                                                      {"74LS00", 'p'},
                                                                      {"74HC00", 'p'},
                                                                      {"7404", 'p'},
                                                                      {"74HC04", 'p'},
                                                                      {"7410", 'p'},
                                                                      {"RES", 'p'},
                                                                      {"PORTA", 'g'},
                                                                      {"PORTB", 'g'},
                                                                      {"74MARK", 'e'}}) {
      symbols.emplace_back(MakeTestSymbol(name, type, {}));
      AddTestPin(symbols.back().get(), "1", 0, 0);
      design.symbols.push_back(symbols.back().get());
    }
    AddTestPage(&design, &page);
    td::ClearMessageBoxLog();
  }
  ~Replacement() override { page.Clear(); }

  CSymbol* Symbol(const char* name) { return design.FindSymbol(name); }
  // A part placed from the symbol of that name, its record naming it as
  // written (the case may differ).
  CPartInstance* Part(const char* written, const char* symbol) {
    auto* p = new CPartInstance(written, Symbol(symbol), "h", 0, 0, ++ids, &page);
    page.GetPartList()->AddTail(p);
    return p;
  }
  static std::string Names(CPtrDList* list) {
    std::string out;
    for (CPtrDListNode* n = list->GetHead(); n; n = n->next)
      out += std::string(out.empty() ? "" : " ") + static_cast<CSymbolInstance*>(n->data)->GetSymbolName();
    return out;
  }

  std::vector<std::unique_ptr<CSymbol>> symbols;
  TestSchematic design;
  CSchPage page{&design, nullptr};
  unsigned long ids = 0;
};

TEST_F(Replacement, AnExactNameChangesEveryPartOfItInAnyCaseButNoBlock) {
  CPartInstance* first = Part("7400", "7400");
  Part("RES", "RES");
  auto* block = new CBlockInstance("7400", "h", 0, 0, ++ids, &page);
  page.GetPartList()->AddTail(block);
  Part("74ls00", "74LS00");
  int count = -1;
  EXPECT_EQ(page.ReplaceSymbol(&count, "7400", "74LS00", 0, nullptr, 0), 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(first->GetSymbol(), Symbol("74LS00"));
  EXPECT_TRUE(page.IsModified());
  // The block kept its own symbol; replaced parts moved to the list's end.
  EXPECT_EQ(Names(page.GetPartList()), "RES 7400 74ls00 74LS00");
  EXPECT_NE(block->GetSymbol(), Symbol("74LS00"));
  // The name is compared without regard to case.
  EXPECT_EQ(page.ReplaceSymbol(&count, "74LS00", "74HC00", 0, nullptr, 0), 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(Names(page.GetPartList()), "RES 7400 74HC00 74HC00");
}

TEST_F(Replacement, AMissingNewSymbolChangesNothingAndOtherKindsAreNotVisited) {
  Part("7400", "7400");
  auto* port = new CPortInstance("PORTA", Symbol("PORTA"), "h", 0, 0, ++ids, &page);
  page.GetPortList()->AddTail(port);
  int count = -1;
  EXPECT_EQ(page.ReplaceSymbol(&count, "7400", "NOSUCH", 0, nullptr, 0), 3220);
  EXPECT_EQ(count, 0);
  EXPECT_FALSE(page.IsModified());
  // A component symbol visits only the parts: the port stays.
  EXPECT_EQ(page.ReplaceSymbol(&count, "PORTA", "74LS00", 0, nullptr, 0), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(port->GetSymbol(), Symbol("PORTA"));
  EXPECT_EQ(page.ReplaceSymbol(&count, "PORTA", "PORTB", 0, nullptr, 0), 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(Names(page.GetPortList()), "PORTB");
}

TEST_F(Replacement, SelectedOnlyTakesTheSelectionInsteadOfTheNameAndAddsItToAPattern) {
  Part("7400", "7400");
  CPartInstance* chosen = Part("RES", "RES");
  chosen->SetSelectionState(1);
  int count = -1;
  EXPECT_EQ(page.ReplaceSymbol(&count, "7400", "74LS00", 0, nullptr, 1), 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(Names(page.GetPartList()), "7400 74LS00");
  // With a pattern the selected instance joins the matching ones.
  Part("7404", "7404");
  EXPECT_EQ(page.ReplaceSymbol(&count, "74??", "RES", 0, nullptr, 1), 0);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(Names(page.GetPartList()), "RES RES RES");
}

TEST_F(Replacement, APatternPairDerivesEachNewNameAndSkipsMissingOnes) {
  Part("7400", "7400");
  Part("7404", "7404");
  Part("7410", "7410");  // 74HC10 does not exist
  Part("RES", "RES");
  auto* marker = new CMarker("74MARK", Symbol("74MARK"), "h", 0, 0, ++ids);
  page.GetMarkerList()->AddTail(marker);
  int count = -1;
  EXPECT_EQ(page.ReplaceSymbol(&count, "74*", "74HC*", 0, nullptr, 0), 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(Names(page.GetPartList()), "7410 RES 74HC00 74HC04");
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Part not found74HC10"), std::string::npos) << td::MessageBoxLog()[0];
  // Markers keep their symbols in every form.
  EXPECT_EQ(page.ReplaceSymbol(&count, "74MARK", "RES", 0, nullptr, 0), 0);
  EXPECT_EQ(page.ReplaceSymbol(&count, "74*", "RES", 0, nullptr, 0), 0);
  EXPECT_EQ(marker->GetSymbol(), Symbol("74MARK"));
  EXPECT_EQ(Names(page.GetMarkerList()), "74MARK");
}

TEST_F(Replacement, AReplacedBlockReadsBackWithTheNewNamesInAnIndependentReader) {
  const std::string python = kstv::testing::FindTool("python3");
  KSTV_REQUIRE_TOOL(!python.empty(), "python3");
  kstv::testing::TestDir dir;
  dir.write("in.blk",
            "*page 1 0 0 0 iA\n"
            "@parts\n"
            "part 5 7400 100 100 h\n"
            "part 6 RES 200 100 h\n"
            "part 7 7400 300 100 h\n");
  {
    CManagedFile in(CPathName(dir.win("in.blk").c_str()), "rb");
    ASSERT_EQ(page.ReadBlockFrom(&in), 0);
  }
  int count = 0;
  ASSERT_EQ(page.ReplaceSymbol(&count, "7400", "74LS00", 1, nullptr, 0), 0);
  ASSERT_EQ(count, 2);
  {
    CManagedFile out(CPathName(dir.win("out.blk").c_str()), "wb");
    ASSERT_EQ(page.WriteBlock(&out, nullptr), 0);
  }
  std::string printed;
  ASSERT_EQ(kstv::testing::RunCapture(
                {python, std::string(KSTV_SCH_TEST_DIR) + "/sheets/tests/pageblock.py", dir.host("out.blk")},
                &printed, true),
            0)
      << printed;
  // Ids and places stay; the replaced parts follow the one kept.
  EXPECT_EQ(printed,
            "header 1 0 0 0 iA\n"
            "instance 6 RES 200 100\n"
            "instance 5 74LS00 100 100\n"
            "instance 7 74LS00 300 100\n");
}

TEST_F(Replacement, RelinkingBindsAgainAndKeepsTheFirstCode) {
  CPartInstance* known = Part("7400", "7400");
  CPartInstance* lost = Part("GONE", "7400");  // its name has no symbol
  std::unique_ptr<CSymbol> unknown(MakeTestSymbol("UNKNOWN", 'p', {}));
  design.symbols.push_back(unknown.get());
  EXPECT_EQ(page.RelinkSymbols(nullptr, 0), 2814);
  EXPECT_EQ(known->GetSymbol(), Symbol("7400"));
  EXPECT_EQ(lost->GetSymbol(), unknown.get());
  page.Clear();
}

TEST_F(Replacement, AnInstanceWhoseSymbolChangedKindLeavesItsListForTheMovedList) {
  // The design's "SW" is now a port symbol; the part still holds a part's.
  std::unique_ptr<CSymbol> oldPart(MakeTestSymbol("SW", 'p', {}));
  std::unique_ptr<CSymbol> nowPort(MakeTestSymbol("SW", 'g', {}));
  design.symbols.push_back(nowPort.get());
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    auto* part = new CPartInstance("SW", oldPart.get(), "h", 10, 20, ++ids, &page);
    page.GetPartList()->AddTail(part);
    CPtrDList moved;
    // Without a moved list the instance left behind is destroyed.
    EXPECT_EQ(page.RelinkSymbols(round == 0 ? &moved : nullptr, 0), 2941);
    EXPECT_FALSE(PtrListHolds(page.GetPartList(), part));
    if (round == 0) {
      ASSERT_EQ(moved.GetCount(), 1);
      EXPECT_EQ(moved.GetHead()->data, part);
      delete part;
    }
  }
  page.Clear();
}

// A symbol whose type letter changed makes the instance of the class the
// new letter selects (the page block's table: p and c parts, g ports, a
// annotation, v viewpoints, e markers), in that class's list, with the
// old one's id, place, turn and mirror.
TEST_F(Replacement, AChangedTypeMakesTheInstanceOfTheNewClass) {
  const struct {
    char from, to;
    CPageObjList* (CSchPage::*list)();
    bool (*isClass)(CSchObject*);
  } cases[] = {
      {'p', 'c', &CSchPage::GetPartList, [](CSchObject* o) { return dynamic_cast<CPartInstance*>(o) != nullptr; }},
      {'p', 'g', &CSchPage::GetPortList, [](CSchObject* o) { return dynamic_cast<CPortInstance*>(o) != nullptr; }},
      {'g', 'p', &CSchPage::GetPartList, [](CSchObject* o) { return dynamic_cast<CPartInstance*>(o) != nullptr; }},
      {'p', 'a', &CSchPage::GetTitleBlockList,
       [](CSchObject* o) { return dynamic_cast<CAnnotationInstance*>(o) != nullptr; }},
      {'p', 'v', &CSchPage::GetViewpointList, [](CSchObject* o) { return dynamic_cast<CViewpoint*>(o) != nullptr; }},
      {'p', 'e', &CSchPage::GetMarkerList,
       [](CSchObject* o) { return dynamic_cast<CMarker*>(o) != nullptr && dynamic_cast<CViewpoint*>(o) == nullptr; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.from) + " to " + c.to);
    std::unique_ptr<CSymbol> before(MakeTestSymbol("SW", c.from, {}));
    std::unique_ptr<CSymbol> after(MakeTestSymbol("SW", c.to, {}));
    AddTestPin(before.get(), "1", 0, 0);
    AddTestPin(after.get(), "1", 0, 0);
    design.symbols.push_back(after.get());
    // Turned by 900 and mirrored ("V"), at (50, 60).
    CSchObject* old = nullptr;
    if (c.from == 'g')
      old = new CPortInstance("SW", before.get(), "V", 50, 60, 77, &page);
    else
      old = new CPartInstance("SW", before.get(), "V", 50, 60, 77, &page);
    (c.from == 'g' ? page.GetPortList() : page.GetPartList())->AddTail(old);
    CPtrDList moved;
    EXPECT_EQ(page.RelinkSymbols(&moved, 0), 2941);
    ASSERT_EQ(moved.GetCount(), 1);
    EXPECT_EQ(moved.GetHead()->data, old);
    CSchObject* made = nullptr;
    for (CPtrDListNode* n = (page.*c.list)()->GetHead(); n; n = n->next)
      if (n->data != old && static_cast<CSchObject*>(n->data)->GetId() == 77) made = static_cast<CSchObject*>(n->data);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(c.isClass(made));
    EXPECT_EQ(made->GetSymbol(), after.get());
    EXPECT_EQ(*made->GetPosition(), CSchPoint(50, 60));
    EXPECT_EQ(made->GetRotation(), 900);
    EXPECT_EQ(made->IsMirrored(), 1);
    delete old;
    page.Clear();
    design.symbols.pop_back();
  }
}

// The values that were the instance's own go with it to the instance of
// the new class, each in place of the new symbol's attribute of its name,
// as a symbol change that keeps the instance's attributes keeps them; the
// new symbol's other attributes are shared in, the old symbol's are not
// carried. Expected values: the old instance's own (REFDES S7, VALUE 4k7,
// NOTE spare), the new symbol's TYPE, no MODEL (only the old symbol had
// it).
TEST_F(Replacement, AChangedTypeKeepsTheInstancesOwnValues) {
  const struct {
    char to;
    CPageObjList* (CSchPage::*list)();
  } cases[] = {{'c', &CSchPage::GetPartList}, {'a', &CSchPage::GetTitleBlockList}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("p to ") + c.to);
    std::unique_ptr<CSymbol> before(MakeTestSymbol("SW", 'p', {{"REFDES", "S?"}, {"VALUE", "1k"}, {"MODEL", "SWM"}}));
    std::unique_ptr<CSymbol> after(MakeTestSymbol("SW", c.to, {{"REFDES", "NC?"}, {"VALUE", "0"}, {"TYPE", "nc"}}));
    AddTestPin(before.get(), "1", 0, 0);
    AddTestPin(after.get(), "1", 0, 0);
    design.symbols.push_back(after.get());
    auto* old = new CPartInstance("SW", before.get());
    old->SetId(77, nullptr);
    auto own = [](CAttribute* a) {
      a->SetAttrFlags(a->GetAttrFlags() | CAttribute::kInstance);
      return a;
    };
    old->AddAttribute(own(new CAttribute(CAttribute::WK_REFDES, "S7", 13)));
    old->AddAttribute(own(new CAttribute("VALUE", "4k7")));
    old->AddAttribute(own(new CAttribute("NOTE", "spare")));
    page.GetPartList()->AddTail(old);
    CPtrDList moved;
    EXPECT_EQ(page.RelinkSymbols(&moved, 0), 2941);
    CSchObject* made = nullptr;
    for (CPtrDListNode* n = (page.*c.list)()->GetHead(); n; n = n->next)
      if (n->data != old && static_cast<CSchObject*>(n->data)->GetId() == 77) made = static_cast<CSchObject*>(n->data);
    ASSERT_NE(made, nullptr);
    CPtrDList* list = made->GetAttributes();
    for (const auto& [name, value] : std::vector<std::pair<const char*, const char*>>{
             {"REFDES", "S7"}, {"VALUE", "4k7"}, {"NOTE", "spare"}}) {
      SCOPED_TRACE(name);
      CAttribute* a = FindAttrByName(list, name, 0);
      ASSERT_NE(a, nullptr);
      EXPECT_STREQ(a->GetValue(), value);
      EXPECT_EQ(a->GetAttrFlags() & CAttribute::kSharedMask, 0u) << "the instance's own";
      EXPECT_NE(a->GetAttrFlags() & CAttribute::kInstance, 0u);
      EXPECT_EQ(FindAttrByName(old->GetAttributes(), name, 0) == a, false) << "a copy, not the old one's";
    }
    CAttribute* type = FindAttrByName(list, "TYPE", 0);
    ASSERT_NE(type, nullptr);
    EXPECT_STREQ(type->GetValue(), "nc");
    EXPECT_NE(type->GetAttrFlags() & CAttribute::kSharedMask, 0u) << "shared from the new symbol";
    EXPECT_EQ(FindAttrByName(list, "MODEL", 0), nullptr);
    int refdes = 0;
    for (CPtrDListNode* n = list->GetHead(); n; n = n->next)
      if (strcasecmp(static_cast<CAttribute*>(n->data)->GetName(), "REFDES") == 0) ++refdes;
    EXPECT_EQ(refdes, 1) << "the new symbol's REFDES gave way";
    delete old;
    page.Clear();
    design.symbols.pop_back();
  }
}

// The page factory by itself: the class, id and placement of a new
// instance; nothing for a letter no class takes.
TEST_F(Replacement, TheFactoryPlacesANewInstance) {
  std::unique_ptr<CSymbol> part(MakeTestSymbol("R", 'p', {{"REFDES", "R?"}}));
  AddTestPin(part.get(), "1", 0, 0);
  std::unique_ptr<CSchObject> made(page.NewInstanceForType(part.get(), "R", 9, 2700, 0, CSchPoint(20, 30)));
  ASSERT_NE(made, nullptr);
  EXPECT_NE(dynamic_cast<CPartInstance*>(made.get()), nullptr);
  EXPECT_EQ(made->GetId(), 9u);
  EXPECT_EQ(*made->GetPosition(), CSchPoint(20, 30));
  EXPECT_EQ(made->GetRotation(), 2700);
  EXPECT_EQ(made->IsMirrored(), 0);
  // The symbol's attributes come with it, as for a part placed anew.
  EXPECT_STREQ(GetAttrValueById(made->GetAttributes(), CAttribute::WK_REFDES), "R?");
  // 't' is a symbol type of the symbol files that no placed class takes.
  std::unique_ptr<CSymbol> odd(MakeTestSymbol("Q", 't', {}));
  ASSERT_EQ(odd->GetType(), 't');
  EXPECT_EQ(page.NewInstanceForType(odd.get(), "Q", 10, 0, 0, CSchPoint()), nullptr);
  EXPECT_EQ(page.NewInstanceForType(nullptr, "Q", 10, 0, 0, CSchPoint()), nullptr);
}

// A derived name that would pass 100 characters is refused for that
// instance; the warning names what the renaming derived (the target's
// literal text here: "74HC" and 95 x's, 99 characters, to which "00" no
// longer fits), not the instance's symbol.
TEST_F(Replacement, ARenamingThatOverflowsWarnsWithTheDerivedName) {
  Part("7400", "7400");
  const std::string literal = "74HC" + std::string(95, 'x');
  int count = -1;
  EXPECT_EQ(page.ReplaceSymbol(&count, "74*", (literal + "*").c_str(), 0, nullptr, 0), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(Names(page.GetPartList()), "7400");
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  const std::string& box = td::MessageBoxLog()[0];
  EXPECT_NE(box.find("Invalid replacement pattern"), std::string::npos) << box;
  EXPECT_NE(box.find(literal), std::string::npos) << box;
  EXPECT_EQ(box.find("7400"), std::string::npos) << box;
}

// A derived name whose symbol is of another kind (here a global port for a
// part) would need an object of another class: the instance keeps its
// symbol, is not counted and the page stays unmodified.
TEST_F(Replacement, ADerivedSymbolOfAnotherKindLeavesTheInstance) {
  std::unique_ptr<CSymbol> port(MakeTestSymbol("PRES", 'g', {}));
  AddTestPin(port.get(), "1", 0, 0);
  design.symbols.push_back(port.get());
  CPartInstance* res = Part("RES", "RES");
  int count = -1;
  EXPECT_EQ(page.ReplaceSymbol(&count, "R*", "PR*", 0, nullptr, 0), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(res->GetSymbol(), Symbol("RES"));
  EXPECT_EQ(Names(page.GetPartList()), "RES");
  EXPECT_EQ(page.GetPortList()->GetCount(), 0);
  EXPECT_FALSE(page.IsModified());
  design.symbols.pop_back();
}

}  // namespace symbol_replacement_test
}  // namespace
