// The interface ports placed for a block symbol and the default digital
// stimuli of interface ports. Positions follow the placing rules by hand:
// left column x 100, right column x ((hidden - 1) / 2) * 50 + 140, rows of
// global ports from x 160 in steps of 40 at top + 10 or bottom + 10.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/managedfile.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/symbol_instance.h"
#include "schematic/objects/tests/support/keeping_reporter.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/page_lists.h"
#include "schematic/sheets/port_instance.h"

namespace {
namespace interface_ports_test {

using kstv::testing::TestDir;

// The port symbols a design's libraries offer, each with one pin of its
// ERC letter and a LABEL attribute of its own (shared with instances).
struct PortSymbols {
  explicit PortSymbols(TestSchematic* design) {
    Add(design, "IF_IN", 'h', "i");
    Add(design, "IF_OUT", 'h', "o");
    Add(design, "interface", 'h', "b");
    Add(design, "global", 'g', "b");
  }
  CSymbol* Add(TestSchematic* design, const char* name, char type, const char* erc) {
    owned.emplace_back(MakeTestSymbol(name, type, {{"LABEL", "?"}}));
    AddTestPin(owned.back().get(), "*", 0, 0)->SetErc(erc[0]);
    design->symbols.push_back(owned.back().get());
    return owned.back().get();
  }
  std::vector<std::unique_ptr<CSymbol>> owned;
};

struct Placed {
  std::string symbol;
  std::string label;
  int x, y, mirrored;
  bool operator==(const Placed&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Placed& p) {
  return os << p.symbol << " " << p.label << " (" << p.x << "," << p.y << ") m" << p.mirrored;
}

std::vector<Placed> PortsOf(CSchPage& page) {
  std::vector<Placed> out;
  CObjFilterIter it(page.GetPortList(), 1);
  for (CSchObject* o = it.First(); o; o = it.Next()) {
    auto* port = dynamic_cast<CPortInstance*>(o);
    const char* label = port->GetLabel();
    out.push_back({port->GetSymbol()->GetName(), label ? label : "", port->GetPosition()->x, port->GetPosition()->y,
                   port->IsMirrored()});
  }
  return out;
}

// A block symbol 40 x 20 whose pins are given as (name, x, y, ERC, hidden).
std::unique_ptr<CSymbol> Block(const std::vector<std::tuple<const char*, int, int, char, int>>& pins) {
  std::unique_ptr<CSymbol> block(MakeTestSymbol("AMP", 'b', {}));
  for (auto [name, x, y, erc, hidden] : pins) AddTestPin(block.get(), name, x, y, 'i', hidden)->SetErc(erc);
  return block;
}

TEST(InterfacePorts, PortsForTheVisibleAndHiddenPins) {
  TestSchematic design;
  PortSymbols symbols(&design);
  CSchPage page(&design);
  auto block = Block({{"A", 0, 10, 'i', 0}, {"Y", 40, 10, 'o', 0}, {"VCC", 20, 0, 'x', 1}});
  CSchRect extent;
  const CSchPoint origin(0, 0);
  block->GetPlacedExtent(&origin, 0, 0, &extent);
  ASSERT_NE(extent.top, extent.bottom);
  EXPECT_EQ(page.AddInterfacePorts(block.get()), 0);
  EXPECT_EQ(PortsOf(page), (std::vector<Placed>{{"IF_IN", "A", 100, 10, 0},
                                                {"IF_OUT", "Y", 140, 10, 0},
                                                {"global", "VCC", 160, extent.top + 10, 0}}));
  // The label is each port's own; the symbol keeps its own.
  CObjFilterIter it(page.GetPortList(), 1);
  CAttribute* label = FindAttrById(it.First()->GetAttributes(), CAttribute::WK_LABEL, 0);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetAttrFlags() & CAttribute::kSharedMask, 0u);
  EXPECT_STREQ(GetAttrValueById(symbols.owned[0]->GetAttributes(), CAttribute::WK_LABEL), "?");
}

TEST(InterfacePorts, ColumnsAndRowsCountOnTheirOwn) {
  TestSchematic design;
  PortSymbols symbols(&design);
  CSchPage page(&design);
  // Three hidden pins move the right column to ((3 - 1) / 2) * 50 + 140.
  auto block = Block({{"A", 0, 5, 'i', 0},
                      {"B", 0, 15, 'b', 0},
                      {"Q", 40, 5, 'b', 0},
                      {"V1", 10, 0, 'x', 1},
                      {"V2", 30, 0, 'x', 1},
                      {"G", 20, 20, 'x', 1}});
  CSchRect extent;
  const CSchPoint origin(0, 0);
  block->GetPlacedExtent(&origin, 0, 0, &extent);
  EXPECT_EQ(page.AddInterfacePorts(block.get()), 0);
  EXPECT_EQ(PortsOf(page), (std::vector<Placed>{{"IF_IN", "A", 100, 10, 0},
                                                {"interface", "B", 100, 20, 0},
                                                {"interface", "Q", 190, 10, 1},
                                                {"global", "V1", 160, extent.top + 10, 0},
                                                {"global", "V2", 200, extent.top + 10, 0},
                                                {"global", "G", 160, extent.bottom + 10, 0}}));
}

TEST(InterfacePorts, AMissingOrWrongPortSymbolStopsThePlacing) {
  struct Case {
    const char* what;
    const char* drop;         // port symbol taken away
    char interfaceType;       // type letter given to "interface"
    const char* message;
    size_t placed;
  } cases[] = {
      {"missing IF_OUT", "IF_OUT", 'h', "Cannot find symbol:IF_OUT", 1},
      {"interface not a hierarchical port", "", 'g', "Symbol is not an interface port: interface", 2},
      {"missing global", "global", 'h', "Cannot find symbol:global", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestSchematic design;
    PortSymbols symbols(&design);
    for (auto it = design.symbols.begin(); it != design.symbols.end(); ++it)
      if (std::string((*it)->GetName()) == c.drop) {
        design.symbols.erase(it);
        break;
      }
    symbols.owned[2]->SetType(c.interfaceType);
    CSchPage page(&design);
    auto block = Block({{"A", 0, 10, 'i', 0}, {"Y", 40, 10, 'o', 0}, {"Q", 40, 15, 'b', 0}, {"VCC", 20, 0, 'x', 1}});
    kstv::testdriver::ClearMessageBoxLog();
    EXPECT_EQ(page.AddInterfacePorts(block.get()), 0);
    ASSERT_EQ(kstv::testdriver::MessageBoxLog().size(), 1u);
    EXPECT_NE(kstv::testdriver::MessageBoxLog()[0].find(c.message), std::string::npos)
        << kstv::testdriver::MessageBoxLog()[0];
    EXPECT_EQ(PortsOf(page).size(), c.placed);
  }
}

// Default stimuli written into a file of the test's folder.
class DefaultStimuli : public ::testing::Test {
 protected:
  DefaultStimuli() : reporter(CSymbolInstance::SetReporter), symbols(&design), page(&design) {
    symbols.Add(&design, "IF_BI", 'h', "b");
  }
  CPortInstance* Port(const char* symbol, const char* label, int x = 10, int y = 10) {
    auto* port = new CPortInstance(symbol, design.FindSymbol(symbol), "h", x, y, page.NextObjectId(), &page);
    if (label) port->SetOwnAttribute(CAttribute::WK_LABEL, label);
    page.AddPort(port, nullptr, 0);
    return port;
  }
  std::string Write(const std::vector<std::string>& defined, std::vector<std::string>* written, int* result,
                    CPtrDList* changed = nullptr, CPortInstance* only = nullptr) {
    {
      CManagedFile out(CPathName(dir.win("work/s.stl").c_str()), "wb");
      *result = page.WriteDefaultStimuli(&out, &defined, changed, only, written);
    }
    return dir.exists("work/s.stl") ? dir.read("work/s.stl") : std::string();
  }
  static const char* Stimulus(CPortInstance* port) {
    const char* v = GetAttrValueById(port->GetAttributes(), CAttribute::WK_STIMULUS);
    return v ? v : "";
  }

  TestDir dir;
  CKeepingReporter reporter;
  TestSchematic design;
  PortSymbols symbols;
  CSchPage page;
};

TEST_F(DefaultStimuli, ABidirectionalPortOfFourSignals) {
  CPortInstance* data = Port("IF_BI", "DATA[0:3]");
  CPortInstance* out = Port("IF_OUT", "Q");
  CPortInstance* in = Port("IF_IN", "A,B.C");
  page.SetFlags(0);
  int result = -2;
  CPtrDList changed;
  const std::string text = Write({}, nullptr, &result, &changed);
  EXPECT_EQ(result, 0);
  // DATA[0:3]: brackets out, ':' to '-'; A,B.C: ',' to '_'. The output
  // port gets none.
  EXPECT_EQ(text,
            ".STIMULUS DATA0-3 STIM (4, 1111)\n+   +0s ZZZZ\n"
            ".STIMULUS A_B.C STIM (2, 11)\n+   +0s ZZ\n");
  EXPECT_STREQ(Stimulus(data), "DATA0-3");
  EXPECT_STREQ(Stimulus(in), "A_B.C");
  EXPECT_STREQ(Stimulus(out), "");
  EXPECT_EQ(page.IsModified(), 1);
  EXPECT_EQ(changed.GetCount(), 2);
  while (CPtrDListNode* n = changed.GetHead()) {
    delete static_cast<CSchObject*>(n->data);
    CPtrDListCursor c{n};
    changed.RemoveAt(c);
  }
}

TEST_F(DefaultStimuli, NamesDefinedOrWrittenBeforeAreNotWrittenAgain) {
  CPortInstance* data = Port("IF_BI", "DATA[0:3]");
  Port("IF_IN", "EN");
  // The same name on an earlier page.
  std::vector<std::string> written{"en"};
  int result = -2;
  const std::string text = Write({"data0-3"}, &written, &result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(text, "");
  // Defined in the file already: the port still takes the name.
  EXPECT_STREQ(Stimulus(data), "DATA0-3");
  EXPECT_EQ(written, (std::vector<std::string>{"en", "DATA0-3"}));
  // A port that has its stimulus keeps it.
  data->SetOwnAttribute(CAttribute::WK_STIMULUS, "MINE");
  written.clear();
  EXPECT_EQ(Write({}, &written, &result),
            ".STIMULUS DATA0-3 STIM (4, 1111)\n+   +0s ZZZZ\n.STIMULUS EN STIM (1, 1)\n+   +0s Z\n");
  EXPECT_STREQ(Stimulus(data), "MINE");
}

TEST_F(DefaultStimuli, UnlabelledPortsAreReportedAndTheOthersWritten) {
  Port("IF_IN", nullptr, 30, 40);
  Port("IF_IN", "EN");
  int result = -2;
  EXPECT_EQ(Write({}, nullptr, &result), ".STIMULUS EN STIM (1, 1)\n+   +0s Z\n");
  EXPECT_EQ(result, 2932);
  ASSERT_EQ(reporter.texts.size(), 1u);
  EXPECT_EQ(reporter.texts[0], "Unabled to generate digital stimulus for unlabeled port.");
}

TEST_F(DefaultStimuli, OnePortAloneAndMissingArguments) {
  Port("IF_IN", "A");
  CPortInstance* b = Port("IF_IN", "B");
  int result = -2;
  EXPECT_EQ(Write({}, nullptr, &result, nullptr, b), ".STIMULUS B STIM (1, 1)\n+   +0s Z\n");
  std::vector<std::string> none;
  EXPECT_EQ(page.WriteDefaultStimuli(nullptr, &none, nullptr, nullptr, nullptr), -1);
  CManagedFile out(CPathName(dir.win("work/x.stl").c_str()), "wb");
  EXPECT_EQ(page.WriteDefaultStimuli(&out, nullptr, nullptr, nullptr, nullptr), -1);
}

TEST_F(DefaultStimuli, AFailedWriteIsAnsweredAndTheNameNotGiven) {
  CPortInstance* a = Port("IF_IN", "A");
  dir.write("work/ro.stl", "");
  // A stream opened for reading only: the write fails in the file layer.
  CManagedFile readOnly(CPathName(dir.win("work/ro.stl").c_str()), "rb");
  std::vector<std::string> none;
  const int result = page.WriteDefaultStimuli(&readOnly, &none, nullptr, nullptr, nullptr);
  EXPECT_GE(result, 801);
  EXPECT_LE(result, 825);
  EXPECT_STREQ(Stimulus(a), "");
}

}  // namespace interface_ports_test
}  // namespace
