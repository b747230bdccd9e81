// The symbol editor's placing tools and selection editing commands on a
// symbol window whose origin is the context's margin (20, 20) and whose
// pointer stands at a page point of the test's choosing, drawing on a
// recording device. Expected points follow by hand from the repeat offset,
// the margin and the rules of each command.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/window/testdriver.h"
#include "schematic/library/symbol.h"
#include "schematic/objects/arc_item.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/box_item.h"
#include "schematic/objects/circle_item.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/output_device.h"
#include "schematic/objects/polyline_item.h"
#include "schematic/objects/tests/support/view_device.h"
#include "schematic/objects/text_item.h"
#include "schematic/sheets/picture_item.h"
#include "schematic/symedit/symbol_command_ui.h"
#include "schematic/symedit/symbol_edit_mode.h"
#include "schematic/symedit/symbol_editor_settings.h"
#include "schematic/symedit/symbol_library_commands.h"
#include "schematic/symedit/tests/symbol_test_window.h"

namespace {
namespace symbol_editing_commands_test {

namespace td = kstv::testdriver;

// Gives the commands a pointer position the test sets through a plain field, and collects prompt
// ids in place of showing them. With the default pointer (70, 50) and the margin (20, 20), a tool
// that works in symbol coordinates sees (50, 30).
class PointerWindow : public symbol_test_window::Window {
 public:
  bool GetPointerPagePoint(CSchPoint* point) override {
    *point = pointer;
    return true;
  }
  // Ids pile up in call order and nothing here empties the list, so a test comparing the whole
  // vector also proves that no earlier command prompted.
  void ShowPromptId(int id) override { prompts.push_back(id); }
  CSchPoint pointer{70, 50};
  std::vector<int> prompts;
};

// Builds one symbol inside a live edit mode and lets the tests call the commands directly on its
// context. The repeat and grid settings, the output device, the message box log and the picture
// loader live outside the fixture, so SetUp brings the first three into a known state and TearDown
// puts settings, device and loader back.
class SymbolEditingCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    // The order here is the index order TearDown reads back: repeat, X offset, Y offset, stay on
    // grid. A setting added to one list has to be added at the same place in the other.
    kept = {g_symAutoRpt.m_value, g_symAutoRptX.m_value, g_symAutoRptY.m_value, g_symStayOnGrid.m_value};
    g_symAutoRpt.m_value = 1;
    // Together these two give the repeat offset (0, 10), from which the expected repeat positions
    // are computed: a copy keeps its x and goes 10 lower.
    g_symAutoRptX.m_value = 0;
    g_symAutoRptY.m_value = 10;
    g_symStayOnGrid.m_value = 0;
    // The current device is global, so the previous one is kept for TearDown; the recording device
    // must not stay installed once the fixture that contains it is gone.
    before = SetCurrentOutputDevice(&device);
    mode = std::make_unique<CSymEditMode>(&window);
    context = mode->GetSymContext();
    window.document.context = context;
    context->symbol = new CSymbol("S");
    // Passes ownership of the new symbol to the context; the fixture's own symbol pointer is a
    // plain alias and must not be deleted by a test.
    context->ownsSymbol = true;
    symbol = context->symbol;
    // The log outlives a single test. Emptying it here lets tests assert exact message counts from
    // zero.
    td::ClearMessageBoxLog();
  }
  void TearDown() override {
    // The mode goes while the recording device is still current and the window still exists. After
    // this the context and symbol pointers are not to be used.
    mode.reset();
    SetCurrentOutputDevice(before);
    g_symAutoRpt.m_value = kept[0];
    g_symAutoRptX.m_value = kept[1];
    g_symAutoRptY.m_value = kept[2];
    g_symStayOnGrid.m_value = kept[3];
    // The picture test installs a loader that captures one of its local variables by reference.
    // Clearing it here keeps that callback from being reached after the variable is gone.
    SetPictureImageLoader(nullptr);
  }
  // Counts messages that contain the text anywhere, so a test can quote just part of a message. A
  // message counts once however often the text occurs in it, and an empty log gives 0.
  int Warnings(const char* text) const {
    int n = 0;
    for (const std::string& line : td::MessageBoxLog())
      if (line.find(text) != std::string::npos) ++n;
    return n;
  }
  // Adds a pin at (0, y) and hands it to the symbol; the returned pointer serves for identity
  // checks. The position and erc are set before the pin is added, so the symbol receives it
  // complete.
  CSymbolPin* AddPin(const char* name, const char* number, int y, char erc) {
    auto* pin = new CSymbolPin(name, 'n', number);
    pin->MoveTo(CSchPoint(0, y));
    pin->SetErc(erc);
    symbol->AddPin(pin);
    return pin;
  }

