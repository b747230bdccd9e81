// The Draw menu's placing commands driven with the real editing controller
// on a headless edit window with a small test design: Place Part hangs an
// instance on the pointer, each click places it with an id and a
// designator and a fresh copy follows until a right click; an unknown part
// or symbol type warns and changes nothing; automatic repeat places at the
// repeat offset at once; Text asks for its text (a repeat does not), Block
// places an empty block, Insert Picture takes bitmaps and metafiles by their
// extension in any case, a repeated graphics command copies the graphic
// drawn last, and Get New Part opens the browser. Expected positions are
// worked out by hand on the 10-unit grid (offsets round to the nearest
// multiple of 10; the floating object's anchor is the origin, so it lands
// on the rounded pointer position).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/managedfile.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/edit_window.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/symbol_library.h"
#include "schematic/library/tests/package_test_support.h"
#include "schematic/objects/annotation_instance.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/block_instance.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/tests/support/app_shell.h"
#include "schematic/objects/tests/support/edit_window_shell.h"
#include "schematic/objects/tests/support/kept_settings.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/objects/text_box_item.h"
#include "schematic/objects/tests/support/recording_device.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/page_lists.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/sheets/picture_item.h"
#include "schematic/sheets/placed_graphic.h"
#include "schematic/sheets/port_instance.h"
#include "schematic/sheets/sheet_sizes.h"
#include "schematic/sheets/viewpoint.h"
#include "schematic/sheets/wire.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/shell/part_browser.h"
#include "schematic/tools/sch_edit_controller.h"

namespace {
namespace place_commands_test {

namespace td = kstv::testdriver;

// The browser dialog as the holder opens it: what it was asked.
std::vector<std::string>* g_browserCalls = nullptr;
struct RecordingBrowserDialog : IPartBrowserDialog {
  HWND GetWindow() const override { return nullptr; }
  bool IsAdvanced() const override { return false; }
  void SelectSymbol(CSymbolLibrary*, const char* name) override {
    g_browserCalls->push_back(std::string("select ") + (name ? name : "(none)"));
  }
  bool OpenModeless() override {
    g_browserCalls->push_back("open");
    return true;
  }
};
IPartBrowserDialog* MakeRecordingBrowser(bool, const char*, IPartBrowserDialog*) {
  return new RecordingBrowserDialog;
}

class PlaceCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    hwnd = MakeHeadlessHostWindow(dir.host("desktop"), "PlaceCommandsTest", WS_POPUP | WS_VISIBLE, 300, 200);
    ASSERT_NE(hwnd, nullptr);
    td::ClearMessageBoxLog();
    td::ClearDialogScripts();
    kept.emplace(g_rubberband, g_stayOnGrid, g_gridSize, g_prompt, g_autoRefDes, DefaultPageSizeSetting(), g_autoRpt,
                 g_autoRptX, g_autoRptY);
    g_rubberband.m_value = 0;
    g_stayOnGrid.m_value = 1;
    g_gridSize.m_value = 10;
    g_prompt.m_value = 1;
    g_autoRefDes.m_value = 1;
    DefaultPageSizeSetting().m_value = 'A';
    g_autoRpt.m_value = 0;
    g_autoRptX.m_value = 0;
    g_autoRptY.m_value = 10;
    browser = std::make_unique<CPartBrowser>();
    SetPartBrowser(browser.get());
    device = new CRecordingDevice;
    window = new CScriptedEditWindow(kEditWindowSchematicPage, device, hwnd);
    controller = new CSchEditController(window);
    window->SetController(controller);
    window->MakeCurrent();
    context = controller->GetPageContext();
    page = new CSchPage(&design, nullptr);
    AddTestPage(&design, page);
    design.MarkLoaded(1);
    context->shownSchematic = &design;
    context->currentPage = page;
    context->pageNumber = 1;
    resistor.reset(MakeTestSymbol("RES", 'p', {{"REFDES", "R?"}}));
    AddTestPin(resistor.get(), "1", 0, 0);
    AddTestPin(resistor.get(), "2", 40, 0);
    design.symbols.push_back(resistor.get());
  }
  void TearDown() override {
    td::ClearDialogScripts();
    SetPictureImageLoader(nullptr);
    CPartBrowser::SetDialogFactory(nullptr);
    // Floating objects never reached the page.
    for (CPtrDListNode* n = context->selection.objects.GetHead(); n; n = n->next) {
      auto* o = static_cast<CSchObject*>(n->data);
      if (page->FindObjectById(o->GetId()) != o) delete o;
    }
    context->selection.DropAll();
    context->placedLast.RemoveAll();
    context->shownSchematic = nullptr;
    context->currentPage = nullptr;
    delete window;
    CEditWindow::MakeCurrent(nullptr);
    SetPartBrowser(nullptr);
    browser.reset();
    DestroyWindow(hwnd);
    DesktopReset();
  }

