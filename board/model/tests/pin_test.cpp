// Footprint pins and placed pins: the "pin" line (both forms, bounded
// fields), its writer and autorouter image line, the report row's split
// numbers, the pad base's layer sets and flip, and the placed pin's
// properties, placement, pad angle, copies and pick filter.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "board/model/tests/support/keeping_client.h"
#include "board/model/attribute_display.h"
#include "board/model/attribute_keys.h"
#include "board/model/attribute_list.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/padstack.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pick_filter.h"
#include "board/model/pin.h"
#include "board/model/shape_records.h"
#include "board/model/style_lists.h"
#include "board/model/tests/support/board_seams.h"
#include "common/filecodes.h"
#include "common/managedfile.h"
#include "common/mvrecord.h"
#include "common/ptrlist.h"
#include "platform/kernel/strings.h"
#include "platform/testing/testdir.h"

namespace pin_test {

// Lengths as plain inches with nine decimals, so report rows see the
// values themselves.
class InchUnits : public PCBUnits {
 public:
  // A null buffer or a size of 0 is accepted and writes nothing. Nine decimals keep 2.9999995
  // distinguishable from 3, so any rounding seen in a report row happens in the row's own code.
  int FormatLength(double inches, char* buffer, int size) override {
    if (buffer != nullptr && size > 0) std::snprintf(buffer, static_cast<std::size_t>(size), "%.9f", inches);
    return 0;
  }
  double ParseLength(const char* text) override { return text != nullptr ? std::atof(text) : 0.0; }
};

// Joins one layer table, design and context, so that a padstack name read through ctx is
// registered in the same design a test then asks. Messages go to client, where tests can count
// them.
class Pins : public ::testing::Test {
 protected:
  Pins() : table(0, 1) {
    design.SetLayerTable(&table);
    ctx.design = &design;
    ctx.layers = &table;
    BoardDiagReporter().SetViewerClient(&client);
  }
  // The reporter outlives the fixture, so it must let go of client before that member is
  // destroyed.
  ~Pins() override { BoardDiagReporter().SetViewerClient(nullptr); }

  // Reads text's first line as a "pin" line; the status, and the line
  // handed back in *next.
  int Read(const std::string& text, PCBPin* pin, std::string* next) {
    // The whole text goes to the file, and the first line is read here because ReadRecord expects
    // the current line to be loaded already. It then fetches the following line itself.
    dir.write("work/in.tza", text);
    CManagedFile file(CPathName(dir.win("work/in.tza").c_str()), "rb");
    char line[1024];
    int code = 0;
    char* first = file.ReadLine(line, sizeof line, &code);
    int status = 0;
    // The returned line is copied into next before the local buffer ends with this call.
    char* after = pin->ReadRecord(&ctx, &file, first, sizeof line, &status);
    *next = after != nullptr ? after : "<end>";
    return status;
  }

  // Runs write on a fresh output file and returns what reached the disk. The inner block closes
  // the file before it is read; a write that answers anything but 0 fails the test.
  template <typename Write>
  std::string Written(Write write) {
    {
      CManagedFile out(CPathName(dir.win("work/out.tza").c_str()), "wb");
      EXPECT_EQ(write(&out), 0);
      out.Close();
    }
    return dir.read("work/out.tza");
  }

  // The order of the members matters: seams is built first and destroyed last, and design, which
  // holds a pointer to table, is destroyed before it.
  BoardSeams seams;
  PCBLayerTable table;
  PCBDesign design;
  PCBItemContext ctx;
  KeepingViewerClient client;
  kstv::testing::TestDir dir;
};

// One input line with the state the pin must have afterwards. In a faulty row these are the values
// the pin had before the read.
struct ReadCase {
  const char* line;
  int status;
  const char* name;
  double x, y, angle;
  const char* padstack;
  int side;
};

TEST_F(Pins, PinLinesReadInBothFormsAndFaultyOnesKeepThePin) {
  // The limits are tested from both sides: a name of 99 and a padstack name of 199 characters are
  // read whole, while 100 and 200 are refused as syntax errors instead of being cut short.
  const std::string name99(99, 'n');
  const std::string name100(100, 'n');
  const std::string pad199(199, 'p');
  const std::string pad200(200, 'p');
  const std::string long99 = "pin " + name99 + " 1 2 3 RND thru\n";
  const std::string long100 = "pin " + name100 + " 1 2 3 RND thru\n";
  const std::string pad199Line = "pin 9 1 2 3 " + pad199 + " thru\n";
  const std::string pad200Line = "pin 9 1 2 3 " + pad200 + " thru\n";
  // Side words are compared without regard to case: smtTop is 1, smtBot is 2, and any other word
  // here, such as "other", gives 0. Tabs separate words as blanks do, and a trailing carriage
  // return is not part of the side.
  const ReadCase cases[] = {
      {"pin 1 0.1 0.2 45 RND60 smtTop\n", 0, "1", 0.1, 0.2, 45, "RND60", 1},
      // The older form: no angle.
      {"pin A1 0.5 -0.25 SQ40 thru\n", 0, "A1", 0.5, -0.25, 0, "SQ40", 0},
      {"pin 2 1 2 90 SQ40 smttop\n", 0, "2", 1, 2, 90, "SQ40", 1},
      {"pin 3 1 2 0 SQ40 SMTBOT\r\n", 0, "3", 1, 2, 0, "SQ40", 2},
      {"pin 4\t1 2 0 SQ40 other\n", 0, "4", 1, 2, 0, "SQ40", 0},
      // Six words whose fourth is no number: the older form, side "thru".
      {"pin 5 1 2 SQ40 thru extra\n", 0, "5", 1, 2, 0, "SQ40", 0},
      {long99.c_str(), 0, name99.c_str(), 1, 2, 3, "RND", 0},
      {pad199Line.c_str(), 0, "9", 1, 2, 3, pad199.c_str(), 0},
      // Faults: the pin keeps "old" at (7, 8), angle 9, padstack OLD, side 2.
      {"pin 6 1 2\n", 10326, "old", 7, 8, 9, "OLD", 2},
      {"pin 6 x 2 RND thru\n", 10326, "old", 7, 8, 9, "OLD", 2},
      {"pin 6 1 2 0\n", 10326, "old", 7, 8, 9, "OLD", 2},
      {"pin\n", 10326, "old", 7, 8, 9, "OLD", 2},
      {long100.c_str(), 10326, "old", 7, 8, 9, "OLD", 2},
      {pad200Line.c_str(), 10326, "old", 7, 8, 9, "OLD", 2},
  };
  const std::int32_t old = design.PadstackIdByName("OLD");
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.line);
    client.Clear();
    // The pin starts with values found in no valid row, so a field written before the fault was
    // noticed would show up in the checks.
    PCBPin pin(7, 8, "old", old, 2, 9);
    std::string next;
    // The appended second line must be handed back after good and faulty records alike; a caller
    // looping over the file relies on that to move on.
    EXPECT_EQ(Read(std::string(c.line) + "next line\n", &pin, &next), c.status);
    EXPECT_EQ(next.substr(0, 9), "next line");
    EXPECT_STREQ(pin.GetName(), c.name);
    EXPECT_EQ(pin.GetX(), c.x);
    EXPECT_EQ(pin.GetY(), c.y);
    EXPECT_EQ(pin.GetAngle(), c.angle);
    EXPECT_EQ(pin.GetSide(), c.side);
    EXPECT_EQ(design.GetPadstackTable().NameOfId(pin.GetPadstack()), c.padstack);
    if (c.status != 0) {
      // A fault is reported exactly once. The message starts with the syntax error text and
      // contains the refused line, which is compared without its line end.
      ASSERT_EQ(client.texts.size(), 1u);
      std::string shown(c.line);
      shown = shown.substr(0, shown.find_first_of("\r\n"));
      EXPECT_EQ(client.texts[0].rfind("pin : syntax error: ", 0), 0u) << client.texts[0];
      EXPECT_NE(client.texts[0].find(shown), std::string::npos) << client.texts[0];
    } else {
      EXPECT_TRUE(client.texts.empty());
    }
  }
}