  std::vector<int> kept;
  CViewRecordingDevice device;
  COutputDevice* before = nullptr;
  // Declared ahead of the mode, which is given its address: members are destroyed in reverse
  // order, so the window outlasts the mode even if TearDown did not run.
  PointerWindow window;
  std::unique_ptr<CSymEditMode> mode;
  CSymEditContext* context = nullptr;
  CSymbol* symbol = nullptr;
  CSymEditCommands commands;
};

// ---- placing ----

TEST_F(SymbolEditingCommands, TheFirstPinOfAnEmptySymbolFollowsThePointer) {
  // The second argument is the repeat flag: 0 asks for a new pin to drag, 1 in the later tests
  // asks for a copy of the last one.
  EXPECT_EQ(commands.PlacePin(context, 0), 0);
  EXPECT_EQ(context->mode, 4);
  ASSERT_EQ(context->selection.GetPins().size(), 1u);
  CSymbolPin* pin = context->selection.GetPins()[0];
  EXPECT_STREQ(pin->GetName(), "pin1");
  EXPECT_STREQ(pin->GetPinNumber(), "1");
  EXPECT_EQ(pin->GetErc(), 'x');
  // Pointer (70, 50) less the margin (20, 20); the drag starts there.
  EXPECT_EQ(pin->GetLocalPosition(), CSchPoint(50, 30));
  EXPECT_EQ(context->selection.GetAnchor(), CSchPoint(70, 50));
  EXPECT_STREQ(context->nextPinName, "pin1");
  // While it floats, the pin is held by the selection and the symbol does not count it yet.
  EXPECT_EQ(symbol->GetPinCount(), 0);
  // The pin is placed by the mouse: the floating pin is the window's.
  context->selection.DeleteItems(&window);
}

TEST_F(SymbolEditingCommands, RepeatAfterPinThreePlacesPinFourOneOffsetLowerWithItsErcType) {
  AddPin("pin1", "1", 10, 'i');
  AddPin("pin2", "2", 20, 'i');
  CSymbolPin* third = AddPin("pin3", "3", 30, 'o');
  // The repeat starts from the pin in this slot, which supplies the erc type and the position to
  // step from.
  context->drawing[CSymEditContext::kLastPin] = third;
  EXPECT_EQ(commands.PlacePin(context, 1), 0);
  ASSERT_EQ(symbol->GetPinCount(), 4);
  CSymbolPin* fourth = symbol->GetPin(3);
  EXPECT_STREQ(fourth->GetName(), "pin4");
  EXPECT_STREQ(fourth->GetPinNumber(), "4");
  EXPECT_EQ(fourth->GetErc(), 'o');
  // From the third pin at (0, 30) plus the offset (0, 10). The erc is 'o' like the third pin's,
  // not 'i' like the first two.
  EXPECT_EQ(fourth->GetLocalPosition(), CSchPoint(0, 40));
  // The slot advances to the new pin. That is what makes the second repeat below step from (0, 40)
  // to (0, 50) instead of landing on the same place.
  EXPECT_EQ(context->drawing[CSymEditContext::kLastPin], fourth);
  EXPECT_TRUE(context->selection.HoldsPin(fourth));
  EXPECT_EQ(context->mode, 1);
  EXPECT_EQ(symbol->GetState(), CSymbol::kChanged);
  // Once more: pin5 at (0, 50).
  commands.PlacePin(context, 1);
  ASSERT_EQ(symbol->GetPinCount(), 5);
  EXPECT_STREQ(symbol->GetPin(4)->GetName(), "pin5");
  EXPECT_EQ(symbol->GetPin(4)->GetLocalPosition(), CSchPoint(0, 50));
}

