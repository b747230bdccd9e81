// The per-layer pad records and their list: the defaults, the shape names,
// copies, and finding the pad of a layer by name (exact or without case) or
// by kind.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "board/model/layer.h"
#include "board/model/pad_shape.h"
#include "platform/kernel/strings.h"

namespace pad_shape_test {

// Builds a record with only its name, kind and width set, so its other fields keep the
// constructor's defaults. The caller owns it until it is moved into a list's Append.
std::unique_ptr<PCBPadShape> Pad(const char* layerName, std::int32_t kind, double width = 0.05) {
  auto pad = std::make_unique<PCBPadShape>();
  pad->SetLayerName(layerName);
  pad->layerKind.Set(kind);
  pad->width = width;
  return pad;
}

TEST(PadShapeTest, ANewRecordIsARoundUserLayerPadOfFiveThousandths) {
  PCBPadShape pad;
  EXPECT_EQ(pad.GetLayerName(), "");
  EXPECT_EQ(pad.layerKind.Get(), PCB_KIND_USER);
  EXPECT_STREQ(pad.layerKind.Name(), "[UserLayer]");
  EXPECT_EQ(pad.shape.Get(), PCB_PAD_ROUND);
  EXPECT_EQ(pad.height, 0.005);
  EXPECT_EQ(pad.width, 0.005);
  EXPECT_EQ(pad.clearance, 0.005);
  EXPECT_EQ(pad.spokeWidth, 0.005);
  EXPECT_EQ(pad.orientation, 45.0);
}

TEST(PadShapeTest, ShapesNameThemselvesAndShowTheirTexts) {
  struct Case {
    std::int32_t value;
    const char* name;
    const char* text;
    int valid;
  };
  // Values 0 and 5 stand just outside the valid range of 1 to 4, and both give the same invalid
  // name and text.
  const Case cases[] = {
      {0, "invalid", "Invalid", 0},         {1, "round", "Round", 1},
      {2, "oval", "Oval", 1},               {3, "square", "Square", 1},
      {4, "rectangular", "Rectangular", 1}, {5, "invalid", "Invalid", 0},
  };
  for (const Case& c : cases) {
    PCBPadShapeKind shape(c.value);
    EXPECT_STREQ(shape.Name(), c.name) << c.value;
    EXPECT_EQ(shape.IsValid(), c.valid) << c.value;
    // The buffer starts zeroed, so a load that stored nothing would compare as an empty text, not
    // as stray bytes.
    char text[64] = {};
    LoadString(nullptr, shape.TextId(), text, sizeof text);
    EXPECT_STREQ(text, c.text) << c.value;
  }
  PCBPadShapeKind read;
  read.SetFromName("RECTANGULAR");
  EXPECT_EQ(read.Get(), PCB_PAD_RECTANGULAR);
  // The shape still holds 4 from the name read before, so the 0 below shows that an unknown name
  // overwrites the old value. The name before it was matched without regard to case.
  read.SetFromName("hexagon");
  EXPECT_EQ(read.Get(), 0);
  // The count covers the valid shapes 1 to 4 and leaves out the invalid 0.
  EXPECT_EQ(PCBPadShapeKind().Count(), 4);
}

TEST(PadShapeTest, AssignCopiesEveryFieldButRefusesANamelessSource) {
  PCBPadShape source;
  // Each value set here differs from the new record's default, and height differs from width, so a
  // field left out of a copy or a swapped pair would show.
  source.SetLayerName("Inner1");
  source.layerKind.Set(PCB_KIND_TOP);
  source.shape.Set(PCB_PAD_OVAL);
  source.height = 0.03;
  source.width = 0.06;
  source.clearance = 0.02;
  source.spokeWidth = 0.012;
  source.orientation = 0.0;

  PCBPadShape target;
  EXPECT_EQ(target.Assign(nullptr), 1);
  // A width of 0.5 marks this source: the target still at 0.005 shows that the refusal, answered
  // with 1, came without the width being copied.
  PCBPadShape nameless;
  nameless.width = 0.5;
  EXPECT_EQ(target.Assign(&nameless), 1);
  EXPECT_EQ(target.width, 0.005);

  EXPECT_EQ(target.Assign(&source), 0);
  // The first copy is made from target, so it also checks what Assign stored there; the other two
  // come straight from source.
  std::unique_ptr<PCBPadShape> copies[] = {std::make_unique<PCBPadShape>(target), source.Clone(),
                                           std::make_unique<PCBPadShape>(&source)};
  for (const auto& copy : copies) {
    EXPECT_EQ(copy->GetLayerName(), "Inner1");
    EXPECT_EQ(copy->layerKind.Get(), PCB_KIND_TOP);
    EXPECT_EQ(copy->shape.Get(), PCB_PAD_OVAL);
    EXPECT_EQ(copy->height, 0.03);
    EXPECT_EQ(copy->width, 0.06);
    EXPECT_EQ(copy->clearance, 0.02);
    EXPECT_EQ(copy->spokeWidth, 0.012);
    EXPECT_EQ(copy->orientation, 0.0);
  }
}

// A name that is too long is cut, not refused: of 150 characters the first 99 stay.
TEST(PadShapeTest, ALayerNameKeepsNinetyNineCharacters) {
  PCBPadShape pad;
  pad.SetLayerName(std::string(150, 'L'));
  EXPECT_EQ(pad.GetLayerName(), std::string(99, 'L'));
}

TEST(PadShapeListTest, TheCursorWalksTheListAndLeavesItPastTheEnd) {
  PCBPadShapeList list;
  EXPECT_EQ(list.First(), nullptr);
  EXPECT_EQ(list.Last(), nullptr);
  list.Append(Pad("a", PCB_KIND_USER, 0.01));
  list.Append(Pad("b", PCB_KIND_USER, 0.02));
  // A null pad is dropped, so the count below stays at 2.
  list.Append(nullptr);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.First()->GetLayerName(), "a");
  EXPECT_EQ(list.Next()->GetLayerName(), "b");
  // Stepping past "b" leaves the cursor on no pad, so Current gives null too, until Last or First
  // places it again.
  EXPECT_EQ(list.Next(), nullptr);
  EXPECT_EQ(list.Current(), nullptr);
  EXPECT_EQ(list.Last()->GetLayerName(), "b");
  EXPECT_EQ(list.At(2), nullptr);
  EXPECT_EQ(list.At(-1), nullptr);