TEST_F(Pins, PadstackNamesReadIntoOneEntryWhateverTheirCase) {
  // The first spelling read stays the stored name; the second pin finds the same entry and gets
  // the same id, so "RND60" does not replace "Rnd60".
  PCBPin a, b;
  std::string next;
  EXPECT_EQ(Read("pin 1 0 0 0 Rnd60 thru\n", &a, &next), 0);
  EXPECT_EQ(Read("pin 2 0 0 0 RND60 thru\n", &b, &next), 0);
  EXPECT_EQ(a.GetPadstack(), b.GetPadstack());
  EXPECT_EQ(design.GetPadstackTable().NameOfId(a.GetPadstack()), "Rnd60");
}

TEST_F(Pins, PinLinesWriteEightDigitsAndTheDefaultPadstackForANamelessOne) {
  const std::int32_t rnd = design.PadstackIdByName("RND60");
  const std::int32_t nameless = design.PadstackIdByName("");
  // Numbers take up to eight significant digits without trailing zeros: 1/3 becomes 0.33333333 and
  // -2 stays -2. Side 7 is written as thru. An empty name and the unknown id 999 both become
  // "none", so the padstack word is never left out and the line still reads back.
  struct {
    PCBPin pin;
    const char* text;
  } cases[] = {
      {PCBPin(0.1, 0.2, "1", rnd, 1, 45), "pin 1 0.1 0.2 45 RND60 smtTop\n"},
      {PCBPin(1.0 / 3.0, -2, "A2", rnd, 2, 0), "pin A2 0.33333333 -2 0 RND60 smtBot\n"},
      {PCBPin(0, 0, "3", rnd, 0, 270.5), "pin 3 0 0 270.5 RND60 thru\n"},
      {PCBPin(0, 0, "4", nameless, 7, 0), "pin 4 0 0 0 none thru\n"},
      {PCBPin(0, 0, "5", 999, 0, 0), "pin 5 0 0 0 none thru\n"},
  };
  for (auto& c : cases) {
    EXPECT_EQ(Written([&](CManagedFile* f) { return c.pin.WriteRecord(&ctx, f); }), c.text);
  }
  // What is written reads back to the same line.
  for (auto& c : cases) {
    // Only the RND60 rows go round. The others are written under the replacement name "none", so
    // their padstack would not come back as the one they had.
    if (c.pin.GetPadstack() != rnd) continue;
    PCBPin back;
    std::string next;
    EXPECT_EQ(Read(c.text, &back, &next), 0);
    EXPECT_EQ(Written([&](CManagedFile* f) { return back.WriteRecord(&ctx, f); }), c.text);
  }
}

TEST_F(Pins, ImageLinesCarryTheSideVariantAndARotationOnlyAboveZero) {
  // A negative angle is written as the same turn from 0 up to 360 (-90 is
  // 270): written as no rotation the router would get the pad unturned.
  const std::int32_t rnd = design.PadstackIdByName("RND60");
  // The angle is first brought up from below zero, then tested, then cut to whole degrees: -450.5
  // + 720 = 269.5 gives 269, and 90.9 gives 90. From 0.000001 upward a rotation is written, even
  // as "rotate 0"; 0.0000005 and -360, which becomes 0, write none. The side adds -smttop or
  // -smtbot to the padstack name.
  struct {
    PCBPin pin;
    const char* text;
  } cases[] = {
      {PCBPin(0.1, 0.2, "1", rnd, 0, 0.0000005), "      (pin RND60 1 0.100000 0.200000)\n"},
      {PCBPin(0.1, 0.2, "1", rnd, 0, 0.000001), "      (pin RND60 (rotate 0) 1 0.100000 0.200000)\n"},
      {PCBPin(0.1, 0.2, "2", rnd, 0, 90.9), "      (pin RND60 (rotate 90) 2 0.100000 0.200000)\n"},
      {PCBPin(-1.5, 0, "3", rnd, 1, 90.9), "      (pin RND60-smttop (rotate 90) 3 -1.500000 0.000000)\n"},
      {PCBPin(0, 0.25, "4", rnd, 2, 0), "      (pin RND60-smtbot 4 0.000000 0.250000)\n"},
      {PCBPin(0, 0, "5", rnd, 0, -90), "      (pin RND60 (rotate 270) 5 0.000000 0.000000)\n"},
      {PCBPin(0, 0, "6", rnd, 2, -450.5), "      (pin RND60-smtbot (rotate 269) 6 0.000000 0.000000)\n"},
      {PCBPin(0, 0, "7", rnd, 0, -360), "      (pin RND60 7 0.000000 0.000000)\n"},
      {PCBPin(0, 0, "8", rnd, 0, -0.0000005), "      (pin RND60 8 0.000000 0.000000)\n"},
      // Above 360 as it is: the image reader takes it as it stands.
      {PCBPin(0, 0, "9", rnd, 0, 450), "      (pin RND60 (rotate 450) 9 0.000000 0.000000)\n"},
  };
  for (auto& c : cases) {
    EXPECT_EQ(Written([&](CManagedFile* f) { return c.pin.WriteDsnImage(&ctx, f); }), c.text);
  }
  // A failing write answers the file's own code.
  dir.write("work/ro.tza", "");
  // Opened for reading only, so the first write fails and its code must come through unchanged.
  CManagedFile readOnly(CPathName(dir.win("work/ro.tza").c_str()), "rb");
  EXPECT_EQ(cases[0].pin.WriteDsnImage(&ctx, &readOnly), FILE_ERR_WRITE_MODE);
}

