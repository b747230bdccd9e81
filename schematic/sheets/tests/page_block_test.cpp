// The page block: reading a block into a page and writing it back, the
// header's size word, the sections' failures and what survives them, the
// placeholder for missing symbols and the junction pass. Expected block
// texts are written by hand from the record layouts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/diagreport.h"
#include "common/managedfile.h"
#include "common/mvrecord.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "schematic/design/schematic_list.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/netlist/bus_names.h"
#include "schematic/netlist/marker.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/conn_point.h"
#include "schematic/objects/junction.h"
#include "schematic/objects/net_object.h"
#include "schematic/objects/symbol_instance.h"
#include "schematic/objects/tests/support/design_text.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/objects/text_box_item.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/page_block.h"
#include "schematic/sheets/placed_graphic.h"

namespace {
namespace page_block_test {

using kstv::testing::TestDir;

class SilentClient : public CMessageViewerClient {
 public:
  SilentClient() : CMessageViewerClient(nullptr, "h.hlp", nullptr) {}
  int SendRecord(const char*) override { return 1; }
};

class KeepingReporter : public CDiagReporter {
 public:
  KeepingReporter() : CDiagReporter("Drevna", 0) {}
  const char* DecorateText(const char* text, const char*, const char*, int, double, double, double, double,
                           char*, int) override {
    texts.push_back(text);
    return text;
  }
  bool Saw(const std::string& part) const {
    for (const std::string& t : texts)
      if (t.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> texts;
};

// A design with a two-pin resistor (pins "1" at its origin, "2" 40 to the
// right) and a placeholder symbol, and one page on index entry 1.
class PageBlocks : public ::testing::Test {
 protected:
  void SetUp() override {
    reporter.SetViewerClient(&client);
    CSymbolInstance::SetReporter(&reporter);
    CJunction::SetReporter(&reporter);
    resistor.reset(MakeTestSymbol("RES", 'p', {}));
    AddTestPin(resistor.get(), "1", 0, 0);
    AddTestPin(resistor.get(), "2", 40, 0);
    unknown.reset(MakeTestSymbol("UNKNOWN", 'p', {}));
    design.symbols = {resistor.get(), unknown.get()};
    page = std::make_unique<CSchPage>(&design, nullptr);
    AddTestPage(&design, page.get());
  }
  void TearDown() override {
    page.reset();
    CSymbolInstance::SetReporter(nullptr);
    CJunction::SetReporter(nullptr);
  }

  int Read(const std::string& block) {
    page->Clear();
    dir.write("in.blk", block);
    CManagedFile in(CPathName(dir.win("in.blk").c_str()), "rb");
    return page->ReadBlockFrom(&in);
  }
  // The block written to a fresh file; *code gets the writer's result.
  std::string Written(int* code = nullptr, long* bytes = nullptr) {
    int c = 0;
    {
      CManagedFile out(CPathName(dir.win("out.blk").c_str()), bytes ? "w+b" : "wb");
      c = page->WriteBlock(&out, bytes);
    }
    if (code) *code = c;
    return dir.exists("out.blk") ? dir.read("out.blk") : std::string();
  }
  int Count(CPtrDList* list) { return list->GetCount(); }

  TestDir dir;
  SilentClient client;
  KeepingReporter reporter;
  std::unique_ptr<CSymbol> resistor;
  std::unique_ptr<CSymbol> unknown;
  TestSchematic design;
  std::unique_ptr<CSchPage> page;
};

// A resistor whose pin 1 sits on the end of a two-segment wire: the wire's
// end "+ w 7" and the pin's end "+ p 5 1" at (100,100).
const char kWiredPage[] =
    "*page 1 0 0 0 iA\n"
    "@ports\n"
    "@parts\n"
    "part 5 RES 100 100 h\n"
    "@conn\n"
    "w 7\n"
    "s 60 100 100 100 8\n"
    "s 60 60 60 100 9\n"
    "@junction\n"
    "j 100 100\n"
    "+ p 5 1\n"
    "+ w 7\n"
    "@attributes\n"
    "a 0 u 13 0 0 0 hln 100 NOTE=two words\n"
    "@graphics\n";

TEST_F(PageBlocks, AWiredPageReadsAndWritesBackByteForByte) {
  ASSERT_EQ(Read(kWiredPage), 0);
  EXPECT_EQ(Count(page->GetPartList()), 1);
  EXPECT_EQ(Count(page->GetWireList()), 1);
  ASSERT_EQ(Count(page->GetJunctionList()), 1);
  CJunction* j = static_cast<CJunction*>(page->GetJunctionList()->GetHead()->data);
  // Tied: the part's end holds pin 0 ("1"), the wire's end the pair (-1,-1).
  ASSERT_NE(j->End(0).object, nullptr);
  ASSERT_NE(j->End(1).object, nullptr);
  EXPECT_EQ(j->End(0).object->GetId(), 5u);
  EXPECT_EQ(j->End(0).At(0)->pin, 0);
  EXPECT_EQ(j->End(1).object->GetId(), 7u);
  EXPECT_EQ(page->GetFlags() & PAGE_HAS_ERRORS, 0u);
  EXPECT_EQ(page->GetAttributes()->GetCount(), 1);
  int code = -1;
  long bytes = 0;
  const std::string out = Written(&code, &bytes);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(out, kWiredPage);
  EXPECT_EQ(bytes, static_cast<long>(out.size()));
  EXPECT_EQ(out.find('\r'), std::string::npos);
}

TEST_F(PageBlocks, CrLfBlocksReadTheSame) {
  std::string crlf;
  for (const char* c = kWiredPage; *c; ++c) crlf += *c == '\n' ? std::string("\r\n") : std::string(1, *c);
  ASSERT_EQ(Read(crlf), 0);
  EXPECT_EQ(Written(), kWiredPage);
}

TEST_F(PageBlocks, SectionsInAnyOrderReadTheSamePage) {
  const char shuffled[] =
      "*page 1 0 0 0 iA\n"
      "@graphics\n"
      "@junction\n"
      "j 100 100\n"
      "+ p 5 1\n"
      "+ w 7\n"
      "@conn\n"
      "w 7\n"
      "s 60 100 100 100 8\n"
      "s 60 60 60 100 9\n"
      "@parts\n"
      "part 5 RES 100 100 h\n"
      "@attributes\n"
      "a 0 u 13 0 0 0 hln 100 NOTE=two words\n"
      "@ports\n";
  ASSERT_EQ(Read(shuffled), 0);
  EXPECT_EQ(Written(), kWiredPage);
}

TEST_F(PageBlocks, HeaderAloneGivesAnEmptyPage) {
  ASSERT_EQ(Read("*page 1 0 0 0 iA\n"), 0);
  for (CPtrDList* list : {static_cast<CPtrDList*>(page->GetPartList()), static_cast<CPtrDList*>(page->GetWireList()),
                          static_cast<CPtrDList*>(page->GetJunctionList())})
    EXPECT_EQ(list->GetCount(), 0);
  // The next block's header ends this one.
  ASSERT_EQ(Read("*page 1 0 0 0 iA\n*page 2 0 0 0 iA\n@parts\npart 5 RES 0 0 h\n"), 0);
  EXPECT_EQ(Count(page->GetPartList()), 0);
}

TEST_F(PageBlocks, TheHeaderWordGivesUnitsAndSize) {
  struct Case {
    const char* header;
    int units;
    int letter;
    int width;
    int height;
  };
  const Case cases[] = {
      {"*page 3 0 1100 850 iX\n", 'i', 'X', 1100, 850},
      {"*page 3 0 1100 850 mQ\n", 'm', 'A', 1100, 850},  // Q is no size letter
      {"*page 1 0 0 0 zC\n", 'i', 'C', 0, 0},            // anything but m is inches
      {"*page 1 0 0 0 mb\n", 'm', 'b', 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    ASSERT_EQ(Read(c.header), 0);
    EXPECT_EQ(page->GetUnits(), c.units);
    EXPECT_EQ(page->GetSizeLetter(), c.letter);
    EXPECT_EQ(page->GetUserWidth(), c.width);
    EXPECT_EQ(page->GetUserHeight(), c.height);
  }
  // The reserved number is kept and written back.
  ASSERT_EQ(Read("*page 1 7 0 0 mx\n"), 0);
  EXPECT_EQ(Written(), "*page 1 7 0 0 mx\n@ports\n@parts\n@conn\n@junction\n@attributes\n@graphics\n");
}

TEST_F(PageBlocks, BadHeadersAndSectionsLeaveAnEmptyPage) {
  struct Case {
    const char* block;
    int code;
    const char* text;
  };
  const Case cases[] = {
      {"@parts\n", 2801, "looking for \"*page\""},
      {"*page 1 0 0\n", 2801, " reading page 1, line: "},
      // Right after the header a comment is taken as a section keyword.
      {"*page 1 0 0 0 iA\n# note\n@parts\n", 2801, "unknown subsection keyword"},
      {"*page 1 0 0 0 iA\n@parts\npart 5 RES 100 100 h\n@wires\n", 2801, "unknown subsection keyword"},
      {"*page 1 0 0 0 iA\n@parts\npart 5 RES 100\n", 2815, "Invalid part format"},
      {"*page 1 0 0 0 iA\n@parts\npart 5 RES 0 0 h\n@conn\nw\n", 2822, "@conn subsection"},
      {"*page 1 0 0 0 iA\n@junction\nj 1\n", 2818, "line:"},
      {"*page 1 0 0 0 iA\n@junction\nj 1 1\n+ w 7\nj 2 2\n", 2806, "Odd number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    reporter.texts.clear();
    EXPECT_EQ(Read(c.block), c.code);
    EXPECT_EQ(Count(page->GetPartList()), 0);
    EXPECT_EQ(Count(page->GetJunctionList()), 0);
    EXPECT_EQ(page->GetFlags(), static_cast<std::uint32_t>(PAGE_HAS_ERRORS));
    EXPECT_TRUE(reporter.Saw(c.text));
    // The emptied page is not written over its block until read again.
    dir.write("out.blk", "kept\n");
    {
      CManagedFile out(CPathName(dir.win("out.blk").c_str()), "ab");
      EXPECT_EQ(page->WriteBlock(&out, nullptr), c.code);
    }
    EXPECT_EQ(dir.read("out.blk"), "kept\n");
  }
  ASSERT_EQ(Read(kWiredPage), 0);
  EXPECT_EQ(Written(), kWiredPage);
}

TEST_F(PageBlocks, CommentsBetweenRecordsAreSkipped) {
  ASSERT_EQ(Read("*page 1 0 0 0 iA\n@parts\n# a note\npart 5 RES 100 100 h\n\n"), 0);
  EXPECT_EQ(Count(page->GetPartList()), 1);
}

TEST_F(PageBlocks, AMissingSymbolReadsAsThePlaceholderAndBlocksTheSave) {
  ASSERT_EQ(Read("*page 1 0 0 0 iA\n@parts\npart 5 GONE 100 100 h\npart 6 RES 0 0 h\n"), 2839);
  ASSERT_EQ(Count(page->GetPartList()), 2);
  CSymbolInstance* placeholder = static_cast<CSymbolInstance*>(page->GetPartList()->GetHead()->data);
  EXPECT_STREQ(placeholder->GetSymbolName(), "GONE");
  EXPECT_EQ(placeholder->GetSymbol(), unknown.get());
  EXPECT_TRUE(page->GetFlags() & PAGE_HAS_ERRORS);
  EXPECT_TRUE(reporter.Saw("Cannot find symbol:  GONE "));
  dir.write("out.blk", "kept\n");
  int code = 0;
  {
    CManagedFile out(CPathName(dir.win("out.blk").c_str()), "ab");
    code = page->WriteBlock(&out, nullptr);
  }
  EXPECT_EQ(code, 2899);
  EXPECT_EQ(dir.read("out.blk"), "kept\n");
  // Without the placeholder the section stops and the page is emptied.
  design.symbols = {resistor.get()};
  EXPECT_EQ(Read("*page 1 0 0 0 iA\n@parts\npart 6 RES 0 0 h\npart 5 GONE 100 100 h\n"), 2823);
  EXPECT_EQ(Count(page->GetPartList()), 0);
}

TEST_F(PageBlocks, AJunctionThatCannotBeTiedIsDroppedAndTheRestRead) {
  std::string block = kWiredPage;
  block.replace(block.find("+ w 7"), 5, "+ w 70");
  EXPECT_EQ(Read(block), 2809);
  EXPECT_EQ(Count(page->GetPartList()), 1);
  EXPECT_EQ(Count(page->GetWireList()), 1);
  EXPECT_EQ(Count(page->GetJunctionList()), 0);
  EXPECT_TRUE(page->GetFlags() & PAGE_HAS_ERRORS);
  EXPECT_TRUE(reporter.Saw("Invalid connection(s) occured during readin."));
}

TEST_F(PageBlocks, PinProblemsAreNamedAndTheJunctionDropped) {
  struct Case {
    const char* point;
    const char* end;
    const char* text;
  };
  const Case cases[] = {
      {"j 100 100", "+ p 5 9", "Pin not found:  pin 9 on symbol RES"},
      {"j 110 100", "+ p 5 1", "Pin has moved:  pin 1 on symbol RES"},
      {"j 140 100", "+ p 5 1", "Pin name has changed: pin 1 on symbol RES"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    reporter.texts.clear();
    std::string block = kWiredPage;
    block.replace(block.find("j 100 100"), 9, c.point);
    block.replace(block.find("+ p 5 1"), 7, c.end);
    EXPECT_EQ(Read(block), 2809);
    EXPECT_EQ(Count(page->GetJunctionList()), 0);
    EXPECT_TRUE(reporter.Saw(c.text));
    EXPECT_FALSE(reporter.Saw("Invalid connection(s)"));
    EXPECT_TRUE(reporter.Saw("Reconnecting due to possible pin change(s): "));
  }
}

// A two-signal pin on a two-signal bus: the pin end names its signals in
// the pin's order, the bus end in the bus's order (D[1] first, so its pair
// is position 1 of "D[0:1]"). Members are written as base[index].
const char kBusPage[] =
    "*page 1 0 0 0 iA\n"
    "@ports\n"
    "@parts\n"
    "part 5 BUF 100 100 h\n"
    "@conn\n"
    "b 7\n"
    "a 0 u 13 0 0 0 hln 100 NOTE=bus\n"
    "s 60 100 100 100 8\n"
    "@junction\n"
    "j 100 100\n"
    "+ P 5 Q[0:1]\n"
    " Q[1]\n"
    " Q[0]\n"
    "+ b 7\n"
    " D[1]\n"
    " D[0]\n";

TEST_F(PageBlocks, MultiSignalEndsMapTheirSignalsByName) {
  std::unique_ptr<CSymbol> buffer(MakeTestSymbol("BUF", 'p', {}));
  AddTestPin(buffer.get(), "Q[0:1]", 0, 0);
  design.symbols.push_back(buffer.get());
  // Without a label the bus has no members: the junction cannot be tied.
  EXPECT_EQ(Read(kBusPage), 2809);
  EXPECT_EQ(Count(page->GetJunctionList()), 0);

  std::string labelled = kBusPage;
  labelled.replace(labelled.find("u 13 0 0 0 hln 100 NOTE=bus"), 27, "s 13 0 0 0 hln 100 LABEL=D[0:1]");
  ASSERT_EQ(Read(labelled), 0);
  ASSERT_EQ(Count(page->GetJunctionList()), 1);
  CJunction* j = static_cast<CJunction*>(page->GetJunctionList()->GetHead()->data);
  ASSERT_EQ(j->End(0).Count(), 2);
  EXPECT_EQ(j->End(0).At(0)->pin, 0);
  EXPECT_EQ(j->End(0).At(0)->signal, 1);  // Q1 is the second signal of Q[0:1]
  EXPECT_EQ(j->End(0).At(1)->signal, 0);
  ASSERT_EQ(j->End(1).Count(), 2);
  EXPECT_EQ(j->End(1).At(0)->pin, -1);
  EXPECT_EQ(j->End(1).At(0)->signal, 1);  // D1
  EXPECT_EQ(j->End(1).At(1)->signal, 0);
  EXPECT_EQ(Written(), labelled + "@attributes\n@graphics\n");
  // A signal the bus does not carry drops the junction.
  std::string stranger = labelled;
  stranger.replace(stranger.find(" D[0]\n"), 6, " D7\n");
  EXPECT_EQ(Read(stranger), 2809);
  EXPECT_EQ(Count(page->GetJunctionList()), 0);
  EXPECT_EQ(Count(page->GetBusList()), 1);
  page->Clear();
}

TEST_F(PageBlocks, AHiddenPinEndNeedsNoVisiblePinAtThePoint) {
  AddTestPin(resistor.get(), "VCC", 20, 0, 'i', 1);
  std::string block = kWiredPage;
  block.replace(block.find("j 100 100\n+ p 5 1"), 17, "j 120 100\n+ i 5 VCC");
  ASSERT_EQ(Read(block), 0);
  ASSERT_EQ(Count(page->GetJunctionList()), 1);
  CJunction* j = static_cast<CJunction*>(page->GetJunctionList()->GetHead()->data);
  EXPECT_EQ(j->End(0).At(0)->pin, 2);
  EXPECT_EQ(Written(), block);
  page->Clear();
}

TEST_F(PageBlocks, MarkersAndViewpointsGoToTheirListsWithTheirColours) {
  std::unique_ptr<CSymbol> mark(MakeTestSymbol("MARK", 'e', {}));
  AddTestPin(mark.get(), "1", 0, 0);
  std::unique_ptr<CSymbol> view(MakeTestSymbol("VP", 'v', {}));
  AddTestPin(view.get(), "1", 0, 0);
  design.symbols.push_back(mark.get());
  design.symbols.push_back(view.get());
  ASSERT_EQ(Read("*page 1 0 0 0 iA\n@parts\n"
                 "part 20 MARK 0 0 h\na 0 u 13 0 0 0 hln 100 COLOR=red\n"
                 "part 21 MARK 10 0 h\na 0 u 13 0 0 0 hln 100 COLOR=0 0 255\n"
                 "part 22 MARK 20 0 h\na 0 u 13 0 0 0 hln 100 COLOR=nonsense\n"
                 "part 23 VP 30 0 h\n"),
            0);
  ASSERT_EQ(Count(page->GetMarkerList()), 3);
  EXPECT_EQ(Count(page->GetViewpointList()), 1);
  EXPECT_EQ(Count(page->GetPartList()), 0);
  std::vector<int> colours;
  for (CPtrDListNode* n = page->GetMarkerList()->GetHead(); n; n = n->next)
    colours.push_back(static_cast<CMarker*>(n->data)->GetColour());
  // red; blue (255 * 65536); a value that is no colour takes entry 0: red.
  EXPECT_EQ(colours, (std::vector<int>{255, 255 * 65536, 255}));
  page->Clear();
}

TEST_F(PageBlocks, ASymbolThatChangedBetweenPartAndPortIsMadeByItsNewKind) {
  std::unique_ptr<CSymbol> port(MakeTestSymbol("GLOBAL", 'g', {}));
  AddTestPin(port.get(), "1", 0, 0);
  design.symbols.push_back(port.get());
  // A part record naming what is now a port symbol.
  EXPECT_EQ(Read("*page 1 0 0 0 iA\n@ports\n@parts\npart 9 GLOBAL 0 0 h\n"), 2839);
  EXPECT_EQ(Count(page->GetPortList()), 1);
  EXPECT_EQ(Count(page->GetPartList()), 0);
  EXPECT_TRUE(reporter.Saw("changed from a part to port."));
  EXPECT_TRUE(reporter.Saw("Symbol type(s) have changed."));
  // A port record naming a part symbol: the part keeps its junction.
  reporter.texts.clear();
  EXPECT_EQ(Read("*page 1 0 0 0 iA\n@ports\nport 9 RES 100 100 h\n@conn\nw 7\ns 60 100 100 100 8\n"
                 "@junction\nj 100 100\n+ p 9 1\n+ w 7\n"),
            2839);
  EXPECT_EQ(Count(page->GetPartList()), 1);
  EXPECT_EQ(Count(page->GetJunctionList()), 1);
  EXPECT_TRUE(reporter.Saw("Symbol 'RES' referenced by port '' changed from a port to part."));
  page->Clear();
}

// One record of every kind the page knows: a global port tied to a wire,
// a part, a title block, a viewpoint and a marker, a wire, a labelled bus,
// page attributes and graphics. Markers and viewpoints carry the empty
// PROBEVAR their class gives them.
const char kEveryKind[] =
    "*page 1 0 0 0 iA\n"
    "@ports\n"
    "port 3 GLOBAL 60 60 h\n"
    "@parts\n"
    "part 5 RES 100 100 h\n"
    "part 4 TITLE 0 0 h\n"
    "part 21 VP 140 100 h\n"
    "a 0 s 0:13 0 0 0 hln 100 PROBEVAR=\n"
    "part 22 MARK 60 100 h\n"
    "a 0 s 0:13 0 0 0 hln 100 PROBEVAR=\n"
    "@conn\n"
    "w 7\n"
    "s 60 100 100 100 8\n"
    "s 60 60 60 100 9\n"
    "b 10\n"
    "a 0 s 13 0 0 0 hln 100 LABEL=D[0:1]\n"
    "s 0 200 100 200 11\n"
    "@junction\n"
    "j 100 100\n"
    "+ p 5 1\n"
    "+ w 7\n"
    "j 60 60\n"
    "+ s 3\n"
    "+ w 7\n"
    "@attributes\n"
    "a 0 u 13 0 0 0 hln 100 NOTE=two words\n"
    "@graphics\n"
    "r 12 r 0 0 0 50 50\n"
    "t 14 t 6 0 0 100 20 0 3\nA\nB\n";

TEST_F(PageBlocks, APageOfEveryKindReadsAndWritesBack) {
  std::unique_ptr<CSymbol> port(MakeTestSymbol("GLOBAL", 'g', {}));
  AddTestPin(port.get(), "1", 0, 0);
  std::unique_ptr<CSymbol> title(MakeTestSymbol("TITLE", 'k', {}));
  std::unique_ptr<CSymbol> mark(MakeTestSymbol("MARK", 'e', {}));
  AddTestPin(mark.get(), "1", 0, 0);
  std::unique_ptr<CSymbol> view(MakeTestSymbol("VP", 'v', {}));
  AddTestPin(view.get(), "1", 0, 0);
  for (CSymbol* s : {port.get(), title.get(), mark.get(), view.get()}) design.symbols.push_back(s);
  ASSERT_EQ(Read(kEveryKind), 0);
  EXPECT_EQ(Count(page->GetPortList()), 1);
  EXPECT_EQ(Count(page->GetPartList()), 1);
  EXPECT_EQ(Count(page->GetTitleBlockList()), 1);
  EXPECT_EQ(Count(page->GetViewpointList()), 1);
  EXPECT_EQ(Count(page->GetMarkerList()), 1);
  EXPECT_EQ(Count(page->GetJunctionList()), 2);
  EXPECT_EQ(Count(page->GetGraphicList()), 2);
  EXPECT_EQ(Written(), kEveryKind);
  page->Clear();
}

TEST_F(PageBlocks, AWireWithoutSegmentsIsLeftOut) {
  ASSERT_EQ(Read("*page 1 0 0 0 iA\n@conn\nw 7\nw 8\ns 0 0 10 0 9\n"), 0);
  EXPECT_EQ(Count(page->GetWireList()), 2);
  int code = -1;
  EXPECT_EQ(Written(&code), "*page 1 0 0 0 iA\n@ports\n@parts\n@conn\nw 8\ns 0 0 10 0 9\n@junction\n@attributes\n@graphics\n");
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(reporter.Saw("Wire or bus contains no segments - ignoring"));
}

TEST_F(PageBlocks, GraphicRecordsReadBackAndUnknownKindsAreDropped) {
  const char block[] =
      "*page 1 0 0 0 iA\n@ports\n@parts\n@conn\n@junction\n@attributes\n@graphics\n"
      "r 12 r 0 0 0 50 50\n"
      "c 13 c 0 10 10 5\n";
  ASSERT_EQ(Read(block), 0);
  EXPECT_EQ(Count(page->GetGraphicList()), 2);
  EXPECT_EQ(Written(), block);
  // A free text holding a line feed: its byte count carries it through.
  const std::string text = std::string(block) + "t 14 t 6 0 0 100 20 0 3\nA\nB\n";
  ASSERT_EQ(Read(text), 0);
  EXPECT_EQ(Count(page->GetGraphicList()), 3);
  EXPECT_EQ(Written(), text);
  std::string withStranger = block;
  withStranger.insert(withStranger.find("c 13"), "q 14 q 1 2 3\n");
  ASSERT_EQ(Read(withStranger), 0);
  EXPECT_EQ(Count(page->GetGraphicList()), 2);
  EXPECT_EQ(Written(), block);
}

TEST_F(PageBlocks, PartsAndPortsAloneLeaveTheWiringUnread) {
  dir.write("in.blk", kWiredPage);
  {
    CManagedFile in(CPathName(dir.win("in.blk").c_str()), "rb");
    EXPECT_EQ(page->ReadPartsAndPortsFrom(&in), 0);
  }
  EXPECT_EQ(Count(page->GetPartList()), 1);
  EXPECT_EQ(Count(page->GetWireList()), 0);
  EXPECT_EQ(Count(page->GetJunctionList()), 0);
  // A broken section answers its code instead of an empty page read as a
  // success.
  page->Clear();
  dir.write("in.blk", "*page 1 0 0 0 iA\n@parts\npart 5 RES\n");
  CManagedFile in(CPathName(dir.win("in.blk").c_str()), "rb");
  EXPECT_EQ(page->ReadPartsAndPortsFrom(&in), 2815);
  EXPECT_EQ(Count(page->GetPartList()), 0);
}

// Two resistors joined by a wire from pin 2 of the first to pin 1 of the
// second; the second's pin 2 is open.
const char kTwoParts[] =
    "*page 2 0 0 0 iB\n"
    "@ports\n"
    "@parts\n"
    "part 5 RES 100 100 h\n"
    "part 6 RES 200 100 h\n"
    "@conn\n"
    "w 7\n"
    "s 140 100 200 100 8\n"
    "@junction\n"
    "j 140 100\n"
    "+ p 5 2\n"
    "+ w 7\n"
    "j 200 100\n"
    "+ w 7\n"
    "+ p 6 1\n"
    "@attributes\n"
    "@graphics\n";

// The page as pageblock.py prints a block: header, instances, nets with
// their segment ids, junctions with kind:id[:pin] ends.
std::string Summary(CSchPage* page) {
  std::string out = "header " + std::to_string(page->GetPageNumber()) + " " + std::to_string(page->GetHeaderWord()) +
                    " " + std::to_string(page->GetUserWidth()) + " " + std::to_string(page->GetUserHeight()) + " " +
                    static_cast<char>(page->GetUnits()) + static_cast<char>(page->GetSizeLetter()) + "\n";
  for (CPtrDList* list : {static_cast<CPtrDList*>(page->GetPortList()), static_cast<CPtrDList*>(page->GetPartList()),
                          static_cast<CPtrDList*>(page->GetTitleBlockList()),
                          static_cast<CPtrDList*>(page->GetViewpointList()),
                          static_cast<CPtrDList*>(page->GetMarkerList())})
    for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
      CSymbolInstance* part = static_cast<CSymbolInstance*>(n->data);
      out += "instance " + std::to_string(part->GetId()) + " " + part->GetSymbolName() + " " +
             std::to_string(part->GetPosition()->x) + " " + std::to_string(part->GetPosition()->y) + "\n";
    }
  for (CPtrDList* list : {static_cast<CPtrDList*>(page->GetWireList()), static_cast<CPtrDList*>(page->GetBusList())})
    for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
      CNetObject* net = static_cast<CNetObject*>(n->data);
      out += std::string(list == page->GetWireList() ? "wire " : "bus ") + std::to_string(net->GetId()) + " ";
      for (CPtrDListNode* s = net->GetSegments()->GetHead(); s; s = s->next)
        out += std::to_string(static_cast<CConnPoint*>(s->data)->GetId()) + (s->next ? "," : "");
      out += "\n";
    }
  for (CPtrDListNode* n = page->GetJunctionList()->GetHead(); n; n = n->next) {
    CJunction* j = static_cast<CJunction*>(n->data);
    out += "junction " + std::to_string(j->GetPosition()->x) + " " + std::to_string(j->GetPosition()->y);
    for (int e = 0; e < 2; ++e) {
      CJunctionEnd& end = j->End(e);
      out += std::string(" ") + end.kind + ":" + std::to_string(end.object->GetId());
      // Pin and signal names come from the indexes the junction pass
      // resolved, the script's from the text of the end lines.
      int found = 0;
      const char* named = nullptr;
      if (end.kind == 'p' || end.kind == 'P' || end.kind == 'i') {
        named = end.object->GetPinName(end.At(0)->pin, &found);
        out += std::string(":") + named;
      } else if (end.kind == 'S') {
        named = end.object->GetPinName(-1, &found);
      } else if (end.kind == 'b') {
        named = static_cast<CNetObject*>(end.object)->GetLabel();
      }
      if (end.kind == 'P' || end.kind == 'S' || end.kind == 'b') {
        for (int k = 0; k < end.Count(); ++k) {
          char signal[128] = "";
          GetSignalInName(named, end.At(k)->signal, signal, sizeof signal);
          out += std::string(":") + signal;
        }
      }
    }
    out += "\n";
  }
  return out;
}

TEST_F(PageBlocks, TheIndependentReaderAgreesOnRecordsIdsAndEnds) {
  const std::string python = kstv::testing::FindTool("python3");
  KSTV_REQUIRE_TOOL(!python.empty(), "python3");
  std::unique_ptr<CSymbol> port(MakeTestSymbol("GLOBAL", 'g', {}));
  AddTestPin(port.get(), "1", 0, 0);
  std::unique_ptr<CSymbol> title(MakeTestSymbol("TITLE", 'k', {}));
  std::unique_ptr<CSymbol> mark(MakeTestSymbol("MARK", 'e', {}));
  AddTestPin(mark.get(), "1", 0, 0);
  std::unique_ptr<CSymbol> view(MakeTestSymbol("VP", 'v', {}));
  AddTestPin(view.get(), "1", 0, 0);
  for (CSymbol* s : {port.get(), title.get(), mark.get(), view.get()}) design.symbols.push_back(s);
  for (const char* block : {kWiredPage, kTwoParts, kEveryKind}) {
    SCOPED_TRACE(block);
    // The page takes its number from its index entry: page 2 needs a second.
    std::unique_ptr<CSchPage> second;
    if (block == kTwoParts) {
      second = std::make_unique<CSchPage>(&design, nullptr);
      AddTestPage(&design, second.get());
      page.swap(second);
    }
    ASSERT_EQ(Read(block), 0);
    EXPECT_EQ(Written(), block);
    std::string out;
    ASSERT_EQ(kstv::testing::RunCapture(
                  {python, std::string(KSTV_SCH_TEST_DIR) + "/sheets/tests/pageblock.py", dir.host("out.blk")}, &out,
                  true),
              0)
        << out;
    EXPECT_EQ(out, Summary(page.get()));
    if (second) page.swap(second);
  }
  page->Clear();
}

// The page of every record kind (sheets/tests/every_kind: the design, its
// symbol library and the block as the writer writes it), opened as the
// editor opens a design. What the writer changes, by the record rules: the
// title block read with id 0 takes the design's next id (40); the old free
// text of "@text" becomes a text record of "@graphics" with the id after it
// (41), display element 5, its box a point at the text (no device to
// measure on); the wire's label segment (the third) is written first and
// the wire carries the LABEL of its label segment; COLOR, a well-known
// name, is written with class letter s; the block, a part, gets an empty
// part-owned PKGREF (its symbol has no REFDES); an arc record ends with a
// blank; comments are not written.
class EveryKindPage : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"every_kind.sch", "every_kind.slb"})
      dir.write(std::string("work/") + name, ReadFixture(name));
    expected = ReadFixture("written.blk");
  }
  void TearDown() override {
    DestroySchematicList();
    DestroySymbolLibraryRegistry();
  }
  static std::string ReadFixture(const char* name) {
    return ReadHostFile(std::string(KSTV_SCH_TEST_DIR) + "/sheets/tests/every_kind/" + name);
  }
  std::string WrittenFrom(CSchPage* page, const char* name) {
    {
      CManagedFile out(CPathName(dir.win(std::string("work/") + name).c_str()), "w+b");
      EXPECT_EQ(page->Write(&out, nullptr), 0);
    }
    return dir.read(std::string("work/") + name);
  }
  TestDir dir;
  std::string expected;
};

TEST_F(EveryKindPage, ReadsWritesBackAndComesBackFromItsPageFile) {
  CSchematic* design = nullptr;
  ASSERT_EQ(GetSchematicList()->Open(dir.win("work/every_kind.sch").c_str(), nullptr, nullptr, nullptr, &design, 0), 0);
  CSchPage* page = nullptr;
  ASSERT_EQ(design->GetPage(1, &page, 0), 0);
  EXPECT_EQ(page->GetFlags() & PAGE_HAS_ERRORS, 0u);
  // The objects behind the records.
  CMarker* marker = static_cast<CMarker*>(page->GetMarkerList()->GetHead()->data);
  EXPECT_EQ(marker->GetColour(), 255);  // red
  CSchObject* part = page->FindObjectById(5);
  ASSERT_NE(part, nullptr);
  EXPECT_STREQ(GetAttrValueByName(part->GetAttributes(), "VALUE", 0), "10k");
  // The symbol keeps its own value, which is not written.
  EXPECT_STREQ(GetAttrValueByName(part->GetSymbol()->GetAttributes(), "VALUE", 0), "1k");
  CNetObject* clk = static_cast<CNetObject*>(page->FindObjectById(7));
  ASSERT_NE(clk->GetLabelSegment(), nullptr);
  EXPECT_EQ(clk->GetLabelSegment()->GetId(), 15u);
  auto* old = static_cast<CPlacedGraphic*>(page->GetGraphicList()->GetTail()->data);
  EXPECT_EQ(old->GetId(), 41u);
  EXPECT_EQ(static_cast<CTextBoxItem*>(old->GetItem())->GetBoxText(), "Old note");

  EXPECT_EQ(WrittenFrom(page, "out.blk"), expected);
  // The independent reader agrees on records, ids and junction ends.
  const std::string python = kstv::testing::FindTool("python3");
  KSTV_REQUIRE_TOOL(!python.empty(), "python3");
  std::string summary;
  ASSERT_EQ(kstv::testing::RunCapture(
                {python, std::string(KSTV_SCH_TEST_DIR) + "/sheets/tests/pageblock.py", dir.host("work/out.blk")},
                &summary, true),
            0)
      << summary;
  EXPECT_EQ(summary, Summary(page));

  // Swapped out to its page file and read back from there: the same block.
  ASSERT_EQ(page->Write(nullptr, nullptr), 0);
  EXPECT_EQ(page->GetFlags(), static_cast<std::uint32_t>(PAGE_SPOOLED));
  ASSERT_EQ(design->UnloadPage(1), 0);
  ASSERT_EQ(design->GetPage(1, &page, 0), 0);
  EXPECT_EQ(WrittenFrom(page, "again.blk"), expected);
  GetSchematicList()->Release(&design, 1);
}

TEST_F(PageBlocks, ATitleBlockReadWithIdZeroGetsANewId) {
  std::unique_ptr<CSymbol> title(MakeTestSymbol("TITLE", 'k', {}));
  design.symbols.push_back(title.get());
  design.nextObjectId = 40;
  ASSERT_EQ(Read("*page 1 0 0 0 iA\n@parts\npart 0 TITLE 0 0 h\npart 0 RES 100 100 h\n"), 0);
  ASSERT_EQ(Count(page->GetTitleBlockList()), 1);
  EXPECT_EQ(static_cast<CSchObject*>(page->GetTitleBlockList()->GetHead()->data)->GetId(), 40u);
  // Only title blocks are renumbered.
  EXPECT_EQ(static_cast<CSchObject*>(page->GetPartList()->GetHead()->data)->GetId(), 0u);
}

TEST(MarkerColours, NamesAndNumbersShareEntriesByText) {
  CMarkerColourTable table;
  // Invalid before any entry: colour 0.
  EXPECT_EQ(table.Enter("purple"), 0);
  EXPECT_EQ(table.Count(), 0);
  EXPECT_EQ(table.Enter("red"), 255);
  EXPECT_EQ(table.Enter("RED"), 255);
  EXPECT_EQ(table.Count(), 1);
  EXPECT_EQ(table.Enter("0 128 0"), 128 * 256);
  EXPECT_EQ(table.Enter("DarkGreen"), 128 * 256);  // a name: its own entry
  EXPECT_EQ(table.Enter("0  128   0"), 128 * 256);  // printed again: the same text
  EXPECT_EQ(table.Count(), 3);
  EXPECT_EQ(table.Enter("1 2 3"), 1 + 2 * 256 + 3 * 65536);
  // Not a name and not three numbers in range: entry 0's colour.
  EXPECT_EQ(table.Enter("1 2 3 4"), 1 + 2 * 256 + 3 * 65536);  // read as "1 2 3"
  for (const char* bad : {"300 0 0", "1 2", "1/2/3", "mauve"}) EXPECT_EQ(table.Enter(bad), 255) << bad;
  EXPECT_EQ(table.Count(), 4);
  // Up to 50 distinct texts; the 51st takes entry 0 and says so.
  for (int i = table.Count(); i < CMarkerColourTable::kMaxEntries; ++i)
    table.Enter(("0 0 " + std::to_string(i)).c_str());
  bool overflow = false;
  EXPECT_EQ(table.Enter("9 9 9", &overflow), 255);
  EXPECT_TRUE(overflow);
  EXPECT_EQ(table.Count(), 50);
  EXPECT_EQ(table.Enter("0 0 49", &overflow), 49 * 65536);
  EXPECT_FALSE(overflow);
}

// Reading the instances alone: a symbol that became a port is a section
// error (reported with page number 0, the page emptied, its code answered),
// where a missing symbol still reads with its placeholder and 2839.
TEST_F(PageBlocks, InstancesAloneTreatAChangedSymbolKindAsASectionError) {
  std::unique_ptr<CSymbol> port(MakeTestSymbol("GLOBAL", 'g', {}));
  AddTestPin(port.get(), "1", 0, 0);
  design.symbols.push_back(port.get());
  auto readInstances = [&](const char* block) {
    page->Clear();
    dir.write("in.blk", block);
    CManagedFile in(CPathName(dir.win("in.blk").c_str()), "rb");
    return page->ReadPartsAndPortsFrom(&in);
  };
  EXPECT_EQ(readInstances("*page 1 0 0 0 iA\n@ports\n@parts\npart 5 RES 0 0 h\npart 9 GLOBAL 0 0 h\n"), 2941);
  EXPECT_TRUE(reporter.Saw("changed from a part to port."));
  EXPECT_TRUE(reporter.Saw("reading page 0, @parts subsection,  line : ")) << "the section error is reported";
  EXPECT_EQ(Count(page->GetPortList()), 0);
  EXPECT_EQ(Count(page->GetPartList()), 0) << "the page is emptied";

  reporter.texts.clear();
  EXPECT_EQ(readInstances("*page 1 0 0 0 iA\n@ports\n@parts\npart 9 NOSUCH 0 0 h\n"), 2839);
  EXPECT_EQ(Count(page->GetPartList()), 1) << "the placeholder instance stays";
  EXPECT_FALSE(reporter.Saw("subsection,  line : "));
  page->Clear();
}

// A symbol the design's libraries lack is looked for in the program's own
// libraries, where only a marker symbol is taken: VMARK reads as a marker
// of that symbol; PNOTE, a part symbol there, reads as the placeholder with
// 2814 and the result 2839.
TEST_F(PageBlocks, AMarkerSymbolMayComeFromTheProgramsLibraries) {
  const std::string marker = "*symbol VMARK\nd voltage marker\n@type e\n";
  const std::string part = "*symbol PNOTE\nd note\n@type p\n";
  dir.write("global.slb", "*version 8.0 0\n@index\nsymloc VMARK 0 " + std::to_string(marker.size()) +
                              "\nsymloc PNOTE " + std::to_string(marker.size()) + " " +
                              std::to_string(part.size()) + "\n" + marker + part);
  ASSERT_EQ(GetSymbolLibraryRegistry()->Add(dir.win("global.slb").c_str(), 0), 0);
  EXPECT_EQ(Read("*page 1 0 0 0 iA\n@parts\npart 3 VMARK 10 20 h\npart 4 PNOTE 0 0 h\n"), 2839);
  ASSERT_EQ(Count(page->GetMarkerList()), 1);
  auto* read = static_cast<CSymbolInstance*>(page->GetMarkerList()->GetHead()->data);
  ASSERT_NE(read->GetSymbol(), nullptr);
  EXPECT_STREQ(read->GetSymbol()->GetName(), "VMARK");
  EXPECT_EQ(read->GetSymbol()->GetType(), 'e');
  ASSERT_EQ(Count(page->GetPartList()), 1);
  EXPECT_EQ(static_cast<CSymbolInstance*>(page->GetPartList()->GetHead()->data)->GetSymbol(), unknown.get());
  EXPECT_TRUE(reporter.Saw("Cannot find symbol:  PNOTE "));
  EXPECT_FALSE(reporter.Saw("Cannot find symbol:  VMARK "));
  page->Clear();
  DestroySymbolLibraryRegistry();
}

}  // namespace page_block_test
}  // namespace