  PCBPadShapeList other;
  list.CopyAllTo(&other);
  ASSERT_EQ(other.Count(), 2);
  // The copied list holds records of its own, which is why it still counts 2 after the first list
  // deletes its pads.
  EXPECT_NE(other.At(0), list.At(0));
  EXPECT_EQ(other.At(1)->width, 0.02);
  list.DeleteAll();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Current(), nullptr);
  EXPECT_EQ(other.Count(), 2);
}

TEST(PadShapeListTest, AnExactNameTellsTopFromTOPTheLayerLookUpDoesNot) {
  PCBPadShapeList list;
  list.Append(Pad("Top", PCB_KIND_USER));
  list.Append(Pad("TOP", PCB_KIND_USER));
  EXPECT_EQ(list.IndexOfLayerName("Top"), 0);
  EXPECT_EQ(list.IndexOfLayerName("TOP"), 1);
  EXPECT_EQ(list.IndexOfLayerName("top"), -1);
  EXPECT_EQ(list.IndexOfLayerName(nullptr), -1);

  PCBUserLayer upper("TOP");
  PCBUserLayer lower("top");
  // The layer "TOP" gets the pad "Top" at index 0 although index 1 spells its name exactly:
  // ignoring case, the first match wins.
  EXPECT_EQ(list.FindForLayer(&upper), list.At(0));
  EXPECT_EQ(list.FindForLayer(&lower), list.At(0));
  EXPECT_EQ(list.FindForLayer(nullptr), nullptr);
}

TEST(PadShapeListTest, AUserLayerPadMatchesByNameAKindPadByKind) {
  PCBPadShapeList list;
  list.Append(Pad("Inner1", PCB_KIND_USER, 0.01));
  list.Append(Pad("OldTopName", PCB_KIND_TOP, 0.02));
  EXPECT_EQ(list.IndexOfLayerKind(PCB_KIND_TOP), 1);
  EXPECT_EQ(list.IndexOfLayerKind(PCB_KIND_BOTTOM), -1);

  // Neither layer's name is in the list yet, so only the kind can decide: "Component" finds the
  // pad named "OldTopName", and "Solder" finds nothing.
  PCBFixedKindLayer<PCB_KIND_TOP> component(0, "Component");
  PCBFixedKindLayer<PCB_KIND_BOTTOM> solder(0, "Solder");
  PCBUserLayer inner("inner1");
  PCBUserLayer otherInner("Inner2");
  // A kind-20 pad's kind is no match for a user layer: only its name is.
  EXPECT_EQ(list.FindForLayer(&component), list.At(1));
  EXPECT_EQ(list.FindForLayer(&solder), nullptr);
  EXPECT_EQ(list.FindForLayer(&inner), list.At(0));
  EXPECT_EQ(list.FindForLayer(&otherInner), nullptr);

  // The pad at the cursor is tried first.
  list.Append(Pad("Component", PCB_KIND_USER, 0.03));
  // With the cursor on the last pad, its name match (width 0.03) wins over the kind match standing
  // earlier at index 1.
  list.Last();
  EXPECT_EQ(list.FindForLayer(&component)->width, 0.03);
  // The cursor is now on "Inner1", which matches neither by name nor by kind, so the search goes
  // on and meets index 1 (width 0.02) before index 2.
  list.First();
  EXPECT_EQ(list.FindForLayer(&component)->width, 0.02);
}

}  // namespace pad_shape_test
