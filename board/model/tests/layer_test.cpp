// One layer: the twenty kinds (keyword, default name, display text, what
// they accept, initial state), the flag kinds, the saved states, the
// placement check and the "@layer" line. Expected values are the kind
// table and the flag table written out by hand, not read from the code.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "board/model/layer.h"
#include "common/managedfile.h"
#include "platform/kernel/strings.h"
#include "platform/testing/testdir.h"

namespace layer_test {

std::unique_ptr<PCBLayer> Make(int kind) {
  if (kind == 20) return std::make_unique<PCBUserLayer>();
  return std::unique_ptr<PCBLayer>(NewFixedLayer(kind, 7));
}

std::string Text(UINT id) {
  char text[128];
  LoadString(nullptr, id, text, sizeof text);
  return text;
}

struct KindRow {
  int kind;
  const char* keyword;
  const char* name;
  const char* display;
  const char* accepts;  // object kinds 1-9 the placement check lets through once Signal and Protected are out of the way
  bool signal;
};

// The kind table; "accepts" by capability bit: kind 1 bit 0, 2 bit 1,
// 3 bit 2, 4 bit 3, 5 bit 5, 6 bit 6, 7 and 9 bit 7, 8 bit 4.
const KindRow kKinds[] = {
    {1, "[BoardOutline]", "BoardOutline", "[BoardOutline]", "12..5.7.9", false},
    {2, "[BoardKeepin]", "BoardSigKeepin", "[BoardSigKeepin]", "....5....", false},
    {3, "[BoundaryTop]", "BoundaryTop", "[BoundaryTop]", "123......", false},
    {4, "[AssyDrwTop]", "AssemblyTop", "[AssyDrwTop]", "123......", false},
    {5, "[SMTAssyDrwTop]", "SMTAssemblyTop", "[SMTAssyDrwTop]", "123......", false},
    {6, "[PasteMaskTop]", "PasteTop", "[PasteMaskTop]", "12.......", false},
    {7, "[SolderMaskTop]", "MaskTop", "[SolderMaskTop]", "12.......", false},
    {8, "[SilkTop]", "SilkTop", "[SilkTop]", "123......", false},
    {9, "[Top]", "Component", "[Top]", "123456789", true},
    {10, "[Bottom]", "Solder", "[Bottom]", "123456789", true},
    {11, "[SilkBottom]", "SilkBot", "[SilkBottom]", "123......", false},
    {12, "[SolderMaskBottom]", "MaskBot", "[SolderMaskBottom]", "12.......", false},
    {13, "[PasteMaskBottom]", "PasteBot", "[PasteMaskBottom]", "12.......", false},
    {14, "[SMTAssyDrwBottom]", "SMTAssemblyBot", "[SMTAssyDrwBottom]", "123......", false},
    {15, "[AssyDrwBottom]", "AssemblyBot", "[AssyDrwBottom]", "123......", false},
    {16, "[BoundaryBottom]", "BoundaryBot", "[BoundaryBottom]", "123......", false},
    {17, "[DrillSymbol]", "Drill", "[DrillSymbol]", ".........", false},
    {18, "[Ratsnest]", "Ratsnest", "[Ratsnest]", ".........", false},
    {19, "[DRC]", "DRC", "[DRC]", ".........", false},
    {20, "[UserLayer]", "UserLayer1", "[UserLayer]", "123.56789", true},
};

TEST(LayerKinds, EachKindHasItsKeywordNameTextCapabilitiesAndState) {
  for (const KindRow& row : kKinds) {
    SCOPED_TRACE(row.keyword);
    auto layer = Make(row.kind);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->GetKind(), row.kind);
    EXPECT_STREQ(layer->KindKeyword(), row.keyword);
    EXPECT_STREQ(layer->GetName(), row.name);
    EXPECT_EQ(Text(layer->Kind().TextId()), row.display);
    EXPECT_EQ(layer->IsDisplayed(), 1);
    EXPECT_EQ(layer->IsSignal(), row.signal ? 1 : 0);
    EXPECT_EQ(layer->TestFlag(6), row.kind == 20 ? 1 : 0);
    EXPECT_EQ(layer->GetRed(), 128u);
    EXPECT_EQ(layer->GetGreen(), 128u);
    EXPECT_EQ(layer->GetBlue(), 128u);
    EXPECT_EQ(layer->Direction().Get(), 1);
    EXPECT_EQ(layer->SavedStateCount(), 0);
    // Only the capability step decides once the layer is neither signal
    // nor protected (kinds 4, 6, 8 then fail for being electrical).
    layer->Flag(PCB_LAYER_CLEAR, PCB_LFLAG_SIGNAL);
    for (int kind = 1; kind <= 9; ++kind) {
      bool electrical = kind == 4 || kind == 6 || kind == 8;
      bool capable = row.accepts[kind - 1] != '.';
      unsigned expected = electrical ? 10150u : capable ? 0u : 10250u;
      EXPECT_EQ(layer->PlacementRefusal(kind), expected) << "object kind " << kind;
    }
    EXPECT_EQ(layer->PlacementRefusal(12), 0u);  // kinds outside 1..9 pass the capability step
  }
}

