// Edit > Convert Block in the running program, on a design written from
// page records (the name and file dialogs answered by the test driver, the
// command chosen from the menu). The design is saved, the program ended,
// and the design read again with the design reader, the library with the
// library reader.
//
// Expected values by hand: a block record of BlockRecord is an outline of
// 40 x 100 at its position with its pins down the left edge at (0, 10),
// (0, 20). Its symbol keeps the pins where they are (they are 10 long, the
// length of a pin of type 'n') and draws the body inside them: the left
// and right edges move in by 10, the top and bottom only where pins sit on
// them, so the box is (10, 0)-(30, 100). The part stands where the block
// stood and keeps the block's own attributes: PKGREF and the VALUE given
// below, REFDES composed from PKGREF again, PART the new symbol's name
// (a block's PART is its symbol's, empty).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "common/pathname.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/sch_object.h"
#include "schematic/objects/symbol_instance.h"
#include "schematic/objects/tests/support/design_text.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/page_lists.h"
#include "schematic/view/drevna_view.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace drevna_convert_block_test {

namespace td = kstv::testdriver;
using kstv::testing::TestDir;

constexpr UINT kConvertBlock = 4369;
constexpr UINT kUndo = 57643;

// A part or block as the page shows it: symbol name ("block" for a block),
// position, orientation letter, PART, PKGREF, REFDES, VALUE.
using PartRow = std::tuple<std::string, int, int, char, std::string, std::string, std::string, std::string>;
// A pin of a library symbol: name, position, direction letter.
using PinRow = std::tuple<std::string, int, int, char>;

std::string Value(CSchObject* o, int kind) {
  const char* v = GetAttrValueById(o->GetAttributes(), kind);
  return v ? v : "<none>";
}
std::string Named(CSchObject* o, const char* name) {
  CAttribute* a = o->FindAttribute(name);
  return a && a->GetValue() ? a->GetValue() : "<none>";
}

// The visible parts and blocks of page, left to right.
std::vector<PartRow> Parts(CSchPage* page) {
  std::vector<PartRow> rows;
  CObjFilterIter it(page->GetPartList(), 1);
  for (CSchObject* o = it.First(); o; o = it.Next()) {
    auto* instance = dynamic_cast<CSymbolInstance*>(o);
    const std::string symbol = o->IsBlock() ? "block" : instance ? instance->GetSymbolName() : "?";
    rows.emplace_back(symbol, o->GetPosition()->x, o->GetPosition()->y,
                      CSymbolInstance::OrientationLetter(o->GetRotation(), o->IsMirrored()),
                      Value(o, CAttribute::WK_PART), Value(o, CAttribute::WK_PKGREF), Value(o, CAttribute::WK_REFDES),
                      Named(o, "VALUE"));
  }
  std::sort(rows.begin(), rows.end(),
            [](const PartRow& a, const PartRow& b) { return std::get<1>(a) < std::get<1>(b); });
  return rows;
}

// Block 3: the record of BlockRecord, turned a quarter and mirrored
// (orientation letter 'V').
std::string Turned(int id, int x, int y) {
  std::string record = BlockRecord(id, x, y, "HB" + std::to_string(id), "sub.sch", {}, {{"A", 'i'}, {"B", 'o'}});
  ReplaceAll(&record, std::to_string(x) + " " + std::to_string(y) + " h\n", std::to_string(x) + " " +
                                                                             std::to_string(y) + " V\n");
  return record;
}

// The page positions of an instance's symbol pins, in pin order.
std::vector<CSchPoint> PinPlaces(CSchObject* o) {
  std::vector<CSchPoint> out;
  CSymbol* symbol = o->GetSymbol();
  for (int i = 0; symbol && i < symbol->GetPinCount(); ++i) {
    CSchPoint p;
    o->GetPinPosition(&p, symbol->GetPin(i));
    out.push_back(p);
  }
  return out;
}