TEST(PinReport, ValuesSplitIntoAnIntegerAndASevenCharacterFraction) {
  // The value is rounded to six decimals before it is split, so 2.9999995 carries into the integer
  // and gives 3. Trailing zeros become blanks, and the point goes too when no digit is left, but
  // the fraction keeps its seven characters so columns line up. The sign stays with the integer:
  // -0.5 gives "-0" and ".5".
  struct {
    double value;
    const char* integer;
    const char* fraction;
  } cases[] = {
      {2.5, "2", ".5     "},       {2.9999995, "3", "       "}, {3.0, "3", "       "},
      {0.123456, "0", ".123456"},  {-1.25, "-1", ".25    "},   {-0.5, "-0", ".5     "},
      {0.0000004, "0", "       "}, {-2.9999995, "-3", "       "}, {12.0625, "12", ".0625  "},
  };
  for (const auto& c : cases) {
    std::string integer, fraction;
    SplitReportValue(c.value, &integer, &fraction);
    EXPECT_EQ(integer, c.integer) << c.value;
    EXPECT_EQ(fraction, c.fraction) << c.value;
  }
}

TEST_F(Pins, AReportRowSplitsEveryNumberIntoItsFields) {
  InchUnits inches;
  ctx.units = &inches;
  // The y value 2.9999995 must carry into the integer column as 3, and 450 - 360 = 90 appears as
  // the angle.
  PCBPin pin(2.5, 2.9999995, "1", design.PadstackIdByName("RND60"), 0, 450);
  // "      %10.10s %6.6s%s %6.6s%s %6.6s%s  %-16.16s  %-9.9s %6.6s%s\n" worked
  // field by field; the angle 450 normalised is 90.
  const std::string row = std::string("      ") + "         1" + " " + "     2" + ".5     " + " " + "     3" +
                          "       " + " " + "    90" + "       " + "  " + "RND60           " + "  " + "thru     " +
                          " " + "     0" + ".25    " + "\n";
  EXPECT_EQ(pin.ReportLine(&ctx, 0.25, 0), row);
  // In mils (the seams' units), 0.0025 inches is 2.5.
  ctx.units = nullptr;
  // The twelve-character name is cut to the ten its column holds, and padstack id 0 leaves that
  // column blank. Coordinates are converted, -0.001 inches to -1 mil, but the 1.0 passed in is
  // printed as it stands.
  PCBPin small(0.0025, -0.001, "A12345678901", 0, 1, 0);
  const std::string smallRow = std::string("      ") + "A123456789" + " " + "     2" + ".5     " + " " + "    -1" +
                               "       " + " " + "     0" + "       " + "  " + "                " + "  " +
                               "smtTop   " + " " + "     1" + "       " + "\n";
  EXPECT_EQ(small.ReportLine(&ctx, 1.0, 0), smallRow);
}

TEST(PinDistance, OppositeSurfaceSidesAreNeverCompared) {
  struct {
    int a, b;
    bool compared;
  } cases[] = {{1, 2, false}, {2, 1, false}, {0, 1, true}, {1, 1, true}, {0, 0, true}, {2, 2, true}};
  for (const auto& c : cases) {
    PCBPin first(1, 2, "1", 0, c.a, 0);
    PCBPin second(4, 6, "2", 0, c.b, 0);
    // The value -1 means that no distance was found yet. A compared pair gives 3 * 3 + 4 * 4 = 25,
    // the square and not the length. The extremes take in only the first pin's point (1, 2), so
    // maxX becomes 1 and not 4. For sides 1 and 2 nothing is written at all.
    double squared = -1, maxX = 0, maxY = 0, minX = 3, minY = 3;
    first.MinDistanceTo(second, &squared, &maxX, &maxY, &minX, &minY);
    if (c.compared) {
      EXPECT_EQ(squared, 25.0);
      EXPECT_EQ(maxX, 1.0);
      EXPECT_EQ(maxY, 2.0);
      EXPECT_EQ(minX, 1.0);
      EXPECT_EQ(minY, 2.0);
    } else {
      EXPECT_EQ(squared, -1.0);
      EXPECT_EQ(maxX, 0.0);
      EXPECT_EQ(minX, 3.0);
    }
  }
}

TEST_F(Pins, PinListsFindByNameIgnoringCaseAndWriteInOrder) {
  CPtrDList pins;
  const std::int32_t rnd = design.PadstackIdByName("RND60");
  pins.AddTail(new PCBPin(0, 0, "A1", rnd, 0, 0));
  pins.AddTail(new PCBPin(1, 0, "b2", rnd, 1, 0));
  // Names match whole and without regard to case: "a1" finds "A1", but the prefix "A" finds
  // nothing, and neither does an empty or null name.
  EXPECT_EQ(FindPinByName(&pins, "a1"), static_cast<PCBPin*>(pins.GetHead()->data));
  EXPECT_EQ(FindPinByName(&pins, "B2"), static_cast<PCBPin*>(pins.GetHead()->next->data));
  EXPECT_EQ(FindPinByName(&pins, ""), nullptr);
  EXPECT_EQ(FindPinByName(&pins, nullptr), nullptr);
  EXPECT_EQ(FindPinByName(&pins, "A"), nullptr);
  EXPECT_EQ(Written([&](CManagedFile* f) { return WriteAllPins(&pins, &ctx, f); }),
            "pin A1 0 0 0 RND60 thru\npin b2 1 0 0 RND60 smtTop\n");
  EXPECT_EQ(Written([&](CManagedFile* f) { return WriteAllPinImages(&pins, &ctx, f); }),
            "      (pin RND60 A1 0.000000 0.000000)\n      (pin RND60-smttop b2 1.000000 0.000000)\n");
  // The pins were made with new and belong to whoever holds the list; this call deletes them and
  // empties it. The list alone would not free them.
  DeleteAllPins(&pins);
  EXPECT_EQ(pins.GetCount(), 0);
}

