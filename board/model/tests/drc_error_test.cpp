// The rule-check error item: its marker on the rule-check layer, its
// texts and error-list rows, its re-check under new minimums, and the
// design's error list (copies in, deletion with a named object).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "board/model/attribute_keys.h"
#include "board/model/drc_error.h"
#include "board/model/drc_rules.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_list.h"
#include "board/model/pick_filter.h"
#include "board/model/pad_shape.h"
#include "board/model/padstack.h"
#include "board/model/pcb_units.h"
#include "board/model/pin.h"
#include "board/model/segment.h"
#include "board/model/tests/support/board_seams.h"
#include "board/model/tests/support/test_owners.h"

namespace drc_error_test {

// Checks rule-check errors against one shared board: a design, its layer table, a recording canvas
// and two named nets with a segment and a via. Tests fill in a PCBDrcError by hand (type, first
// and second object, layer, place) and then call it directly or hand it to the design's rule
// check. AddError puts a copy on the design's error list, which DRCErrorIter walks, searches and
// prunes. Recheck and the minimum quoted by Describe depend on the rules held in the design's rule
// check, so tests set those before asking. SetUp must connect the layer table and canvas to the
// design first.
class DrcErrors : public ::testing::Test {
 protected:
  void SetUp() override {
    design_.SetLayerTable(&layers_);
    seams_.canvas.design = &design_;
    top_ = layers_.FirstOfKind(PCB_KIND_TOP);
  }
  // The table is a fixture member that the design only points to, so the two are parted before the
  // members are destroyed.
  void TearDown() override { design_.SetLayerTable(nullptr); }

  // The buffer starts zeroed because Describe appends to the text already there; leftover bytes
  // would become part of the result.
  std::string Describe(PCBDrcError& error) {
    char text[1024] = {};
    error.Describe(&design_, text, sizeof text);
    return text;
  }