const PartRow kBlock1{"block", 100, 50, 'h', "", "HB1", "HB1", "10k"};
const PartRow kBlock2{"block", 300, 50, 'h', "", "HB2", "HB2", "<none>"};
const PartRow kBlock3{"block", 500, 300, 'V', "", "HB3", "HB3", "<none>"};

class DrevnaConvertBlock : public ::testing::Test {
 protected:
  void SetUp() override {
    drevna_program::PrepareDesktop(dir, "[Tornvik]\n");
    dir.write("work/sub.sch", "");
    dir.write("lib/keep", "");
    // The design's own library holds one symbol before the command.
    dir.write("work/blocks.slb",
              LibraryText({{"RES", "*symbol RES\nd resistor\n@type p 8.0\n@pins\np 2 0 0 hln 100 1 n 0 0 h\n"
                                   "a 0 u 0 0 0 10 hln 100 ERC=p\n@graphics 40 10 0 0 10\n"}}));
    const std::vector<std::pair<std::string, char>> pins = {{"A", 'i'}, {"B", 'i'}};
    dir.write("work/top.sch",
              DesignFileText({"*page 1 0 0 0 iA\n@ports\n@parts\n" +
                              BlockRecord(1, 100, 50, "HB1", "sub.sch", {{"VALUE", "10k"}}, pins) +
                              BlockRecord(2, 300, 50, "HB2", "sub.sch", {}, pins) + Turned(3, 500, 300)},
                             100, {"\"blocks\" [.slb]"}, {}));
    app = drevna_program::StartProgram({"/i", dir.win("windows/kstv.ini"), dir.win("work/top.sch")}, &started);
    CDrevnaView* view = app->GetActiveSchematicView();
    context = view ? view->GetPageContext() : nullptr;
  }
  void TearDown() override {
    td::ClearDialogScripts();
    Stop();
    DestroySchematicList();
    DestroySymbolLibraryRegistry();
    DesktopReset();
    unsetenv("KSTV_DESKTOP");
  }
  void Stop() {
    if (app) drevna_program::StopProgram(app);
    app = nullptr;
    context = nullptr;
  }
  void SelectAllBlocks() {
    CObjFilterIter it(context->currentPage->GetPartList(), 1);
    for (CSchObject* o = it.First(); o; o = it.Next()) context->selection.Add(o, 0);
  }
  void Choose(UINT command) {
    app->mainFrame->SendMessage(WM_COMMAND, command, 0);
    td::RunUntilIdle();
  }
  // The design saved and the program ended; the parts of its page 1 as the
  // design reader reads the file again (*symbolFound: the first part's
  // symbol was found in the design's libraries).
  std::vector<PartRow> SavedParts(bool* symbolFound = nullptr) {
    CSchematic* design = context->shownSchematic;
    EXPECT_EQ(app->SaveDesign(nullptr, design, nullptr, 0), 0);
    Stop();
    DestroySchematicList();
    DestroySymbolLibraryRegistry();
    CSchematic* read = nullptr;
    CSchPage* page = nullptr;
    EXPECT_EQ(GetSchematicList()->Open(dir.win("work/top.sch").c_str(), nullptr, nullptr, nullptr, &read, 0), 0);
    if (!read || read->GetPage(1, &page, 0) != 0 || !page) return {};
    if (symbolFound) {
      CObjFilterIter it(page->GetPartList(), 1);
      CSchObject* first = it.First();
      *symbolFound = first && first->GetSymbol() != nullptr;
    }
    return Parts(page);
  }
  std::unique_ptr<CSymbolLibrary> ReadLibrary(const std::string& path) {
    auto library = std::make_unique<CSymbolLibrary>();
    EXPECT_EQ(library->Read(CPathName(path.c_str())), 0);
    return library;
  }
  static std::vector<PinRow> Pins(const CSymbol* symbol) {
    std::vector<PinRow> out;
    for (int i = 0; i < symbol->GetPinCount(); ++i) {
      const CSymbolPin* pin = symbol->GetPin(i);
      out.emplace_back(pin->GetName(), pin->GetLocalPosition().x, pin->GetLocalPosition().y, pin->GetDirection());
    }
    return out;
  }
  static CSchRect BoxOf(const CSymbol* symbol) {
    auto* box = dynamic_cast<CBoxItem*>(symbol->FindBodyBox(1));
    return box ? box->GetNormalizedRect() : CSchRect(-1, -1, -1, -1);
  }
  static void AnswerName(const char* name) {
    td::QueueDialogScript([name](HWND h) {
      SetDlgItemText(h, 301, name);
      SendMessage(GetDlgItem(h, IDOK), BM_CLICK, 0, 0);
    });
  }
  static void CancelName() {
    td::QueueDialogScript([](HWND h) { SendMessage(GetDlgItem(h, IDCANCEL), BM_CLICK, 0, 0); });
  }
  static void AnswerLibrary(const std::string& windowsPath) {
    td::CommonDialogAnswer answer;
    answer.files = {windowsPath};
    td::QueueCommonDialogAnswer(answer);
  }
  static void CancelLibrary() {
    td::CommonDialogAnswer answer;
    answer.ok = false;
    td::QueueCommonDialogAnswer(answer);
  }