TEST(LayerKinds, OutOfRangeKindsAreInvalidAndDirectionsHaveTheirLetters) {
  PCBLayerKind kind(21);
  EXPECT_STREQ(kind.Name(), "invalid");
  EXPECT_EQ(Text(kind.TextId()), "Invalid");
  kind.SetFromName("[bottom]");
  EXPECT_EQ(kind.Get(), 10);
  PCBRouteDirection direction(2);
  EXPECT_STREQ(direction.Name(), "h");
  EXPECT_EQ(Text(direction.TextId()), "Horz");
  direction.Set(3);
  EXPECT_EQ(Text(direction.TextId()), "Vert");
  direction.Set(1);
  EXPECT_EQ(Text(direction.TextId()), "None");
  direction.Set(0);
  EXPECT_STREQ(direction.Name(), "invalid");
  EXPECT_EQ(Text(direction.TextId()), "Invalid");
}

// The layer edit dialog loads the routing bias texts by their numbers:
// "Horz" 26935, "Vert" 26936, "None" 26937; the kinds' display texts and
// default names fill the rest of 26900 to 26942.
TEST(LayerKinds, DirectionTextsHaveTheDialogsNumbers) {
  PCBRouteDirection direction(1);
  EXPECT_EQ(direction.TextId(), 26937u);
  direction.Set(2);
  EXPECT_EQ(direction.TextId(), 26935u);
  direction.Set(3);
  EXPECT_EQ(direction.TextId(), 26936u);
  EXPECT_EQ(Text(26935), "Horz");
  EXPECT_EQ(Text(26936), "Vert");
  EXPECT_EQ(Text(26937), "None");
  // Every number of the range holds one text, each of the 43 texts once.
  std::set<std::string> texts;
  for (UINT id = 26900; id <= 26942; ++id) {
    std::string text = Text(id);
    EXPECT_FALSE(text.empty()) << id;
    texts.insert(text);
  }
  EXPECT_EQ(texts.size(), 43u);
  for (const KindRow& row : kKinds) EXPECT_EQ(Text(PCBLayer::DefaultNameId(row.kind)), row.name) << row.kind;
  EXPECT_EQ(Text(PCBLayer::DefaultNameId(0)), "Invalid");
  EXPECT_EQ(Text(PCBLayer::DefaultNameId(21)), "Invalid");
}

TEST(LayerFlags, EveryFlagKindSetsClearsAndTestsItsBit) {
  PCBTopLayer layer(100);
  // Marks 1-5.
  for (int kind = 1; kind <= 5; ++kind) {
    EXPECT_EQ(layer.Flag(1, kind), 0);
    EXPECT_EQ(layer.Flag(3, kind), 1);
    EXPECT_EQ(layer.GetMarks(), (1u << kind) - 1);
  }
  layer.Flag(2, 3);
  EXPECT_EQ(layer.GetMarks(), 0x1Bu);
  // Kind 6 is fixed by the class.
  layer.Flag(1, 6);
  EXPECT_EQ(layer.TestFlag(6), 0);
  // Displayed, protected, mixed, state bit 4.
  for (auto [kind, bit] : {std::pair{7, 0x2u}, {9, 0x4u}, {11, 0x20u}, {12, 0x10u}}) {
    layer.Flag(1, kind);
    EXPECT_TRUE(layer.GetState() & bit) << kind;
    EXPECT_EQ(layer.TestFlag(kind), 1);
    layer.Flag(2, kind);
    EXPECT_FALSE(layer.GetState() & bit) << kind;
    EXPECT_EQ(layer.TestFlag(kind), 0);
  }
  // Signal changes only with capability bit 8 (top yes, silk no).
  layer.Flag(2, 10);
  EXPECT_EQ(layer.IsSignal(), 0);
  layer.Flag(1, 10);
  EXPECT_EQ(layer.IsSignal(), 1);
  PCBSilkTopLayer silk(101);
  silk.Flag(1, 10);
  EXPECT_EQ(silk.IsSignal(), 0);
  // 13 clears the marks, 14 the marks and state bits 1-4; both test 0.
  layer.Flag(1, 9);
  layer.Flag(1, 12);
  layer.Flag(1, 11);
  layer.Flag(2, 13);
  EXPECT_EQ(layer.GetMarks(), 0u);
  layer.Flag(1, 1);
  EXPECT_EQ(layer.Flag(3, 14), 0);
  layer.Flag(2, 14);
  EXPECT_EQ(layer.GetMarks(), 0u);
  EXPECT_EQ(layer.GetState(), 0x20u);  // only the mixed bit is left
  // Unknown kinds and ops.
  EXPECT_EQ(layer.Flag(3, 15), 0);
  EXPECT_EQ(layer.Flag(4, 7), 0);
  EXPECT_EQ(layer.Flag(1, 0), 0);
  EXPECT_EQ(layer.GetState(), 0x20u);
}