TEST_F(Pins, PinPlacementRotatesAndMovesWithoutAMirror) {
  PCBPin pin(0.25, 0.5, "1", 0, 0, 0);
  PCBItemContext placed;
  placed.originX = 1;
  placed.originY = 1;
  placed.sine = 1;
  placed.cosine = 0;
  placed.mirror = 1;  // pins of a footprint definition ignore it
  // Rotated by 90 degrees: (-0.5, 0.25), then moved by (1, 1).
  const PCBPoint at = pin.PlacedAt(&placed);
  EXPECT_EQ(at.x, 0.5);
  EXPECT_EQ(at.y, 1.25);
  PCBRect edge;
  edge.left = 0.5;
  edge.right = 0.75;
  edge.bottom = 1.0;
  edge.top = 1.25;
  // The point sits exactly on the left and top edges, and the edges belong to the rectangle.
  // Moving the left edge by 0.0000001 is enough to lose it.
  EXPECT_EQ(pin.PickInRectAt(&placed, &edge), 1);
  edge.left = 0.5000001;
  EXPECT_EQ(pin.PickInRectAt(&placed, &edge), 0);
  const PCBPoint near{0.5, 1.5};
  EXPECT_EQ(pin.DistanceToPoint(&placed, &near), 0.25);
  EXPECT_EQ(placed.hitItem, &pin);
  // The pick above left its result in the context. It is reset, and hasExtent is cleared, so that
  // the extent holds this pin's point alone.
  placed.ResetPick();
  placed.hasExtent = 0;
  pin.AddExtent(&placed);
  EXPECT_EQ(placed.hasExtent, 1);
  EXPECT_EQ(placed.extent.left, 0.5);
  EXPECT_EQ(placed.extent.top, 1.25);
}

// ---- the pad base ----

TEST_F(Pins, SurfacePadsFlipToTheOtherOuterLayerAndThroughPadsStay) {
  PCBLayer* top = table.GetTop();
  PCBLayer* bottom = table.GetBottom();
  ASSERT_NE(top, nullptr);
  ASSERT_NE(bottom, nullptr);
  ASSERT_NE(top, bottom);
  // A pad whose start and end layer are equal is a surface pad, and a flip has to move both ends
  // together. The call returns the start layer after the flip, so a second flip answers the top
  // layer again.
  PCBPadItem onTop(0, 0, 0, top, top, 0);
  EXPECT_EQ(onTop.FlipToOtherSide(&ctx), bottom);
  EXPECT_EQ(onTop.GetStartLayer(), bottom);
  EXPECT_EQ(onTop.GetEndLayer(), bottom);
  EXPECT_EQ(onTop.FlipToOtherSide(&ctx), top);
  EXPECT_EQ(onTop.GetEndLayer(), top);
  PCBPadItem through(0, 0, 0, top, bottom, 0);
  EXPECT_EQ(through.IsSurfacePad(), 0);
  // A pad that spans both outer layers already reaches either side, so the flip changes nothing
  // and answers the start layer it had.
  EXPECT_EQ(through.FlipToOtherSide(&ctx), top);
  EXPECT_EQ(through.GetEndLayer(), bottom);
  // Without a context there is no layer table to find the other side in; the answer is null and
  // the pad keeps its layers.
  EXPECT_EQ(onTop.FlipToOtherSide(nullptr), nullptr);
  EXPECT_EQ(onTop.GetStartLayer(), top);
}

TEST_F(Pins, ConnectionSetsHoldLayerOrdersBelowSixtyFour) {
  PCBPadItem pad(0, 0, 0, table.GetTop(), table.GetBottom(), 0);
  PCBLayer* layer = table.GetTop();
  const std::int32_t saved = layer->GetOrder();
  // The sets hold orders 0 to 63; marks outside that range are ignored. All rows use one pad, so
  // the bit of order 0 is already set when 64 is tried: an order that wrapped round to 0 would be
  // seen as connected. The last argument selects one of two separate sets, and the other must stay
  // empty.
  struct {
    int order;
    int held;
  } cases[] = {{0, 1}, {5, 1}, {63, 1}, {64, 0}, {-1, 0}};
  for (const auto& c : cases) {
    layer->SetOrder(c.order);
    pad.MarkConnected(layer, 0);
    EXPECT_EQ(pad.IsConnectedOn(layer, 0), c.held) << c.order;
    EXPECT_EQ(pad.IsConnectedOn(layer, 1), 0) << c.order;
  }
  layer->SetOrder(7);
  pad.MarkConnected(layer, 1);
  EXPECT_EQ(pad.IsConnectedOn(layer, 1), 1);
  EXPECT_EQ(pad.IsConnectedOn(layer, 0), 0);
  pad.SetNetId(4);
  pad.SetFillEntry(3, 9);
  // Disconnect has to drop everything tied to the net: the net id, the marked layers and the fill
  // entries. The layer set itself is checked through order 7, marked just above.
  pad.Disconnect();
  EXPECT_EQ(pad.GetNetId(), 0);
  EXPECT_EQ(pad.IsConnectedOn(layer, 1), 0);
  EXPECT_EQ(pad.GetFillEntry(3), 0);
  EXPECT_EQ(pad.IsConnectedOn(nullptr, 0), 0);
  // The test changed the order of a layer that belongs to the shared table, so it is put back.
  layer->SetOrder(saved);
}

TEST(PadItem, APadstackIsAddedOnlyWhenItWasResolved) {
  PCBPadItem pad;
  CPtrDList list;
  // Without a resolved definition the call answers the id of the "not found" message and leaves
  // the list empty, so a null pointer never enters it.
  EXPECT_EQ(pad.AddPadstackTo(&list), 10165);
  EXPECT_EQ(list.GetCount(), 0);
  PCBPadstack def("RND60");
  // The definition is a local object: the pad and the list merely point to it and must not delete
  // it.
  pad.SetPadstackDef(&def);
  EXPECT_EQ(pad.AddPadstackTo(&list), 0);
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.GetHead()->data, &def);
  EXPECT_EQ(pad.IsTestPointTop(), 0);
  EXPECT_EQ(pad.IsTestPointBottom(), 0);
}

TEST(PadItem, TestPointSidesNameTheirValues) {
  // Values 1 to 3 are valid, and both neighbours, 0 and 4, get the name and text of an invalid
  // one. First and Count describe that range and do not depend on the value held.
  struct {
    int value;
    const char* name;
    UINT text;
  } cases[] = {{1, "top", 26943}, {2, "bottom", 26944}, {3, "both", 26455}, {0, "invalid", 26452}, {4, "invalid", 26452}};
  for (const auto& c : cases) {
    PCBTestPointSide side(c.value);
    EXPECT_STREQ(side.Name(), c.name);
    EXPECT_EQ(side.TextId(), c.text);
    EXPECT_EQ(side.First(), 1);
    EXPECT_EQ(side.Count(), 3);
  }
  char text[64] = "";
  // The ids used above are looked up in the string table, so a changed or missing text fails here
  // and not in a dialog.
  LoadString(nullptr, 26943, text, sizeof text);
  EXPECT_STREQ(text, "Top");
  LoadString(nullptr, 26944, text, sizeof text);
  EXPECT_STREQ(text, "Bottom");
  LoadString(nullptr, 26455, text, sizeof text);
  EXPECT_STREQ(text, "Both");
  LoadString(nullptr, 10165, text, sizeof text);
  EXPECT_STREQ(text, "Padstack requested, but not found: ");
  LoadString(nullptr, 10326, text, sizeof text);
  EXPECT_STREQ(text, "pin : syntax error: ");
}

