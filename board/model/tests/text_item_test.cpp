// The board text and the placeholder item: properties, type name, copies,
// drawing through the identity placement, and the "*text" record with the
// faults a file can hold.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/model/tests/support/keeping_client.h"
#include "board/geometry/placement.h"
#include "board/model/attribute_display.h"
#include "board/model/attribute_keys.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/check_shape.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/model/pick_filter.h"
#include "board/model/placeholder_item.h"
#include "board/model/shape_records.h"
#include "board/model/snap_grids.h"
#include "board/model/tests/support/board_seams.h"
#include "board/model/text_item.h"
#include "board/model/style_lists.h"
#include "common/managedfile.h"
#include "common/mvrecord.h"
#include "platform/testing/testdir.h"

namespace text_item_test {

// Runs a board text through building, drawing, picking, copying, rule checks and record reading,
// comparing each result with numbers worked out by hand. The fixture shares one layer table,
// design, context and text style among its tests; Text makes an item from them, and Written and
// Read carry items through real files in a temporary directory. Diagnostics end up in client, so a
// test can count the reports as well as check the status. Tests that change the design's default
// clearance or the context affect the later steps of the same test, but not other tests, because
// the fixture is built anew for each one.
class BoardText : public ::testing::Test {
 protected:
  BoardText() : table(0, 1) {
    design.SetLayerTable(&table);
    design.SetDefaultClearance(0.012);
    ctx.design = &design;
    ctx.layers = &table;
    style.height = 0.21;
    style.lineWidth = 0.01;
    style.justification = 6;
    BoardDiagReporter().SetViewerClient(&client);
  }
  // The reporter outlives the fixture, so it must let go of client before client is destroyed with
  // the other members.
  ~BoardText() override { BoardDiagReporter().SetViewerClient(nullptr); }

  // Every text starts at (1, 2) with the fixture's style, and the caller owns it. A null layer
  // means the top silk screen, which is not copper; tests of obstacles, extents and rule shapes
  // therefore pass a copper layer.
  std::unique_ptr<PCBTextItem> Text(const char* value, PCBLayer* layer = nullptr) {
    return std::make_unique<PCBTextItem>(1.0, 2.0, value, &style, layer != nullptr ? layer : table.GetSilkTop(),
                                         &design);
  }

  std::string Written(PCBItem* item, int* result) {
    {
      // The inner block ends the file's life before the text is read back, so nothing can remain
      // in a buffer. Mode "wb" empties the file, which lets a test call Written several times on
      // the same name.
      CManagedFile out(CPathName(dir.win("work/out.tza").c_str()), "wb");
      *result = item->WriteRecord(&ctx, &out);
      out.Close();
    }
    return dir.read("work/out.tza");
  }

  // Reads text's first line as a "*text" record; the status, and the line
  // handed back in *next.
  int Read(const std::string& text, PCBTextItem* item, std::string* next, PCBItemContext* with = nullptr) {
    dir.write("work/in.tza", text);
    CManagedFile file(CPathName(dir.win("work/in.tza").c_str()), "rb");
    // ReadRecord works in this buffer and may hand back a pointer into it, so the line is copied
    // into *next before the function returns.
    char line[512];
    int code = 0;
    char* first = file.ReadLine(line, sizeof line, &code);
    int status = 0;
    // The item expects its first line to be read already and gives back the first line it did not
    // use. Null means the file ended, which becomes "<end>" so that the tables of cases can
    // compare it as text.
    char* after = item->ReadRecord(with != nullptr ? with : &ctx, &file, first, sizeof line, &status);
    *next = after != nullptr ? after : "<end>";
    return status;
  }