TEST(LayerFlags, SavedStatesStackUpToTenAndKind8ReadsTheNewest) {
  PCBTopLayer layer(100);
  EXPECT_EQ(layer.TestFlag(8), 1);  // nothing saved: the current Displayed bit
  EXPECT_EQ(layer.PopState(), 0);
  EXPECT_EQ(layer.PushState(), 1);
  layer.Flag(2, 7);
  EXPECT_EQ(layer.TestFlag(8), 1);
  EXPECT_EQ(layer.TestFlag(7), 0);
  for (int i = 1; i < 10; ++i) EXPECT_EQ(layer.PushState(), 1);
  EXPECT_EQ(layer.TestFlag(8), 0);  // the newest saved state is hidden
  EXPECT_EQ(layer.PushState(), 0);
  EXPECT_EQ(layer.SavedStateCount(), 10);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(layer.PopState(), 1);
  EXPECT_EQ(layer.PopState(), 0);
  EXPECT_EQ(layer.IsDisplayed(), 1);  // the first saved state came back
}

TEST(LayerPlacement, TheChecksGoInTheirOrder) {
  struct Case {
    const char* what;
    int layerKind;
    int clearSignal, setProtected;
    int objectKind;
    unsigned refusal;
  };
  const Case cases[] = {
      {"graphics on a fresh top layer", 9, 0, 0, 1, 10251},
      {"graphics on top once not signal", 9, 1, 0, 1, 0},
      {"component on top", 9, 0, 0, 4, 0},
      {"trace on a non-signal top", 9, 1, 0, 8, 10150},
      {"anything on a protected layer", 9, 0, 1, 3, 10253},
      {"protected before non-signal", 8, 0, 1, 4, 10253},
      {"component on a user layer", 20, 0, 0, 4, 10250},
      {"trace on a user layer", 20, 0, 0, 8, 0},
      {"graphics on silk", 8, 0, 0, 2, 0},
      {"kind 5 on the keep-in layer", 2, 0, 0, 5, 0},
      {"text on the keep-in layer", 2, 0, 0, 3, 10250},
      {"kind 9 on the outline", 1, 0, 0, 9, 0},
  };
  for (const Case& c : cases) {
    auto layer = Make(c.layerKind);
    if (c.clearSignal) layer->Flag(2, 10);
    if (c.setProtected) layer->Flag(1, 9);
    EXPECT_EQ(layer->PlacementRefusal(c.objectKind), c.refusal) << c.what;
    EXPECT_EQ(layer->CheckPlacement(c.objectKind, 0), c.refusal == 0 ? 1 : 0) << c.what;
  }
  for (int layerKind : {17, 18, 19}) {
    auto layer = Make(layerKind);
    for (int kind = 1; kind <= 9; ++kind) EXPECT_EQ(layer->CheckPlacement(kind, 0), 0) << layerKind << " " << kind;
  }
}

