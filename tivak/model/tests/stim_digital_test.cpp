// The digital stimulus object: widths, format arrays, time steps, the
// transitions a CLOCK makes from its parameters, copies and removals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window/testdriver.h"
#include "tivak/model/stim_digital.h"
#include "tivak/model/stim_options.h"

namespace stim_digital_test {

// The root's elements in tree order as "kind:delta:value" texts, a
// repeat as "R<count>[ ... ]".
std::string shape(const stimBlock& b) {
  std::string s;
  for (stimElement* el = b.first->next; el != b.last; el = el->next) {
    if (!s.empty()) s += " ";
    if (el->isTransition()) {
      const auto* t = static_cast<const stimTransition*>(el);
      char text[64];
      std::snprintf(text, sizeof text, "%d:%g:", static_cast<int>(t->kind), t->delta);
      s += text;
      for (int i = t->value.width() - 1; i >= 0; --i) s += busStateChar(t->value.get(i));
    } else if (el->isRepeat()) {
      const auto* r = static_cast<const stimRepeat*>(el);
      s += "R" + std::to_string(static_cast<int>(r->count)) + "[" + shape(*r) + "]";
    }
  }
  return s;
}

// The value a stimulus holds at time t.
std::string valueAt(stimDigital& d, double t) {
  d.seek(t);
  busValue v(d.width());
  d.treeState(nullptr, &v, nullptr);
  std::string s;
  for (int i = v.width() - 1; i >= 0; --i) s += busStateChar(v.get(i));
  return s;
}

class StimDigital : public ::testing::Test {
 protected:
  void SetUp() override {
    kstv::testdriver::ClearMessageBoxLog();
    showStimMessages = 1;
  }
};

TEST_F(StimDigital, WidthsOfNewStimuliAndTheirDefaultContent) {
  struct Case {
    int kind, width, expected;
  } cases[] = {
      {kStimBus, 0, 1}, {kStimBus, 300, 255}, {kStimBus, 8, 8}, {kStimBus, 255, 255},
      {kStimStim, 8, 1}, {kStimClock, 4, 1},
  };
  for (const Case& c : cases) {
    stimDigital d("S", c.kind, c.width);
    EXPECT_EQ(d.width(), c.expected) << c.kind << " " << c.width;
    // One assignment of all 0 at time 0.
    EXPECT_EQ(shape(d.tree), "1:0:" + std::string(static_cast<std::size_t>(c.expected), '0'));
    EXPECT_EQ(d.displayRadix, c.kind == kStimBus ? RADIX_HEX : 0);
    EXPECT_EQ(d.timestep, 1.0);
    EXPECT_EQ(d.formatArray(), nullptr);
  }
}

TEST_F(StimDigital, FormatArraysSetTheWidthOrAreRefused) {
  stimDigital d("B", kStimBus, 3);
  EXPECT_EQ(d.setFormat(std::string("44")), 8);
  EXPECT_EQ(d.width(), 8);
  EXPECT_STREQ(d.formatArray(), "44");
  EXPECT_EQ(d.formatLength, 2);
  // Refused: nothing changes.
  for (const char* bad : {"42", "", "4 x"}) {
    EXPECT_EQ(d.setFormat(std::string(bad)), 0) << bad;
    EXPECT_EQ(d.width(), 8);
    EXPECT_STREQ(d.formatArray(), "44");
  }
  // 64 fours are 256 bits: one too many.
  EXPECT_EQ(d.setFormat(std::string(64, '4')), 0);
  EXPECT_EQ(d.setFormat(std::string(" 1  3 ")), 0);  // normalised to "1 3": the blank is no digit
  EXPECT_EQ(d.setFormat(std::string("134")), 8);
  // No text: the width stays, the format goes.
  EXPECT_EQ(d.setFormat(std::nullopt), 8);
  EXPECT_EQ(d.formatArray(), nullptr);
  EXPECT_EQ(d.formatLength, 0);
  // setWidth drops the format; out of range is refused.
  d.setFormat(std::string("44"));
  EXPECT_EQ(d.setWidth(8), 1);
  EXPECT_STREQ(d.formatArray(), "44");
  EXPECT_EQ(d.setWidth(5), 1);
  EXPECT_EQ(d.formatArray(), nullptr);
  EXPECT_EQ(d.width(), 5);
  EXPECT_EQ(shape(d.tree), "1:0:00000");
  EXPECT_EQ(d.setWidth(0), 0);
  EXPECT_EQ(d.setWidth(256), 0);
  EXPECT_EQ(d.width(), 5);
}

TEST_F(StimDigital, TimeStepTextsAreKeptWhetherNumbersOrNot) {
  stimDigital d("S", kStimStim, 1);
  EXPECT_EQ(d.setTimestep(std::string("10n")), 1);
  EXPECT_DOUBLE_EQ(d.timestep, 10e-9);
  EXPECT_EQ(d.setTimestep(std::string("abc")), 0);
  EXPECT_EQ(d.timestep, 1.0);
  EXPECT_EQ(*d.timestepText, "abc");
  EXPECT_EQ(d.setTimestep(std::string("-5")), 0);
  EXPECT_EQ(d.timestep, 1.0);
  EXPECT_EQ(d.setTimestep(std::nullopt), 0);
  EXPECT_FALSE(d.timestepText);
}

TEST_F(StimDigital, AClockOfOneMegahertzAtHalfDuty) {
  stimDigital d("CLK", kStimClock, 1);
  ASSERT_EQ(d.clockVariant, kClockFrequencyForm);
  d.setParam(0, "1e6");
  d.setParam(1, "50");
  d.setParam(2, "0");
  d.setParam(3, "0");
  ASSERT_TRUE(d.buildClock());
  EXPECT_STREQ(d.paramText(1), "0.5");
  // 0 at 0, 1 after 0.5 us, then forever 0 and 1 every 0.5 us.
  EXPECT_EQ(shape(d.tree), "1:0:0 1:5e-07:1 R-1[1:5e-07:0 1:5e-07:1]");
  // Sampled between the edges: 1 from 0.5 us, 0 from 1 us, 1 from 1.5 us.
  const std::vector<std::pair<double, const char*>> samples = {
      {0.25e-6, "0"}, {0.75e-6, "1"}, {1.25e-6, "0"}, {1.75e-6, "1"}, {100.25e-6, "0"}, {100.75e-6, "1"}};
  for (const auto& [t, v] : samples) EXPECT_EQ(valueAt(d, t), v) << t;
  EXPECT_TRUE(kstv::testdriver::MessageBoxLog().empty());
}

TEST_F(StimDigital, ClockParametersOutOfRangeAreMended) {
  struct Case {
    const char *f, *duty, *iv, *td;
    const char *fText, *dutyText, *ivText, *tdText;
    std::string shape;
  } cases[] = {
      // A negative frequency: no transitions after the initial one.
      {"-5", "0.5", "0", "0", "0", "0.5", "0", "0", "1:0:0"},
      // An initial value of 0x reads 0; 1abc reads 1; a negative delay 0.
      {"1", "0.25", "0x", "0", "1", "0.25", "0", "0", "1:0:0 1:0.75:1 R-1[1:0.25:0 1:0.75:1]"},
      {"1", "25", "1abc", "-3", "1", "0.25", "1", "0", "1:0:1 1:0.25:0 R-1[1:0.75:1 1:0.25:0]"},
      // A delay starts the first change after it; duty 250 is 0.025.
      {"1", "250", "0", "2", "1", "0.025", "0", "2", "1:0:0 1:2:1 R-1[1:0.025:0 1:0.975:1]"},
  };
  for (const Case& c : cases) {
    stimDigital d("CLK", kStimClock, 1);
    d.setParam(0, c.f);
    d.setParam(1, c.duty);
    d.setParam(2, c.iv);
    d.setParam(3, c.td);
    ASSERT_TRUE(d.buildClock()) << c.f;
    EXPECT_STREQ(d.paramText(0), c.fText);
    EXPECT_STREQ(d.paramText(1), c.dutyText);
    EXPECT_STREQ(d.paramText(2), c.ivText);
    EXPECT_STREQ(d.paramText(3), c.tdText);
    EXPECT_EQ(shape(d.tree), c.shape) << c.f << " " << c.duty << " " << c.iv << " " << c.td;
  }
}

TEST_F(StimDigital, APeriodClockWithoutOnTimeBuildsNothing) {
  stimDigital d("CLK", kStimClock, 1);
  d.clockVariant = kClockPeriodForm;
  d.buildParams(kStimClock);
  d.setParam(0, "100n");
  d.setParam(1, nullptr);
  const std::string before = shape(d.tree);
  EXPECT_FALSE(d.buildClock());
  EXPECT_EQ(shape(d.tree), before);
  // With an on time it builds: period 100 ns, 30 ns high from a low start.
  d.setParam(1, "30n");
  ASSERT_TRUE(d.buildClock());
  EXPECT_EQ(shape(d.tree), "1:0:0 1:7e-08:1 R-1[1:3e-08:0 1:7e-08:1]");
}

TEST_F(StimDigital, SeekRebuildsAClockWhoseParametersChanged) {
  stimDigital d("CLK", kStimClock, 1);
  d.setParam(0, "1");
  d.setParam(1, "0.5");
  EXPECT_EQ(valueAt(d, 0.75), "1");
  d.setParam(0, "0.5");  // period 2 s: high from 1 s
  EXPECT_EQ(valueAt(d, 0.75), "0");
  EXPECT_EQ(valueAt(d, 1.5), "1");
}

TEST_F(StimDigital, ACloneKeepsAllButTheFormatArray) {
  stimDigital d("BUS1", kStimBus, 6);
  d.setFormat(std::string("1113"));
  d.displayRadix = RADIX_OCT;
  d.setTimestep(std::string("5n"));
  auto* t = new stimTransition(d.width(), EK_ASSIGN);
  t->delta = 3e-9;
  t->value.parse("15", RADIX_OCT);
  auto* loop = new stimRepeat(d.width(), 2);
  auto* inner = new stimTransition(d.width(), EK_INCR);
  inner->delta = 1e-9;
  inner->value.parse("1", RADIX_BIN);
  loop->insert(inner, nullptr);
  d.tree.insert(t, nullptr);
  d.tree.insert(loop, nullptr);
  auto copy = d.clone();
  auto* c = dynamic_cast<stimDigital*>(copy.get());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->name, "BUS1");
  EXPECT_EQ(c->kind, kStimBus);
  EXPECT_EQ(c->width(), 6);
  EXPECT_EQ(c->displayRadix, RADIX_OCT);
  EXPECT_EQ(*c->timestepText, "5n");
  EXPECT_DOUBLE_EQ(c->timestep, 5e-9);
  EXPECT_EQ(c->formatArray(), nullptr);
  EXPECT_EQ(shape(c->tree), shape(d.tree));
  EXPECT_EQ(shape(c->tree), "1:0:000000 1:3e-09:001101 R2[2:1e-09:000001]");
  // Only digital stimuli are taken.
  stimAnalog pulse("P", kStimPulse);
  EXPECT_EQ(c->assign(pulse), -1);
}