  BoardSeams seams_;  // mil units, a recording canvas
  PCBLayerTable layers_{0, 1};
  PCBDesign design_;
  PCBLayer* top_ = nullptr;
  TestNet net1_{"N1", 11};
  TestNet net2_{"N2", 12};
  TestItem seg_{"seg"};
  TestItem via_{"via"};
};

// The other tests build on these defaults: they set only the fields they need and rely on active
// and shown being 1 and both objects being empty.
TEST_F(DrcErrors, AFreshErrorHasNoObjectsAndTheUsualMarker) {
  PCBDrcError error;
  EXPECT_EQ(error.first.object, nullptr);
  EXPECT_EQ(error.second.owner, nullptr);
  EXPECT_EQ(error.layer, nullptr);
  EXPECT_EQ(error.active, 1);
  EXPECT_EQ(error.shown, 1);
  EXPECT_EQ(error.type, 0);
  EXPECT_EQ(error.halfSize, 0.07);
}

// The half size of 0.07 gives the ends: 1.0 - 0.07 = 0.93 and 1.0 + 0.07 = 1.07. The result 2
// matches the two diagonals logged.
TEST_F(DrcErrors, TheMarkerOfAnErrorAtOneOneSpansFrom093To107) {
  PCBDrcError error;
  error.x = 1.0;
  error.y = 1.0;
  EXPECT_EQ(error.Draw(&seams_.canvas, nullptr), 2);
  // The pen becomes 0.005 inch in the rule-check layer's yellow.
  const std::vector<std::string> expected = {"pen 0.005", "line 0.93 0.93 1.07 1.07", "line 0.93 1.07 1.07 0.93"};
  // The comparison covers the whole log in order, so the pen has to be set before the first line,
  // and a stray extra call would fail too.
  EXPECT_EQ(seams_.canvas.log, expected);
  EXPECT_EQ(seams_.canvas.pen.red, 255);
  EXPECT_EQ(seams_.canvas.pen.green, 255);
  EXPECT_EQ(seams_.canvas.pen.blue, 0);
  // The same pen again: no new pen.
  seams_.canvas.log.clear();
  // The log was cleared, so its size counts this second drawing alone: two lines and no pen entry.
  EXPECT_EQ(error.Draw(&seams_.canvas, nullptr), 2);
  EXPECT_EQ(seams_.canvas.log.size(), 2u);
}

TEST_F(DrcErrors, DrawnOnlyUnderFilterBitFiveAndOnAShownRuleCheckLayer) {
  PCBDrcError error;
  PCBPickFilter filter;
  // These are bits 12 and 4. Bit 5 (0x20) is still off, so the error is neither drawn nor passed
  // until the next change of the word.
  filter.word = 0x1000 | 0x10;
  EXPECT_EQ(error.Draw(&seams_.canvas, &filter), 0);
  EXPECT_EQ(error.PassesFilter(&filter), 0);
  filter.word |= 0x20;
  EXPECT_EQ(error.Draw(&seams_.canvas, &filter), 2);
  // A null filter means no restriction, for this test as for drawing.
  EXPECT_EQ(error.PassesFilter(nullptr), 1);
  // The filter still has bit 5 set here, so the 0 that follows comes from the hidden layer alone.
  // Both conditions must hold for a marker to appear.
  layers_.GetDrcLayer()->Flag(PCB_LAYER_CLEAR, PCB_LFLAG_DISPLAYED);
  seams_.canvas.log.clear();
  EXPECT_EQ(error.Draw(&seams_.canvas, &filter), 0);
  EXPECT_TRUE(seams_.canvas.log.empty());
}

TEST_F(DrcErrors, PickingMeasuresToTheNearerDiagonal) {
  PCBDrcError error;
  error.x = 1.0;
  error.y = 1.0;
  struct Case {
    PCBPoint point;
    double distance;
  };
  // (1.07, 1) lies 0.07 / sqrt(2) from both diagonals; (2, 1) is nearest
  // to the right ends (1.07, 1.07) and (1.07, 0.93): sqrt(0.93^2 + 0.07^2).
  const Case cases[] = {
      {{1.0, 1.0}, 0.0},
      {{1.07, 1.0}, 0.07 / std::sqrt(2.0)},
      {{2.0, 1.0}, std::sqrt(0.93 * 0.93 + 0.07 * 0.07)},
      {{0.93, 0.93}, 0.0},
  };
  // The tolerance is needed because the distances come from square roots. At (1.07, 1) the
  // expected value is about 0.0495, less than the 0.07 to the centre, which shows that the lines
  // are measured and not the centre.
  for (const Case& c : cases)
    EXPECT_NEAR(error.PickDistance(&c.point, nullptr), c.distance, 1e-12) << c.point.x << "," << c.point.y;
  // Without a point the answer is the no-distance constant, not 0, which would read as a direct
  // hit.
  EXPECT_EQ(error.PickDistance(nullptr, nullptr), kPCBNoDistance);
  PCBRect edge{0.5, 1.0, 1.0, 0.5};  // (1, 1) on its corner counts
  EXPECT_EQ(error.CountInRect(&edge), 1);
  // The marker's arms reach x = 1.07 and so enter this rectangle, which starts at 1.01. The count
  // is still 0: the centre (1, 1) decides, not the drawn extent.
  PCBRect beside{1.01, 2.0, 2.0, 0.0};
  EXPECT_EQ(error.CountInRect(&beside), 0);
}

// The texts name the objects in the order first, second. Types 3 and 4 are given the same pair in
// opposite order, and their texts swap with it.
TEST_F(DrcErrors, DescriptionsByType) {
  // The component answers for its reference and type name through these keys and properties. The
  // text objects below that have no attribute get their wording from here.
  TestOwner component{"U1"};
  component.keys = {PCBKey::REFDES, PCBKey::TYPE_NAME};
  component.properties = {{PCBKey::REFDES, "U1"}, {PCBKey::TYPE_NAME, "74HC00"}};
  TestItem pin{"1"};
  PCBAttribute note(PCBKey::TEXT);
  note.SetValue("REV A");
  const std::string top = top_->GetName();

  struct Case {
    std::int32_t type;
    PCBDrcObject first, second;
    std::string text;
  };
  // The braces hold the object, its owner, a text attribute, a pending name and the kind of text.
  // A text error leaves the object null and uses the attribute or the owner, as the kind selects.
  PCBDrcObject segment{&seg_, &net1_, nullptr, "", 0};
  PCBDrcObject via{&via_, &net2_, nullptr, "", 0};
  PCBDrcObject pinObject{&pin, &component, nullptr, "", 0};
  PCBDrcObject text{nullptr, nullptr, &note, "", PCB_DRC_TEXT_PLAIN};
  // A plain text whose attribute is null must still give a full sentence, with "Unknown text" in
  // place of the value.
  PCBDrcObject lostText{nullptr, nullptr, nullptr, "", PCB_DRC_TEXT_PLAIN};
  PCBDrcObject refdes{nullptr, &component, nullptr, "", PCB_DRC_TEXT_REFDES};
  PCBDrcObject typeName{nullptr, &component, nullptr, "", PCB_DRC_TEXT_TYPE_NAME};
  // Types 5 and 6 expect an empty string: seg_ was given no width here, so there is no measurement
  // to report.
  const Case cases[] = {
      {1, segment, via, "Short circuit between N1.seg and N2.via on layer: " + top},
      {3, segment, via, "Violation between N1.seg and N2.via on layer: " + top},
      {4, via, segment, "Violation between N2.via and N1.seg on layer: " + top},
      {5, segment, via, ""},
      {6, segment, via, ""},
      {11, via, {}, "N2.via is a through hole object, so its padstack's drill dia. can not be zero!"},
      {12, text, pinObject, "Text REV A is too close to pin U1.1 on " + top + " layer"},
      {12, lostText, pinObject, "Text Unknown text is too close to pin U1.1 on " + top + " layer"},
      {13, refdes, pinObject, "Text U1 is too close to pin U1.1 on " + top + " layer"},
      {14, typeName, pinObject, "Text 74HC00 is too close to pin U1.1 on " + top + " layer"},
      {15, pinObject, {}, "Pin U1.1 has no padstack"},
      {16, via, {}, "N2.via has no padstack"},
      {17, text, refdes, "Text REV A is too close to U1 on " + top + " layer"},
      {17, lostText, typeName, "Text Unknown text is too close to 74HC00 on " + top + " layer"},
  };
  for (const Case& c : cases) {
    PCBDrcError error;
    error.type = c.type;
    error.first = c.first;
    error.second = c.second;
    // The layer is set for each type, though only some texts mention it. The padstack texts of
    // types 11, 15 and 16 leave it out.
    error.layer = top_;
    EXPECT_EQ(Describe(error), c.text) << c.type;
  }
}

TEST_F(DrcErrors, TheDescriptionIsAppendedAndCutToTheBuffer) {
  PCBDrcError error;
  error.type = PCB_DRC_NO_PADSTACK;
  error.first = {&via_, &net2_, nullptr, "", 0};
  char text[16] = "at: ";
  // The size passed is that of the whole buffer, not the room left after "at: ". The full text
  // would end in "no padstack"; it is cut after "has " and still terminated.
  error.Describe(&design_, text, sizeof text);
  // 4 characters were there; 11 more fit before the terminator.
  EXPECT_STREQ(text, "at: N2.via has ");
}

// The width is held as the text "5" and read in the board's units, so it becomes 0.005 inch before
// it is compared. The 8 mil in the description is the default minimum, since no rule has been
// changed yet.
TEST_F(DrcErrors, TraceWidthIsDescribedAndRecheckedAgainstTheMinimum) {
  TestItem thin{"seg"};
  thin.keys = {PCBKey::SEG_WIDTH};
  thin.properties = {{PCBKey::SEG_WIDTH, "5"}};  // mils, as the test units read it
  PCBDrcError error;
  error.type = PCB_DRC_TRACE_WIDTH;
  error.first = {&thin, &net1_, nullptr, "", 0};
  EXPECT_EQ(Describe(error), "N1.seg is 5mil thick; needs to be at least 8mil thick");
  struct Case {
    double minimum;
    int holds;
  };
  // Below by more than 1e-6 inch holds; at or within it, it has gone.
  const Case cases[] = {{0.008, 1}, {0.0050011, 1}, {0.0050009, 0}, {0.005, 0}, {0.004, 0}};
  for (const Case& c : cases) {
    double values[PCB_MIN_COUNT];
    // SetMinimums takes the complete array, so the current values are read first and one entry is
    // changed. Otherwise the remaining entries would be uninitialised.
    design_.GetRuleCheck().rules.GetMinimums(values);
    values[PCB_MIN_TRACE_WIDTH] = c.minimum;
    design_.GetRuleCheck().rules.SetMinimums(values);
    EXPECT_EQ(error.Recheck(&design_), c.holds) << c.minimum;
  }
}

TEST_F(DrcErrors, ASegmentsTraceWidthIsItsOwnWidthWithOrWithoutABoardWindow) {
  // The width measured is the 0.005. Were it the 0.006 beside it, the last re-check, under a
  // minimum of 0.006, would find the error gone instead of holding.
  PCBSegment thin(0, 0, 1, 0, 0.005, 0.006, top_);
  PCBDrcError error;
  error.type = PCB_DRC_TRACE_WIDTH;
  error.first = {&thin, &net1_, nullptr, "", 0};
  double values[PCB_MIN_COUNT];
  design_.GetRuleCheck().rules.GetMinimums(values);
  values[PCB_MIN_TRACE_WIDTH] = 0.004;
  design_.GetRuleCheck().rules.SetMinimums(values);
  // 5 mil against 4 mil: gone, in a batch run as under a window.
  EXPECT_EQ(error.Recheck(&design_), 0);
  // Passing null takes the board units away and returns the earlier ones, which must be kept for
  // putting back. The re-check must give the same answer without them.
  PCBUnits* window = SetBoardUnits(nullptr);
  EXPECT_EQ(error.Recheck(&design_), 0);
  values[PCB_MIN_TRACE_WIDTH] = 0.006;
  design_.GetRuleCheck().rules.SetMinimums(values);
  EXPECT_EQ(error.Recheck(&design_), 1);
  // The units go back before Describe is called, because its text is expected in mils.
  SetBoardUnits(window);
  // (The test net names a segment by the net alone.)
  EXPECT_EQ(Describe(error), "N1 is 5mil thick; needs to be at least 6mil thick");
}

// The ring is taken from the pad's smaller side. Using the 30 mil width instead would give 30 / 2
// - 12 / 2 = 9 mil.
TEST_F(DrcErrors, DrillRingAndSpokeErrorsMeasureTheFirstObjectsPadstack) {
  // Drill 12 mil; on the top layer a pad 30 by 25 mil with 4 mil spokes:
  // the ring is 25 / 2 - 12 / 2 = 6.5 mil.
  PCBPadstack padstack("P");
  padstack.drillDiameter = 0.012;
  auto pad = std::make_unique<PCBPadShape>();
  pad->layerKind.Set(PCB_KIND_TOP);
  pad->width = 0.03;
  pad->height = 0.025;
  pad->spokeWidth = 0.004;
  padstack.AddPad(std::move(pad));
  PCBNetTerminal pin(0, 0, 0, "1", top_, top_, 1, 0);
  // The pin refers to a padstack on the stack, declared before it, so the padstack outlives the
  // pin.
  pin.SetPadstackDef(&padstack);
  TestOwner component{"U1"};
  const std::string top = top_->GetName();
  struct Case {
    std::int32_t type;
    int minimum;
    std::string text;
    double tighter, looser;  // minimums under which it holds / has gone
  } cases[] = {
      {PCB_DRC_DRILL_DIAMETER, PCB_MIN_DRILL_DIAMETER, "drill dia. of U1 is 12mil; needs to be at least 10mil", 0.0120011,
       0.0120009},
      {PCB_DRC_ANNULAR_RING, PCB_MIN_ANNULAR_RING,
       "annular ring around U1 on " + top + " layer is 6.5mil; needs to be at least 10mil", 0.0065011, 0.0065009},
      {PCB_DRC_SPOKE_WIDTH, PCB_MIN_SPOKE_WIDTH,
       "spoke width on U1 on " + top + " layer is 4mil; needs to be at least 10mil", 0.0040011, 0.004},
  };
  for (const Case& c : cases) {
    PCBDrcError error;
    error.type = c.type;
    error.first = {&pin, &component, nullptr, "", 0};
    error.layer = top_;
    // Describe comes before any minimum is changed, so each text quotes the default of 10 mil.
    EXPECT_EQ(Describe(error), c.text) << c.type;
    double values[PCB_MIN_COUNT];
    PCBDrcRules defaults;
    defaults.GetMinimums(values);
    // Only the minimum under test differs from the defaults. For the ring, 0.0065011 is 1.1e-6
    // above the measured 0.0065 and the error holds; 0.0065009 is only 0.9e-6 above and it has
    // gone.
    values[c.minimum] = c.tighter;
    design_.GetRuleCheck().rules.SetMinimums(values);
    EXPECT_EQ(error.Recheck(&design_), 1) << c.type;
    values[c.minimum] = c.looser;
    design_.GetRuleCheck().rules.SetMinimums(values);
    EXPECT_EQ(error.Recheck(&design_), 0) << c.type;
    // The defaults are put back for the next round, whose description would otherwise quote a
    // minimum left over from this one.
    defaults.GetMinimums(values);
    design_.GetRuleCheck().rules.SetMinimums(values);
  }
  // Without a padstack there is nothing to measure: the error stays.
  pin.SetPadstackDef(nullptr);
  PCBDrcError lost;
  lost.type = PCB_DRC_DRILL_DIAMETER;
  lost.first = {&pin, &component, nullptr, "", 0};
  // A measurement that cannot be made does not count as passing, so the error is not dropped. The
  // description likewise leaves the value blank between "is" and the semicolon.
  EXPECT_EQ(lost.Recheck(&design_), 1);
  EXPECT_EQ(Describe(lost), "drill dia. of U1 is ; needs to be at least 10mil");
}

TEST_F(DrcErrors, RowsOfTheErrorList) {
  TestOwner component{"U1"};
  component.keys = {PCBKey::REFDES};
  component.properties = {{PCBKey::REFDES, "U1"}};
  TestItem pin{"2"};
  struct Case {
    std::int32_t type;
    PCBDrcObject first, second;
    const char* name;
    std::string layer, objects;
  };
  const std::string top = top_->GetName();
  PCBDrcObject segment{&seg_, &net1_, nullptr, "", 0};
  PCBDrcObject via{&via_, &net2_, nullptr, "", 0};
  PCBDrcObject refdes{nullptr, &component, nullptr, "", PCB_DRC_TEXT_REFDES};
  PCBDrcObject pinObject{&pin, &component, nullptr, "", 0};
  // A row with an empty second object lists one name and no comma. Type 13 puts "Text" and "Pin"
  // before its names, while type 15 lists the bare "U1.2".
  const Case cases[] = {
      {1, segment, via, "Short", top, "N1.seg, N2.via"},
      {2, segment, via, "Clearance", top, "N1.seg, N2.via"},
      {5, segment, {}, "Trace Width", top, "N1.seg"},
      {6, segment, {}, "Trace Width", "(kept)", "N1.seg"},
      {7, segment, {}, "Trace Width", "(kept)", "N1.seg"},
      {8, via, {}, "Drill Dia.", "(kept)", "N2.via"},
      {9, via, {}, "Annular Ring", top, "N2.via"},
      {10, via, {}, "Spoke Width", top, "N2.via"},
      {11, via, {}, "Zero Drill Dia", "(kept)", "N2.via"},
      {13, refdes, pinObject, "Pin/Text Overlap", top, "Text U1, Pin U1.2"},
      {15, pinObject, {}, "No Padstack", "(kept)", "U1.2"},
      {16, via, {}, "No Padstack", "(kept)", "N2.via"},
      {17, segment, via, "Clearance", top, "N1.seg, N2.via"},
  };
  for (const Case& c : cases) {
    PCBDrcError error;
    error.type = c.type;
    error.first = c.first;
    error.second = c.second;
    error.layer = top_;
    error.x = 1.5;
    error.y = -0.25;
    // The layer buffer starts as "(kept)" to show which types leave it untouched. A caller that
    // reuses one buffer for several rows must therefore set it before each call.
    char name[64] = {}, layer[64] = "(kept)", x[64] = {}, y[64] = {}, objects[64] = {};
    // The 64 is the size shared by all five buffers. Positions are in inches and shown in mils:
    // 1.5 becomes 1500mil and -0.25 becomes -250mil.
    error.GetRow(name, layer, x, y, objects, 64);
    EXPECT_STREQ(name, c.name) << c.type;
    EXPECT_EQ(std::string(layer), c.layer) << c.type;
    EXPECT_STREQ(x, "1500mil") << c.type;
    EXPECT_STREQ(y, "-250mil") << c.type;
    EXPECT_EQ(std::string(objects), c.objects) << c.type;
  }
}

TEST_F(DrcErrors, TheMinimumsAndApplyingNewOnes) {
  double values[PCB_MIN_COUNT];
  PCBDrcRules().GetMinimums(values);
  const double defaults[PCB_MIN_COUNT] = {0.006, 0.012, 0.008, 0.01, 0.01, 0.01};
  for (int i = 0; i < PCB_MIN_COUNT; ++i) EXPECT_EQ(values[i], defaults[i]) << i;

  TestItem wide{"wide"};
  wide.keys = {PCBKey::SEG_WIDTH};
  wide.properties = {{PCBKey::SEG_WIDTH, "7"}};
  PCBDrcError widthError;
  widthError.type = PCB_DRC_TRACE_WIDTH;
  widthError.first = {&wide, &net1_, nullptr, "", 0};
  PCBDrcError shortError;
  shortError.type = PCB_DRC_SHORT;
  PCBRuleCheck& check = design_.GetRuleCheck();
  // At this point the 7 mil trace is below the default minimum of 8 mil, so its error is a real
  // one. The list holds copies; the two local errors are not changed by what follows.
  check.AddError(&seams_.canvas, &design_.GetErrors(), &widthError);
  check.AddError(&seams_.canvas, &design_.GetErrors(), &shortError);
  // A trace minimum of 6 mil: the 7 mil trace is wide enough now; the short
  // stays. Negative minimums are stored as 0.
  const double relaxed[PCB_MIN_COUNT] = {-0.001, 0.012, 0.006, 0.01, -5.0, 0.01};
  // ApplyRules stores the new minimums and re-checks the listed errors against them. The 1
  // returned agrees with the one error deleted.
  EXPECT_EQ(check.ApplyRules(&design_, relaxed), 1);
  DRCErrorIter errors(&design_.GetErrors());
  ASSERT_EQ(errors.Count(), 1);
  EXPECT_EQ(errors.First()->type, PCB_DRC_SHORT);
  check.rules.GetMinimums(values);
  // The negative entries are -0.001 and -5.0. Both read back as exactly 0.0, so a small negative
  // is treated like a large one.
  EXPECT_EQ(values[PCB_MIN_COPPER_CLEARANCE], 0.0);
  EXPECT_EQ(values[PCB_MIN_TRACE_WIDTH], 0.006);
  EXPECT_EQ(values[PCB_MIN_DRILL_DIAMETER], 0.0);
}

TEST_F(DrcErrors, AddErrorKeepsACopyOfItsOwnAndDrawsItWhenAsked) {
  PCBDrcError prototype;
  prototype.type = PCB_DRC_SHORT;
  prototype.first = {&seg_, &net1_, nullptr, "seg pending", 0};
  prototype.second = {&via_, &net2_, nullptr, "", 0};
  prototype.layer = top_;
  prototype.x = 2.0;
  prototype.y = 3.0;
  prototype.shown = 0;
  prototype.halfSize = 0.1;
  PCBRuleCheck& check = design_.GetRuleCheck();
  // Drawing is off by default, which is why the first AddError must leave the canvas log empty.
  EXPECT_EQ(check.drawNewErrors, 0);
  PCBDrcError* copy = check.AddError(&seams_.canvas, &design_.GetErrors(), &prototype);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(seams_.canvas.log.empty());
  // The prototype is changed after the call to show that the copy has its own type and pending
  // name. The object and owner pointers are carried over as they are, so the copy names the same
  // net and via.
  prototype.first.pendingName = "changed";
  prototype.type = PCB_DRC_KEEPIN;
  EXPECT_EQ(copy->type, PCB_DRC_SHORT);
  EXPECT_EQ(copy->first.pendingName, "seg pending");
  EXPECT_EQ(copy->first.owner, &net1_);
  EXPECT_EQ(copy->second.object, &via_);
  EXPECT_EQ(copy->layer, top_);
  EXPECT_EQ(copy->x, 2.0);
  EXPECT_EQ(copy->shown, 0);
  EXPECT_EQ(copy->halfSize, 0.1);
  check.drawNewErrors = 1;
  PCBDrcError* drawn = check.AddError(&seams_.canvas, &design_.GetErrors(), &prototype);
  // The entry is "item" and not pen and line entries: the new error is handed to the canvas as an
  // item, and Draw is not run on the canvas directly.
  EXPECT_EQ(seams_.canvas.log, std::vector<std::string>{"item"});
  DRCErrorIter errors(&design_.GetErrors());
  EXPECT_EQ(errors.Count(), 2);
  EXPECT_EQ(errors.Contains(copy), 1);
  // Contains looks for that very error on the list, not for one with equal fields, so the
  // prototype is not found.
  EXPECT_EQ(errors.Contains(&prototype), 0);
  EXPECT_EQ(errors.Last(), drawn);
  // Prev steps back from where Last left the iterator, so the order of these two calls matters.
  // New errors go to the end of the list.
  EXPECT_EQ(errors.Prev(), copy);
  // A missing list or prototype gives null and adds nothing.
  EXPECT_EQ(check.AddError(&seams_.canvas, nullptr, &prototype), nullptr);
  EXPECT_EQ(check.AddError(&seams_.canvas, &design_.GetErrors(), nullptr), nullptr);
}

TEST_F(DrcErrors, DeletingANetDeletesTheErrorsThatNameIt) {
  TestItem otherSeg{"other"};
  struct Named {
    PCBItem* firstObject;
    PCBItem* firstOwner;
    PCBItem* secondOwner;
  };
  // The first three name net 1 (first owner, second owner, first object);
  // the last names only net 2 and a segment of net 1 as its second object,
  // which does not count.
  const Named named[] = {
      {&seg_, &net1_, &net2_}, {&via_, &net2_, &net1_}, {&net1_, nullptr, nullptr}, {&otherSeg, &net2_, &net2_}};
  PCBRuleCheck& check = design_.GetRuleCheck();
  for (const Named& n : named) {
    PCBDrcError prototype;
    prototype.type = PCB_DRC_SHORT;
    prototype.first = {n.firstObject, n.firstOwner, nullptr, "", 0};
    // Each error has seg_ as its second object, so the fourth one would be deleted as well if
    // second objects were matched.
    prototype.second = {&seg_, n.secondOwner, nullptr, "", 0};
    check.AddError(&seams_.canvas, &design_.GetErrors(), &prototype);
  }
  DRCErrorIter errors(&design_.GetErrors());
  ASSERT_EQ(net1_.IsNet(), 1);
  // The count below means something only if the two nets can be told apart, so this is required
  // before the deletion.
  ASSERT_NE(net1_.GetNetId(), net2_.GetNetId());
  EXPECT_EQ(errors.RemoveNaming(&net1_, &seams_.canvas), 3);
  // Each was erased from the view first.
  EXPECT_EQ(seams_.canvas.log.size(), 3u);
  ASSERT_EQ(errors.Count(), 1);
  EXPECT_EQ(errors.First()->first.object, &otherSeg);
  // A second pass finds nothing more to remove, and a null canvas is accepted.
  EXPECT_EQ(errors.RemoveNaming(&net1_, nullptr), 0);
  // Replacing net 2 by a new version moves the remaining error's owners.
  TestNet newer{"N2", 12};
  // Both owner slots of the error held net 2, and both must move; a slot left behind would still
  // point to the replaced net.
  errors.ReplaceOwner(&net2_, &newer);
  EXPECT_EQ(errors.First()->first.owner, &newer);
  EXPECT_EQ(errors.First()->second.owner, &newer);
  EXPECT_EQ(errors.RemoveNaming(&newer, nullptr), 1);
  EXPECT_EQ(errors.Count(), 0);
}

TEST_F(DrcErrors, SelectingTheObjectsOfAnError) {
  PCBDrcError error;
  error.first = {&seg_, &net1_, nullptr, "", 0};
  error.second = {&via_, &net2_, nullptr, "", 0};
  // Net 1 starts selected so that the check below shows its mark being cleared, not merely left
  // unset.
  net1_.SetSelected(1);
  PCBItemList selection;
  selection.AddTail(&net2_);
  // The objects get the selected mark while their owners lose theirs, and it is the owners that go
  // on the list.
  error.SelectObjects(&selection);
  EXPECT_EQ(net1_.IsSelected(), 0);
  EXPECT_EQ(net2_.IsSelected(), 0);
  EXPECT_EQ(seg_.IsSelected(), 1);
  EXPECT_EQ(via_.IsSelected(), 1);
  // Net 2 was listed already: only net 1 joins, once.
  ASSERT_EQ(selection.GetCount(), 2);
  EXPECT_EQ(selection.GetTail()->data, &net1_);
  // Repeating the call adds no entry, since both owners are already listed.
  error.SelectObjects(&selection);
  EXPECT_EQ(selection.GetCount(), 2);
}

TEST_F(DrcErrors, DiscardingUndoneStepsDeletesTheirErrors) {
  // A net made in step 2, an error naming it, then undo to step 1 and a new
  // edit: the net is deleted, and so is its error; the other one stays.
  auto* undone = new TestNet("N9", 19);
  undone->level = 2;
  auto* kept = new TestNet("N1", 11);
  kept->level = 1;
  design_.AddToHistory(kept);
  design_.AddToHistory(undone);
  PCBDrcError onUndone;
  onUndone.first = {nullptr, undone, nullptr, "", 0};
  PCBDrcError onKept;
  onKept.first = {nullptr, kept, nullptr, "", 0};
  design_.GetRuleCheck().AddError(&seams_.canvas, &design_.GetErrors(), &onUndone);
  design_.GetRuleCheck().AddError(&seams_.canvas, &design_.GetErrors(), &onKept);
  // The edit level must drop before the discard: with level 1 current, the net of level 2 counts
  // as newer and the net of level 1 does not. The undone pointer must not be followed afterwards.
  design_.SetEditLevel(1);
  design_.DiscardNewerSteps();
  DRCErrorIter errors(&design_.GetErrors());
  ASSERT_EQ(errors.Count(), 1);
  EXPECT_EQ(errors.First()->first.owner, kept);
}

TEST_F(DrcErrors, TheDesignFreesItsErrors) {
  // Counted before the inner design exists, so the comparison at the end covers just what the
  // block creates.
  const int before = TestItem::Live();
  {
    PCBDesign design;
    PCBDrcError prototype;
    design.GetRuleCheck().AddError(&seams_.canvas, &design.GetErrors(), &prototype);
    design.GetRuleCheck().AddError(&seams_.canvas, &design.GetErrors(), &prototype);
    // Adding one prototype twice gives two separate entries; equal errors are not merged.
    EXPECT_EQ(DRCErrorIter(&design.GetErrors()).Count(), 2);
  }
  EXPECT_EQ(TestItem::Live(), before);
}

}  // namespace drc_error_test
