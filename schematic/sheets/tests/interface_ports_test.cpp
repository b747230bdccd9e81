// The interface ports placed for a block symbol and the default digital
// stimuli of interface ports. Positions follow the placing rules by hand:
// left column x 100, right column x ((hidden - 1) / 2) * 50 + 140, rows of
// global ports from x 160 in steps of 40 at top + 10 or bottom + 10.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/managedfile.h"
#include "common/mvrecord.h"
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

// A message-viewer client that sends nothing.
class SilentClient : public CMessageViewerClient {
 public:
  SilentClient() : CMessageViewerClient(nullptr, "", nullptr) {}
  int SendRecord(const char*) override { return 1; }
};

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

// The report names the file of the top design, also for a page of a
// schematic below it.
TEST_F(DefaultStimuli, TheReportOfAnUnlabelledPortNamesTheTopDesignsFile) {
  CSchematic top;
  top.diagRecord = new SilentClient;
  dir.write("work/top.sch", "");
  ASSERT_EQ(top.BindFile(dir.win("work/top.sch").c_str(), "rb"), 0);
  design.parent = &top;
  Port("IF_IN", nullptr, 30, 40);
  int result = -2;
  Write({}, nullptr, &result);
  design.parent = nullptr;
  EXPECT_EQ(result, 2932);
  ASSERT_EQ(reporter.objects.size(), 1u);
  EXPECT_EQ(reporter.objects[0], dir.win("work/top.sch"));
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
  CPortInstance* b = Port("IF_IN", "B");
  dir.write("work/ro.stl", "");
  // A stream opened for reading only: the write fails in the file layer.
  CManagedFile readOnly(CPathName(dir.win("work/ro.stl").c_str()), "rb");
  std::vector<std::string> none;
  page.SetFlags(0);
  const int result = page.WriteDefaultStimuli(&readOnly, &none, nullptr, nullptr, nullptr);
  EXPECT_GE(result, 801);
  EXPECT_LE(result, 825);
  // The first failed write stops the writer: neither port is given a
  // stimulus name that the file does not hold, and the page is unchanged.
  EXPECT_STREQ(Stimulus(a), "");
  EXPECT_STREQ(Stimulus(b), "");
  EXPECT_EQ(page.IsModified(), 0);
}

// ---- the stimulus operations of a port ----

struct StimulusAnswer {
  int result;
  std::string name, kind;
  int width;
  bool operator==(const StimulusAnswer&) const = default;
};
std::ostream& operator<<(std::ostream& os, const StimulusAnswer& a) {
  return os << a.result << " '" << a.name << "' '" << a.kind << "' w" << a.width;
}

// Through the object's query, as the commands ask; the buffers start dirty
// so that the clearing shows.
StimulusAnswer AskStimulus(CSchObject* object, int nameSize = 64, int kindSize = 16) {
  char name[64], kind[16];
  std::memset(name, 'x', sizeof name);
  std::memset(kind, 'x', sizeof kind);
  int width = -5;
  StimulusAnswer a;
  a.result = object->GetStimulusSpec(name, nameSize, &width, kind, kindSize);
  a.name = name;
  a.kind = kind;
  a.width = width;
  return a;
}