// ---- placed pins ----

std::string Property(PCBItem* item, int key, int* result, PCBItemContext* ctx = nullptr) {
  // The attribute takes the key in and brings the value out. In these tests result is 1 when the
  // pin has a value and 2 when the key is known but empty.
  PCBAttribute attr(key);
  *result = item->GetAttributeIn(ctx, &attr);
  return attr.GetValue();
}

// Offers key = value, as read from a file when fromFile is set.
int Offer(PCBItem* item, int key, const char* value, PCBItemContext* ctx = nullptr, bool fromFile = false) {
  PCBAttribute attr(key);
  attr.SetValue(value);
  if (fromFile) attr.Flag(PCB_MARK_SET, PCB_MARK_FROM_FILE);
  return item->SetAttributeIn(ctx, &attr);
}

TEST_F(Pins, ATerminalCarriesItsPinNumberInItsList) {
  PCBNetTerminal pin(0.1, 0.2, 0, "7", table.GetTop(), table.GetBottom(), 12, 30);
  EXPECT_STREQ(pin.GetPinNumber(), "7");
  EXPECT_EQ(pin.GetPinId(), 12);
  // The pin number is an ordinary entry of the list and is also reached directly through
  // GetPinNumberAttr. Both must be the same object, so offering "8" changes it in place and the
  // count stays 1.
  ASSERT_EQ(pin.GetAttributes()->Count(), 1);
  EXPECT_EQ(pin.GetAttributes()->First(), pin.GetPinNumberAttr());
  Offer(&pin, PCBKey::PINNUMBER, "8");
  EXPECT_STREQ(pin.GetPinNumber(), "8");
  EXPECT_EQ(pin.GetAttributes()->Count(), 1);
  int result = 0;
  EXPECT_EQ(Property(&pin, PCBKey::PINNUMBER, &result), "8");
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Property(&pin, PCBKey::PIN_ANGLE, &result), "30.000000");
  EXPECT_EQ(Property(&pin, PCBKey::PIN_START_LAYER, &result), table.GetTop()->GetName());
  EXPECT_EQ(Property(&pin, PCBKey::PIN_END_LAYER, &result), table.GetBottom()->GetName());
  // PIN_TYPE is not among the terminal's keys.
  EXPECT_EQ(Offer(&pin, PCBKey::PIN_TYPE, "input"), 0);
  PCBAttribute type(PCBKey::PIN_TYPE);
  EXPECT_EQ(pin.SetPropertyIn(nullptr, &type), 0);
  EXPECT_EQ(pin.GetAttributes()->Count(), 1);
  const int* keys = nullptr;
  int count = 0;
  PCBAttributeList* list = nullptr;
  pin.GetAttributeKeys(&keys, &count, &list);
  // The order of the keys is part of what is checked, not only which ones are present.
  ASSERT_EQ(count, 11);
  const int expected[11] = {47, 48, 50, 51, 52, 53, 54, 55, 56, 57, 58};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(keys[i], expected[i]);
  EXPECT_EQ(list, pin.GetAttributes());
}

TEST_F(Pins, PinErcKeepsTerminationAndSourceAndRemovesAnythingElse) {
  // "Terminator" and "TERM" are stored under the one word "termination", while "source" keeps the
  // spelling offered. The shorter "ter" does not count as termination.
  struct {
    const char* offered;
    int result;
    const char* stored;  // null: no PIN_ERC attribute
  } cases[] = {
      {"Terminator", 1, "termination"}, {"TERM", 1, "termination"}, {"SOURCE", 1, "SOURCE"},
      {"source", 1, "source"},          {"ter", 2, nullptr},         {"sink", 2, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offered);
    PCBNetTerminal pin(0, 0, 0, "1", nullptr, nullptr, 1, 0);
    // Rows that end without the attribute first store a valid one, so they prove that a bad word
    // removes it and not merely that none is added. A count of 1 is then the pin number alone.
    if (c.stored == nullptr) Offer(&pin, PCBKey::PIN_ERC, "source", nullptr, true);
    Offer(&pin, PCBKey::PIN_ERC, c.offered, nullptr, true);
    int result = 0;
    const std::string value = Property(&pin, PCBKey::PIN_ERC, &result);
    EXPECT_EQ(result, c.result);
    if (c.stored != nullptr) {
      EXPECT_EQ(value, c.stored);
      EXPECT_EQ(pin.GetAttributes()->Count(), 2);
    } else {
      EXPECT_EQ(pin.GetAttributes()->Count(), 1);
    }
  }
}

TEST_F(Pins, PinTestpointSetsTheSideBitsAndIsNeverStored) {
  // Bit 0x40 is the top side and 0x80 the bottom, so "both" gives 0xC0. The value is read back
  // from these bits in the program's own spelling: "BOTTOM" returns as "Bottom". With neither bit
  // set the answer is 2 and an empty text.
  struct {
    const char* offered;
    std::uint32_t bits;
    int result;
    const char* read;
  } cases[] = {
      {"both", 0xC0, 1, "Both"}, {"Top", 0x40, 1, "Top"}, {"BOTTOM", 0x80, 1, "Bottom"}, {"none", 0, 2, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offered);
    PCBNetTerminal pin(0, 0, 0, "1", nullptr, nullptr, 1, 0);
    *pin.GetFlagWord() |= 0xC0;
    // Both bits were set beforehand, so the offer has to clear the side it does not name: "Top"
    // turns 0xC0 into 0x40.
    Offer(&pin, PCBKey::PIN_TESTPOINT, c.offered);
    EXPECT_EQ(*pin.GetFlagWord() & 0xC0, c.bits);
    int result = 0;
    EXPECT_EQ(Property(&pin, PCBKey::PIN_TESTPOINT, &result), c.read);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(pin.GetAttributes()->Count(), 1);
    EXPECT_EQ(pin.GetAttributes()->FindByKey(PCBKey::PIN_TESTPOINT), nullptr);
  }
  // A terminal built without arguments already has both side bits set, unlike the plain pad base,
  // which answers 0 to both questions.
  PCBNetTerminal pin;
  EXPECT_EQ(pin.IsTestPointTop(), 1);
  EXPECT_EQ(pin.IsTestPointBottom(), 1);
}