// Every defining point of the copy moves by the offset (0, 10); a polyline
// of four vertices moves all four.
TEST_F(SymbolEditingCommands, ARepeatedGraphicMovesEveryPointByTheOffset) {
  auto* polyline = new CPolylineItem(DE_SYMBOLS);
  for (CSchPoint p : {CSchPoint(0, 0), CSchPoint(10, 0), CSchPoint(10, 10), CSchPoint(0, 20)})
    polyline->AddVertex(new CSchPoint(p));
  auto* box = new CBoxItem(5, 5, 25, 15, DE_SYMBOLS);
  auto* circle = new CCircleItem(DE_SYMBOLS);
  circle->SetPosition(CSchPoint(40, 40));
  circle->SetRadius(5);
  auto* arc = new CArcItem(DE_SYMBOLS);
  arc->SetPoints(CSchPoint(80, 10), CSchPoint(90, 0), CSchPoint(100, 10));
  // Pairs an original with the placing command of its kind. The four commands share one signature,
  // so a single loop can call them through a member pointer.
  struct Case {
    CGraphicItem* last;
    int (CSymEditCommands::*command)(CSymEditContext*, int);
  };
  const Case cases[] = {{polyline, &CSymEditCommands::PlacePolyline},
                        {box, &CSymEditCommands::PlaceBox},
                        {circle, &CSymEditCommands::PlaceCircle},
                        {arc, &CSymEditCommands::PlaceArc}};
  for (const Case& c : cases) {
    symbol->AddGraphic(c.last);
    context->drawing[CSymEditContext::kLastGraphic] = c.last;
    // Taken after the original is added, so it is also the index at which the appended copy must
    // appear.
    const int count = symbol->GetGraphicCount();
    (commands.*c.command)(context, 1);
    ASSERT_EQ(symbol->GetGraphicCount(), count + 1);
    CGraphicItem* copy = symbol->GetGraphic(count);
    // The repeat must create a new object; handing back the original would put one item in the
    // symbol twice.
    EXPECT_NE(copy, c.last);
    EXPECT_EQ(context->drawing[CSymEditContext::kLastGraphic], copy);
    EXPECT_TRUE(context->selection.HoldsGraphic(copy));
    EXPECT_EQ(context->mode, 1);
  }
  // Each pass of the loop added an original and then its copy, so the copies stand at the odd
  // indices: polyline 1, box 3, circle 5, arc 7.
  auto* p = dynamic_cast<CPolylineItem*>(symbol->GetGraphic(1));
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->GetVertexCount(), 4);
  const CSchPoint moved[] = {{0, 10}, {10, 10}, {10, 20}, {0, 30}};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(*p->GetVertex(i), moved[i]) << i;
  auto* b = dynamic_cast<CBoxItem*>(symbol->GetGraphic(3));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->GetNormalizedRect(), CSchRect(5, 15, 25, 25));
  auto* c = dynamic_cast<CCircleItem*>(symbol->GetGraphic(5));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetPositionCopy(), CSchPoint(40, 50));
  // The offset applies to the centre alone; the radius is a size, not a point, and stays 5.
  EXPECT_EQ(c->GetRadius(), 5);
  auto* a = dynamic_cast<CArcItem*>(symbol->GetGraphic(7));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->GetStart(), CSchPoint(80, 20));
  EXPECT_EQ(a->GetMiddle(), CSchPoint(90, 10));
  EXPECT_EQ(a->GetEnd(), CSchPoint(100, 20));
}

TEST_F(SymbolEditingCommands, WithoutAutoRepeatOrALastGraphicTheToolsWaitInTheirModes) {
  // With the setting off, the repeat argument 1 has no effect even though a last graphic exists:
  // each tool just enters its waiting mode.
  g_symAutoRpt.m_value = 0;
  auto* circle = new CCircleItem(DE_SYMBOLS);
  symbol->AddGraphic(circle);
  context->drawing[CSymEditContext::kLastGraphic] = circle;
  const struct {
    int (CSymEditCommands::*command)(CSymEditContext*, int);
    int mode;
  } cases[] = {{&CSymEditCommands::PlaceCircle, 11},
               {&CSymEditCommands::PlaceArc, 6},
               {&CSymEditCommands::PlaceBox, 9},
               {&CSymEditCommands::PlacePolyline, 2}};
  for (const auto& c : cases) {
    // Put back before each command, so that a tool which failed to set its mode could not pass on
    // the mode left by the previous one.
    context->mode = 1;
    (commands.*c.command)(context, 1);
    EXPECT_EQ(context->mode, c.mode);
    EXPECT_EQ(symbol->GetGraphicCount(), 1);
  }
  // Auto-repeat on but nothing placed yet: the same.
  g_symAutoRpt.m_value = 1;
  context->drawing[CSymEditContext::kLastGraphic] = nullptr;
  commands.PlaceBox(context, 1);
  EXPECT_EQ(context->mode, 9);
  EXPECT_EQ(symbol->GetGraphicCount(), 1);
}