  // Members are destroyed in reverse order: the design, which points at the table, goes before the
  // table, and the seams go last of all.
  BoardSeams seams;
  PCBLayerTable table;
  PCBDesign design;
  PCBItemContext ctx;
  TextStyle style;
  KeepingViewerClient client;
  kstv::testing::TestDir dir;
};

TEST_F(BoardText, ANewTextHasOneDisplayFromTheStyle) {
  auto text = Text("Hello");
  EXPECT_STREQ(text->GetText(), "Hello");
  EXPECT_EQ(text->GetTextKey(), PCBKey::TEXT);
  EXPECT_EQ(text->GetClearance(), 0.012);
  EXPECT_EQ(text->GetLayer(), table.GetSilkTop());
  // The list stores untyped pointers, so the cast relies on its nodes holding displays.
  auto* display = static_cast<PCBAttributeDisplay*>(text->GetTextAttribute()->GetDisplays()->Items().GetHead()->data);
  EXPECT_EQ(display->height, 0.21);
  EXPECT_EQ(display->lineWidth, 0.01);
  EXPECT_EQ(display->justification, 6);
  // The style names no layer. The display gets the layer passed in as layers[0] and its
  // counterpart on the other side of the board as layers[1].
  EXPECT_EQ(display->layers[0], table.GetSilkTop());
  EXPECT_EQ(display->layers[1], table.GetSilkBottom());
  PCBPoint origin;
  ASSERT_EQ(text->GetOrigin(&origin), 1);
  EXPECT_EQ(origin.x, 1.0);
  EXPECT_EQ(origin.y, 2.0);

  // A text made without a design takes no default clearance, and without a display it has no
  // origin to give, which GetOrigin reports by returning 0.
  PCBTextItem empty;
  EXPECT_EQ(empty.GetTextKey(), PCBKey::TEXT);
  EXPECT_EQ(empty.GetClearance(), 0.0);
  EXPECT_EQ(empty.GetOrigin(&origin), 0);
}

TEST_F(BoardText, PropertiesOfTextAndTemplateItems) {
  auto text = Text("Hello");
  text->SetClearance(0.0125);
  // A text answers to its own key, and to TEXT_CLEARANCE only while that key is TEXT. A refused
  // request returns 0 and leaves the asking attribute's value empty. The clearance is held in
  // inches and given in display units: 0.0125 becomes "12.5mil".
  struct Case {
    int textKey;
    int asked;
    int answer;
    const char* value;
  } cases[] = {
      {PCBKey::TEXT, PCBKey::TEXT_CLEARANCE, 1, "12.5mil"},
      {PCBKey::REFDES_TEMPLATE, PCBKey::TEXT_CLEARANCE, 0, ""},
      {PCBKey::TEXT, PCBKey::TEXT, 1, "Hello"},
      {PCBKey::TEXT, PCBKey::REFDES_TEMPLATE, 0, ""},
      {PCBKey::REFDES_TEMPLATE, PCBKey::REFDES_TEMPLATE, 1, "Hello"},
      {PCBKey::TEXT, PCBKey::NETNAME, 0, ""},
  };
  for (const Case& c : cases) {
    text->SetTextKey(c.textKey);
    // A new attribute for each case keeps an earlier answer from passing for the present one.
    PCBAttribute attr(c.asked);
    EXPECT_EQ(text->GetAttribute(&attr), c.answer) << c.textKey << " " << c.asked;
    EXPECT_STREQ(attr.GetValue(), c.value) << c.textKey << " " << c.asked;
    if (c.answer) {
      EXPECT_EQ(attr.GetKey(), c.asked);
      EXPECT_EQ(attr.Flag(PCB_MARK_TEST, PCB_MARK_FROM_PROPERTY), 1);
    }
  }
  text->SetTextKey(PCBKey::TEXT);
  PCBAttribute clearance(PCBKey::TEXT_CLEARANCE);
  EXPECT_EQ(text->GetAttribute(&clearance), 1);
  EXPECT_EQ(clearance.Flag(PCB_MARK_TEST, PCB_MARK_LENGTH), 1);

  // Setting: the clearance parses in display units; a new text replaces
  // the attribute.
  PCBAttribute wider(PCBKey::TEXT_CLEARANCE);
  // The value carries no unit, so it is taken in the display unit, mils here: 20 mil is 0.02 inch.
  wider.SetValue("20");
  EXPECT_NE(text->SetAttribute(&wider), 0);
  EXPECT_DOUBLE_EQ(text->GetClearance(), 0.02);
  PCBAttribute renamed(PCBKey::TEXT);
  renamed.SetValue("World");
  EXPECT_NE(text->SetAttribute(&renamed), 0);
  EXPECT_STREQ(text->GetText(), "World");
  // The item's key is TEXT, so a template value does not belong to it and is refused with 0.
  PCBAttribute other(PCBKey::REFDES_TEMPLATE);
  other.SetValue("R1");
  EXPECT_EQ(text->SetProperty(&other), 0);
}

// The outline the attribute gives on its layer grows by the asker's
// clearance, the design's default (the attribute's rule) and the clearance
// in force (the larger of the text's and the default).
TEST_F(BoardText, ItsObstaclesAreTheDisplaysGrownByTheClearanceInForce) {
  auto text = Text("AB", table.GetTop());
  PCBItem* item = text.get();
  // With both clearances and the asker's at 0, the outline is that of the bare text, the base from
  // which the growth in each case below is measured.
  design.SetDefaultClearance(0.0);
  text->SetClearance(0.0);
  PCBShapeList bare;
  ASSERT_EQ(item->CollectObstacles(&ctx, table.GetTop(), 0.0, &bare), 8);
  ASSERT_EQ(bare.vertices.size(), 8u);
  // Vertex 0 has to be the lower left and vertex 4 the upper right, because the checks below
  // subtract the growth from the first and add it to the second.
  ASSERT_LT(bare.vertices[0].x, bare.vertices[4].x);
  ASSERT_LT(bare.vertices[0].y, bare.vertices[4].y);
  struct Case {
    double rule, own, extra, growth;
  };
  const Case cases[] = {
      {0.012, 0.0, 0.0, 0.012 + 0.012},          // the default is in force
      {0.012, 0.05, 0.1, 0.012 + 0.1 + 0.05},    // the text's own is larger
      {0.02, 0.005, 0.0, 0.02 + 0.02},           // the default is larger
      {-0.01, 0.0, 0.03, 0.03},                  // a rule below 0 grows nothing
  };
  // In the second case the clearance in force is the larger of 0.05 and 0.012, so the growth is
  // 0.012 + 0.1 + 0.05 = 0.162. In the last case the negative rule counts as 0 and the larger of
  // 0.0 and -0.01 is 0, leaving just the asker's 0.03.
  for (const Case& c : cases) {
    design.SetDefaultClearance(c.rule);
    text->SetClearance(c.own);
    PCBShapeList out;
    ASSERT_EQ(item->CollectObstacles(&ctx, table.GetTop(), c.extra, &out), 8) << c.growth;
    EXPECT_NEAR(out.vertices[0].x, bare.vertices[0].x - c.growth, 1e-9) << c.growth;
    EXPECT_NEAR(out.vertices[0].y, bare.vertices[0].y - c.growth, 1e-9) << c.growth;
    EXPECT_NEAR(out.vertices[4].x, bare.vertices[4].x + c.growth, 1e-9) << c.growth;
    EXPECT_NEAR(out.vertices[4].y, bare.vertices[4].y + c.growth, 1e-9) << c.growth;
    // The context is shared by all the passes, so the call must not leave a value text behind in
    // it.
    EXPECT_EQ(ctx.valueText, nullptr);
  }
  // Another layer has no outline of the text; nor has an empty item.
  PCBShapeList none;
  EXPECT_EQ(item->CollectObstacles(&ctx, table.GetSilkTop(), 0.0, &none), 0);
  PCBTextItem empty;
  EXPECT_EQ(empty.CollectObstacles(&ctx, table.GetTop(), 0.0, &none), 0);
  EXPECT_TRUE(none.vertices.empty());
}

TEST_F(BoardText, TypeNameWithinTheBuffer) {
  auto text = Text("Hello");
  // Eight bytes hold seven characters and the terminator, so "Text Hello" is cut after "Text He".
  char name[8] = "";
  text->AppendTypeName(name, sizeof name, nullptr);
  EXPECT_STREQ(name, "Text He");
  // The name is added after what the buffer already holds, which is why the size passed is that of
  // the whole buffer and not of the space left.
  char wide[40] = "U1 ";
  text->AppendTypeName(wide, sizeof wide, nullptr);
  EXPECT_STREQ(wide, "U1 Text Hello");
}

TEST_F(BoardText, DrawsItsStrokesInBoardCoordinates) {
  auto text = Text("A");
  EXPECT_EQ(text->Draw(&seams.canvas, nullptr), 1);
  EXPECT_EQ(text->IsLit(), 1);
  // unit 0.01 from (1, 2), justification 6.
  std::vector<std::string> lines;
  // The canvas logs other calls too; just the strokes are compared, in the order they were drawn.
  for (const std::string& entry : seams.canvas.log)
    if (entry.rfind("line ", 0) == 0) lines.push_back(entry);
  EXPECT_EQ(lines, (std::vector<std::string>{"line 1.09 2.28 1.01 2.07", "line 1.09 2.28 1.17 2.07",
                                             "line 1.04 2.14 1.14 2.14"}));
  // A filter that refuses it: nothing drawn, not lit.
  seams.canvas.log.clear();
  PCBPickFilter filter;
  filter.word = PCB_PICK_ACTIVE | PCB_PICK_FILLS;
  EXPECT_EQ(text->Draw(&seams.canvas, &filter), 0);
  // The refused draw has to clear the lit state that the first draw set, or the item would still
  // count as visible.
  EXPECT_EQ(text->IsLit(), 0);
  EXPECT_TRUE(seams.canvas.log.empty());

  // Picking by point through the placement.
  PCBPickFilter all;
  ASSERT_EQ(text->PassesFilter(&all), 1);
  PCBPoint inside = {1.05, 2.1};
  PCBItemContext pick;
  EXPECT_EQ(text->PickDistance(&inside, &pick), 0.0);
  EXPECT_EQ(pick.hitItem, text.get());
  // The point lies level with the text, so the distance is purely horizontal: from the right edge
  // at 1.18 to 5.0, which is 3.82. The context names the item even though the point is outside it,
  // so a caller has to judge a hit by the distance and not by hitItem.
  PCBPoint far = {5.0, 2.1};
  PCBItemContext miss;
  EXPECT_NEAR(text->PickDistance(&far, &miss), 5.0 - 1.18, 1e-9);
  EXPECT_EQ(miss.hitItem, text.get());
}

TEST_F(BoardText, CopiesKeepTheOlderVersionWhereItWas) {
  auto text = Text("Hello");
  text->SetFlagged();
  text->SetEditLevel(4);
  // A clone begins on the very same attribute object but does not take over the flag or the edit
  // level.
  std::unique_ptr<PCBTextItem> clone(static_cast<PCBTextItem*>(text->Clone()));
  EXPECT_EQ(clone->GetTextAttribute(), text->GetTextAttribute());
  EXPECT_EQ(clone->IsFlagged(), 0);
  EXPECT_EQ(clone->GetEditLevel(), 0);
  EXPECT_EQ(clone->GetLink(), nullptr);
  // Moving the clone must not reach the original through the attribute they share: the clone goes
  // to (1.5, 1.5) while the original keeps x at 1.0.
  clone->Translate(0.5, -0.5);
  PCBPoint a, b;
  text->GetOrigin(&a);
  clone->GetOrigin(&b);
  EXPECT_EQ(a.x, 1.0);
  EXPECT_EQ(b.x, 1.5);
  EXPECT_EQ(b.y, 1.5);

  // The placement's offset is taken away from the coordinates: 1.0 - (-1.0) gives x = 2.0. Unlike
  // a clone, this duplicate has an attribute of its own.
  PCBPlacement shift;
  shift.dx = -1.0;
  PCBItem* moved = nullptr;
  ASSERT_EQ(text->DuplicateInto(&shift, &moved, &ctx), 0);
  std::unique_ptr<PCBItem> owned(moved);
  moved->GetOrigin(&b);
  EXPECT_EQ(b.x, 2.0);
  text->GetOrigin(&a);
  EXPECT_EQ(a.x, 1.0);
  EXPECT_NE(static_cast<PCBTextItem*>(moved)->GetTextAttribute(), text->GetTextAttribute());
}

TEST_F(BoardText, AGroupCopyIsMadeThroughTheItemInterface) {
  // A caller that holds only the item asks it for its group copy: a text
  // with a display hands out a clone of itself on the same text; one
  // without a display hands out an empty placeholder.
  auto text = Text("Hello");
  // The calls go through the base class, so they reach the text's version only if MakeGroup is
  // virtual and keeps its signature.
  PCBItem* item = text.get();
  PCBItem* out = nullptr;
  ASSERT_EQ(item->MakeGroup(&out, 0), 0);
  std::unique_ptr<PCBItem> group(out);
  auto* copy = dynamic_cast<PCBTextItem*>(out);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, text.get());
  EXPECT_EQ(copy->GetTextAttribute(), text->GetTextAttribute());
  EXPECT_EQ(copy->GetLink(), nullptr);