  static std::vector<CSchObject*> Shown(CPageObjList* list) {
    std::vector<CSchObject*> out;
    CObjFilterIter it(list, 1);
    for (CSchObject* o = it.First(); o; o = it.Next()) out.push_back(o);
    return out;
  }
  std::vector<CSchObject*> Selected() const {
    std::vector<CSchObject*> out;
    for (CPtrDListNode* n = context->selection.objects.GetHead(); n; n = n->next)
      out.push_back(static_cast<CSchObject*>(n->data));
    return out;
  }
  bool OnPage(CSchObject* o) const { return o->GetId() != 0 && page->FindObjectById(o->GetId()) == o; }
  void Event(int event, CSchPoint at) { controller->HandleEvent(event, &at); }
  void PlaceAt(CSchPoint at) {
    Event(EDIT_EVENT_MOVE, at);
    Event(EDIT_EVENT_CLICK, at);
  }
  int Warnings(const char* text) const {
    int n = 0;
    for (const std::string& line : td::MessageBoxLog())
      if (line.find(text) != std::string::npos) ++n;
    return n;
  }
  static std::string RefDes(CSchObject* o) {
    const char* v = GetAttrValueById(o->GetAttributes(), CAttribute::WK_REFDES);
    return v ? v : "";
  }
  // The Add Text dialog's next run: text typed, then OK (or Cancel).
  void AnswerText(const std::string& text, int button, int* runs) {
    td::QueueDialogScript([=](HWND h) {
      ++*runs;
      SetDlgItemText(h, 301, text.c_str());
      dialog_test_support::Click(h, button);
    });
  }

  kstv::testing::TestDir dir;
  CDrevnaApp app;
  HWND hwnd = nullptr;
  std::unique_ptr<CPartBrowser> browser;
  CRecordingDevice* device = nullptr;
  CScriptedEditWindow* window = nullptr;
  CSchEditController* controller = nullptr;
  CPageEditContext* context = nullptr;
  TestSchematic design;
  CSchPage* page = nullptr;
  std::unique_ptr<CSymbol> resistor;
  CSchematicCommands commands{nullptr};
  std::optional<KeptSettings> kept;
};

// ---- Place Part ----

TEST_F(PlaceCommands, APartFollowsThePointerEachClickPlacesACopyAndARightClickEnds) {
  // The part browser made the symbol current with its name.
  context->partName = "RES";
  context->foundSymbol = resistor.get();
  EXPECT_EQ(commands.PlacePart(context, 0), 0);
  EXPECT_EQ(context->mode, 8);
  std::vector<CSchObject*> floating = Selected();
  ASSERT_EQ(floating.size(), 1u);
  auto* first = dynamic_cast<CPartInstance*>(floating[0]);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetSelectionState(), 1);
  EXPECT_EQ(context->currentObject, first);
  EXPECT_TRUE(Shown(page->GetPartList()).empty()) << "nothing is placed before the click";
  // Bound to its package: PKGREF takes REFDES.
  EXPECT_STREQ(GetAttrValueById(first->GetAttributes(), CAttribute::WK_PKGREF), "R?");
  EXPECT_EQ(browser->RecentNames(), std::vector<std::string>{"RES"});

  // (124, 133) rounds to (120, 130).
  PlaceAt(CSchPoint(124, 133));
  EXPECT_TRUE(td::MessageBoxLog().empty());
  EXPECT_EQ(context->mode, 8);
  EXPECT_EQ(Shown(page->GetPartList()), std::vector<CSchObject*>{first});
  EXPECT_TRUE(OnPage(first));
  EXPECT_EQ(*first->GetPosition(), CSchPoint(120, 130));
  const std::string firstName = RefDes(first);
  EXPECT_NE(firstName, "R?") << "autorefdes names the placed part";
  EXPECT_EQ(page->GetEditLevel(), 2);
  std::vector<CSchObject*> next = Selected();
  ASSERT_EQ(next.size(), 1u);
  EXPECT_NE(next[0], first) << "a fresh copy follows";
  EXPECT_FALSE(OnPage(next[0]));

  // (207, 91) rounds to (210, 90): the second part gets its own designator.
  PlaceAt(CSchPoint(207, 91));
  std::vector<CSchObject*> parts = Shown(page->GetPartList());
  ASSERT_EQ(parts.size(), 2u);
  CSchObject* second = parts[0] == first ? parts[1] : parts[0];
  EXPECT_EQ(*second->GetPosition(), CSchPoint(210, 90));
  EXPECT_NE(RefDes(second), firstName);
  EXPECT_NE(RefDes(second), "R?");
  EXPECT_EQ(page->GetEditLevel(), 3);

  Event(EDIT_EVENT_CANCEL, CSchPoint(207, 91));
  EXPECT_EQ(context->mode, 1);
  EXPECT_EQ(Shown(page->GetPartList()).size(), 2u);
  EXPECT_EQ(Selected(), std::vector<CSchObject*>{second});
}