TEST_F(DefaultStimuli, TheStimulusOfAPort) {
  TestSchematic child(nullptr, &design);
  PortSymbols childSymbols(&child);
  CSchPage childPage(&child);
  auto* childPort = new CPortInstance("IF_IN", child.FindSymbol("IF_IN"), "h", 10, 10, childPage.NextObjectId(),
                                      &childPage);
  childPort->SetOwnAttribute(CAttribute::WK_LABEL, "EN");
  childPage.AddPort(childPort, nullptr, 0);
  auto* childGlobal = new CPortInstance("global", child.FindSymbol("global"), "h", 20, 10, childPage.NextObjectId(),
                                        &childPage);
  childGlobal->SetOwnAttribute(CAttribute::WK_LABEL, "VCC");
  childPage.AddPort(childGlobal, nullptr, 0);

  CPortInstance* plain = Port("IF_IN", "CLK");
  CPortInstance* digital = Port("IF_IN", "CLK");
  digital->SetOwnAttribute(CAttribute::WK_STIMULUS, "CLOCKSTIM");
  CPortInstance* analog = Port("IF_BI", "D[0:7]");
  analog->SetOwnAttribute(CAttribute::WK_STIMULUS, "RAMP");
  analog->SetOwnAttribute(CAttribute::WK_STIMTYPE, "ANALOG");
  // A port symbol without pins.
  symbols.owned.emplace_back(MakeTestSymbol("bare", 'h', {{"LABEL", "?"}}));
  design.symbols.push_back(symbols.owned.back().get());
  CPortInstance* bare = Port("bare", "X");
  bare->SetOwnAttribute(CAttribute::WK_STIMULUS, "S");
  // A STIMULUS that is there but empty still counts; a STIMTYPE that is
  // there but empty is the kind as it stands, not the default.
  CPortInstance* emptyStimulus = Port("global", "VCC");
  emptyStimulus->SetOwnAttribute(CAttribute::WK_STIMULUS, "");
  CPortInstance* emptyKind = Port("IF_IN", "EN");
  emptyKind->SetOwnAttribute(CAttribute::WK_STIMULUS, "S1");
  emptyKind->SetOwnAttribute(CAttribute::WK_STIMTYPE, "");
  CPortInstance* rootGlobal = Port("global", "VDD");

  struct Case {
    const char* what;
    CSchObject* port;
    int nameSize;
    StimulusAnswer answer;
  } cases[] = {
      // Without a STIMULUS, an interface port of the root schematic still
      // counts; the outputs cleared, the kind still the default.
      {"no stimulus", plain, 64, {1, "", "DIGITAL", 1}},
      {"STIMULUS without STIMTYPE", digital, 64, {1, "CLOCKSTIM", "DIGITAL", 1}},
      // The width is that of the port's pin: the eight signals of its name.
      {"analog bus", analog, 64, {1, "RAMP", "ANALOG", 8}},
      // Cut to the buffer and terminated.
      {"short buffer", digital, 4, {1, "CLO", "DIGITAL", 1}},
      {"symbol without pins", bare, 64, {1, "S", "DIGITAL", 0}},
      // Under a parent an interface port without STIMULUS does not count;
      // a global port is no interface port anywhere.
      {"interface port of a child", childPort, 64, {0, "", "DIGITAL", 1}},
      {"global port of a child", childGlobal, 64, {0, "", "DIGITAL", 1}},
      {"global port of the root", rootGlobal, 64, {0, "", "DIGITAL", 1}},
      {"empty STIMULUS", emptyStimulus, 64, {1, "", "DIGITAL", 1}},
      {"empty STIMTYPE", emptyKind, 64, {1, "S1", "", 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(AskStimulus(c.port, c.nameSize), c.answer) << c.what;
  // Null outputs are allowed.
  EXPECT_EQ(digital->GetStimulus(nullptr, 0, nullptr, nullptr, 0), 1);
}

TEST_F(DefaultStimuli, StimulusNamesFromNetNames) {
  struct Case {
    const char* label;
    const char* name;
    int width;
  } cases[] = {
      // The colon of a range becomes a dash, a comma an underscore.
      {"DATA[0:3],EN", "DATA0-3_EN", 5},
      // Two dots in a row become one dash; a single dot stays.
      {"A[0..1]", "A0-1", 2},
      {"A.B", "A.B", 1},
  };
  for (const Case& c : cases) {
    CPortInstance* port = Port("IF_IN", c.label);
    std::string name;
    int width = 0;
    ASSERT_TRUE(port->GetStimulusName(&name, &width)) << c.label;
    EXPECT_EQ(name, c.name) << c.label;
    EXPECT_EQ(width, c.width) << c.label;
  }
}

TEST_F(DefaultStimuli, SetStimulusNamesThePortsStimulus) {
  // The port symbol gives every port a hidden STIMULUS of its own.
  symbols.owned.emplace_back(MakeTestSymbol("IF_ST", 'h', {{"LABEL", "?"}, {"STIMULUS", "OLD"}}));
  CSymbol* withStimulus = symbols.owned.back().get();
  AddTestPin(withStimulus, "*", 0, 0)->SetErc('i');
  design.symbols.push_back(withStimulus);
  ASSERT_EQ(static_cast<CAttribute*>(withStimulus->GetAttributes()->GetTail()->data)->GetShownElement(), 0);
  CPortInstance* inherited = new CPortInstance("IF_ST", withStimulus, "h", 30, 10, page.NextObjectId(), &page);
  // What the page reader does for a port it reads: the symbol's attributes
  // shared.
  withStimulus->AddMissingAttributes(inherited->GetAttributes());
  inherited->SetOwnAttribute(CAttribute::WK_LABEL, "EN");
  page.AddPort(inherited, nullptr, 0);
  CPortInstance* fresh = Port("IF_IN", "CLK");
  EXPECT_EQ(fresh->SetStimulus(nullptr, &design, &page), -1);
  EXPECT_EQ(FindAttrById(fresh->GetAttributes(), CAttribute::WK_STIMULUS, 0), nullptr);

  page.SetFlags(0);
  design.netlistStale = 0;
  EXPECT_EQ(fresh->SetStimulus("CLK", &design, &page), 0);
  CAttribute* added = FindAttrById(fresh->GetAttributes(), CAttribute::WK_STIMULUS, 0);
  ASSERT_NE(added, nullptr);
  EXPECT_STREQ(added->GetValue(), "CLK");
  // A new one keeps the table's display: hidden.
  EXPECT_EQ(added->GetShownElement(), 0);
  EXPECT_NE(added->GetAttrFlags() & CAttribute::kUserValue, 0u);
  EXPECT_EQ(page.IsModified(), 1);
  EXPECT_EQ(design.netlistStale, 1);
  EXPECT_EQ(AskStimulus(fresh), (StimulusAnswer{1, "CLK", "DIGITAL", 1}));

  // The symbol's hidden one gives way to a shown copy of the port's own.
  EXPECT_EQ(AskStimulus(inherited), (StimulusAnswer{1, "OLD", "DIGITAL", 1}));
  EXPECT_EQ(inherited->SetStimulus("EN", &design, nullptr), 0);
  CAttribute* own = FindAttrById(inherited->GetAttributes(), CAttribute::WK_STIMULUS, 0);
  ASSERT_NE(own, nullptr);
  EXPECT_STREQ(own->GetValue(), "EN");
  EXPECT_NE(own->GetShownElement(), 0);
  EXPECT_EQ(own->GetAttrFlags() & CAttribute::kSharedMask, 0u);
  int stimuli = 0;
  for (CPtrDListNode* n = inherited->GetAttributes()->GetHead(); n; n = n->next)
    if (std::string(static_cast<CAttribute*>(n->data)->GetName()) == "STIMULUS") ++stimuli;
  EXPECT_EQ(stimuli, 1);
  EXPECT_STREQ(GetAttrValueById(withStimulus->GetAttributes(), CAttribute::WK_STIMULUS), "OLD");
  EXPECT_TRUE(reporter.texts.empty());
}

TEST_F(DefaultStimuli, PortsInPageFilters) {
  CPortInstance* en = Port("IF_IN", "EN");
  en->SetOwnAttribute(CAttribute::WK_STIMULUS, "S12");
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> filter;
    int matches;
  } cases[] = {
      {"HASSIGNAL listing the net name alone", {{"HASSIGNAL", "CLK,EN"}}, 1},
      {"HASSIGNAL without case", {{"HASSIGNAL", "en"}}, 1},
      {"HASSIGNAL of other names", {{"HASSIGNAL", "CLK,D[0:3]"}}, 0},
      {"an attribute and a pattern", {{"LABEL", "EN"}, {"STIMULUS", "S*"}}, 1},
      {"every criterion must hold", {{"HASSIGNAL", "EN"}, {"STIMULUS", "T*"}}, 0},
      {"an attribute the port lacks", {{"MODEL", "X"}}, 0},
      {"no criterion", {}, 1},
  };
  for (const Case& c : cases) {
    CPtrDList filter, found;
    std::vector<std::unique_ptr<CAttribute>> owned;
    for (auto [name, value] : c.filter) {
      owned.emplace_back(new CAttribute(name, value));
      filter.AddTail(owned.back().get());
    }
    EXPECT_EQ(en->AttributesMatch(&filter, &found), c.matches) << c.what;
    EXPECT_EQ(found.GetCount(), c.matches) << c.what;
    if (found.GetCount()) {
      EXPECT_EQ(found.GetHead()->data, en) << c.what;
    }
  }
  // A selected port is left out unless searches include the selection.
  CPtrDList none;
  en->SetSelectionState(1);
  EXPECT_EQ(en->AttributesMatch(&none, nullptr), 0);
  const int before = CSchPage::SetSearchSelected(1);
  EXPECT_EQ(en->AttributesMatch(&none, nullptr), 1);
  CSchPage::SetSearchSelected(before);
  en->SetSelectionState(0);
  // A port without attributes matches nothing.
  symbols.owned.emplace_back(MakeTestSymbol("plain", 'h', {}));
  design.symbols.push_back(symbols.owned.back().get());
  CPortInstance* bare = Port("plain", nullptr);
  EXPECT_EQ(bare->AttributesMatch(&none, nullptr), 0);
}

// HASSIGNAL lists names: a port matches when its net name is one of them,
// not when its signals merely lie inside a listed bus.
TEST_F(DefaultStimuli, HasSignalMatchesTheNetNameAmongTheListedNames) {
  CPortInstance* bus = Port("IF_IN", "D[0:7]", 10, 10);
  CPortInstance* bit = Port("IF_IN", "D5", 10, 20);
  CPortInstance* part = Port("IF_IN", "D[2:3]", 10, 30);
  struct Case {
    const char* list;
    std::vector<CPortInstance*> matched;
  } cases[] = {
      {"D[0:7]", {bus}},
      {"D5,D6", {bit}},
      {"D3", {}},
      {"d[2:3],D[0:7]", {bus, part}},
  };
  for (const Case& c : cases) {
    CAttribute criterion("HASSIGNAL", c.list);
    CPtrDList filter, found;
    filter.AddTail(&criterion);
    for (CPortInstance* port : {bus, bit, part}) port->AttributesMatch(&filter, &found);
    std::vector<CPortInstance*> got;
    for (CPtrDListNode* n = found.GetHead(); n; n = n->next) got.push_back(static_cast<CPortInstance*>(n->data));
    EXPECT_EQ(got, c.matched) << c.list;
  }
}

// A port that carries an attribute named HASSIGNAL of its own: a filter's
// HASSIGNAL is still matched against the port's net name and never against
// that attribute, so the same name used both ways cannot make a port match
// a signal it does not carry.
TEST_F(DefaultStimuli, HasSignalIsTheNetNameEvenBesideAnAttributeOfThatName) {
  CPortInstance* en = Port("IF_IN", "EN");
  Append(en->GetAttributes(), new CAttribute("HASSIGNAL", "CLK"));
  for (const auto& [list, matches] : std::vector<std::pair<const char*, int>>{{"CLK", 0}, {"EN", 1}, {"en,CLK", 1}}) {
    CAttribute criterion("HASSIGNAL", list);
    CPtrDList filter, found;
    filter.AddTail(&criterion);
    EXPECT_EQ(en->AttributesMatch(&filter, &found), matches) << list;
    EXPECT_EQ(found.GetCount(), matches) << list;
  }
}

}  // namespace interface_ports_test
}  // namespace
