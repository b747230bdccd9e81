// The footprint editor's pin item: the pin check (duplicates, missing
// numbers, the origin), the next pin number, the pin type property, the
// footprint pin it turns into and its "@fpPin" record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/geometry/placement.h"
#include "board/model/attribute_keys.h"
#include "board/model/fp_pin.h"
#include "board/model/footprint.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pad_shape.h"
#include "board/model/padstack.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pin.h"
#include "board/model/tests/support/keeping_client.h"
#include "common/managedfile.h"
#include "common/ptrlist.h"
#include "platform/testing/testdir.h"

namespace fp_pin_test {

struct Editor {
  Editor() {
    view.design = &design;
    view.layers = design.GetLayerTable();
    top = design.GetLayerTable()->FirstOfKind(PCB_KIND_TOP);
    bottom = design.GetLayerTable()->FirstOfKind(PCB_KIND_BOTTOM);
    pad = design.PadstackIdByName("PAD60");
    // Pads on both outer layers, so that the padstack check finds nothing.
    auto made = std::make_unique<PCBPadstack>("PAD60");
    made->id = pad;
    PCBPadstack* definition = design.GetPadstackDefinitions().Append(std::move(made));
    for (std::int32_t kind : {PCB_KIND_TOP, PCB_KIND_BOTTOM}) {
      auto shape = std::make_unique<PCBPadShape>();
      shape->layerKind.Set(kind);
      shape->SetLayerName(kind == PCB_KIND_TOP ? top->GetName() : bottom->GetName());
      shape->width = shape->height = 0.06;
      definition->AddPad(std::move(shape));
    }
  }
  // A through pin at (x, y); a null number gives a pin whose list has none.
  std::unique_ptr<FPPin> Pin(double x, double y, const char* number) {
    if (number != nullptr) return std::make_unique<FPPin>(&design, x, y, pad, 0.0, top, bottom, number);
    auto pin = std::make_unique<FPPin>();
    pin->SetPosition(x, y);
    return pin;
  }
  PCBDesign design;
  PCBItemContext view;
  PCBLayer* top = nullptr;
  PCBLayer* bottom = nullptr;
  std::int32_t pad = 0;
};

TEST(FPPin, ThePinCheckCountsPinsAndReportsEachNumberMetTwice) {
  struct Case {
    const char* name;
    std::vector<const char*> numbers;  // null: a pin without number
    std::uint32_t flags;
    int reports;
  } cases[] = {
      {"distinct", {"1", "2", "3"}, 0, 0},
      {"the second 5", {"5", "1", "5"}, FPPinCheck::DUPLICATE_NUMBER, 1},
      {"two without number", {nullptr, "1", nullptr}, FPPinCheck::NO_PIN_NUMBER | FPPinCheck::DUPLICATE_NUMBER, 1},
      {"noPinno and a missing number", {"noPinno", nullptr}, FPPinCheck::NO_PIN_NUMBER | FPPinCheck::DUPLICATE_NUMBER,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeptBoardReports reports;
    Editor editor;
    FPPinCheck check;
    double x = 0.1;
    for (const char* number : c.numbers) {
      auto pin = editor.Pin(x, 0.2, number);
      x += 0.1;
      ASSERT_EQ(pin->AddToPinCheck(&editor.design, &check), 0);
    }
    EXPECT_EQ(check.flags, c.flags);
    EXPECT_EQ(check.pinCount, static_cast<int>(c.numbers.size()));
    ASSERT_EQ(static_cast<int>(reports.client.Texts().size()), c.reports);
    if (c.reports) {
      EXPECT_EQ(reports.client.Texts()[0].rfind("Duplicate pin number", 0), 0u) << reports.client.Texts()[0];
    }
  }
  // A pin within 1e-6 of the origin.
  KeptBoardReports reports;
  Editor editor;
  FPPinCheck check;
  ASSERT_EQ(editor.Pin(5e-7, -5e-7, "1")->AddToPinCheck(&editor.design, &check), 0);
  EXPECT_EQ(check.flags, FPPinCheck::PIN_AT_ORIGIN);

  // A padstack without pads: the design's padstack check's finding (no pad
  // on the first or last layer) is copied.
  FPPinCheck bare;
  auto bareDefinition = std::make_unique<PCBPadstack>("BARE");
  bareDefinition->id = editor.design.PadstackIdByName("BARE");
  editor.design.GetPadstackDefinitions().Append(std::move(bareDefinition));
  FPPin pin(&editor.design, 0.1, 0.1, editor.design.PadstackIdByName("BARE"), 0.0, editor.top, editor.bottom, "1");
  ASSERT_EQ(pin.AddToPinCheck(&editor.design, &bare), 0);
  EXPECT_EQ(bare.flags, 2u);
}

TEST(FPPin, ANewPinTakesTheNumberAfterTheHighestOfTheDesign) {
  struct Case {
    std::vector<const char*> numbers;
    const char* next;
  } cases[] = {
      {{"9", "2"}, "10"},
      {{"A9", "A10x", "10"}, "A10y"},  // natural order: "A10x" is the highest
      {{"A9"}, "A10"},
      {{"Z", "B"}, "AA"},
      {{}, "1"},
      {{""}, "1"},  // an empty number does not count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.next);
    Editor editor;
    double x = 0.1;
    for (const char* number : c.numbers) {
      editor.design.AddToHistory(editor.Pin(x, 0.0, number).release());
      x += 0.1;
    }
    auto pin = editor.Pin(1.0, 1.0, "");
    EXPECT_EQ(pin->AssignNextPinNumber(&editor.design), 1);
    ASSERT_NE(pin->GetPinNumber(), nullptr);
    EXPECT_STREQ(pin->GetPinNumber(), c.next);
  }
  EXPECT_EQ(FPPin().AssignNextPinNumber(nullptr), 0);
}

TEST(FPPin, ThePinTypeSetsTheLayerSpanAndTheFootprintPinCarriesIt) {
  struct Case {
    const char* text;
    const char* type;
    std::int32_t side;
  } cases[] = {
      {"SMTBOT", "smtBot", PCB_PIN_SMT_BOTTOM},
      {"smttop", "smtTop", PCB_PIN_SMT_TOP},
      {"thru", "thru", PCB_PIN_THRU},
      {"surface", "thru", PCB_PIN_THRU},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Editor editor;
    auto pin = editor.Pin(0.25, -0.5, "A3");
    pin->SetAngle(90.0);
    PCBAttribute set(PCBKey::PIN_TYPE);
    set.SetValue(c.text);
    EXPECT_EQ(pin->SetPropertyIn(&editor.view, &set), 1);
    PCBAttribute get(PCBKey::PIN_TYPE);
    EXPECT_EQ(pin->GetPropertyIn(&editor.view, &get), 1);
    EXPECT_STREQ(get.GetValue(), c.type);
    const bool surface = c.side != PCB_PIN_THRU;
    EXPECT_EQ(pin->GetStartLayer(), c.side == PCB_PIN_SMT_BOTTOM ? editor.bottom : editor.top);
    EXPECT_EQ(pin->GetEndLayer(), surface ? pin->GetStartLayer() : editor.bottom);

    PCBFootprint footprint("F");
    ASSERT_EQ(pin->AddToFootprint(&editor.design, &footprint), 0);
    ASSERT_EQ(footprint.Pins()->GetCount(), 1);
    auto* made = static_cast<PCBPin*>(footprint.Pins()->GetHead()->data);
    EXPECT_EQ(made->GetSide(), c.side);
    EXPECT_STREQ(made->GetName(), "A3");
    EXPECT_EQ(made->GetPadstack(), editor.pad);
    EXPECT_DOUBLE_EQ(made->GetX(), 0.25);
    EXPECT_DOUBLE_EQ(made->GetY(), -0.5);
    EXPECT_DOUBLE_EQ(made->GetAngle(), 90.0);
  }
  // Without a number the footprint pin is "1".
  Editor editor;
  PCBFootprint footprint("F");
  ASSERT_EQ(editor.Pin(0.0, 0.0, nullptr)->AddToFootprint(&editor.design, &footprint), 0);
  EXPECT_STREQ(static_cast<PCBPin*>(footprint.Pins()->GetHead()->data)->GetName(), "1");
}

TEST(FPPin, TheClipboardRecordWritesAndReadsTheLineAndAShortLineIsAnError) {
  kstv::testing::TestDir dir;
  Editor editor;
  auto pin = std::make_unique<FPPin>(&editor.design, 0.1, -0.25, editor.pad, 450.0, editor.top, editor.top, "7");
  EXPECT_DOUBLE_EQ(pin->GetAngle(), 90.0);
  {
    CManagedFile out(CPathName(dir.win("work/clip.tza").c_str()), "wb");
    ASSERT_EQ(pin->WriteRecord(&editor.view, &out), 0);
    out.Printf("@fpPin 1 2 3\n*end\n");
    ASSERT_EQ(out.Close(), 0);
  }
  const std::string first = std::string("@fpPin 0.1 -0.25 90 PAD60 ") + editor.top->GetName() + " " +
                            editor.top->GetName() + "\n";
  // The pin number follows the line as the pin's "@attribute" line.
  EXPECT_EQ(dir.read("work/clip.tza"), first + "@attribute PINNUMBER=7\n@fpPin 1 2 3\n*end\n");

  CManagedFile in(CPathName(dir.win("work/clip.tza").c_str()), "rb");
  char line[1024];
  char* at = in.ReadLine(line, sizeof line);
  FPPin read;
  int status = -1;
  at = read.ReadRecord(&editor.view, &in, at, sizeof line, &status);
  EXPECT_EQ(status, 0);
  EXPECT_DOUBLE_EQ(read.GetX(), 0.1);
  EXPECT_DOUBLE_EQ(read.GetY(), -0.25);
  EXPECT_DOUBLE_EQ(read.GetAngle(), 90.0);
  EXPECT_EQ(read.GetPadstack(), editor.pad);
  EXPECT_EQ(read.GetStartLayer(), editor.top);
  EXPECT_EQ(read.GetEndLayer(), editor.top);
  EXPECT_EQ(read.PinType(), PCB_PIN_SMT_TOP);
  // The number comes back from the "@attribute" line after the record.
  ASSERT_NE(read.GetPinNumber(), nullptr);
  EXPECT_STREQ(read.GetPinNumber(), "7");

  ASSERT_NE(at, nullptr);
  EXPECT_STREQ(at, "@fpPin 1 2 3");
  FPPin shortPin;
  at = shortPin.ReadRecord(&editor.view, &in, at, sizeof line, &status);
  EXPECT_EQ(status, 10258);
  ASSERT_NE(at, nullptr);
  EXPECT_STREQ(at, "*end");
}

// A pin taken with a layer the design lacks would be written with an empty
// name and not read again: such a line is refused, naming either end.
TEST(FPPin, ALineNamingALayerTheDesignLacksIsRefused) {
  kstv::testing::TestDir dir;
  Editor editor;
  const std::string top = editor.top->GetName();
  dir.write("work/clip.tza", "@fpPin 0.1 0.2 0 PAD60 Nowhere " + top + "\n@fpPin 0.1 0.2 0 PAD60 " + top +
                                 " Nowhere\n*end\n");
  CManagedFile in(CPathName(dir.win("work/clip.tza").c_str()), "rb");
  char line[1024];
  char* at = in.ReadLine(line, sizeof line);
  for (const char* next : {"@fpPin 0.1 0.2 0 PAD60 ", "*end"}) {
    FPPin pin;
    int status = 0;
    at = pin.ReadRecord(&editor.view, &in, at, sizeof line, &status);
    EXPECT_EQ(status, 10309);
    EXPECT_EQ(pin.GetStartLayer(), nullptr);
    EXPECT_EQ(pin.GetEndLayer(), nullptr);
    EXPECT_DOUBLE_EQ(pin.GetX(), 0.0);  // nothing taken
    ASSERT_NE(at, nullptr);
    EXPECT_EQ(std::string(at).rfind(next, 0), 0u) << at;
  }
}

TEST(FPPin, ACopySharesTheNumberUntilItTakesItsOwnAndTheAngleStaysNormalised) {
  Editor editor;
  auto pin = editor.Pin(0.1, 0.2, "4");
  // A clone shares the list and remembers its source; unsharing (as the
  // design does to every live item after a save) gives it its own list
  // with the same number, which then changes alone.
  std::unique_ptr<FPPin> clone(static_cast<FPPin*>(pin->Clone()));
  EXPECT_EQ(clone->GetAttributes(), pin->GetAttributes());
  EXPECT_EQ(clone->GetSource(), pin.get());
  EXPECT_EQ(clone->Unshare(), 0);
  EXPECT_NE(clone->GetAttributes(), pin->GetAttributes());
  EXPECT_EQ(clone->GetSource(), nullptr);
  ASSERT_NE(clone->GetPinNumber(), nullptr);
  EXPECT_STREQ(clone->GetPinNumber(), "4");
  editor.design.AddToHistory(pin->Clone());  // highest "4"
  EXPECT_EQ(clone->AssignNextPinNumber(&editor.design), 1);
  EXPECT_STREQ(clone->GetPinNumber(), "5");
  EXPECT_STREQ(pin->GetPinNumber(), "4");

  // An unmarked duplicate has its own copy of the number.
  PCBItem* out = nullptr;
  ASSERT_EQ(pin->Duplicate(1, nullptr, &out), 0);
  std::unique_ptr<FPPin> copy(static_cast<FPPin*>(out));
  ASSERT_NE(copy->GetPinNumber(), nullptr);
  EXPECT_STREQ(copy->GetPinNumber(), "4");
  EXPECT_NE(copy->GetAttributes(), pin->GetAttributes());

  // Turned by 300 degrees twice: 240, shown with "%g".
  PCBPlacement turn;
  turn.a = 300.0;
  pin->Transform(&turn);
  pin->Transform(&turn);
  PCBAttribute angle(PCBKey::PIN_ANGLE);
  EXPECT_EQ(pin->GetPropertyIn(&editor.view, &angle), 1);
  EXPECT_STREQ(angle.GetValue(), "240");
  PCBAttribute set(PCBKey::PIN_ANGLE);
  set.SetValue("-10");
  EXPECT_EQ(pin->SetPropertyIn(&editor.view, &set), 1);
  EXPECT_DOUBLE_EQ(pin->GetAngle(), 350.0);
  PCBAttribute other(PCBKey::TEXT);
  EXPECT_EQ(pin->SetPropertyIn(&editor.view, &other), 0);
}

// A pin moves by (dx, dy), the way a segment, a via, a hole or a graphic of
// the same selection moves.
TEST(FPPin, AMoveGoesByTheAmountAsked) {
  Editor editor;
  auto pin = editor.Pin(0.1, 0.2, "1");
  pin->Translate(0.5, -1);
  EXPECT_DOUBLE_EQ(pin->GetX(), 0.6);
  EXPECT_DOUBLE_EQ(pin->GetY(), -0.8);
}

// A copy of a selected pin is moved with the selection and shares the pin's
// list, whatever the flag; an unselected pin's copy stays where it is with a
// list of its own. (The placement of dx -1, dy -2 moves by (1, 2).)
TEST(FPPin, ACopyOfASelectedPinMovesWithTheSelection) {
  Editor editor;
  PCBPlacement shift;
  shift.dx = -1.0;
  shift.dy = -2.0;
  const struct {
    int selected;
    int flag;
    double x, y;
  } cases[] = {{1, 1, 1.1, 2.2}, {1, 0, 1.1, 2.2}, {0, 1, 0.1, 0.2}, {0, 0, 0.1, 0.2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "selected " << c.selected << " flag " << c.flag);
    auto pin = editor.Pin(0.1, 0.2, "7");
    pin->SetSelected(c.selected);
    PCBItem* out = nullptr;
    ASSERT_EQ(pin->Duplicate(c.flag, &shift, &out), 0);
    std::unique_ptr<FPPin> copy(static_cast<FPPin*>(out));
    EXPECT_DOUBLE_EQ(copy->GetX(), c.x);
    EXPECT_DOUBLE_EQ(copy->GetY(), c.y);
    EXPECT_DOUBLE_EQ(pin->GetX(), 0.1);
    EXPECT_EQ(copy->GetAttributes() == pin->GetAttributes(), c.selected == 1);
    EXPECT_EQ(copy->GetSource(), c.selected ? pin.get() : nullptr);
    ASSERT_NE(copy->GetPinNumber(), nullptr);
    EXPECT_STREQ(copy->GetPinNumber(), "7");
  }
}

}  // namespace fp_pin_test