// The fixture library's package DUAL2: types "DIP8,SO8" (the first is the
// default), gate type NAND with gates A and B.
TEST_F(PlaceCommands, APlacedPartIsBoundToItsPackage) {
  dir.write("work/packages.plb", package_test_support::Fixture("packages.plb"));
  CPackageLibraryList packages;
  ASSERT_EQ(packages.Add(dir.win("work/packages.plb").c_str(), 0), 0);
  design.packageLibraries = &packages;
  std::unique_ptr<CSymbol> nand(
      MakeTestSymbol("NAND2", 'p', {{"REFDES", "U?"}, {"COMPONENT", "DUAL2"}, {"GATETYPE", "NAND"}}));
  context->partName = "NAND2";
  context->foundSymbol = nand.get();
  EXPECT_EQ(commands.PlacePart(context, 0), 0);
  ASSERT_EQ(Selected().size(), 1u);
  auto* part = dynamic_cast<CPartInstance*>(Selected()[0]);
  ASSERT_NE(part, nullptr);
  EXPECT_NE(part->GetPackage(), nullptr);
  EXPECT_STREQ(GetAttrValueById(part->GetAttributes(), CAttribute::WK_PKGTYPE), "DIP8");
  EXPECT_STREQ(GetAttrValueById(part->GetAttributes(), CAttribute::WK_GATE), "A");
  EXPECT_STREQ(GetAttrValueById(part->GetAttributes(), CAttribute::WK_PKGREF), "U?");
  Event(EDIT_EVENT_CANCEL, CSchPoint(0, 0));
  design.packageLibraries = nullptr;
  packages.libraries.RemoveAll();
  DestroyPackageLibraryRegistry();
}