TEST_F(Pins, APlacedPinIsPositionedThroughItsComponentIncludingTheMirror) {
  PCBNetTerminal pin(0.1, 0.2, 0, "1", nullptr, nullptr, 1, 0);
  PCBItemContext placed;
  placed.originX = 1;
  placed.originY = 1;
  placed.sine = 1;
  placed.cosine = 0;
  placed.units = &seams.units;
  int result = 0;
  // Rotated by 90 degrees: (-0.2, 0.1), then moved by (1, 1).
  EXPECT_EQ(Property(&pin, PCBKey::PIN_X, &result, &placed), "800mil");
  EXPECT_EQ(Property(&pin, PCBKey::PIN_Y, &result, &placed), "1100mil");
  // The mirror acts after the rotation and negates x only: (-0.2, 0.1) becomes (0.2, 0.1), which
  // is (1.2, 1.1) on the board. Mirrored before the rotation, the point would come out at (0.8,
  // 0.9).
  placed.mirror = 1;
  EXPECT_EQ(Property(&pin, PCBKey::PIN_X, &result, &placed), "1200mil");
  EXPECT_EQ(Property(&pin, PCBKey::PIN_Y, &result, &placed), "1100mil");
  // Handed over with its component, the pin uses the owner's placement.
  pin.SetOwner(&placed.originX);
  // The owner's placement still includes the mirror, so the point is the same as in the last two
  // reads although no context is given. The pin keeps a pointer to the placement, which must
  // therefore outlive its use.
  const PCBPoint at = pin.PositionIn(nullptr);
  EXPECT_DOUBLE_EQ(at.x, 1.2);
  EXPECT_DOUBLE_EQ(at.y, 1.1);
}

TEST_F(Pins, AHandedOverPinIsMeasuredThroughItsOwnerWhateverContextAWalkPasses) {
  // Local (0.1, 0.2) on a component turned by 90 degrees at (1, 1): on the
  // board at (0.8, 1.1).
  PCBNetTerminal pin(0.1, 0.2, 0, "1", table.GetTop(), table.GetTop(), 1, 0);
  *pin.GetFlagWord() |= PCB_PICKABLE;
  PCBItemContext placed;
  placed.originX = 1;
  placed.originY = 1;
  placed.sine = 1;
  placed.cosine = 0;
  pin.SetOwner(&placed.originX);
  // A net's walk passes its document context, whose placement is the
  // board's own.
  ctx.units = &seams.units;
  // ctx places nothing itself, so using it would give 100mil and 200mil, the local point. The
  // owner must win over the context in every query below: property, distance, extent, rectangle
  // and pad angle.
  int result = 0;
  EXPECT_EQ(Property(&pin, PCBKey::PIN_X, &result, &ctx), "800mil");
  EXPECT_EQ(Property(&pin, PCBKey::PIN_Y, &result, &ctx), "1100mil");
  const PCBPoint onPad{0.8, 1.1};
  EXPECT_NEAR(pin.DistanceToPoint(&ctx, &onPad), 0.0, 1e-12);
  // The hit is still recorded in the context passed in, not in the owner's.
  EXPECT_EQ(ctx.hitItem, &pin);
  ctx.hasExtent = 0;
  pin.AddExtent(&ctx);
  ASSERT_EQ(ctx.hasExtent, 1);
  EXPECT_DOUBLE_EQ(ctx.extent.left, 0.8);
  EXPECT_DOUBLE_EQ(ctx.extent.top, 1.1);
  // The four values are left, top, right and bottom, with y growing upward, so the rectangle lies
  // around (0.8, 1.1).
  PCBRect around{0.75, 1.15, 0.85, 1.05};
  EXPECT_EQ(pin.PickInRectIn(&ctx, &around), 1);
  // The pad turns with the owner too: 90 + 0.
  EXPECT_NEAR(pin.PadAngleIn(&ctx), 90.0, 1e-9);
}

TEST_F(Pins, PinsAnswerPicksPointsAndShapesThroughTheItemInterface) {
  PCBPin footprintPin(0.25, 0.5, "1", 0, PCB_PIN_THRU, 0);
  // The calls go through the base pointer, so an override whose signature does not match would
  // fall back to the defaults and fail here.
  PCBItem* item = &footprintPin;
  const PCBRect around{0.2, 0.55, 0.3, 0.45};
  const PCBRect beside{0.3, 0.55, 0.4, 0.45};
  EXPECT_EQ(item->PickInRect(nullptr, &around), 1);
  EXPECT_EQ(item->PickInRect(nullptr, &beside), 0);
  PCBPoint point{9, 9};
  item->NearestPoint(0, &point);
  EXPECT_EQ(point.x, 0.25);
  EXPECT_EQ(point.y, 0.5);
  PCBShapeList shapes;
  PCBPlacement mirrored;
  mirrored.a = 90;
  mirrored.m = 1;
  // The pin appends a full circle of radius 0.01 at its own point and leaves rotation to the
  // placement stored with it. The angle 90 is kept while the mirror is dropped.
  item->AddShapes(0, &shapes, &mirrored);
  ASSERT_EQ(shapes.figures.size(), 1u);
  const PCBShapeFigure& circle = shapes.figures[0];
  EXPECT_EQ(circle.kind, PCB_FIGURE_CIRCLE);
  EXPECT_EQ(circle.first.x, 0.25);
  EXPECT_EQ(circle.first.y, 0.5);
  EXPECT_EQ(circle.radius, 0.01);
  EXPECT_EQ(circle.startAngle, 0.0);
  EXPECT_EQ(circle.endAngle, 360.0);
  EXPECT_EQ(circle.placement.a, 90.0);
  EXPECT_EQ(circle.placement.m, 0);  // a footprint pin is placed without a mirror

  // A terminal handed over with its component at (1, 0): the board point.
  PCBNetTerminal terminal(0.25, 0.5, 0, "1", nullptr, nullptr, 1, 0);
  PCBItemContext placed;
  placed.originX = 1;
  terminal.SetOwner(&placed.originX);
  PCBItem* placedItem = &terminal;
  placedItem->NearestPoint(0, &point);
  EXPECT_EQ(point.x, 1.25);
  EXPECT_EQ(point.y, 0.5);
  // The list still holds the first figure, so this one is number 1. The centre is already the
  // board point, 0.25 + 1 = 1.25, and no placement needs to be passed.
  placedItem->AddShapes(0, &shapes, nullptr);
  ASSERT_EQ(shapes.figures.size(), 2u);
  EXPECT_EQ(shapes.figures[1].kind, PCB_FIGURE_CIRCLE);
  EXPECT_EQ(shapes.figures[1].first.x, 1.25);
  EXPECT_EQ(shapes.figures[1].first.y, 0.5);
  EXPECT_EQ(shapes.figures[1].radius, 0.01);
}