  PCBTextItem bare;
  PCBItem* bareItem = &bare;
  // The pointer is cleared so that the check below cannot pass on the first copy, which group
  // already owns.
  out = nullptr;
  ASSERT_EQ(bareItem->MakeGroup(&out, 0), 0);
  std::unique_ptr<PCBItem> placeholder(out);
  EXPECT_NE(dynamic_cast<PCBPlaceholderItem*>(out), nullptr);
}

TEST_F(BoardText, GroupCopiesAndAppliedAttributes) {
  auto text = Text("Hello");
  PCBItem* out = nullptr;
  ASSERT_EQ(text->MakeGroup(&out, 0), 0);
  std::unique_ptr<PCBItem> group(out);
  EXPECT_NE(dynamic_cast<PCBTextItem*>(out), nullptr);
  PCBTextItem bare;
  ASSERT_EQ(bare.MakeGroup(&out, 0), 0);
  std::unique_ptr<PCBItem> placeholder(out);
  EXPECT_NE(dynamic_cast<PCBPlaceholderItem*>(out), nullptr);

  PCBAttributeList list;
  auto* renamed = new PCBAttribute(PCBKey::TEXT);
  renamed->SetValue("New");
  list.Append(renamed);
  // An attribute that fits the text produces a new item with the new value, which the caller owns,
  // and the original keeps "Hello".
  ASSERT_EQ(text->ApplyAttributes(&list, &out, &ctx), 0);
  std::unique_ptr<PCBItem> applied(out);
  ASSERT_NE(out, text.get());
  EXPECT_STREQ(static_cast<PCBTextItem*>(out)->GetText(), "New");
  EXPECT_STREQ(text->GetText(), "Hello");
  applied.reset();

  PCBAttributeList unrelated;
  auto* net = new PCBAttribute(PCBKey::NETNAME);
  net->SetValue("GND");
  unrelated.Append(net);
  // When no attribute concerns the text, the same item comes back. It must not be put into a
  // second owning pointer, because text would then delete it again.
  ASSERT_EQ(text->ApplyAttributes(&unrelated, &out, &ctx), 0);
  EXPECT_EQ(out, text.get());
}