TEST(LayerPlacement, ARefusalShownNamesTheLayerInBrackets) {
  setenv("KSTV_DISPLAY", "headless", 1);
  PCBTopLayer top(100);
  testing::internal::CaptureStderr();
  EXPECT_EQ(top.CheckPlacement(1, 1), 0);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Graphics object may not be placed on a signal layer.  (Component)"), std::string::npos) << err;
  testing::internal::CaptureStderr();
  EXPECT_EQ(top.CheckPlacement(1, 0), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(LayerCopies, CloneCopiesEveryValueAndDiffersComparesTheListedOnes) {
  PCBUserLayer layer("Inner2", 123);
  layer.SetColour(1, 2, 3);
  layer.SetDirection(3);
  layer.Flag(1, 4);
  layer.Flag(1, 11);
  layer.PushState();
  layer.SetOrder(5);
  layer.SetIndex(6);
  std::unique_ptr<PCBLayer> copy(layer.Clone());
  ASSERT_NE(dynamic_cast<PCBUserLayer*>(copy.get()), nullptr);
  EXPECT_STREQ(copy->GetName(), "Inner2");
  EXPECT_EQ(copy->GetId(), 123);
  EXPECT_EQ(copy->GetOrder(), 5);
  EXPECT_EQ(copy->GetIndex(), 6);
  EXPECT_EQ(copy->GetColour(), 0x030201u);
  EXPECT_EQ(copy->Direction().Get(), 3);
  EXPECT_EQ(copy->GetMarks(), 0x8u);
  EXPECT_EQ(copy->SavedStateCount(), 1);
  EXPECT_EQ(copy->Differs(&layer), 0);
  std::unique_ptr<PCBLayer> top(PCBTopLayer(9).Clone());
  EXPECT_NE(dynamic_cast<PCBTopLayer*>(top.get()), nullptr);
  EXPECT_EQ(top->GetId(), 9);

  copy->SetName("INNER2");  // names compare without case
  EXPECT_EQ(copy->Differs(&layer), 0);
  copy->Flag(2, 11);  // the mixed bit is not compared
  EXPECT_EQ(copy->Differs(&layer), 0);
  copy->PopState();  // nor the saved states
  EXPECT_EQ(copy->Differs(&layer), 0);
  copy->Flag(2, 4);
  EXPECT_EQ(copy->Differs(&layer), 1);
  copy->Flag(1, 4);
  copy->SetColour(1, 2, 4);
  EXPECT_EQ(copy->Differs(&layer), 1);
  copy->SetColour(1, 2, 3);
  copy->Flag(1, 12);
  EXPECT_EQ(copy->Differs(&layer), 1);
}

TEST(LayerNames, NamesAreCutTo99Characters) {
  std::string longName(150, 'n');
  PCBUserLayer layer(longName.c_str(), 1);
  EXPECT_EQ(std::string(layer.GetName()), std::string(99, 'n'));
  layer.SetName(nullptr);
  EXPECT_STREQ(layer.GetName(), "");
}

// --- the "@layer" line

struct LineCase {
  const char* line;
  int status;
  const char* name;
  int signal, displayed, prot, direction;
  unsigned red, green, blue;
};

TEST(LayerLine, ReadingTakesEachFieldOrChangesNothing) {
  const LineCase cases[] = {
      {"@layer [UserLayer] Inner SD-v 1 2 3", 0, "Inner", 1, 1, 0, 3, 1, 2, 3},
      {"@layer [UserLayer] Inner sdph 1 2", 0, "Inner", 1, 1, 1, 2, 1, 2, 0},  // missing blue reads 0
      {"@layer [UserLayer] Inner --P- 1 2 3", 0, "Inner", 0, 0, 1, 1, 1, 2, 3},
      {"@layer [UserLayer] Inner xyz 1 2 3", 0, "Inner", 0, 0, 0, 0, 1, 2, 3},  // no fourth letter: invalid direction
      {"@layer [UserLayer] Inner SD-q 1 2 3", 0, "Inner", 1, 1, 0, 0, 1, 2, 3},
      {"@layer\t[UserLayer]\tInner\tSD-v\t4 5 6\r\n", 0, "Inner", 1, 1, 0, 3, 4, 5, 6},
      {"@layer [UserLayer] Inner SD-v 1", 10258, "Keep", 0, 1, 0, 1, 9, 9, 9},
      {"@layer [UserLayer] Inner SD-v", 10258, "Keep", 0, 1, 0, 1, 9, 9, 9},
      {"@layer [UserLayer] Inner SD-v x 2 3", 10258, "Keep", 0, 1, 0, 1, 9, 9, 9},
      {"@layer [UserLayer]", 10258, "Keep", 0, 1, 0, 1, 9, 9, 9},
      {"", 10258, "Keep", 0, 1, 0, 1, 9, 9, 9},
  };
  for (const LineCase& c : cases) {
    PCBUserLayer layer("Keep", 1);
    layer.Flag(2, 10);
    layer.SetColour(9, 9, 9);
    EXPECT_EQ(layer.ReadLine(c.line), c.status) << c.line;
    EXPECT_STREQ(layer.GetName(), c.name) << c.line;
    EXPECT_EQ(layer.IsSignal(), c.signal) << c.line;
    EXPECT_EQ(layer.IsDisplayed(), c.displayed) << c.line;
    EXPECT_EQ(layer.IsProtected(), c.prot) << c.line;
    EXPECT_EQ(layer.Direction().Get(), c.direction) << c.line;
    EXPECT_EQ(layer.GetRed(), c.red) << c.line;
    EXPECT_EQ(layer.GetGreen(), c.green) << c.line;
    EXPECT_EQ(layer.GetBlue(), c.blue) << c.line;
  }
}

// A colour field is a number as a formatted "%u" scan takes it: the digits
// (after an optional sign) and no more. Characters that run on after them
// end the fields there, so "12x 5 6" holds one colour field and "1 2x 3"
// two. The expected fields were taken from the C library's sscanf with the
// line's own format on the same lines.
TEST(LayerLine, ColourFieldsEndWhereTheirDigitsEnd) {
  const LineCase cases[] = {
      {"@layer [UserLayer] Inner SD-v 12x 5 6", 10258, "Keep", 0, 1, 0, 1, 9, 9, 9},
      {"@layer [UserLayer] Inner SD-v 1x2 3 4", 10258, "Keep", 0, 1, 0, 1, 9, 9, 9},
      {"@layer [UserLayer] Inner SD-v 1 2x 3", 0, "Inner", 1, 1, 0, 3, 1, 2, 0},
      {"@layer [UserLayer] Inner SD-v +7 8 9x", 0, "Inner", 1, 1, 0, 3, 7, 8, 9},
  };
  for (const LineCase& c : cases) {
    PCBUserLayer layer("Keep", 1);
    layer.Flag(2, 10);
    layer.SetColour(9, 9, 9);
    EXPECT_EQ(layer.ReadLine(c.line), c.status) << c.line;
    EXPECT_STREQ(layer.GetName(), c.name) << c.line;
    EXPECT_EQ(layer.IsSignal(), c.signal) << c.line;
    EXPECT_EQ(layer.Direction().Get(), c.direction) << c.line;
    EXPECT_EQ(layer.GetRed(), c.red) << c.line;
    EXPECT_EQ(layer.GetGreen(), c.green) << c.line;
    EXPECT_EQ(layer.GetBlue(), c.blue) << c.line;
  }
}

TEST(LayerLine, AnUnknownKindKeywordMakesTheKindInvalid) {
  PCBUserLayer layer("Keep", 1);
  EXPECT_EQ(layer.ReadLine("@layer [Nothing] N SD-- 1 2 3"), 0);
  EXPECT_EQ(layer.GetKind(), 0);
  EXPECT_STREQ(layer.KindKeyword(), "invalid");
}

TEST(LayerLine, LongWordsAreCutAtTheirBuffersNotWrittenPastThem) {
  // A name of 5000 characters and a flag word of 3000: the name is cut to
  // 99 and the colours after them are still read.
  std::string line = "@layer [UserLayer] " + std::string(5000, 'N') + " SD-v" + std::string(3000, 'x') + " 7 8 9";
  PCBUserLayer layer("Keep", 1);
  EXPECT_EQ(layer.ReadLine(line.c_str()), 0);
  EXPECT_EQ(std::string(layer.GetName()), std::string(99, 'N'));
  EXPECT_EQ(layer.Direction().Get(), 3);
  EXPECT_EQ(layer.GetBlue(), 9u);
}

TEST(LayerLine, WrittenAsReadWithTheSameFourLetters) {
  kstv::testing::TestDir dir;
  {
    CManagedFile out(CPathName(dir.win("work/l.tza").c_str()), "w");
    PCBTopLayer top(100);
    top.SetColour(255, 0, 0);
    ASSERT_EQ(top.WriteLine(&out), 0);
    PCBUserLayer user("Inner", 101);
    ASSERT_EQ(user.ReadLine("@layer [UserLayer] Inner SD-v 10 20 30"), 0);
    ASSERT_EQ(user.WriteLine(&out), 0);
    PCBSilkTopLayer silk(102);
    silk.Flag(1, 9);
    silk.Flag(2, 7);
    silk.SetDirection(2);
    ASSERT_EQ(silk.WriteLine(&out), 0);
    ASSERT_EQ(out.Close(), 0);
  }
  EXPECT_EQ(dir.read("work/l.tza"),
            "@layer [Top] Component SD-- 255 0 0\n"
            "@layer [UserLayer] Inner SD-v 10 20 30\n"
            "@layer [SilkTop] SilkTop --Ph 128 128 128\n");
}

}  // namespace layer_test