TEST_F(Pins, TheExtentTakesThePinNumberLabelUnlessASelectedPinIsHighlighted) {
  // Pin "A" at the origin; its label "A" of height 21 at (10, 20), left
  // justified at the bottom, covers x 10..28 and y 20..52.
  PCBNetTerminal pin(0, 0, 0, "A", nullptr, nullptr, 1, 0);
  auto* display = new PCBAttributeDisplay();
  display->x = 10.0;
  display->y = 20.0;
  display->height = 21.0;
  display->justification = 6;
  auto* displays = new PCBAttributeDisplayList();
  displays->Add(display);
  // From here the displays belong to the pin number attribute, and the test does not delete them;
  // display is still used below to switch the label's selection.
  pin.GetPinNumberAttr()->SetDisplays(displays);
  // Pad point and label are joined in the first row: (0, 0) with 10..28 by 20..52 gives 0..28 by
  // 0..52. In a highlight pass the selected pin counts by its point alone, even though its label
  // is selected too. When only the label is selected, the pad point stays out.
  struct {
    int pinSelected, labelSelected, highlight;
    double left, bottom, right, top;
  } cases[] = {
      {0, 0, 0, 0, 0, 28, 52},   // the pad point and the label
      {1, 1, 1, 0, 0, 0, 0},     // a selected pin in a highlight pass: the point alone
      {0, 1, 1, 10, 20, 28, 52}, // an unselected pin's selected label
  };
  for (const auto& c : cases) {
    pin.SetSelected(c.pinSelected);
    display->SetSelected(c.labelSelected);
    // A new context for each row, so that no extent is carried over from the row before.
    PCBItemContext walk;
    walk.highlightOnly = c.highlight;
    pin.AddExtent(&walk);
    ASSERT_EQ(walk.hasExtent, 1) << c.pinSelected << c.labelSelected << c.highlight;
    EXPECT_NEAR(walk.extent.left, c.left, 1e-9) << c.pinSelected << c.labelSelected << c.highlight;
    EXPECT_NEAR(walk.extent.bottom, c.bottom, 1e-9) << c.pinSelected << c.labelSelected << c.highlight;
    EXPECT_NEAR(walk.extent.right, c.right, 1e-9) << c.pinSelected << c.labelSelected << c.highlight;
    EXPECT_NEAR(walk.extent.top, c.top, 1e-9) << c.pinSelected << c.labelSelected << c.highlight;
  }
}

TEST(Terminal, APadOnAMirroredComponentTurnsTheOtherWay) {
  // Without a mirror the two angles are added: 45 + 10 = 55, and 270 + 180 comes out as 90, yet
  // exactly 360 is left as 360. With a mirror the pad angle is 180 less the sum, raised by 360
  // when negative: 180 - (90 + 45) = 45, and 180 - (30 + 200) = -50 becomes 310.
  struct {
    double component, pin;
    int mirror;
    double pad;
  } cases[] = {
      {0, 0, 0, 0},      {270, 180, 0, 90},  {180, 180, 0, 360}, {90, 45, 1, 45},
      {30, 200, 1, 310}, {0, 90, 1, 90},     {0, 0, 1, 180},     {45, 10, 0, 55},
  };
  for (const auto& c : cases) {
    PCBNetTerminal pin(0, 0, 0, "1", nullptr, nullptr, 1, c.pin);
    PCBItemContext placed;
    // A placement holds no angle, only its sine and cosine, so PadAngleIn has to recover the
    // component's angle from them. That is why the comparison allows 1e-9.
    const double radians = c.component * 3.14159265358979323846 / 180.0;
    placed.sine = std::sin(radians);
    placed.cosine = std::cos(radians);
    placed.mirror = c.mirror;
    EXPECT_NEAR(pin.PadAngleIn(&placed), c.pad, 1e-9) << c.component << " " << c.pin << " " << c.mirror;
  }
}

TEST_F(Pins, ClonesShareTheListUntilOneUnsharesIt) {
  PCBNetTerminal pin(0.1, 0.2, 3, "5", table.GetTop(), table.GetTop(), 9, 0);
  pin.SetNetId(4);
  pin.SetNode(2);
  // While nobody else uses the list, there is nothing to copy and the pin returns itself.
  EXPECT_EQ(pin.UnshareAttributes(), &pin);
  std::unique_ptr<PCBNetTerminal> clone(static_cast<PCBNetTerminal*>(pin.Clone()));
  EXPECT_EQ(clone->GetAttributes(), pin.GetAttributes());
  EXPECT_EQ(clone->GetNetId(), 4);
  // Now the list is shared, so the answer is a new terminal with its own list; the clone is left
  // as it was. Caller and clone are separate objects, and each needs its own owner here.
  PCBNetTerminal* unshared = clone->UnshareAttributes();
  ASSERT_NE(unshared, nullptr);
  ASSERT_NE(unshared, clone.get());
  std::unique_ptr<PCBNetTerminal> own(unshared);
  EXPECT_NE(own->GetAttributes(), pin.GetAttributes());
  EXPECT_STREQ(own->GetPinNumber(), "5");
  // The copy's direct pointer to the pin number must lead into the copied list. If it still led
  // into the old one, the change to "6" below would reach the original pin.
  EXPECT_EQ(own->GetAttributes()->First(), own->GetPinNumberAttr());
  EXPECT_EQ(own->GetNode(), 2);
  EXPECT_EQ(own->GetPinId(), 9);
  // Changing the copy leaves the original alone.
  Offer(own.get(), PCBKey::PINNUMBER, "6");
  EXPECT_STREQ(own->GetPinNumber(), "6");
  EXPECT_STREQ(pin.GetPinNumber(), "5");
  // A reset clears the pin id, the net id and the node together.
  own->ResetAll();
  EXPECT_EQ(own->GetPinId(), 0);
  EXPECT_EQ(own->GetNetId(), 0);
  EXPECT_EQ(own->GetNode(), 0);
}

TEST_F(Pins, ATerminalNamesItselfAndAppendsItsNumberWithinRoom) {
  PCBNetTerminal pin(0.1, 0.2, 0, "12", table.GetTop(), table.GetBottom(), 1, 0);
  char* text = nullptr;
  // Describe allocates the text, and the caller releases it with free, as done below.
  ASSERT_EQ(pin.Describe(0, &text), 1);
  EXPECT_EQ(std::string(text), std::string("PIN 0.100000 0.200000 ") + table.GetTop()->GetName() + " " +
                                   table.GetBottom()->GetName());
  // Its line matches followed by a blank or whole (the line ends in a
  // layer name); a longer layer name is another layer.
  const struct {
    std::string line;
    int matches;
  } cases[] = {
      {std::string(text) + " more", 1},
      {std::string(text), 1},
      {std::string(text) + "2", 0},
      {std::string(text).substr(0, std::strlen(text) - 1), 0},
  };
  for (const auto& c : cases) {
    // The output is set only on a match; otherwise it stays null, so a caller may test either the
    // answer or the pointer.
    PCBItem* out = nullptr;
    EXPECT_EQ(pin.MatchDescription(c.line.c_str(), 0, &out), c.matches) << c.line;
    EXPECT_EQ(out, c.matches ? &pin : nullptr) << c.line;
  }
  std::free(text);
  char name[100] = "component U1.";
  pin.AppendTypeName(name, sizeof name, nullptr);
  EXPECT_STREQ(name, "component U1.12");
  // Five bytes hold "U1.", one more character and the terminator, so the number 12 is cut to 1 and
  // the text stays terminated.
  char tight[5] = "U1.";
  pin.AppendTypeName(tight, sizeof tight, nullptr);
  EXPECT_STREQ(tight, "U1.1");
}