  TestDir dir;
  CDrevnaApp* app = nullptr;
  bool started = false;
  CPageEditContext* context = nullptr;
};

// A name with a space gives 1212 and the question again; the first block
// becomes a part of the new symbol BLK in the design's library, with the
// block's placement and attributes; cancelling the name question for the
// second block ends the command with the first converted. The design and
// the library are read back from their files.
TEST_F(DrevnaConvertBlock, BlockBecomesAPartOfTheNewSymbol) {
  ASSERT_TRUE(started);
  ASSERT_NE(context, nullptr);
  SelectAllBlocks();
  AnswerName("MY BLOCK");
  AnswerName("BLK");
  AnswerLibrary(dir.win("work/blocks.slb"));
  CancelName();
  Choose(kConvertBlock);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Spaces are not allowed in symbol or package names"), std::string::npos)
      << td::MessageBoxLog()[0];
  const std::vector<PartRow> expected = {{"BLK", 100, 50, 'h', "BLK", "HB1", "HB1", "10k"}, kBlock2, kBlock3};
  EXPECT_EQ(Parts(context->currentPage), expected) << "in memory";
  ASSERT_EQ(context->selection.objects.GetCount(), 3);
  EXPECT_FALSE(static_cast<CSchObject*>(context->selection.objects.GetTail()->data)->IsBlock())
      << "the part is selected in the block's place";

  bool found = false;
  EXPECT_EQ(SavedParts(&found), expected) << "read back";
  EXPECT_TRUE(found) << "the design finds BLK in its library";

  std::unique_ptr<CSymbolLibrary> library = ReadLibrary(dir.win("work/blocks.slb"));
  CSymbol* symbol = nullptr;
  ASSERT_EQ(library->FindEntry("BLK", &symbol), 0);
  EXPECT_EQ(Pins(symbol), (std::vector<PinRow>{{"A", 0, 10, 'h'}, {"B", 0, 20, 'h'}}));
  EXPECT_EQ(BoxOf(symbol), CSchRect(10, 0, 30, 100));
  EXPECT_STREQ(symbol->GetDefaultImplementation(), "sub.sch") << "the library lies beside the design";
  EXPECT_EQ(library->FindEntry("RES", &symbol), 0) << "what the library held stays";
}