TEST_F(SymbolEditingCommands, BoundingBoxAndOriginToolsShowTheirMarks) {
  symbol->SetSize(60, 40);
  symbol->SetOrigin(CSchPoint(30, 10));
  commands.EditBoundingBox(context);
  EXPECT_EQ(context->mode, 15);
  // The slot accepts both pins and graphics, so the pointer returns through CGraphicItem before
  // going down to the box. The casts are unchecked and rely on the tool having put a box there.
  auto* box = static_cast<CBoxItem*>(static_cast<CGraphicItem*>(context->drawing[CSymEditContext::kBox]));
  ASSERT_NE(box, nullptr);
  // The mark for a 60 by 40 symbol spans its whole size from (0, 0); the origin set at (30, 10)
  // does not shift it.
  EXPECT_EQ(box->GetNormalizedRect(), CSchRect(0, 0, 60, 40));
  commands.MoveOrigin(context);
  EXPECT_EQ(context->mode, 17);
  // Both tools use the same slot, so the pointer has to be fetched again after the second command;
  // the earlier one may no longer be valid.
  box = static_cast<CBoxItem*>(static_cast<CGraphicItem*>(context->drawing[CSymEditContext::kBox]));
  ASSERT_NE(box, nullptr);
  // The origin mark reaches one unit to each side of (30, 10): x 29 to 31, y 9 to 11.
  EXPECT_EQ(box->GetNormalizedRect(), CSchRect(29, 9, 31, 11));
}

TEST_F(SymbolEditingCommands, PictureNamesAreClassifiedOnceByTheirLastFourCharacters) {
  std::vector<int> kinds;
  // Stands in for reading a file: it notes the kind asked for and reports status 0 with a 30 by 20
  // image, so no picture needs to exist on disk.
  SetPictureImageLoader([&](int kind, const std::string&, CPictureImage* image) {
    kinds.push_back(kind);
    image->status = 0;
    image->width = 30;
    image->height = 20;
  });
  commands.InsertPicture(context, "logo.gif");
  EXPECT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_EQ(Warnings("Graphics Format Not Supported"), 1);
  EXPECT_EQ(context->mode, 1);
  EXPECT_EQ(context->selection.ItemCount(), 0);
  // The unsupported name is turned down before the loader is called at all.
  EXPECT_TRUE(kinds.empty());
  // The capitalised form of ".bmp" is a bitmap: it floats in mode 20.
  commands.InsertPicture(context, "LOGO.BMP");
  // Still the one message from the refused name, so the accepted picture raised none.
  EXPECT_EQ(td::MessageBoxLog().size(), 1u);
  // Exactly one entry shows that the loader ran once and with the bitmap kind.
  EXPECT_EQ(kinds, std::vector<int>{PICTURE_BITMAP});
  EXPECT_EQ(context->mode, 20);
  ASSERT_EQ(context->selection.GetGraphics().GetCount(), 1);
  EXPECT_NE(dynamic_cast<CBitmapPicture*>(static_cast<CGraphicItem*>(context->selection.GetGraphics().GetHead()->data)),
            nullptr);
  context->selection.DeleteItems(&window);
}

// The "Add Text" dialog answered by the test: each answer in turn.
class TextUi : public CSymCommandUi {
 public:
  int AskText(std::string* text) override {
    // Recorded before the queue is examined, so a cancelled dialog is noted as well.
    offered.push_back(*text);
    if (answers.empty()) return 2;
    *text = answers.front();
    answers.erase(answers.begin());
    return 1;
  }
  std::vector<std::string> answers, offered;
};