TEST_F(Pins, ThePadstackPropertyNamesAndRenamesThroughTheDesign) {
  PCBNetTerminal pin(0, 0, design.PadstackIdByName("RND60"), "1", nullptr, nullptr, 1, 0);
  int result = 0;
  EXPECT_EQ(Property(&pin, PCBKey::PIN_PADSTACK, &result, &ctx), "RND60");
  // The pin stores an id, not a name, so the new name has to go through the context's design,
  // which turns it into an id.
  Offer(&pin, PCBKey::PIN_PADSTACK, "SQ40", &ctx);
  EXPECT_EQ(pin.GetPadstack(), design.PadstackIdByName("SQ40"));
  EXPECT_EQ(Property(&pin, PCBKey::PIN_PADSTACK, &result, &ctx), "SQ40");
  // A definition of that id resolves.
  auto def = std::make_unique<PCBPadstack>("SQ40");
  def->id = pin.GetPadstack();
  // The definition list takes ownership and hands back a plain pointer, which the pin then only
  // refers to.
  PCBPadstack* held = design.GetPadstackDefinitions().Append(std::move(def));
  pin.ResolvePadstack(&ctx);
  EXPECT_EQ(pin.GetPadstackDef(), held);
  // No context is passed this time: once the definition is resolved, the name comes from it and
  // the design is not needed.
  EXPECT_EQ(Property(&pin, PCBKey::PIN_PADSTACK, &result), "SQ40");
}

TEST_F(Pins, PickingFollowsThePickableBitAndTheOwnersPlacement) {
  PCBNetTerminal pin(0.25, 0.5, 0, "1", table.GetTop(), table.GetTop(), 1, 0);
  PCBItemContext placed;
  placed.originX = 1;
  pin.SetOwner(&placed.originX);
  // At (1.25, 0.5) on the board.
  PCBRect rect;
  rect.left = 1.25;
  rect.right = 1.5;
  rect.bottom = 0.5;
  rect.top = 0.75;
  EXPECT_EQ(pin.PickInRect(nullptr, &rect), 0);  // not pickable yet
  *pin.GetFlagWord() |= PCB_PICKABLE;
  EXPECT_EQ(pin.PickInRect(nullptr, &rect), 1);
  // The picked state follows the latest rectangle: a hit sets it and the next miss clears it, so
  // nothing stays picked from an earlier try.
  EXPECT_EQ(pin.IsPicked(), 1);
  rect.left = 1.3;
  EXPECT_EQ(pin.PickInRect(nullptr, &rect), 0);
  EXPECT_EQ(pin.IsPicked(), 0);
  // Distances lose half a thousandth above it.
  PCBItemContext probe = placed;
  const PCBPoint point{1.25, 0.75};
  // The plain distance is 0.75 - 0.5 = 0.25, less 0.0005 = 0.2495. The next point is only 0.0003
  // away, below that amount, and is answered unreduced, so a distance never turns negative.
  EXPECT_NEAR(pin.DistanceToPoint(&probe, &point), 0.2495, 1e-12);
  EXPECT_EQ(probe.hitItem, &pin);
  const PCBPoint close{1.25, 0.5003};
  EXPECT_NEAR(pin.DistanceToPoint(&probe, &close), 0.0003, 1e-12);
  // In a highlight pass only selected pins are measured. Being selected does not replace the
  // pickable bit, though: with that one cleared the pin is out of reach again.
  probe.highlightOnly = 1;
  EXPECT_EQ(pin.DistanceToPoint(&probe, &close), kPCBNoDistance);
  *pin.GetFlagWord() |= PCB_SELECTED;
  EXPECT_NEAR(pin.DistanceToPoint(&probe, &close), 0.0003, 1e-12);
  *pin.GetFlagWord() &= ~static_cast<std::uint32_t>(PCB_PICKABLE);
  EXPECT_EQ(pin.DistanceToPoint(&probe, &close), kPCBNoDistance);
}

TEST_F(Pins, ThePickFilterTakesPadsByTheirLayerSpan) {
  PCBLayer* top = table.GetTop();
  PCBLayer* bottom = table.GetBottom();
  // Orders as a four-layer stack numbers its outer layers.
  top->SetOrder(1);
  bottom->SetOrder(4);
  // The first pad spans orders 1 to 1 and the second 1 to 4, so the bottom layer with order 4 lies
  // only in the second span.
  PCBNetTerminal surface(0, 0, 0, "1", top, top, 1, 0);
  PCBNetTerminal through(0, 0, 0, "2", top, bottom, 2, 0);
  PCBPickFilter filter;
  filter.word = PCB_PICK_CURRENT_LAYER;
  filter.currentLayer = bottom;
  EXPECT_EQ(surface.PassesFilterIn(nullptr, &filter), 0);
  // Filtering also records its answer in the pickable bit, which later picks depend on; a refusal
  // must clear it, not just return 0.
  EXPECT_EQ(surface.IsPickable(), 0);
  EXPECT_EQ(through.PassesFilterIn(nullptr, &filter), 1);
  EXPECT_EQ(through.IsPickable(), 1);
  // Active filter with both words: every pad passes when a kind flag is on.
  filter.word = PCB_PICK_ACTIVE | 0x8000 | PCB_PICK_ALL_KINDS;
  EXPECT_EQ(surface.PassesFilterIn(nullptr, &filter), 1);
  // With no kind flag on, an active filter refuses the very pad it has just accepted, and the
  // pickable bit goes with it.
  filter.word = PCB_PICK_ACTIVE | 0x8000;
  EXPECT_EQ(surface.PassesFilterIn(nullptr, &filter), 0);
  EXPECT_EQ(surface.IsPickable(), 0);
  // Active, limited to the current layer.
  filter.word = PCB_PICK_ACTIVE | 0x8000 | 0x1 | PCB_PICK_CURRENT_LAYER_IF_ACTIVE;
  EXPECT_EQ(surface.PassesFilterIn(nullptr, &filter), 0);
  EXPECT_EQ(through.PassesFilterIn(nullptr, &filter), 1);
  // Inactive: the current layer must fall in the span.
  filter.word = 0;
  EXPECT_EQ(surface.PassesFilterIn(nullptr, &filter), 0);
  EXPECT_EQ(through.PassesFilterIn(nullptr, &filter), 1);
}

}  // namespace pin_test