// Two blocks stored in turn into the library the design lists (loaded by
// the program, read again after each store): the part made first keeps a
// symbol that the design finds, and the library ends up with both.
TEST_F(DrevnaConvertBlock, TwoBlocksIntoTheLoadedLibrary) {
  ASSERT_TRUE(started);
  ASSERT_NE(context, nullptr);
  SelectAllBlocks();
  AnswerName("BLK1");
  AnswerLibrary(dir.win("work/blocks.slb"));
  AnswerName("BLK2");
  AnswerLibrary(dir.win("work/blocks.slb"));
  CancelName();
  Choose(kConvertBlock);
  EXPECT_TRUE(td::MessageBoxLog().empty()) << td::MessageBoxLog().front();
  const std::vector<PartRow> expected = {{"BLK1", 100, 50, 'h', "BLK1", "HB1", "HB1", "10k"},
                                         {"BLK2", 300, 50, 'h', "BLK2", "HB2", "HB2", "<none>"}, kBlock3};
  EXPECT_EQ(Parts(context->currentPage), expected) << "in memory";
  bool found = false;
  EXPECT_EQ(SavedParts(&found), expected) << "read back";
  EXPECT_TRUE(found);
  std::unique_ptr<CSymbolLibrary> library = ReadLibrary(dir.win("work/blocks.slb"));
  CSymbol* symbol = nullptr;
  EXPECT_EQ(library->FindEntry("BLK1", &symbol), 0);
  EXPECT_EQ(library->FindEntry("BLK2", &symbol), 0);
  EXPECT_EQ(library->FindEntry("RES", &symbol), 0);
}

// The library chosen in another folder: it is made there and the block's
// subschematic is named by its full path. Cancelling the library question
// for the second block ends the command; undo brings the first block back.
TEST_F(DrevnaConvertBlock, LibraryElsewhereAndUndo) {
  ASSERT_TRUE(started);
  ASSERT_NE(context, nullptr);
  SelectAllBlocks();
  AnswerName("BLK");
  AnswerLibrary(dir.win("lib/other.slb"));
  AnswerName("BLK2");
  CancelLibrary();
  Choose(kConvertBlock);
  EXPECT_TRUE(td::MessageBoxLog().empty()) << td::MessageBoxLog().front();
  EXPECT_EQ(Parts(context->currentPage),
            (std::vector<PartRow>{{"BLK", 100, 50, 'h', "BLK", "HB1", "HB1", "10k"}, kBlock2, kBlock3}));
  {
    std::unique_ptr<CSymbolLibrary> library = ReadLibrary(dir.win("lib/other.slb"));
    CSymbol* symbol = nullptr;
    ASSERT_EQ(library->FindEntry("BLK", &symbol), 0);
    EXPECT_EQ(PathCompare(symbol->GetDefaultImplementation(), dir.win("work/sub.sch").c_str()), 0)
        << symbol->GetDefaultImplementation();
    EXPECT_NE(library->FindEntry("BLK2", &symbol), 0) << "the cancelled block stored nothing";
  }

  Choose(kUndo);
  EXPECT_EQ(Parts(context->currentPage), (std::vector<PartRow>{kBlock1, kBlock2, kBlock3}));
  EXPECT_EQ(SavedParts(), (std::vector<PartRow>{kBlock1, kBlock2, kBlock3})) << "read back";
}

// A library file that cannot be read leaves the block as it was; the
// reader's error is shown once, at the end, with the library's path, and
// no undo step is left.
TEST_F(DrevnaConvertBlock, LibraryErrorLeavesTheBlock) {
  ASSERT_TRUE(started);
  ASSERT_NE(context, nullptr);
  dir.write("work/broken.slb", "this is no library\n");
  CObjFilterIter it(context->currentPage->GetPartList(), 1);
  context->selection.Add(it.First(), 0);
  const int level = context->currentPage->GetEditLevel();
  AnswerName("BLK");
  AnswerLibrary(dir.win("work/broken.slb"));
  Choose(kConvertBlock);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("broken.slb"), std::string::npos) << td::MessageBoxLog()[0];
  EXPECT_EQ(dir.read("work/broken.slb"), "this is no library\n");
  EXPECT_EQ(Parts(context->currentPage), (std::vector<PartRow>{kBlock1, kBlock2, kBlock3}));
  EXPECT_EQ(context->currentPage->GetEditLevel(), level);
}