TEST_F(StimDigital, RemovingATransitionTakesEmptiedRepeatsAlong) {
  stimDigital d("S", kStimStim, 1);
  auto* outer = new stimRepeat(1, 3);
  auto* inner = new stimRepeat(1, -1);
  auto* t = new stimTransition(1, EK_ASSIGN);
  t->delta = 1;
  inner->insert(t, nullptr);
  outer->insert(inner, nullptr);
  d.tree.insert(outer, nullptr);
  ASSERT_EQ(d.tree.transitions, 2);
  EXPECT_EQ(d.removeTransition(t), 1);
  delete t;
  EXPECT_EQ(shape(d.tree), "1:0:0");
  // The last transition of the root goes without a repeat.
  stimElement* first = d.tree.first->next;
  EXPECT_EQ(d.removeTransition(first), 0);
  delete first;
  EXPECT_EQ(d.tree.transitions, 0);
  // Not a transition: refused.
  auto* r = new stimRepeat(1, 2);
  d.tree.insert(r, nullptr);
  EXPECT_EQ(d.removeTransition(r), 0);
}

TEST_F(StimDigital, FindRepeatAtTakesTheEditorsSettingOnlyForModeZero) {
  // 0 until 10 ns, then a loop of two passes of +5 ns 1, +5 ns 0: as written
  // it spans 10..30 ns, as evaluated from its first event at 15 ns, so 12 ns
  // lies only in the written span.
  stimDigital d("S", kStimStim, 1);
  auto* before = new stimTransition(1, EK_ASSIGN);
  before->delta = 10e-9;
  d.tree.insert(before, nullptr);
  auto* loop = new stimRepeat(1, 2);
  for (int v : {1, 0}) {
    auto* t = new stimTransition(1, EK_ASSIGN);
    t->delta = 5e-9;
    t->value.set(0, static_cast<std::uint8_t>(v ? BIT_1 : BIT_0));
    loop->insert(t, nullptr);
  }
  d.tree.insert(loop, nullptr);
  stimOptions options;
  setStimEditorOptions(&options);
  options.syntacticRepeats.m_value = 0;
  EXPECT_EQ(d.findRepeatAt(12e-9, 1, 0), nullptr);
  EXPECT_EQ(d.findRepeatAt(12e-9, 1, 1), loop);
  EXPECT_EQ(d.findRepeatAt(20e-9, 1, 0), loop);
  options.syntacticRepeats.m_value = 1;
  EXPECT_EQ(d.findRepeatAt(12e-9, 1, 0), loop);
  setStimEditorOptions(nullptr);
}

}  // namespace stim_digital_test
