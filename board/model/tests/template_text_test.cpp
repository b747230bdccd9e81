// The footprint's template texts: made from an attribute, cloned as a fresh
// version, put back into a footprint as its reference-designator or
// type-name template, and counted into the footprint check.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "board/model/attribute_display.h"
#include "board/model/attribute_keys.h"
#include "board/model/footprint.h"
#include "board/model/footprint_text.h"
#include "board/model/fp_pin.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_item.h"

namespace {
namespace template_text_test {

// An attribute of key with value and one display per x on layer.
void Fill(PCBAttribute* attr, const std::string& value, std::initializer_list<double> xs, PCBLayer* layer) {
  attr->SetValue(value.c_str());
  auto* displays = new PCBAttributeDisplayList;
  for (double x : xs) {
    auto* display = new PCBAttributeDisplay;
    // x is the one field that differs: {0.25, -0.75} makes two displays, both at y 0.5 and height
    // 0.08.
    display->x = x;
    display->y = 0.5;
    display->height = 0.08;
    display->layers[0] = display->layers[1] = layer;
    displays->Add(display);
  }
  attr->SetDisplays(displays);
}

// The TEXT row shows that a third key is held besides the two template ones.
TEST(TemplateText, MadeFromAnAttributeItTakesOnlyTheTwoTemplateKeys) {
  PCBLayerTable table(1, 1);
  struct {
    int key;
    int textKey;
    bool holdsIt;
  } cases[] = {
      {PCBKey::REFDES_TEMPLATE, PCBKey::REFDES_TEMPLATE, true},
      {PCBKey::CTN_TEMPLATE, PCBKey::CTN_TEMPLATE, true},
      {PCBKey::TEXT, PCBKey::TEXT, true},
      // Any other key leaves the text key as it was; a text takes no
      // attribute of another key.
      {PCBKey::REFDES, PCBKey::TEXT, false},
  };
  for (const auto& c : cases) {
    PCBAttribute attr(c.key);
    Fill(&attr, "RRRR", {0.25}, table.GetSilkTop());
    PCBFootprintText text(&attr);
    EXPECT_EQ(text.GetTextKey(), c.textKey) << c.key;
    EXPECT_EQ(text.GetTextAttribute() != nullptr, c.holdsIt) << c.key;
    if (c.holdsIt) {
      EXPECT_STREQ(text.GetText(), "RRRR") << c.key;
      EXPECT_EQ(text.GetLayer(), table.GetSilkTop()) << c.key;
    }
  }
  // Without an attribute the text starts out like the refused REFDES case: key TEXT and nothing
  // held.
  PCBFootprintText none(nullptr);
  EXPECT_EQ(none.GetTextKey(), PCBKey::TEXT);
  EXPECT_EQ(none.GetTextAttribute(), nullptr);
}

// Versions of a text share one attribute, so changing its key in place would turn the older
// version into a template as well. A template code must therefore give the version an attribute of
// its own, while an ignored code keeps the sharing.
TEST(TemplateText, MadeATemplateItLeavesTheAttributeOfItsOlderVersionsAlone) {
  PCBLayerTable table(1, 1);
  struct {
    int code;
    int textKey;
    bool stillShared;
  } cases[] = {
      {PCBKey::REFDES_TEMPLATE, PCBKey::REFDES_TEMPLATE, false},
      {PCBKey::CTN_TEMPLATE, PCBKey::CTN_TEMPLATE, false},
      {PCBKey::TEXT, PCBKey::TEXT, true},    // not a template key: ignored
      {PCBKey::REFDES, PCBKey::TEXT, true},  // ignored
      {0, PCBKey::TEXT, true},               // ignored
  };
  for (const auto& c : cases) {
    // A text placed by the editor's tool (a TEXT attribute), and a newer
    // version of it that shares the attribute, then is made a template.
    PCBFootprintText placed(0.5, 0.25, "U?", nullptr, table.GetSilkTop(), nullptr);
    // The clone is freed at the end of each pass, before placed, so every row starts from a new
    // pair.
    std::unique_ptr<PCBItem> clone(placed.Clone());
    auto* version = static_cast<PCBFootprintText*>(clone.get());
    // The sharing has to be real before the code is set; otherwise the stillShared column would
    // show nothing.
    ASSERT_EQ(version->GetTextAttribute(), placed.GetTextAttribute());
    version->SetTemplateCode(c.code);
    EXPECT_EQ(version->GetTextKey(), c.textKey) << c.code;
    EXPECT_EQ(version->GetTextAttribute()->GetKey(), c.textKey) << c.code;
    // Compares pointers, because equal text alone could not tell a shared attribute from a copy.
    EXPECT_EQ(version->GetTextAttribute() == placed.GetTextAttribute(), c.stillShared) << c.code;
    // The older version is as it was.
    EXPECT_EQ(placed.GetTextKey(), PCBKey::TEXT) << c.code;
    EXPECT_EQ(placed.GetTextAttribute()->GetKey(), PCBKey::TEXT) << c.code;
    EXPECT_STREQ(placed.GetText(), "U?") << c.code;
    EXPECT_STREQ(version->GetText(), "U?") << c.code;
    // 0 means no difference, so a separated attribute must still carry the same displays.
    EXPECT_EQ(PCBAttribute::DisplayListsDiffer(version->GetTextAttribute()->GetDisplays(),
                                               placed.GetTextAttribute()->GetDisplays()),
              0)
        << c.code;
  }
}

TEST(TemplateText, ACloneIsAFreshVersionAndTheStateBitsAnswer) {
  PCBLayerTable table(1, 1);
  PCBAttribute attr(PCBKey::CTN_TEMPLATE);
  Fill(&attr, "CCCCCCC", {0.0}, table.GetSilkTop());
  PCBFootprintText text(&attr);
  // Link, level and flag are given non-default values, so that the null and zeros expected of the
  // clone prove they were not copied.
  PCBFootprintText older;
  text.SetLink(&older);
  text.SetEditLevel(7);
  text.SetFlagged();
  std::unique_ptr<PCBItem> clone(text.Clone());
  auto* copy = dynamic_cast<PCBFootprintText*>(clone.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->IsFlagged(), 0);
  EXPECT_EQ(copy->GetLink(), nullptr);
  EXPECT_EQ(copy->GetEditLevel(), 0);
  EXPECT_EQ(copy->GetTextKey(), PCBKey::CTN_TEMPLATE);
  EXPECT_EQ(copy->GetTextAttribute(), text.GetTextAttribute());
  EXPECT_NE(copy->GetPlacement(), nullptr);
  EXPECT_NE(copy->GetPlacement(), text.GetPlacement());  // each its own drawing block

  struct {
    std::uint32_t bit;
    int flag4, picked, pickable;
  } bits[] = {{0x4, 1, 0, 0}, {0x1000, 0, 1, 0}, {0x2000, 0, 0, 1}, {0x800, 0, 0, 0}};
  // Each row overwrites the whole flag word, so exactly one bit is set and the flag from
  // SetFlagged is gone; 0x800 is a bit to which all three questions must answer 0.
  for (const auto& b : bits) {
    *text.GetFlagWord() = b.bit;
    EXPECT_EQ(text.IsFlag4(), b.flag4) << b.bit;
    EXPECT_EQ(text.IsPicked(), b.picked) << b.bit;
    EXPECT_EQ(text.IsPickable(), b.pickable) << b.bit;
  }
}

TEST(TemplateText, BackIntoTheFootprintItReplacesItsTemplateAndLength) {
  PCBLayerTable table(1, 1);
  PCBLayer* silk = table.GetSilkTop();
  // Each text brings two displays and each template starts with one, so a count of 2 means
  // replaced; appending would give 3. Lengths are held to 1 through 80: "ABCDEFG" gives 7, 85
  // characters give 80 and an empty value gives 1. The template not addressed keeps its one
  // display and its length of 4 or 3.
  struct {
    const char* name;
    int key;
    std::string value;
    int refdesDisplays, refdesLength, typeDisplays, typeLength;
  } cases[] = {
      {"refdes", PCBKey::REFDES_TEMPLATE, "ABCDEFG", 2, 7, 1, 3},
      {"type name", PCBKey::CTN_TEMPLATE, "ABCDEFG", 1, 4, 2, 7},
      {"long", PCBKey::CTN_TEMPLATE, std::string(85, 'C'), 1, 4, 2, 80},
      {"empty", PCBKey::REFDES_TEMPLATE, "", 2, 1, 1, 3},
      {"plain text", PCBKey::TEXT, "ABCDEFG", 1, 4, 1, 3},
  };
  for (const auto& c : cases) {
    PCBFootprint footprint("SOT23");
    // The footprint's templates before: one display each, lengths 4 and 3.
    PCBAttribute before(PCBKey::REFDES_TEMPLATE);
    // Neither new display is at x 9.0, so an old one left behind would show in the comparison
    // below.
    Fill(&before, "RRRR", {9.0}, silk);
    // ASSERT rather than EXPECT: the counts and lengths below mean nothing if the old template was
    // not taken.
    ASSERT_EQ(footprint.TakeTemplate(PCBKey::REFDES_TEMPLATE, &before), 0);
    PCBAttribute beforeType(PCBKey::CTN_TEMPLATE);
    Fill(&beforeType, "CCC", {9.0}, silk);
    ASSERT_EQ(footprint.TakeTemplate(PCBKey::CTN_TEMPLATE, &beforeType), 0);

    PCBAttribute attr(c.key);
    Fill(&attr, c.value, {0.25, -0.75}, silk);
    PCBFootprintText text(&attr);
    text.AddToFootprint(&footprint, nullptr);
    EXPECT_EQ(footprint.RefdesTemplate()->Count(), c.refdesDisplays) << c.name;
    EXPECT_EQ(footprint.refdesLength, c.refdesLength) << c.name;
    EXPECT_EQ(footprint.TypeNameTemplate()->Count(), c.typeDisplays) << c.name;
    EXPECT_EQ(footprint.typeNameLength, c.typeLength) << c.name;
    // For the TEXT row this picks the type-name list, which the check below then skips.
    PCBAttributeDisplayList* taken = c.key == PCBKey::REFDES_TEMPLATE ? footprint.RefdesTemplate()
                                                                       : footprint.TypeNameTemplate();
    if (c.key != PCBKey::TEXT) {
      // Copies, at the text's places.
      EXPECT_NE(taken, text.GetTextAttribute()->GetDisplays()) << c.name;
      EXPECT_EQ(PCBAttribute::DisplayListsDiffer(taken, text.GetTextAttribute()->GetDisplays()), 0) << c.name;
    }
    // No row, plain text included, may add to the footprint's attribute list.
    EXPECT_TRUE(footprint.Attributes().empty()) << c.name;
  }
  // Another kind of item as the footprint: nothing happens.
  PCBAttribute attr(PCBKey::REFDES_TEMPLATE);
  Fill(&attr, "RR", {0.0}, silk);
  PCBFootprintText text(&attr);
  PCBFootprintText notAFootprint;
  // No expectation follows: the test is that a wrong kind of item and a null both return without a
  // crash.
  text.AddToFootprint(&notAFootprint, nullptr);
  text.AddToFootprint(nullptr, nullptr);
}

TEST(TemplateText, TheFootprintCheckLearnsWhichTemplatesThereAre) {
  PCBLayerTable table(1, 1);
  struct {
    const char* name;
    std::initializer_list<int> keys;
    std::uint32_t mask;
  } cases[] = {
      {"refdes", {PCBKey::REFDES_TEMPLATE}, 0x40},
      {"type name", {PCBKey::CTN_TEMPLATE}, 0x80},
      {"one of each", {PCBKey::REFDES_TEMPLATE, PCBKey::CTN_TEMPLATE}, 0xC0},
      {"plain text", {PCBKey::TEXT}, 0},
  };
  for (const auto& c : cases) {
    // One check per row, shared by the row's keys, so the flags add up: 0x40 | 0x80 = 0xC0.
    FPPinCheck check;
    for (int key : c.keys) {
      PCBAttribute attr(key);
      Fill(&attr, "X", {0.0}, table.GetSilkTop());
      PCBFootprintText text(&attr);
      PCBItem* item = &text;  // through the item's slot
      // The name speaks of pin numbers, but a template text uses this call to set its flag in the
      // check.
      item->GetPinNumber(&check, nullptr);
    }
    EXPECT_EQ(check.flags, c.mask) << c.name;
    // Template texts must not be taken for pins, so the count stays 0.
    EXPECT_EQ(check.pinCount, 0) << c.name;
  }
  PCBFootprintText text;
  // A null check must be tolerated; returning at all is the whole test.
  text.GetPinNumber(nullptr, nullptr);
}

}  // namespace template_text_test
}  // namespace