TEST_F(SymbolEditingCommands, ATextFloatsFromThePointerAndRepeatPlacesItAgainOneOffsetOn) {
  TextUi ui;
  // The dialog handler is global and this one is a local object, so the previous handler is
  // restored at the end of the test.
  CSymCommandUi* previous = SetSymCommandUi(&ui);
  ui.answers = {"VCC"};
  commands.PlaceText(context, 0);
  EXPECT_EQ(context->mode, 20);
  ASSERT_EQ(context->selection.GetGraphics().GetCount(), 1);
  auto* text = static_cast<CTextItem*>(static_cast<CGraphicItem*>(context->selection.GetGraphics().GetHead()->data));
  EXPECT_STREQ(text->GetText(), "VCC");
  EXPECT_EQ(text->GetDisplayElement(), DE_SYMTEXT);
  // Held 20, 20 above and left of the pointer (70, 50).
  EXPECT_EQ(context->selection.GetAnchor(), CSchPoint(20, 20));
  // Anchor plus drag offset gives the pointer: (20, 20) + (50, 30) = (70, 50).
  EXPECT_EQ(context->selection.GetDragOffset(), CSchPoint(50, 30));
  EXPECT_EQ(context->lastText, "VCC");
  context->selection.DeleteItems(&window);
  // With this slot null, the repeat has just the remembered text and the last placement to work
  // from.
  context->drawing[CSymEditContext::kLastGraphic] = nullptr;
  // Repeated, the last text goes one offset beyond the last placement
  // (40, 60) at once, without asking: (40, 70) less the margin.
  context->mode = 1;
  context->lastPlaced.SetAnchor(CSchPoint(40, 60));
  commands.PlaceText(context, 1);
  // One entry, from the first placing: the repeat did not open the dialog.
  EXPECT_EQ(ui.offered, std::vector<std::string>{""});
  ASSERT_EQ(symbol->GetGraphicCount(), 1);
  EXPECT_STREQ(symbol->GetGraphic(0)->GetText(), "VCC");
  EXPECT_EQ(symbol->GetGraphic(0)->GetPositionCopy(), CSchPoint(20, 50));
  // The last placement is kept in page coordinates, margin included, while the item itself is
  // stored without it at (20, 50).
  EXPECT_EQ(context->lastPlaced.GetAnchor(), CSchPoint(40, 70));
  EXPECT_EQ(context->mode, 1);
  // A cancelled dialog places nothing.
  commands.PlaceText(context, 0);
  EXPECT_EQ(context->mode, 1);
  EXPECT_EQ(symbol->GetGraphicCount(), 1);
  SetSymCommandUi(previous);
}

// ---- selection ----

TEST_F(SymbolEditingCommands, DeleteThenUndeleteRestoresTheSameItemsInPlace) {
  symbol_test_window::AddSampleItems(symbol);
  auto* attr = new CAttribute("NOTE", "kept");
  attr->MoveTo(CSchPoint(5, 60));
  symbol->GetAttributes()->AddTail(attr);
  CGraphicItem* box = symbol->GetGraphic(0);
  CSymbolPin* pin = symbol->GetPin(1);
  context->selection.SelectGraphic(box, &window, nullptr);
  context->selection.SelectPin(pin, &window);
  context->selection.SelectAttribute(attr, &window, nullptr);
  EXPECT_EQ(commands.DeleteSelection(context), 0);
  EXPECT_EQ(symbol->GetGraphicCount(), 3);
  EXPECT_EQ(symbol->GetPinCount(), 1);
  EXPECT_EQ(symbol->FindAttributeNamedLike("NOTE"), nullptr);
  EXPECT_EQ(context->selection.ItemCount(), 0);
  // The box, the pin and the attribute have moved here from the symbol, not been destroyed;
  // undelete depends on that.
  EXPECT_EQ(context->deletedItems.ItemCount(), 3);
  EXPECT_EQ(symbol->GetState(), CSymbol::kChanged);

  EXPECT_EQ(commands.Undelete(context), 0);
  EXPECT_EQ(symbol->GetGraphicCount(), 4);
  EXPECT_EQ(symbol->GetPinCount(), 2);
  // The box was graphic 0 before the deletion and comes back as the last of four: undelete
  // appends, so it restores the object and its coordinates but not its place in the order. The pin
  // was already last and keeps index 1.
  EXPECT_EQ(symbol->GetGraphic(3), box);
  EXPECT_EQ(symbol->GetPin(1), pin);
  EXPECT_EQ(symbol->FindAttributeNamedLike("NOTE"), attr);
  EXPECT_EQ(static_cast<CBoxItem*>(box)->GetNormalizedRect(), CSchRect(0, 0, 40, 20));
  EXPECT_EQ(pin->GetLocalPosition(), CSchPoint(0, 30));
  EXPECT_EQ(attr->GetPositionCopy(), CSchPoint(5, 60));
  EXPECT_TRUE(context->selection.HoldsGraphic(box));
  EXPECT_TRUE(context->selection.HoldsPin(pin));
  EXPECT_TRUE(context->selection.HoldsAttribute(attr));
  EXPECT_EQ(context->deletedItems.ItemCount(), 0);
  // Nothing left to undelete.
  EXPECT_EQ(commands.Undelete(context), 1);
}