// A turned and mirrored block: the part takes its orientation, and its
// pins lie on the page where the block's did.
// The expected pin places are the turned block's own, read from the page
// before the command: whatever the turn does to them, the part that takes
// the block's place must have its pins exactly there, or the wires on
// them would come loose. The saved row: the block's position and 'V', as
// written in the page records above, PKGREF HB3 kept.
TEST_F(DrevnaConvertBlock, TurnedBlockKeepsItsOrientationAndPinPlaces) {
  ASSERT_TRUE(started);
  ASSERT_NE(context, nullptr);
  CObjFilterIter it(context->currentPage->GetPartList(), 1);
  CSchObject* turned = nullptr;
  for (CSchObject* o = it.First(); o; o = it.Next())
    if (o->GetPosition()->x == 500) turned = o;
  ASSERT_NE(turned, nullptr);
  const std::vector<CSchPoint> places = PinPlaces(turned);
  ASSERT_EQ(places.size(), 2u);
  context->selection.Add(turned, 0);
  AnswerName("TURNED");
  AnswerLibrary(dir.win("work/blocks.slb"));
  Choose(kConvertBlock);
  EXPECT_TRUE(td::MessageBoxLog().empty()) << td::MessageBoxLog().front();
  ASSERT_EQ(context->selection.objects.GetCount(), 1);
  auto* part = static_cast<CSchObject*>(context->selection.objects.GetHead()->data);
  EXPECT_FALSE(part->IsBlock());
  EXPECT_EQ(PinPlaces(part), places);
  EXPECT_EQ(SavedParts(), (std::vector<PartRow>{kBlock1, kBlock2, {"TURNED", 500, 300, 'V', "TURNED", "HB3", "HB3", "<none>"}}));
}

// A library the design does not list (lib/other.slb, not configured
// either): the design's library list gains it, named by its full path, so
// that the part's symbol is found when the design is read again: by the
// design reader, and by the program opening the saved design.
TEST_F(DrevnaConvertBlock, ALibraryTheDesignDoesNotListIsFoundOnReopening) {
  ASSERT_TRUE(started);
  ASSERT_NE(context, nullptr);
  CObjFilterIter it(context->currentPage->GetPartList(), 1);
  context->selection.Add(it.First(), 0);
  AnswerName("BLK");
  AnswerLibrary(dir.win("lib/other.slb"));
  Choose(kConvertBlock);
  EXPECT_TRUE(td::MessageBoxLog().empty()) << td::MessageBoxLog().front();
  bool found = false;
  EXPECT_EQ(SavedParts(&found),
            (std::vector<PartRow>{{"BLK", 100, 50, 'h', "BLK", "HB1", "HB1", "10k"}, kBlock2, kBlock3}));
  EXPECT_TRUE(found) << "the design reader did not find BLK";
  // The saved "@libraries" section: the design's own library, then the
  // new one ("<path without extension>" [.slb]).
  const std::string saved = dir.read("work/top.sch");
  const std::string other = dir.win("lib/other");
  EXPECT_NE(saved.find("\"blocks\" [.slb]\n\"" + other + "\" [.slb]\n"), std::string::npos) << saved;

  // The program opens the saved design: BLK's part has its symbol, and no
  // box says a symbol or library is missing.
  DestroySchematicList();
  DestroySymbolLibraryRegistry();
  td::ClearMessageBoxLog();
  app = drevna_program::StartProgram({"/i", dir.win("windows/kstv.ini"), dir.win("work/top.sch")}, &started);
  ASSERT_TRUE(started);
  CDrevnaView* view = app->GetActiveSchematicView();
  ASSERT_NE(view, nullptr);
  CSchPage* page = view->GetPageContext()->currentPage;
  ASSERT_NE(page, nullptr);
  CSchObject* blk = nullptr;
  CObjFilterIter again(page->GetPartList(), 1);
  for (CSchObject* o = again.First(); o; o = again.Next())
    if (o->GetPosition()->x == 100) blk = o;
  ASSERT_NE(blk, nullptr);
  EXPECT_FALSE(blk->IsBlock());
  ASSERT_NE(blk->GetSymbol(), nullptr) << "the program did not find BLK";
  EXPECT_STREQ(blk->GetSymbol()->GetName(), "BLK");
  EXPECT_TRUE(td::MessageBoxLog().empty()) << td::MessageBoxLog().front();
}

}  // namespace drevna_convert_block_test
}  // namespace