// A name without a current symbol (a library reload that did not find the
// part again) places nothing and says nothing: looking names up is the part
// browser's.
TEST_F(PlaceCommands, AnUnknownPartOrUnusableSymbolTypeWarnsAndChangesNothing) {
  std::unique_ptr<CSymbol> marker(MakeTestSymbol("MARK", 'e', {}));
  std::unique_ptr<CSymbol> odd(MakeTestSymbol("ODD", 't', {}));
  struct Case {
    const char* name;
    CSymbol* symbol;
    int result;
    const char* warning;  // null: none
  };
  const Case cases[] = {
      {"NOSUCH", nullptr, 0, nullptr},
      {"RES", nullptr, 0, nullptr},
      {"", nullptr, 0, nullptr},
      {"MARK", marker.get(), 1, "Use the Markers menu to place marker symbols"},
      {"ODD", odd.get(), 1, "Unrecognized part type"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    td::ClearMessageBoxLog();
    context->partName = c.name;
    context->foundSymbol = c.symbol;
    EXPECT_EQ(commands.PlacePart(context, 0), c.result);
    EXPECT_EQ(td::MessageBoxLog().size(), c.warning ? 1u : 0u);
    if (c.warning) {
      EXPECT_EQ(Warnings(c.warning), 1);
    }
    EXPECT_EQ(context->mode, 1);
    EXPECT_TRUE(Selected().empty());
    EXPECT_TRUE(Shown(page->GetPartList()).empty());
    EXPECT_EQ(page->GetEditLevel(), 1);
    EXPECT_TRUE(browser->RecentNames().empty());
  }
}

TEST_F(PlaceCommands, EachSymbolTypeMakesItsKindOfObject) {
  std::unique_ptr<CSymbol> port(MakeTestSymbol("GLOBAL", 'g', {}));
  std::unique_ptr<CSymbol> title(MakeTestSymbol("TITLE", 'k', {}));
  std::unique_ptr<CSymbol> viewpoint(MakeTestSymbol("VIEWPOINT", 'v', {}));
  struct Case {
    CSymbol* symbol;
    const char* kind;
  };
  for (const Case& c : {Case{port.get(), "port"}, Case{title.get(), "plain"}, Case{viewpoint.get(), "viewpoint"},
                        Case{resistor.get(), "part"}}) {
    SCOPED_TRACE(c.kind);
    context->partName = c.symbol->GetName();
    context->foundSymbol = c.symbol;
    ASSERT_EQ(commands.PlacePart(context, 0), 0);
    ASSERT_EQ(Selected().size(), 1u);
    CSchObject* o = Selected()[0];
    const std::string kind = dynamic_cast<CViewpoint*>(o)              ? "viewpoint"
                             : dynamic_cast<CPartInstance*>(o)         ? "part"
                             : dynamic_cast<CPortInstance*>(o)         ? "port"
                             : dynamic_cast<CPlainSymbolInstance*>(o) ? "plain"
                                                                      : "other";
    EXPECT_EQ(kind, c.kind);
    Event(EDIT_EVENT_CANCEL, CSchPoint(0, 0));
    EXPECT_TRUE(Selected().empty()) << "the floating object is dropped";
  }
}

// A port placed by the user and labelled with the Label command is saved
// with its label's position relative to the port, not in page coordinates.
// A new LABEL takes the default text placement (0, 0), orientation h,
// alignments l and n, size 100, display element 3 (WIRELABEL) and the
// LABEL row's default flags 0x103 (record letters "s" and "r"), so the line
// after the port record is "a 0 sr 3 0 0 0 hln 100 LABEL=A" wherever the
// port stands. Moving the label text 4 right and 8 up (as dragging it does)
// saves (4, -8), not the page point (44, 52): the form of the example
// designs' port labels.
TEST_F(PlaceCommands, APlacedPortIsSavedWithItsLabelRelativeToThePort) {
  std::unique_ptr<CSymbol> port(MakeTestSymbol("IF_IN", 'h', {}));
  AddTestPin(port.get(), "1", 0, 0);
  context->partName = "IF_IN";
  context->foundSymbol = port.get();
  ASSERT_EQ(commands.PlacePart(context, 0), 0);
  // (41, 62) rounds to (40, 60).
  PlaceAt(CSchPoint(41, 62));
  Event(EDIT_EVENT_CANCEL, CSchPoint(41, 62));
  std::vector<CSchObject*> ports = Shown(page->GetPortList());
  ASSERT_EQ(ports.size(), 1u);
  EXPECT_EQ(*ports[0]->GetPosition(), CSchPoint(40, 60));
  EXPECT_EQ(Selected(), ports);

  const int autoLabel = g_autoLabel.m_value;
  g_autoLabel.m_value = 1;
  context->shortText1 = "A";
  EXPECT_EQ(commands.OnLabel(context), 0);
  g_autoLabel.m_value = autoLabel;
  // The port record and the line after it, as the page block writes them.
  auto saved = [&]() -> std::string {
    CManagedFile out(CPathName(dir.win("page.blk").c_str()), "wb");
    if (page->WriteBlock(&out, nullptr) != 0) return "(write failed)";
    out.Close();
    const std::string block = dir.read("page.blk");
    const std::size_t at = block.find("\nport ");
    if (at == std::string::npos) return block;
    const std::size_t end = block.find('\n', block.find('\n', at + 1) + 1);
    return block.substr(at + 1, end - at - 1);
  };
  ports = Shown(page->GetPortList());
  ASSERT_EQ(ports.size(), 1u);
  const std::string record = "port " + std::to_string(ports[0]->GetId()) + " IF_IN 40 60 h\n";
  EXPECT_EQ(saved(), record + "a 0 sr 3 0 0 0 hln 100 LABEL=A");

  CAttribute* label = FindAttrById(ports[0]->GetAttributes(), CAttribute::WK_LABEL, 0);
  ASSERT_NE(label, nullptr);
  ports[0]->MoveAttribute(label, 4, -8);
  EXPECT_EQ(saved(), record + "a 0 sr 3 0 4 -8 hln 100 LABEL=A");
}

TEST_F(PlaceCommands, AutomaticRepeatPlacesAtTheRepeatOffsetAtOnce) {
  context->partName = "RES";
  context->foundSymbol = resistor.get();
  // Repeat with automatic repeat off is the plain command.
  EXPECT_EQ(commands.PlacePart(context, 1), 0);
  EXPECT_EQ(context->mode, 8);
  Event(EDIT_EVENT_CANCEL, CSchPoint(0, 0));
  ASSERT_EQ(context->mode, 1);

  g_autoRpt.m_value = 1;
  g_autoRptX.m_value = 20;
  g_autoRptY.m_value = 30;
  context->lastPlacement = CSchPoint(100, 100);  // where the last click placed
  EXPECT_EQ(commands.PlacePart(context, 1), 0);
  EXPECT_EQ(context->mode, 1) << "nothing follows the pointer";
  EXPECT_EQ(context->lastPlacement, CSchPoint(120, 130));
  std::vector<CSchObject*> parts = Shown(page->GetPartList());
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(*parts[0]->GetPosition(), CSchPoint(120, 130));
  EXPECT_NE(RefDes(parts[0]), "R?");
  EXPECT_EQ(Selected(), parts);
  EXPECT_EQ(page->GetEditLevel(), 2);

  // The next repeat goes one offset further, in its own undo step.
  EXPECT_EQ(commands.PlacePart(context, 1), 0);
  parts = Shown(page->GetPartList());
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(Selected().size(), 1u);
  EXPECT_EQ(*Selected()[0]->GetPosition(), CSchPoint(140, 160));
  EXPECT_EQ(page->GetEditLevel(), 3);
  EXPECT_EQ(browser->RecentNames(), std::vector<std::string>{"RES"});

  // A repeat that would leave the page is refused and leaves nothing behind.
  context->lastPlacement = CSchPoint(40000, 100);
  td::ClearMessageBoxLog();
  EXPECT_EQ(commands.PlacePart(context, 1), 0);
  EXPECT_EQ(Warnings("Placement not done. Items were about to be placed off the page."), 1);
  EXPECT_EQ(Shown(page->GetPartList()).size(), 2u);
  EXPECT_TRUE(Selected().empty());
  EXPECT_EQ(page->GetEditLevel(), 3);
}

// ---- Text and Block ----

TEST_F(PlaceCommands, TextIsAskedForPlacedAndRepeatedWithoutTheDialog) {
  int runs = 0;
  // Cancelled: nothing, and the last text stays.
  context->longText = "old";
  AnswerText("new", IDCANCEL, &runs);
  EXPECT_EQ(commands.OnText(context, 0), 0);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(context->longText, "old");
  EXPECT_EQ(context->mode, 1);
  EXPECT_TRUE(Selected().empty());

  AnswerText("ABC", IDOK, &runs);
  EXPECT_EQ(commands.OnText(context, 0), 0);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(context->longText, "ABC");
  EXPECT_EQ(context->mode, 8);
  ASSERT_EQ(Selected().size(), 1u);
  auto* text = dynamic_cast<CPlacedGraphic*>(Selected()[0]);
  ASSERT_NE(text, nullptr);
  auto* item = dynamic_cast<CTextBoxItem*>(text->GetItem());
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetBoxText(), "ABC");
  // (52, 58) rounds to (50, 60).
  PlaceAt(CSchPoint(52, 58));
  EXPECT_EQ(Shown(page->GetGraphicList()), std::vector<CSchObject*>{text});
  // The one-line box is fitted to the text about the point's height.
  CSchRect box;
  text->GetBounds(&box);
  EXPECT_EQ(box.left, 50);
  EXPECT_LT(box.top, 60);
  EXPECT_GT(box.bottom, 60);
  const CSchPoint placed = *text->GetPosition();
  Event(EDIT_EVENT_CANCEL, CSchPoint(52, 58));

  // Repeated with automatic repeat on: ABC again at the last point plus
  // (0, 10), the dialog not run (its script stays unused).
  g_autoRpt.m_value = 1;
  AnswerText("XYZ", IDOK, &runs);
  EXPECT_EQ(commands.OnText(context, 1), 0);
  EXPECT_EQ(runs, 2);
  std::vector<CSchObject*> texts = Shown(page->GetGraphicList());
  ASSERT_EQ(texts.size(), 2u);
  CSchObject* copy = texts[0] == text ? texts[1] : texts[0];
  EXPECT_EQ(*copy->GetPosition(), CSchPoint(placed.x, placed.y + 10));
  EXPECT_EQ(dynamic_cast<CTextBoxItem*>(static_cast<CPlacedGraphic*>(copy)->GetItem())->GetBoxText(), "ABC");
}