TEST_F(SymbolEditingCommands, OnADerivedSymbolOnlyItsOwnAttributesAreDeleted) {
  // The base lives on the stack while the derived symbol lasts until TearDown, so the link must be
  // released before this test ends.
  CSymbol base("BASE");
  auto* basePin = new CSymbolPin("A", 'n', "1");
  base.AddPin(basePin);
  base.GetAttributes()->AddTail(new CAttribute("VALUE", "base value"));
  ASSERT_EQ(symbol->SetAkoBase("BASE", nullptr, &base), 0);
  auto* own = new CAttribute("NOTE", "own");
  symbol->GetAttributes()->AddTail(own);
  // Shares its name with the base's attribute and so hides that value until it is deleted.
  auto* overriding = new CAttribute("VALUE", "own value");
  symbol->GetAttributes()->AddTail(overriding);
  // The derived symbol hands out the base's own pin object, not a copy. Deleting it would
  // therefore alter the base.
  ASSERT_EQ(symbol->GetPin(0), basePin);
  context->selection.SelectPin(basePin, &window);
  context->selection.SelectAttribute(own, &window, nullptr);
  context->selection.SelectAttribute(overriding, &window, nullptr);
  commands.DeleteSelection(context);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_EQ(Warnings("Cannot modify pins or graphics - current symbol is A Kind Of (AKO): BASE"), 1);
  EXPECT_EQ(symbol->GetPinCount(), 1);
  EXPECT_EQ(symbol->GetPin(0), basePin);
  EXPECT_EQ(symbol->FindAttributeNamedLike("NOTE"), nullptr);
  // The overriding value went; the base's came back, marked inherited.
  CAttribute* value = symbol->FindAttributeNamedLike("VALUE");
  ASSERT_NE(value, nullptr);
  EXPECT_STREQ(value->GetValue(), "base value");
  EXPECT_NE(value->GetAttrFlags() & CAttribute::kNotWritten, 0u);
  // The refused pin must not reach the undelete store either, or a later undelete would add it a
  // second time.
  EXPECT_EQ(context->deletedItems.GetPins().size(), 0u);
  context->deletedItems.DeleteItems(&window);
  // Cuts the tie to the base while that object still exists.
  symbol->ReleaseAkoBase(true);
}

TEST_F(SymbolEditingCommands, ARotationWhoseFrameWouldReachANegativeCornerMovesNothing) {
  // A box about the centre (30, 5) of its frame (0, 0)-(60, 10) turns to
  // x 28..32, y 0..10; the frame itself would reach y = 5 - 30 = -25.
  auto* box = new CBoxItem(25, 3, 35, 7, DE_SYMBOLS);
  symbol->AddGraphic(box);
  context->selection.SelectGraphic(box, &window, nullptr);
  const CSchRect frame(0, 0, 60, 10);
  context->selection.SetBox(&frame);
  EXPECT_EQ(commands.RotateSelection(context), 1);
  EXPECT_EQ(Warnings("Rotation not done:\nselected area would be outside of drawing origin."), 1);
  EXPECT_EQ(box->GetNormalizedRect(), CSchRect(25, 3, 35, 7));
  EXPECT_EQ(context->selection.GetBox(), frame);
  // A refused rotation must not mark the symbol as changed. Adding the box directly did not mark
  // it either, or this check could not hold.
  EXPECT_NE(symbol->GetState(), CSymbol::kChanged);
  // An item that would itself leave the page is refused before anything
  // else, with the prompt: the box (0, 0)-(40, 10) about (20, 5).
  td::ClearMessageBoxLog();
  box->SetPosition(CSchPoint(0, 0));
  box->SetCorner2(CSchPoint(40, 10));
  // Frame and box coincide here. Half the width, 20, exceeds the centre's y of 5, so the turned
  // box would reach y = 5 - 20 = -15.
  const CSchRect tight(0, 0, 40, 10);
  context->selection.SetBox(&tight);
  EXPECT_EQ(commands.RotateSelection(context), 1);
  // The prompt list is not cleared between the two attempts, so a single id also shows that the
  // first refusal used a message box and no prompt.
  EXPECT_EQ(window.prompts, std::vector<int>{2702});
  EXPECT_TRUE(td::MessageBoxLog().empty());
  EXPECT_EQ(box->GetNormalizedRect(), CSchRect(0, 0, 40, 10));
  // A square frame turns in place: the box becomes 10 wide, 40 high.
  auto* square = new CBoxItem(40, 40, 80, 50, DE_SYMBOLS);
  symbol->AddGraphic(square);
  // Drops the earlier box from the selection; otherwise it would be turned along with the new one.
  context->selection.ClearSelection(0);
  context->selection.SelectGraphic(square, &window, nullptr);
  const CSchRect squareFrame(40, 40, 80, 80);
  context->selection.SetBox(&squareFrame);
  td::ClearMessageBoxLog();
  EXPECT_EQ(commands.RotateSelection(context), 0);
  EXPECT_TRUE(td::MessageBoxLog().empty());
  const CSchRect turned = square->GetNormalizedRect();
  EXPECT_EQ(turned.right - turned.left, 10);
  EXPECT_EQ(turned.bottom - turned.top, 40);
  // A square turned about its own centre (60, 60) covers the same area, so the frame stays (40,
  // 40)-(80, 80).
  EXPECT_EQ(context->selection.GetBox(), squareFrame);
  EXPECT_EQ(symbol->GetState(), CSymbol::kChanged);
}