TEST_F(BoardText, TheRecordIsWrittenAndReadBack) {
  auto text = Text("Hello");
  text->SetClearance(0.0125);
  int result = -1;
  // The clearance goes on the record's first line. In the display line, 1 2 is the origin, 6 the
  // justification, 0.21 the height and 0.01 the line width.
  const std::string record = Written(text.get(), &result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(record,
            "*text 0.0125\n"
            "@attribute TEXT=Hello\n"
            "display  [SilkTop] SilkTop 1 2 6 0 0.21 0.01 0 0 0\n");

  PCBTextItem back;
  std::string next;
  // The extra line shows that the reader stops at the record's end and hands the following line on
  // unread.
  EXPECT_EQ(Read(record + "*next\n", &back, &next), 0);
  EXPECT_EQ(next, "*next");
  EXPECT_STREQ(back.GetText(), "Hello");
  EXPECT_EQ(back.GetClearance(), 0.0125);
  EXPECT_EQ(back.GetLayer(), table.GetSilkTop());
  // Writing the item that was read must give the same text to the byte, so no field may be lost or
  // rounded on the way.
  EXPECT_EQ(Written(&back, &result), record);
  EXPECT_TRUE(client.texts.empty());

  // An empty text writes nothing.
  auto empty = Text("");
  // Leaving out an empty text counts as success: the result is 0 and the file stays empty.
  EXPECT_EQ(Written(empty.get(), &result), "");
  EXPECT_EQ(result, 0);
}

TEST_F(BoardText, FaultsOfTheRecord) {
  // Each case gives the file text, the status, the line handed back, what the item holds
  // afterwards and the number of reports. What was read before a fault stays in the item: with "no
  // display" the clearance is 0.5 and the value "A" despite status 10327. The keyword matches
  // without regard to case, and a missing number leaves the clearance at 0.0.
  struct Case {
    const char* what;
    std::string text;
    int status;
    const char* next;
    double clearance;
    const char* value;
    int reports;
  } cases[] = {
      {"no number", "*TEXT\n@attribute TEXT=A\ndisplay  [SilkTop] SilkTop 0 0 3 0 0.1 0.01\n*next\n", 0, "*next", 0.0, "A", 0},
      {"not a text", "*txt 1\n*next\n", 10327, "*next", 0.0, "", 1},
      {"then nothing", "*text 0.5\n", 0, "<end>", 0.5, "", 0},
      {"then an empty line", "*text 0.5\n\n*next\n", 0, "*next", 0.5, "", 0},  // the file passes empty lines over
      {"then blanks", "*text 0.5\n   \n*next\n", 10327, "*next", 0.5, "", 1},
      {"then another record", "*text 0.5\n*net GND\n", 0, "*net GND", 0.5, "", 0},
      {"no display", "*text 0.5\n@attribute TEXT=A\n*next\n", 10327, "*next", 0.5, "A", 1},
  };
  for (const Case& c : cases) {
    client.Clear();
    PCBTextItem item;
    std::string next;
    EXPECT_EQ(Read(c.text, &item, &next), c.status) << c.what;
    EXPECT_EQ(next, c.next) << c.what;
    EXPECT_EQ(item.GetClearance(), c.clearance) << c.what;
    EXPECT_STREQ(item.GetText(), c.value) << c.what;
    EXPECT_EQ(static_cast<int>(client.texts.size()), c.reports) << c.what;
    // A failed EXPECT does not end the test, so the list is checked again before its first entry
    // is used.
    if (c.status == 10327 && !client.texts.empty())
      EXPECT_NE(client.texts[0].find("*text : syntax error: "), std::string::npos) << client.texts[0];
  }

  // Without a layer table no display finds its layer: the attribute goes.
  client.Clear();
  // This context has no layer table, so "SilkTop" cannot be resolved. The status differs from that
  // of a syntax error, and the value read on the line before is dropped with its attribute.
  PCBItemContext bare;
  PCBTextItem item;
  std::string next;
  EXPECT_EQ(Read("*text\n@attribute TEXT=A\ndisplay  [SilkTop] SilkTop 0 0 3 0 0.1 0.01\n", &item, &next, &bare),
            10309);
  EXPECT_STREQ(item.GetText(), "");
  EXPECT_EQ(client.texts.size(), 1u);
}

TEST(Placeholder, PassesNoFilterAndKeepsTheBookkeeping) {
  PCBPlaceholderItem item(nullptr);
  EXPECT_EQ(item.GetLayer(), nullptr);
  EXPECT_EQ(item.PassesFilter(nullptr), 0);
  PCBPickFilter filter;
  // No filter word may let the placeholder through, neither an empty one nor one with bits set.
  for (std::uint32_t word : {0u, 0x2000u | 0x1000u, 0x10000u}) {
    filter.word = word;
    EXPECT_EQ(item.PassesFilter(&filter), 0);
    EXPECT_EQ(item.PassesFilterIn(nullptr, &filter), 0);
  }
  // Drawing and picking with any filter leave it untouched.
  BoardSeams seams;
  EXPECT_EQ(item.Draw(&seams.canvas, &filter), 0);
  EXPECT_TRUE(seams.canvas.log.empty());
  PCBPoint point;
  EXPECT_EQ(item.PickDistance(&point, nullptr), kPCBNoDistance);
  EXPECT_EQ(item.IsSelected(), 0);
  // Selecting the placeholder has no effect, since it can be neither seen nor picked.
  item.SetSelected(1);
  EXPECT_EQ(item.IsSelected(), 0);
  // Both arguments are null, so the call has to succeed without touching the context or the file.
  EXPECT_EQ(item.WriteRecord(nullptr, nullptr), 0);

  EXPECT_EQ(item.IsFlagged(), 0);
  item.SetFlagged();
  EXPECT_EQ(item.IsFlagged(), 1);
  item.ClearFlagged();
  EXPECT_EQ(item.IsFlagged(), 0);
  item.SetEditLevel(7);
  EXPECT_EQ(item.GetEditLevel(), 7);
  // The link is a plain reference: older lives on the stack, so the item must not delete it.
  PCBPlaceholderItem older;
  item.SetLink(&older);
  EXPECT_EQ(item.GetLink(), &older);
  EXPECT_EQ(item.Unshare(), 1);
}

// Mils, and a design's snap grid settings.
class GridUnits : public MilUnits {
 public:
  // The settings belong to this object, so the pointer is good for as long as the units are, and a
  // test can change grids.current between calls.
  SnapGridSettings* GetGridSettings() override { return &grids; }
  SnapGridSettings grids{false};
};

TEST_F(BoardText, ItsExtentIsTheGrownBoxWithTheClearanceInForce) {
  // "A" at (1, 2), height 0.21, line 0.01, bottom left: the grown box is
  // x 0.995..1.185, y 1.995..2.325.
  GridUnits units;
  // The units live in this test while the context belongs to the fixture, so the pointer is
  // cleared again at the end.
  ctx.units = &units;
  struct Case {
    int key;
    double own, grid, rule, inForce;
  } cases[] = {
      {PCBKey::TEXT, 0.05, 2.7, 0.012, 0.05},              // its own TEXT_CLEARANCE
      {PCBKey::TEXT, 0.005, 2.7, 0.012, 0.012},            // never below the default
      {PCBKey::REFDES_TEMPLATE, 0.05, 2.7, 0.012, 2.0},    // the grid's whole inches
      {PCBKey::REFDES_TEMPLATE, 0.05, 0.05, 0.012, 0.012}, // a grid below an inch gives 0
  };
  // A text takes the larger of its own clearance and the default: 0.05 against 0.012 gives 0.05. A
  // template item ignores its own 0.05 and uses the whole inches of the grid instead: 2.7 gives
  // 2.0, while 0.05 gives 0 and so falls back to the default 0.012.
  for (const Case& c : cases) {
    design.SetDefaultClearance(c.rule);
    units.grids.current = c.grid;
    auto text = Text("A", table.GetTop());
    text->SetTextKey(c.key);
    text->SetClearance(c.own);
    PCBItem* item = text.get();
    PCBItemExtent* extent = item->GetExtent(&ctx);
    ASSERT_NE(extent, nullptr) << c.inForce;
    EXPECT_NEAR(extent->left, 0.995, 1e-12);
    EXPECT_NEAR(extent->right, 1.185, 1e-12);
    EXPECT_NEAR(extent->bottom, 1.995, 1e-12);
    EXPECT_NEAR(extent->top, 2.325, 1e-12);
    EXPECT_NEAR(extent->clearance, c.inForce, 1e-12);
    EXPECT_EQ(extent->lowest, table.GetTop());
    EXPECT_EQ(extent->highest, table.GetTop());
    EXPECT_EQ(extent->state, 2);
    // Kept until the rule shapes go.
    text->SetClearance(1.0);
    // Changing the clearance does not renew the extent; the same object comes back with the old
    // value. Code that changes a text must free its shapes before it asks again.
    EXPECT_EQ(item->GetExtent(&ctx), extent);
    // This drops the extent as well as the shapes, so the earlier pointer must not be used from
    // here on.
    item->FreePadShapes();
    PCBItemExtent* again = item->GetExtent(&ctx);
    ASSERT_NE(again, nullptr);
    // The new 1.0 counts for the board text but not for the template item, whose clearance still
    // comes from the grid.
    EXPECT_NEAR(again->clearance, c.key == PCBKey::TEXT ? 1.0 : c.inForce, 1e-12);
  }
  // Nothing on copper, nothing to check.
  EXPECT_EQ(Text("A")->GetExtent(&ctx), nullptr);
  PCBTextItem empty;
  EXPECT_EQ(empty.GetExtent(&ctx), nullptr);
  ctx.units = nullptr;
}

TEST_F(BoardText, ItsLayerRangeFollowsTheStackAlsoOnALayerAFileAdded) {
  // The design numbers its layers 1..n when made; a user layer a board file
  // then adds keeps the number 0 until the history is reset. The text's
  // range still runs by the stack: top above the inner layer.
  table.Renumber();
  auto* inner = new PCBUserLayer("Inner", 0);
  table.InsertBefore(table.IndexOfId(table.GetBottom()->GetId()), inner);
  table.RebuildDisplayOrder(0);
  // The test depends on this: were the layer numbered, going by number and going by stack could
  // agree, and the checks below would show nothing.
  ASSERT_EQ(inner->GetOrder(), 0);
  auto text = Text("A", inner);
  PCBAttributeDisplayList* displays = text->GetTextAttribute()->GetDisplays();
  // A copy of the first display keeps its position and style, so just its layers need to be
  // changed.
  auto onTop = std::make_unique<PCBAttributeDisplay>(*displays->First());
  table.GetMirrorPair(table.GetTop(), onTop->layers);
  displays->Add(onTop.release());
  PCBItem* item = text.get();
  PCBItemExtent* extent = item->GetExtent(&ctx);
  ASSERT_NE(extent, nullptr);
  // By number the inner layer's 0 would come before the top layer, turning the range round.
  EXPECT_EQ(extent->lowest, table.GetTop());
  EXPECT_EQ(extent->highest, inner);
  // Both displays lie within the table's range and give a shape each.
  EXPECT_EQ(item->BuildPadShapes(&ctx), 2);
}

TEST_F(BoardText, ItsRuleShapesAreOnePerDisplayOnCopper) {
  design.SetDefaultClearance(0.012);
  auto text = Text("A", table.GetTop());
  text->SetClearance(0.05);
  // A second display on the silk screen, a third on the bottom copper.
  PCBAttributeDisplayList* displays = text->GetTextAttribute()->GetDisplays();
  auto silk = std::make_unique<PCBAttributeDisplay>(*displays->First());
  table.GetMirrorPair(table.GetSilkTop(), silk->layers);
  auto bottom = std::make_unique<PCBAttributeDisplay>(*displays->First());
  table.GetMirrorPair(table.GetBottom(), bottom->layers);
  bottom->x = 3.0;
  // Both pointers are taken before the list takes the displays over, so that the shapes can be
  // matched to them afterwards.
  PCBAttributeDisplay* first = displays->First();
  PCBAttributeDisplay* third = bottom.get();
  displays->Add(silk.release());
  displays->Add(bottom.release());
  PCBItem* item = text.get();
  // Three displays give two shapes, because the one on the silk screen is skipped.
  ASSERT_EQ(item->BuildPadShapes(&ctx), 2);
  CPtrDList* shapes = text->GetRuleShapes();
  ASSERT_NE(shapes, nullptr);
  CheckShapeIter walk(shapes);
  struct Expected {
    PCBAttributeDisplay* display;
    PCBLayer* layer;
    double x1, x2;
  } expected[] = {{first, table.GetTop(), 0.995, 1.185}, {third, table.GetBottom(), 2.995, 3.185}};
  PCBCheckShape* shape = walk.First();
  for (const Expected& e : expected) {
    ASSERT_NE(shape, nullptr);
    // A shape names the display it stands for as its item and the text as its owner, so a finding
    // can be traced to the one display among several.
    EXPECT_EQ(shape->item, e.display);
    EXPECT_EQ(shape->owner, item);
    EXPECT_EQ(shape->attribute, text->GetTextAttribute());
    EXPECT_EQ(shape->kind, PCB_CHECK_PLAIN_SECOND);
    EXPECT_EQ(shape->subKind, 4);
    EXPECT_EQ(shape->startLayer, e.layer);
    EXPECT_EQ(shape->endLayer, e.layer);
    EXPECT_NEAR(shape->clearance, 0.05, 1e-12);
    ASSERT_NE(shape->segment, nullptr);
    EXPECT_NEAR(shape->segment->x1, e.x1, 1e-12);
    EXPECT_NEAR(shape->segment->x2, e.x2, 1e-12);
    EXPECT_NEAR(shape->segment->y1, 2.16, 1e-12);
    EXPECT_NEAR(shape->segment->width, 0.33, 1e-12);
    shape = walk.Next();
  }
  EXPECT_EQ(shape, nullptr);
  // Built once: the same list again.
  EXPECT_EQ(item->BuildPadShapes(&ctx), 2);
  EXPECT_EQ(text->GetRuleShapes(), shapes);
  ASSERT_NE(item->GetExtent(&ctx), nullptr);
  item->FreePadShapes();
  EXPECT_EQ(text->GetRuleShapes(), nullptr);
  // A copy starts without either.
  ASSERT_EQ(item->BuildPadShapes(&ctx), 2);
  // The original has its shapes at this point, so a copy that took the list over would show here;
  // two items holding one list could both free it.
  std::unique_ptr<PCBItem> copy(item->Clone());
  EXPECT_EQ(static_cast<PCBTextItem*>(copy.get())->GetRuleShapes(), nullptr);
}

TEST_F(BoardText, OnlyABoardTextSplitsOffAnUnmovedDuplicate) {
  auto text = Text("AB", table.GetTop());
  PCBItem* out = nullptr;
  // A board text gives a duplicate in the same place with an attribute of its own, so changing one
  // leaves the other alone.
  ASSERT_EQ(static_cast<PCBItem*>(text.get())->SplitOff(&out, &ctx), 0);
  ASSERT_NE(out, nullptr);
  std::unique_ptr<PCBItem> split(out);
  ASSERT_NE(split.get(), text.get());
  auto* copy = static_cast<PCBTextItem*>(split.get());
  EXPECT_STREQ(copy->GetText(), "AB");
  EXPECT_NE(copy->GetTextAttribute(), text->GetTextAttribute());
  PCBPoint at;
  ASSERT_EQ(copy->GetOrigin(&at), 1);
  EXPECT_NEAR(at.x, 1.0, 1e-12);
  EXPECT_NEAR(at.y, 2.0, 1e-12);
  EXPECT_EQ(copy->GetLayer(), table.GetTop());

  for (int key : {PCBKey::REFDES_TEMPLATE, PCBKey::CTN_TEMPLATE}) {
    text->SetTextKey(key);
    PCBItem* none = nullptr;
    // The status is 0 here too, just as when a duplicate is made. A caller can tell the two apart
    // only by the pointer, which stays null for template items.
    EXPECT_EQ(static_cast<PCBItem*>(text.get())->SplitOff(&none, &ctx), 0);
    EXPECT_EQ(none, nullptr);
  }
}

}  // namespace text_item_test