TEST_F(PlaceCommands, TheAddTextFieldStartsEmptyUnderItsLabel) {
  // The last text is not offered again: the field starts empty.
  context->longText = "old";
  std::string shown = "?";
  std::vector<std::string> texts;
  td::QueueDialogScript([&](HWND h) {
    shown = dialog_test_support::Text(h, 301);
    for (HWND child = GetWindow(h, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      char text[64] = "";
      GetWindowText(child, text, sizeof text);
      texts.push_back(text);
    }
    dialog_test_support::Click(h, IDCANCEL);
  });
  EXPECT_EQ(commands.OnText(context, 0), 0);
  EXPECT_EQ(shown, "");
  EXPECT_NE(std::find(texts.begin(), texts.end(), "&Text:"), texts.end());
  EXPECT_EQ(context->longText, "old");
  EXPECT_TRUE(Selected().empty());
}

TEST_F(PlaceCommands, ABlockIsPlacedWhereTheClickIs) {
  EXPECT_EQ(commands.OnBlock(context, 0), 0);
  EXPECT_EQ(context->mode, 8);
  ASSERT_EQ(Selected().size(), 1u);
  auto* block = dynamic_cast<CBlockInstance*>(Selected()[0]);
  ASSERT_NE(block, nullptr);
  PlaceAt(CSchPoint(198, 102));
  EXPECT_TRUE(td::MessageBoxLog().empty());
  EXPECT_TRUE(OnPage(block));
  EXPECT_EQ(*block->GetPosition(), CSchPoint(200, 100));
  EXPECT_EQ(page->GetEditLevel(), 2);
  Event(EDIT_EVENT_CANCEL, CSchPoint(198, 102));
  EXPECT_EQ(Selected(), std::vector<CSchObject*>{block});
}

// ---- graphics repeat and pictures ----

TEST_F(PlaceCommands, ARepeatedBoxCopiesTheLastBoxByTheOffsetIntoARow) {
  CBoxItem shape(10, 10, 50, 40, DE_ANN_GRAPHICS);
  auto* box = new CPlacedGraphic(&shape);
  box->SetId(page->NextObjectId(), nullptr);
  box->AttachToPage(page, 0);
  page->FlattenHistory();
  context->currentObject = box;  // as the box tool leaves it

  // Automatic repeat off: the tool starts.
  EXPECT_EQ(commands.OnBox(context, 1), 0);
  EXPECT_EQ(context->mode, 20);
  context->mode = 1;

  g_autoRpt.m_value = 1;
  g_autoRptX.m_value = 0;
  g_autoRptY.m_value = 50;
  EXPECT_EQ(commands.OnBox(context, 1), 0);
  EXPECT_EQ(commands.OnBox(context, 1), 0);
  std::vector<CSchObject*> boxes = Shown(page->GetGraphicList());
  ASSERT_EQ(boxes.size(), 3u);
  std::vector<int> tops;
  for (CSchObject* o : boxes) tops.push_back(o->GetPosition()->y);
  std::sort(tops.begin(), tops.end());
  EXPECT_EQ(tops, (std::vector<int>{10, 60, 110}));
  EXPECT_NE(boxes[0]->GetId(), boxes[1]->GetId());
  EXPECT_NE(boxes[1]->GetId(), boxes[2]->GetId());
  EXPECT_NE(boxes[0]->GetId(), boxes[2]->GetId());
  ASSERT_EQ(Selected().size(), 1u);
  EXPECT_EQ(Selected()[0], context->currentObject);
  EXPECT_EQ(*Selected()[0]->GetPosition(), CSchPoint(10, 110));
  EXPECT_EQ(page->GetEditLevel(), 3) << "one undo step per copy";
  // Undo takes the last copy back.
  ASSERT_EQ(page->Undo(nullptr), 1);
  context->selection.DropAll();
  page->ReleaseWorkSet();
  EXPECT_EQ(Shown(page->GetGraphicList()).size(), 2u);
}

// The box drawn last was deleted since: a repeated Box copies nothing (the
// deleted box is no longer the page's to copy) and the page shows no box.
TEST_F(PlaceCommands, ARepeatedBoxAfterTheLastBoxWasDeletedCopiesNothing) {
  CBoxItem shape(10, 10, 50, 40, DE_ANN_GRAPHICS);
  auto* box = new CPlacedGraphic(&shape);
  box->SetId(page->NextObjectId(), nullptr);
  box->AttachToPage(page, 0);
  page->FlattenHistory();
  context->currentObject = box;  // as the box tool leaves it
  context->selection.Add(box, 0);
  ASSERT_EQ(commands.DeleteSelection(context), 0);
  ASSERT_TRUE(Shown(page->GetGraphicList()).empty());

  g_autoRpt.m_value = 1;
  g_autoRptX.m_value = 0;
  g_autoRptY.m_value = 50;
  EXPECT_EQ(commands.OnBox(context, 1), 0);
  EXPECT_TRUE(Shown(page->GetGraphicList()).empty());
  EXPECT_TRUE(Selected().empty());
}

TEST_F(PlaceCommands, APictureIsTakenByItsExtensionInAnyCase) {
  std::vector<std::string> loaded;
  SetPictureImageLoader([&](int kind, const std::string& path, CPictureImage* image) {
    loaded.push_back((kind == PICTURE_BITMAP ? "bitmap " : "metafile ") + path);
    const bool bad = path.find("broken") != std::string::npos;
    image->status = bad ? 1 : 0;
    image->error = bad ? 4 : 0;
    image->width = 60;
    image->height = 30;
  });
  struct Case {
    const char* name;
    const char* loadedAs;  // null: no load
    bool placed;
    const char* warning;
  };
  const Case cases[] = {
      {"logo.BMP", "bitmap logo.BMP", true, nullptr},
      {"chart.Wmf", "metafile chart.Wmf", true, nullptr},
      {"photo.gif", nullptr, false, "Graphics Format Not Supported"},
      {"broken.dib", "bitmap broken.dib", false, "Error Reading in Graphics File"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    loaded.clear();
    td::ClearMessageBoxLog();
    EXPECT_EQ(commands.InsertPicture(context, c.name, 0), 0);
    EXPECT_EQ(loaded, c.loadedAs ? std::vector<std::string>{c.loadedAs} : std::vector<std::string>{});
    EXPECT_EQ(td::MessageBoxLog().size(), c.warning ? 1u : 0u);
    if (c.warning) {
      EXPECT_EQ(Warnings(c.warning), 1);
    }
    EXPECT_EQ(context->mode, c.placed ? 8 : 1);
    ASSERT_EQ(Selected().size(), c.placed ? 1u : 0u);
    if (!c.placed) continue;
    auto* graphic = dynamic_cast<CPlacedGraphic*>(Selected()[0]);
    ASSERT_NE(graphic, nullptr);
    auto* picture = dynamic_cast<CPictureItem*>(graphic->GetItem());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetFileName(), c.name);
    Event(EDIT_EVENT_CANCEL, CSchPoint(0, 0));
    context->mode = 1;
  }
  EXPECT_TRUE(Shown(page->GetGraphicList()).empty());
}

// ---- Wire, Bus, Rewire ----

// A part that notes when it is told to show or drop its highlight.
class HighlightNotingPart : public CTestPart {
 public:
  using CTestPart::CTestPart;
  int ShowHighlight(int on) override {
    shown.push_back(on);
    return 0;
  }
  int Invalidate() override { return 0; }
  std::vector<int> shown;
};

// Starting a wire, a bus or a rewire ends the work on the selection like
// the other drawing commands: the selected part drops its highlight and
// the selection is empty.
TEST_F(PlaceCommands, WireBusAndRewireTakeTheHighlightOffTheSelection) {
  using Command = int (CSchematicCommands::*)(CPageEditContext*, int);
  const struct {
    const char* name;
    Command command;
  } rows[] = {{"wire", &CSchematicCommands::OnWire},
              {"bus", &CSchematicCommands::OnBus},
              {"rewire", &CSchematicCommands::OnRewire}};
  for (const auto& row : rows) {
    HighlightNotingPart part("R9", resistor.get());
    part.SetSelectionState(1);
    context->selection.Add(&part, 0);
    part.shown.clear();
    EXPECT_EQ((commands.*row.command)(context, 0), 0) << row.name;
    EXPECT_EQ(part.shown, std::vector<int>{0}) << row.name;
    EXPECT_EQ(context->selection.objects.GetCount(), 0) << row.name;
    Event(EDIT_EVENT_CANCEL, CSchPoint(0, 0));
    context->mode = 1;
  }
}

// ---- Redraw ----

TEST_F(PlaceCommands, RedrawInvalidatesTheWholeWindow) {
  ValidateRect(hwnd, nullptr);
  RECT r{};
  ASSERT_FALSE(GetUpdateRect(hwnd, &r, FALSE));
  EXPECT_EQ(commands.OnRedraw(context), 0);
  RECT client{};
  GetClientRect(hwnd, &client);
  ASSERT_TRUE(GetUpdateRect(hwnd, &r, FALSE));
  EXPECT_EQ(r.right - r.left, client.right - client.left);
  EXPECT_EQ(r.bottom - r.top, client.bottom - client.top);
}

// ---- Get New Part ----

TEST_F(PlaceCommands, GetNewPartWithAWireSelectedOpensTheBrowserWithoutAPart) {
  std::vector<std::string> calls;
  g_browserCalls = &calls;
  CPartBrowser::SetDialogFactory(MakeRecordingBrowser);
  CSchPoint a(10, 10);
  auto* segment = new CWireConnPoint(&a);
  segment->SetEnd(CSchPoint(50, 10));
  context->selection.Add(segment, 0);
  EXPECT_EQ(commands.OnGetNewPart(context), 0);
  EXPECT_EQ(calls, std::vector<std::string>{"open"});
  context->selection.Clear();
  delete segment;
  g_browserCalls = nullptr;
}

// The selected part's symbol comes from a library the design sees: the
// browser opens on it with the part's PART value (R1 of the fixture
// library, whose PART attribute is "R1").
TEST_F(PlaceCommands, GetNewPartWithALibraryPartSelectedOpensTheBrowserOnIt) {
  std::vector<std::string> calls;
  g_browserCalls = &calls;
  CPartBrowser::SetDialogFactory(MakeRecordingBrowser);
  dir.write("work/symbols.slb", package_test_support::Fixture("symbols.slb"));
  CSymbolLibrary library;
  ASSERT_EQ(library.Read(CPathName(dir.win("work/symbols.slb").c_str())), 0);
  CSymbolLibraryList libraries;
  libraries.libraries.AddTail(static_cast<CLibraryFile*>(&library));
  design.symbolLibraries = &libraries;
  CSymbol* symbol = nullptr;
  ASSERT_EQ(library.FindEntry("R1", &symbol), 0);
  ASSERT_NE(symbol, nullptr);
  CPartInstance part("R1", symbol);
  // A graphic without a symbol comes first and is passed over.
  CBoxItem shape(0, 0, 10, 10, DE_ANN_GRAPHICS);
  CPlacedGraphic graphic(&shape);
  context->selection.Add(&graphic, 0);
  context->selection.Add(&part, 0);
  EXPECT_EQ(commands.OnGetNewPart(context), 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"select R1", "open"}));
  context->selection.Clear();
  libraries.libraries.RemoveAll();
  design.symbolLibraries = nullptr;
  g_browserCalls = nullptr;
}

}  // namespace place_commands_test
}  // namespace