// Rotate and Flip of pins near the symbol's top-left corner, in a window
// whose margin is (20, 20): the items stand in symbol coordinates, so only
// a place left of or above the symbol's origin (0, 0) refuses. Without a
// frame the turn is about the first picked pin. Worked by hand: a quarter
// turn about (10, 10) takes (x, y) to (10 + y - 10, 10 - x + 10) and a pin
// facing 'h' (its step (1, 0)) to 'v' (step (0, -1)); the mirror about x
// takes (x, y) to (2 * x0 - x, y) and 'h' to 'u' (step (-1, 0)).
TEST_F(SymbolEditingCommands, PinsNearTheSymbolsCornerTurnUnlessTheyWouldPassItsOrigin) {
  struct Pin {
    int x, y;
    CSchPoint at;  // afterwards
    char direction;
  };
  const struct {
    const char* what;
    bool flip;
    std::vector<Pin> pins;
    // Expected return value, 0 for done and 1 for refused. In the refused case the first pin,
    // which is the centre, ends up facing 'v', while the second keeps both its place and its 'h'.
    int result;
    const char* warning;  // null: none
  } cases[] = {
      {"a turn in place at (10, 10): its end (10, 9) stays inside", false, {{10, 10, {10, 10}, 'v'}}, 0, nullptr},
      {"a mirror in place at (5, 10): its end (4, 10) stays inside", true, {{5, 10, {5, 10}, 'u'}}, 0, nullptr},
      {"(20, 10) about (10, 10) would go to (10, 0), its end to (10, -1)",
       false,
       {{10, 10, {10, 10}, 'v'}, {20, 10, {20, 10}, 'h'}},
       1,
       "Rotation not done:\nall or part of the item would be off the page."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Pins from earlier cases remain in the symbol. Emptying the selection makes this case's first
    // pin the centre and leaves the others out of the turn.
    context->selection.ClearSelection(0);
    td::ClearMessageBoxLog();
    std::vector<CSymbolPin*> pins;
    for (const Pin& p : c.pins) {
      auto* pin = new CSymbolPin("P", 'n', nullptr);
      pin->SetDirection('h');
      pin->MoveTo(CSchPoint(p.x, p.y));
      symbol->AddPin(pin);
      context->selection.SelectPin(pin, &window);
      // Kept as pointers because the symbol's pin indices go on growing from case to case.
      pins.push_back(pin);
    }
    EXPECT_EQ(c.flip ? commands.FlipSelection(context) : commands.RotateSelection(context), c.result);
    for (std::size_t i = 0; i < pins.size(); ++i) {
      EXPECT_EQ(pins[i]->GetLocalPosition(), c.pins[i].at) << i;
      EXPECT_EQ(pins[i]->GetDirection(), c.pins[i].direction) << i;
    }
    EXPECT_EQ(td::MessageBoxLog().size(), c.warning ? 1u : 0u);
    if (c.warning) {
      EXPECT_EQ(Warnings(c.warning), 1);
    }
  }
}

TEST_F(SymbolEditingCommands, CopyAndRepeatedPasteStepOnByTheOffset) {
  auto* box = new CBoxItem(10, 10, 30, 20, DE_SYMBOLS);
  symbol->AddGraphic(box);
  // Nothing is selected yet, so there is nothing to copy and the result is 1.
  EXPECT_EQ(commands.CopySelection(context), 1);
  context->selection.SelectGraphic(box, &window, nullptr);
  EXPECT_EQ(commands.CopySelection(context), 0);
  // The buffer is reached through the class, not through a commands object, so its contents
  // outlive this fixture unless they are cleared.
  EXPECT_EQ(CSymEditCommands::PasteBuffer().ItemCount(), 1);
  context->lastPlaced.SetAnchor(CSchPoint(50, 60));
  // The copy's first corner goes to (50, 60) + (0, 10).
  EXPECT_EQ(commands.Paste(context, 1), 0);
  ASSERT_EQ(symbol->GetGraphicCount(), 2);
  auto* pasted = dynamic_cast<CBoxItem*>(symbol->GetGraphic(1));
  ASSERT_NE(pasted, nullptr);
  // The 20 by 10 size is kept. Unlike the repeated text, the corner lands on the new last
  // placement itself, with no margin taken off.
  EXPECT_EQ(pasted->GetNormalizedRect(), CSchRect(50, 70, 70, 80));
  EXPECT_EQ(context->lastPlaced.GetAnchor(), CSchPoint(50, 70));
  EXPECT_TRUE(context->selection.HoldsGraphic(pasted));
  // Without repeat the copies float in mode 22 from the pointer.
  EXPECT_EQ(commands.Paste(context, 0), 0);
  EXPECT_EQ(context->mode, 22);
  EXPECT_EQ(symbol->GetGraphicCount(), 2);
  // The copied corner (10, 10) plus the margin gives (30, 30); adding the drag offset (40, 20)
  // reaches the pointer at (70, 50).
  EXPECT_EQ(context->selection.GetAnchor(), CSchPoint(30, 30));
  EXPECT_EQ(context->selection.GetDragOffset(), CSchPoint(40, 20));
  // The floating copies were not added to the symbol, so the test has to dispose of them itself.
  context->selection.DeleteItems(&window);
  // An empty buffer pastes nothing.
  CSymEditCommands::PasteBuffer().DeleteItems(nullptr);
  EXPECT_EQ(commands.Paste(context, 0), 1);
}

TEST_F(SymbolEditingCommands, FrontAndBackReorderTheSelectedGraphics) {
  CGraphicItem* items[4];
  for (int i = 0; i < 4; ++i) {
    items[i] = new CBoxItem(i * 10, 0, i * 10 + 5, 5, DE_SYMBOLS);
    symbol->AddGraphic(items[i]);
  }
  // Reads the order afresh at every call, so the same lambda serves after both commands.
  auto order = [&] {
    std::vector<CGraphicItem*> out;
    for (int i = 0; i < symbol->GetGraphicCount(); ++i) out.push_back(symbol->GetGraphic(i));
    return out;
  };
  context->selection.SelectGraphic(items[1], &window, nullptr);
  context->selection.SelectGraphic(items[2], &window, nullptr);
  commands.BringToFront(context);
  // The front is the end of the list. The two selected boxes keep their order relative to each
  // other.
  EXPECT_EQ(order(), (std::vector<CGraphicItem*>{items[0], items[3], items[1], items[2]}));
  // The selection survives this command, which is why the next one acts on the same two boxes.
  EXPECT_EQ(context->selection.ItemCount(), 2);
  // Each selected one in turn goes to the head; the selection is emptied.
  commands.SendToBack(context);
  // Moving them singly reverses the pair: from 0, 3, 1, 2, box 1 goes to the head for 1, 0, 3, 2,
  // and then box 2 for 2, 1, 0, 3.
  EXPECT_EQ(order(), (std::vector<CGraphicItem*>{items[2], items[1], items[0], items[3]}));
  EXPECT_EQ(context->selection.ItemCount(), 0);
}

}  // namespace symbol_editing_commands_test
}  // namespace
