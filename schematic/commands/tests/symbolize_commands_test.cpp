// Symbolize and the commands that open the symbol editor. The symbol of a
// design is made from real design files (examples/designs/gate2.sch and
// designs written from page records), stored in a library file and read
// back with the library reader. The expected pins, box and template follow
// by hand from the layout rules with the default grid of 10 and pin
// length 10: two inputs and one output give width max(50, 8 x (1 + 1) + 28)
// = 50, pins at y = 10, 20 on the left and y = 10 on the right, a box
// height of (2 + 1) x 10 = 30.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "common/pathname.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/commands/symbolize_commands.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/tests/support/app_shell.h"
#include "schematic/objects/tests/support/design_text.h"
#include "schematic/objects/tests/support/edit_window_shell.h"
#include "schematic/objects/tests/support/recording_viewer.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/port_instance.h"
#include "schematic/sheets/port_list.h"
#include "schematic/symedit/symbol_library_commands.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace symbolize_commands_test {

namespace td = kstv::testdriver;
using kstv::testing::TestDir;

std::string SourceFile(const std::string& relative) {
  std::ifstream in(kstv::testing::SourceDir() + "/" + relative, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A pin as the library holds it: name, position, number, ERC letter,
// direction letter.
using PinRow = std::tuple<std::string, int, int, std::string, char, char>;

std::vector<PinRow> Pins(const CSymbol* symbol) {
  std::vector<PinRow> out;
  for (int i = 0; i < symbol->GetPinCount(); ++i) {
    const CSymbolPin* pin = symbol->GetPin(i);
    const CSchPoint at = pin->GetLocalPosition();
    out.emplace_back(pin->GetName(), at.x, at.y, pin->GetPinNumber() ? pin->GetPinNumber() : "", pin->GetErc(),
                     pin->GetDirection());
  }
  return out;
}

std::string AttributeValue(const CSymbol* symbol, int kind) {
  CAttribute* a = symbol->FindAttributeOfKind(kind);
  return a && a->GetValue() ? a->GetValue() : "<none>";
}

CSchRect BoxOf(const CSymbol* symbol) {
  auto* box = dynamic_cast<CBoxItem*>(symbol->FindBodyBox(1));
  return box ? box->GetNormalizedRect() : CSchRect(-1, -1, -1, -1);
}

// A global port symbol (type 'g') for the connection tests.
std::string GlobalSymbol() {
  return "*symbol GLOBAL\nd global port\n@type g 8.0\n@pins\np 2 0 0 hln 100 1 n 0 0 h\n"
         "a 0 u 0 0 0 10 hln 100 ERC=b\n@graphics 20 10 0 0 12\n";
}

class Symbolize : public ::testing::Test {
 protected:
  void SetUp() override {
    hwnd = MakeHeadlessHostWindow(dir.host("desktop"), "SymbolizeTest", WS_POPUP | WS_VISIBLE, 300, 200);
    ASSERT_NE(hwnd, nullptr);
    td::ClearMessageBoxLog();
    td::ClearDialogScripts();
    dir.write("work/ports.slb", LibraryText({{"IF_IN", PortSymbol("IF_IN", 'i')},
                                              {"IF_OUT", PortSymbol("IF_OUT", 'o')},
                                              {"IF_BI", PortSymbol("IF_BI", 'b')},
                                              {"GLOBAL", GlobalSymbol()}}));
    dir.write("work/kstv.ini", "");
  }
  void TearDown() override {
    td::ClearDialogScripts();
    context.shownSchematic = nullptr;
    DestroySchematicList();
    DestroySymbolLibraryRegistry();
    DestroyWindow(hwnd);
    DesktopReset();
  }
  CSchematic* Open(const std::string& path) {
    CSchematic* design = nullptr;
    EXPECT_EQ(GetSchematicList()->Open(path.c_str(), nullptr, nullptr, nullptr, &design, 0), 0);
    return design;
  }
  // A design of port pages in work/<name>, opened.
  CSchematic* Ports(const std::string& name, const std::vector<std::string>& pages) {
    dir.write("work/" + name, DesignFileText(pages, 100, {"\"ports\" [.slb]"}, {}));
    return Open(dir.win("work/" + name));
  }
  // The example gate: work/gate2.sch with the simulation library where
  // its library line looks for it.
  CSchematic* Gate() {
    dir.write("work/gate2.sch", SourceFile("examples/designs/gate2.sch"));
    dir.write("libraries/sim.slb", SourceFile("examples/libraries/sim.slb"));
    return Open(dir.win("work/gate2.sch"));
  }
  // work/hidden.sch: one part whose hidden pin's "ipin(1)" names no net.
  CSchematic* HiddenPinDesign() {
    dir.write("work/parts.slb",
              LibraryText({{"RES", "*symbol RES\nd resistor\n@type p 8.0\n@pins\np 2 0 0 hln 100 1 n 0 0 h\n"
                                   "a 0 u 0 0 0 10 hln 100 ERC=p\n@graphics 40 10 0 0 10\n"}}));
    dir.write("work/hidden.sch",
              DesignFileText({"*page 1 0 0 0 iA\n@ports\n@parts\npart 1 RES 100 60 h\n"
                              "a 0 u 13 0 0 0 hln 100 REFDES=R1\na 0 u 0 0 0 0 hln 100 ipin(1)=\n"},
                             100, {"\"parts\" [.slb]"}, {}));
    return Open(dir.win("work/hidden.sch"));
  }
  std::unique_ptr<CSymbol> Make(CSchematic* design, CDesignSymbolFacts* facts = nullptr) {
    CSymbol* made = nullptr;
    EXPECT_EQ(MakeDesignSymbol(design, "SYM", 10, "d.sch", &made, facts), 0);
    return std::unique_ptr<CSymbol>(made);
  }
  // The symbol named name of the library file at path, read afresh.
  std::unique_ptr<CSymbolLibrary> ReadLibrary(const std::string& path) {
    auto library = std::make_unique<CSymbolLibrary>();
    EXPECT_EQ(library->Read(CPathName(path.c_str())), 0);
    return library;
  }
  static std::string LastBox() { return td::MessageBoxLog().empty() ? "" : td::MessageBoxLog().back(); }
  static void AnswerName(const char* name) {
    td::QueueDialogScript([name](HWND h) {
      SetDlgItemText(h, 301, name);
      SendMessage(GetDlgItem(h, IDOK), BM_CLICK, 0, 0);
    });
  }
  void AnswerLibrary(const std::string& windowsPath) {
    td::CommonDialogAnswer answer;
    answer.files = {windowsPath};
    td::QueueCommonDialogAnswer(answer);
  }

  TestDir dir;
  HWND hwnd = nullptr;
  CDrevnaApp app;
  CPageEditContext context;
};

// Members of bus names are written without brackets, an empty member as
// "?"; a full buffer or a member that does not fit answers 1 and the room
// that would have been needed, and nothing is written past the buffer.
TEST(AppendTemplatePins, WritesMembersAndStopsAtTheEndOfTheBuffer) {
  struct Case {
    const char* name;
    int size;
    int usedBefore;
    int result;
    const char* text;
    int usedAfter;
  };
  const Case cases[] = {
      {"A", 32, 0, 0, " %A", 3},
      {"D[3:0]", 32, 0, 0, " %D3 %D2 %D1 %D0", 16},
      {"CLK,D[1]", 32, 0, 0, " %CLK %D1", 9},
      {"", 32, 0, 0, " %?", 3},
      {"LONGNAME", 10, 0, 1, "", 11},                // 0 + 8 + 3 = 11 > 10
      {"D[1:0]", 8, 0, 1, " %D1", 9},                // D0 needs 4 + 2 + 3 = 9 > 8
      {"A", 4, 4, 1, "", 4},                         // already full
  };
  for (const Case& c : cases) {
    std::vector<char> buffer(static_cast<std::size_t>(c.size) + 8, '#');
    if (c.usedBefore < c.size) buffer[static_cast<std::size_t>(c.usedBefore)] = '\0';
    int used = c.usedBefore;
    const int result = AppendTemplatePins(buffer.data(), c.size, c.name, &used);
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(used, c.usedAfter) << c.name;
    if (c.usedBefore == 0) {
      EXPECT_STREQ(buffer.data(), c.text) << c.name;
    }
    for (std::size_t i = static_cast<std::size_t>(c.size); i < buffer.size(); ++i)
      ASSERT_EQ(buffer[i], '#') << c.name << " wrote past the buffer";
  }
}

// The example gate: A and B in, Y out, in that order.
TEST_F(Symbolize, GateDesignGivesTheBoxPinsAndTemplate) {
  CSchematic* design = Gate();
  ASSERT_NE(design, nullptr);
  std::unique_ptr<CSymbol> symbol = Make(design);
  ASSERT_NE(symbol, nullptr);
  EXPECT_EQ(Pins(symbol.get()), (std::vector<PinRow>{{"A", 0, 10, "1", 'i', 'h'},
                                                     {"B", 0, 20, "2", 'i', 'h'},
                                                     {"Y", 50, 10, "3", 'o', 'u'}}));
  EXPECT_EQ(BoxOf(symbol.get()), CSchRect(10, 0, 40, 30));
  EXPECT_EQ(symbol->GetWidth(), 50);  // W - L + g
  EXPECT_EQ(symbol->GetHeight(), 30);
  EXPECT_EQ(*symbol->GetOrigin(), CSchPoint(0, 10));
  EXPECT_EQ(AttributeValue(symbol.get(), CAttribute::WK_TEMPLATE), "X^@refdes %A %B %Y");
  EXPECT_EQ(AttributeValue(symbol.get(), CAttribute::WK_REFDES), "HS?");
  EXPECT_STREQ(symbol->GetDefaultImplementation(), "d.sch");
}

// A bidirectional port goes to the side with fewer pins (the left one on a
// tie); a bus port gives one template entry per member; global ports and
// the nets of hidden pins become top and bottom pins.
TEST_F(Symbolize, OtherPortsBusesAndConnections) {
  CSchematic* design =
      Ports("mixed.sch", {PortPage(1, PortRecord(1, "IF_BI", 0, 10, "E") + PortRecord(2, "IF_IN", 0, 20, "A") +
                                          PortRecord(3, "IF_OUT", 0, 30, "D[3:0]") +
                                          PortRecord(4, "IF_BI", 0, 40, "F") + PortRecord(5, "GLOBAL", 0, 50, "VCC") +
                                          PortRecord(6, "GLOBAL", 0, 60, "GND") +
                                          PortRecord(7, "GLOBAL", 0, 70, "VEE"))});
  ASSERT_NE(design, nullptr);
  std::unique_ptr<CSymbol> symbol = Make(design);
  ASSERT_NE(symbol, nullptr);
  // Counting: A left, D[3:0] right; E then F: right (1) >= left (1) puts
  // E left, then right (1) < left (2) puts F right. Width max(50, 8 x (1 +
  // 6) + 28) = 84 -> 90. Placing: A (0, 10), D (90, 10); then E with
  // right 1 < left 1 false -> left (0, 20), F: right 1 < left 2 -> right
  // (90, 20). Numbers in pin order: the left run E 1, A 2, the right run
  // from 3: D 3, F 4.
  // Three connections: c = 2, VCC and GND on top, VEE below.
  EXPECT_EQ(Pins(symbol.get()), (std::vector<PinRow>{{"E", 0, 20, "1", 'b', 'h'},
                                                     {"A", 0, 10, "2", 'i', 'h'},
                                                     {"D[3:0]", 90, 10, "3", 'o', 'u'},
                                                     {"F", 90, 20, "4", 'b', 'u'},
                                                     {"VCC", 20, -10, "5", 'x', 'd'},
                                                     {"GND", 30, -10, "6", 'x', 'd'},
                                                     {"VEE", 20, 66, "7", 'x', 'v'}}));
  // H = (2 + 1) x 10 = 30, then max(30, 8 x (3 + 3) + 8) = 56; the bottom
  // pins lie at H + L = 66.
  EXPECT_EQ(BoxOf(symbol.get()), CSchRect(10, 0, 80, 56));
  EXPECT_EQ(AttributeValue(symbol.get(), CAttribute::WK_TEMPLATE),
            "X^@refdes %E %A %D3 %D2 %D1 %D0 %F %VCC %GND %VEE");
  CAttribute* ipin = symbol->FindIpinAttribute("VEE");
  ASSERT_NE(ipin, nullptr);
  EXPECT_STREQ(ipin->GetValue(), "VEE");
  EXPECT_TRUE(symbol->GetPin(6)->IsHidden());
}

// Without ports or connections: the small box, the bare template, the
// origin at (0, 0).
TEST_F(Symbolize, DesignWithoutPortsStillGivesASymbol) {
  CSchematic* design = Ports("empty.sch", {PortPage(1, "")});
  ASSERT_NE(design, nullptr);
  std::unique_ptr<CSymbol> symbol = Make(design);
  ASSERT_NE(symbol, nullptr);
  EXPECT_EQ(symbol->GetPinCount(), 0);
  EXPECT_EQ(BoxOf(symbol.get()), CSchRect(10, 0, 40, 10));
  EXPECT_EQ(*symbol->GetOrigin(), CSchPoint(0, 0));
  EXPECT_EQ(AttributeValue(symbol.get(), CAttribute::WK_TEMPLATE), "X^@refdes");
}

// 150 inputs of 12-character names: each entry takes 14 characters, so
// after "X^@refdes" (9) the 1024-character room holds (1023 - 9) / 14 = 72
// names; the template ends after the 72nd whole name and the cut is
// reported.
TEST_F(Symbolize, LongTemplateIsCutAfterTheLastWholeName) {
  std::string ports;
  for (int i = 0; i < 150; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "PORTNAME_%03d", i);
    ports += PortRecord(i + 1, "IF_IN", 0, 10 * (i + 1), name);
  }
  CSchematic* design = Ports("wide.sch", {PortPage(1, ports)});
  ASSERT_NE(design, nullptr);
  CDesignSymbolFacts facts;
  std::unique_ptr<CSymbol> symbol = Make(design, &facts);
  ASSERT_NE(symbol, nullptr);
  EXPECT_TRUE(facts.templateCut);
  EXPECT_EQ(symbol->GetPinCount(), 150);
  const std::string text = AttributeValue(symbol.get(), CAttribute::WK_TEMPLATE);
  EXPECT_EQ(text.size(), 9u + 72u * 14u);
  EXPECT_EQ(text.substr(text.size() - 14), " %PORTNAME_071");
}

// A part whose hidden pin names no net makes the collection fail: no
// symbol.
TEST_F(Symbolize, HiddenPinWithoutNetFails) {
  CSchematic* design = HiddenPinDesign();
  ASSERT_NE(design, nullptr);
  CSymbol* made = nullptr;
  EXPECT_EQ(MakeDesignSymbol(design, "SYM", 10, "d.sch", &made, nullptr), 2938);
  EXPECT_EQ(made, nullptr);
}

// The implementation names the design alone beside the library (folders
// compared without regard to case), else by its full path.
TEST(DesignImplementationFor, NameBesideTheLibraryElseFullPath) {
  EXPECT_EQ(DesignImplementationFor("C:\\Work\\gate2.sch", "c:\\work\\gates.slb"), "gate2.sch");
  EXPECT_EQ(DesignImplementationFor("C:\\Work\\gate2.sch", "C:\\lib\\gates.slb"), "C:\\Work\\gate2.sch");
}

// The command: a name with a space is refused (1212) and asked again; the
// symbol goes into a new library beside the design and reads back; a
// second symbol into a library elsewhere names the design by its full
// path; the library the symbol editor edits is refused (2650) and stays
// as it was.
TEST_F(Symbolize, CommandStoresTheSymbolInTheChosenLibrary) {
  CSchematic* design = Gate();
  ASSERT_NE(design, nullptr);
  context.shownSchematic = design;
  AnswerName("MY GATE");
  AnswerName("GATE2");
  AnswerLibrary(dir.win("work/gate2.slb"));
  EXPECT_EQ(::Symbolize(&context), 0);
  ASSERT_GE(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Spaces are not allowed in symbol or package names"), std::string::npos)
      << td::MessageBoxLog()[0];
  {
    std::unique_ptr<CSymbolLibrary> library = ReadLibrary(dir.win("work/gate2.slb"));
    CSymbol* symbol = nullptr;
    ASSERT_EQ(library->FindEntry("GATE2", &symbol), 0);
    EXPECT_EQ(Pins(symbol), (std::vector<PinRow>{{"A", 0, 10, "1", 'i', 'h'},
                                                 {"B", 0, 20, "2", 'i', 'h'},
                                                 {"Y", 50, 10, "3", 'o', 'u'}}));
    EXPECT_EQ(BoxOf(symbol), CSchRect(10, 0, 40, 30));
    EXPECT_EQ(AttributeValue(symbol, CAttribute::WK_TEMPLATE), "X^@refdes %A %B %Y");
    EXPECT_EQ(AttributeValue(symbol, CAttribute::WK_REFDES), "HS?");
    EXPECT_STREQ(symbol->GetDefaultImplementation(), "gate2.sch");
  }

  td::ClearMessageBoxLog();
  AnswerName("GATE2");
  AnswerLibrary(dir.win("lib/other.slb"));
  dir.write("lib/keep", "");
  EXPECT_EQ(::Symbolize(&context), 0);
  {
    std::unique_ptr<CSymbolLibrary> library = ReadLibrary(dir.win("lib/other.slb"));
    CSymbol* symbol = nullptr;
    ASSERT_EQ(library->FindEntry("GATE2", &symbol), 0);
    EXPECT_EQ(PathCompare(symbol->GetDefaultImplementation(), dir.win("work/gate2.sch").c_str()), 0)
        << symbol->GetDefaultImplementation();
  }

  const std::string before = dir.read("work/gate2.slb");
  app.GetContents()->editedLibrary = dir.win("work/gate2.slb");
  AnswerName("OTHER");
  AnswerLibrary(dir.win("work/gate2.slb"));
  EXPECT_EQ(::Symbolize(&context), 2650);
  EXPECT_NE(LastBox().find("This library is currently being edited in the Symbol Editor"), std::string::npos);
  EXPECT_EQ(dir.read("work/gate2.slb"), before);
}

// A file chosen as the library that is no library: the reader's 1050 alone
// is shown (what it found wrong went to the messages, and reading is not
// writing: the path is not added) and the file stays as it was.
TEST_F(Symbolize, AReadErrorOfTheChosenLibraryIsShownWithoutItsPath) {
  CSchematic* design = Gate();
  ASSERT_NE(design, nullptr);
  context.shownSchematic = design;
  dir.write("work/notes.slb", "not a library\n");
  td::ClearMessageBoxLog();
  AnswerName("GATE2");
  AnswerLibrary(dir.win("work/notes.slb"));
  EXPECT_EQ(::Symbolize(&context), 1050);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  const std::string box = td::MessageBoxLog()[0];
  EXPECT_EQ(box.substr(box.find('|') + 1), "Error during symbol readin. See Current Errors  ");
  EXPECT_EQ(dir.read("work/notes.slb"), "not a library\n");
}

// A hidden pin without a net: 2938 and no library written.
TEST_F(Symbolize, CommandRefusesAFailedCollection) {
  context.shownSchematic = HiddenPinDesign();
  ASSERT_NE(context.shownSchematic, nullptr);
  AnswerName("HID");
  AnswerLibrary(dir.win("work/hidden.slb"));
  EXPECT_EQ(::Symbolize(&context), 2938);
  EXPECT_NE(LastBox().find("Errors occurred while symbolizing, symbolization is not done."), std::string::npos);
  EXPECT_FALSE(dir.exists("work/hidden.slb"));
}

// Edit Symbol: nothing selected opens the editor on no library; a wire and
// then a part open the part's symbol in its library; Edit > Symbol with only
// a wire says 29077 in the status bar; a refused confirmation opens
// nothing.
TEST_F(Symbolize, EditSymbolOpensThePartsSymbol) {
  CSchematic* design = Gate();
  ASSERT_NE(design, nullptr);
  CSchPage* page = nullptr;
  ASSERT_EQ(design->GetPage(1, &page, 0), 0);
  ASSERT_NE(page, nullptr);
  context.shownSchematic = design;
  CSchematicCommands commands(nullptr);
  std::vector<std::string>& opened = app.GetContents()->symbolEditorOpenings;

  EXPECT_EQ(commands.OnToolbarEditSymbol(&context), 0);
  EXPECT_EQ(opened, (std::vector<std::string>{"|"}));

  CSchObject* wire = static_cast<CSchObject*>(page->GetWireList()->GetHead()->data);
  CSchObject* part = static_cast<CSchObject*>(page->GetPartList()->GetHead()->data);
  context.selection.objects.AddTail(wire);
  EXPECT_EQ(commands.OnEditSymbol(&context), 0);
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_FALSE(PromptIds().empty());
  EXPECT_EQ(PromptIds().back(), 29077);

  context.selection.objects.AddTail(part);
  EXPECT_EQ(commands.OnToolbarEditSymbol(&context), 0);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(PathCompare(opened[1].c_str(), (dir.win("libraries/sim.slb") + "|R").c_str()), 0) << opened[1];

  app.GetContents()->libraryChangeAnswer = 0;
  EXPECT_EQ(commands.OnEditSymbol(&context), 0);
  EXPECT_EQ(commands.OnEditLibrary(&context), 0);
  EXPECT_EQ(opened.size(), 2u);
  context.selection.objects.RemoveAll();
}


// A failed collection: the warning 2938 is shown first, then the design's
// message viewer is brought to the front (the viewer notes how many boxes
// had been shown when its MW_ON_TOP record came).
TEST_F(Symbolize, FailedCollectionShowsTheBoxThenRaisesTheViewer) {
  struct OrderViewer : CRecordingViewer {
    int SendRecord(const char* record) override {
      CRecordingViewer::SendRecord(record);
      if (words.back() == "MW_ON_TOP") boxesAtTop.push_back(td::MessageBoxLog().size());
      return 1;
    }
    std::vector<std::size_t> boxesAtTop;
  } viewer;
  context.shownSchematic = HiddenPinDesign();
  ASSERT_NE(context.shownSchematic, nullptr);
  context.shownSchematic->diagRecord = &viewer;
  AnswerName("HID");
  AnswerLibrary(dir.win("work/hidden.slb"));
  td::ClearMessageBoxLog();
  EXPECT_EQ(::Symbolize(&context), 2938);
  context.shownSchematic->diagRecord = nullptr;
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Errors occurred while symbolizing"), std::string::npos);
  EXPECT_EQ(viewer.boxesAtTop, std::vector<std::size_t>{1u});
}

// The interface ports of gate2 (A, B and Y, one each) in a port list: it
// finds a port by its name without regard to case, and agrees while no
// port stands twice in it.
TEST_F(Symbolize, PortListFindsByNameAndRefusesAPortListedTwice) {
  CSchematic* design = Gate();
  ASSERT_NE(design, nullptr);
  CPortList ports;
  std::vector<std::string> connections;
  ASSERT_EQ(design->CollectPortNames(&connections, &ports, nullptr, 0), 0);
  ASSERT_EQ(ports.GetCount(), 3);
  CPortInstance* b = ports.FindByName("b");
  ASSERT_NE(b, nullptr);
  EXPECT_STREQ(b->GetLabel(), "B");
  EXPECT_EQ(ports.FindByName("Z"), nullptr);
  EXPECT_EQ(ports.AllAgree(0), 1);
  std::vector<CSchObject*> owned;
  for (CPtrDListNode* n = ports.GetHead(); n; n = n->next) owned.push_back(static_cast<CSchObject*>(n->data));
  ports.AddTail(b);
  EXPECT_EQ(ports.AllAgree(0), 0);
  ports.RemoveAll();
  for (CSchObject* o : owned) delete o;
}

}  // namespace symbolize_commands_test
}  // namespace
