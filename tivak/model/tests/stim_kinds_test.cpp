// The kinds table, the parameter list of a stimulus (sizes, defaults,
// texts, the modified mark), evaluating parameter texts with and without
// the library's parameters, and the object lists.
#include <gtest/gtest.h>

#include <strings.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/window/testdriver.h"
#include "tivak/model/eval_param.h"
#include "tivak/model/stim_analog.h"
#include "tivak/model/stim_kinds.h"
#include "tivak/model/stim_param.h"
#include "tivak/model/stim_tree.h"

namespace stim_kinds_test {

// A library of parameter stimuli with a stamp the test steps.
class ParamLibrary : public stimLibraryLink {
 public:
  // Registers this object as the current library for as long as it lives. The destructor sets null
  // rather than putting back an earlier library, so two instances in one test would not nest.
  ParamLibrary() { setStimCurrentLibrary(this); }
  ~ParamLibrary() override { setStimCurrentLibrary(nullptr); }
  std::uint16_t paramStamp() const override { return stamp; }
  stimBase* findStimulus(const char* name, unsigned mask) const override {
    // Counts even through a const call, hence the mutable field. A test compares the count before
    // and after an evaluation to prove that a kept result was used without asking the library.
    ++lookups;
    // Names match without regard to case, and an entry with any flag bit outside the mask is
    // passed over: flags 4 with a mask lacking bit 4 leaves 4, not zero, so the entry is skipped.
    // The first match wins.
    for (const auto& s : stimuli)
      if (strcasecmp(s->name.c_str(), name) == 0 && (s->flags & ~mask) == 0) return s.get();
    return nullptr;
  }
  std::vector<std::unique_ptr<stimBase>> stimuli;
  // Tests expect to see this number in the states of evaluated texts. It must differ from 0 (no
  // result yet) and from -1 (a plain number), or those cases could not be told apart.
  std::uint16_t stamp = 7;
  mutable int lookups = 0;
};

class StimKinds : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log and the message switch are shared by all tests, so both are reset here. Otherwise a
    // text left by an earlier test could satisfy shown().
    kstv::testdriver::ClearMessageBoxLog();
    showStimMessages = 1;
  }
  static std::vector<std::string> boxes() { return kstv::testdriver::MessageBoxLog(); }
  // Looks for a part of a message, so the tests do not depend on what the box puts around the
  // text.
  static bool shown(const std::string& text) {
    for (const std::string& line : boxes())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(StimKinds, KindNamesAndCounts) {
  // The mixed spellings check that the lookup ignores case. A word outside the table and an empty
  // one both land on the unknown kind, whose row allows no parameters.
  const struct { const char* name; int kind; int minimum, maximum, domain; } cases[] = {
      {"pulse", kStimPulse, 7, 7, 1}, {"EXP", kStimExp, 6, 6, 1},       {"Pwl", kStimPwl, 0, 2, 1},
      {"sffm", kStimSffm, 5, 5, 1},   {"SIN", kStimSin, 3, 6, 1},        {"clock", kStimClock, 1, 4, 2},
      {"STIM", kStimStim, 0, 4, 2},   {"bus", kStimBus, 0, 4, 2},        {"PARAM", kStimParamKind, 1, 1, 0},
      {"analog", kStimAnalogKind, 0, 0, 1}, {"DIGITAL", kStimDigitalKind, 0, 0, 2},
      {"STIMULUS", kStimUnknown, 0, 0, 0},  {"", kStimUnknown, 0, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kindFromName(c.name), c.kind) << c.name;
    const stimKindInfo& row = stimKindRow(c.kind);
    EXPECT_EQ(row.minimum, c.minimum) << c.name;
    EXPECT_EQ(row.maximum, c.maximum) << c.name;
    EXPECT_EQ(row.domain, c.domain) << c.name;
  }
  EXPECT_EQ(kindFromName(nullptr), kStimUnknown);
  // A kind number outside the table gets the unknown row, so callers need no range check of their
  // own.
  EXPECT_STREQ(stimKindRow(99).keyword, "UNKNOWN");
}

TEST_F(StimKinds, NewObjectsHoldTheDefaultTexts) {
  stimAnalog exp("e1", kStimExp);
  ASSERT_EQ(exp.count, 6);
  EXPECT_EQ(exp.requiredCount, 6);
  // Slot 2 is the one with a default. The others stay null, which means no text at all.
  for (int i = 0; i < 6; ++i)
    if (i == 2)
      EXPECT_STREQ(exp.paramText(i), "0");
    else
      EXPECT_EQ(exp.paramText(i), nullptr) << i;
  EXPECT_EQ(exp.flags & kStimFlagAnalog, kStimFlagAnalog);
  EXPECT_STREQ(exp.paramName(4), "<td2>");
  EXPECT_EQ(exp.paramCheck(4), 6);
  EXPECT_STREQ(exp.paramDescription(1), "Peak value");
  // With six parameters the valid indexes are 0 to 5. One past the end and -1 give a null name,
  // and the check code falls back to 0.
  EXPECT_EQ(exp.paramName(6), nullptr);
  EXPECT_EQ(exp.paramName(-1), nullptr);
  EXPECT_EQ(exp.paramCheck(6), 0);

  stimAnalog clock("c1", kStimClock);
  EXPECT_EQ(clock.clockVariant, kClockFrequencyForm);
  ASSERT_EQ(clock.count, 4);
  EXPECT_EQ(clock.paramText(0), nullptr);
  EXPECT_STREQ(clock.paramText(1), "0.5");
  EXPECT_STREQ(clock.paramText(2), "0");
  EXPECT_STREQ(clock.paramText(3), "0");
  EXPECT_EQ(clock.flags & kStimFlagDigital, kStimFlagDigital);
  // The variant picks the description of slot 1 at the moment of asking, so changing it on a live
  // object is enough to change name, text, default and check.
  clock.clockVariant = kClockPeriodForm;
  EXPECT_STREQ(clock.paramName(1), "<ontime>");
  EXPECT_STREQ(clock.paramDescription(1), "On time (sec)");
  EXPECT_EQ(clock.paramDefault(1), nullptr);
  EXPECT_EQ(clock.paramCheck(1), 10);

  stimAnalog stim("s1", kStimStim);
  EXPECT_EQ(stim.count, 4);
  // STIM reserves four slots that have no names, so a null name does not prove that an index is
  // out of range.
  EXPECT_EQ(stim.paramName(0), nullptr);
  stimAnalog unknown("u", kStimUnknown);
  EXPECT_EQ(unknown.count, 0);
  EXPECT_TRUE(unknown.paramTexts.empty());
  stimAnalog analog("a", kStimAnalogKind);
  EXPECT_EQ(analog.count, 0);
}

TEST_F(StimKinds, TextsAreNormalisedAndReplacingMarksModified) {
  stimAnalog pulse("  my   pulse ", kStimPulse);
  EXPECT_EQ(pulse.name, "my pulse");
  // Outer blanks go and inner runs shrink to one, so "  10   u " is stored as "10 u". That is why
  // the next call with "10 u" counts as the same text.
  EXPECT_EQ(pulse.setParam(5, "  10   u "), 1);
  EXPECT_STREQ(pulse.paramText(5), "10 u");
  EXPECT_EQ(pulse.flags & kStimFlagModified, 0) << "an empty slot took a text";
  EXPECT_EQ(pulse.setParam(5, "10 u"), 1);
  EXPECT_EQ(pulse.flags & kStimFlagModified, 0) << "the same text again";
  EXPECT_EQ(pulse.setParam(5, "20u"), 1);
  EXPECT_NE(pulse.flags & kStimFlagModified, 0);
  // A pulse has slots 0 to 6; 7 and -1 are refused with 0 instead of growing the list.
  EXPECT_EQ(pulse.setParam(7, "1"), 0);
  EXPECT_EQ(pulse.setParamText(-1, std::string("1")), 0);
  double v = 0;
  ASSERT_EQ(pulse.evalParam(5, &v), 1);
  EXPECT_DOUBLE_EQ(v, 20e-6);
}

TEST_F(StimKinds, MissingAndBadValuesAreReported) {
  stimAnalog exp("E1", kStimExp);
  // Starts at a value no evaluation here yields, so the zero checked below must have been written
  // by the failing call.
  double v = 9;
  EXPECT_EQ(exp.evalParam(1, &v), 0);
  EXPECT_EQ(v, 0);
  EXPECT_TRUE(shown("Stimulus 'E1' is missing a value for 'Peak value'"));
  exp.setParam(1, "abc");
  EXPECT_EQ(exp.evalParam(1, &v), 0);
  EXPECT_TRUE(shown("Syntax error in stimulus 'E1', field 'Peak value'"));
  EXPECT_EQ(exp.evalParam(6, &v), 0);
  EXPECT_TRUE(shown("Internal error: Invalid parameter index"));
  // The default of the kind's row stands in for an empty slot.
  exp.setParam(2, "");
  ASSERT_EQ(exp.evalParam(2, &v), 1);
  EXPECT_EQ(v, 0);
  // Quiet while messages are off.
  kstv::testdriver::ClearMessageBoxLog();
  {
    // Slot 0 of this object is still empty and would report a missing value; only the scope keeps
    // the log clear.
    stimMessageScope quiet(0);
    EXPECT_EQ(exp.evalParam(0, &v), 0);
  }
  EXPECT_TRUE(boxes().empty());
}

TEST_F(StimKinds, PeriodFormClockWithoutOnTimeIsMissingAValue) {
  // The frequency form's duty cycle 0.5 is no on time: a period under 0.5 s
  // would build negative times.
  stimAnalog clock("CLK", kStimClock);
  clock.clockVariant = kClockPeriodForm;
  clock.setParam(0, "100n");
  // The constructor filled this slot with "0.5" while the clock was in frequency form, and that
  // text outlives the switch. Emptying the slot makes the evaluation fall back to the default of
  // the current form, which has none here.
  clock.setParam(1, nullptr);
  double v = 7;
  EXPECT_EQ(clock.evalParam(1, &v), 0);
  EXPECT_EQ(v, 0);
  EXPECT_TRUE(shown("Stimulus 'CLK' is missing a value for 'On time (sec)'"));
  // The frequency form keeps its duty-cycle default.
  clock.clockVariant = kClockFrequencyForm;
  clock.setParam(1, nullptr);
  ASSERT_EQ(clock.evalParam(1, &v), 1);
  EXPECT_DOUBLE_EQ(v, 0.5);
}

TEST_F(StimKinds, ParameterReferencesFollowTheLibraryStamp) {
  ParamLibrary library;
  library.stimuli.push_back(std::make_unique<stimParam>("tr", "2n"));
  double v = 0;
  std::int16_t state = 0;
  // The blanks and braces are stripped, "tr" is found and its "2n" gives 2e-9. The state takes the
  // library's stamp, 7, which marks how long the value holds.
  ASSERT_EQ(EvalParamRef(" {tr} ", &v, &state), 1);
  EXPECT_DOUBLE_EQ(v, 2e-9);
  EXPECT_EQ(state, 7);
  // Asked again before the library changes: no lookup.
  const int lookups = library.lookups;
  // A marker value: when the state equals the stamp, the call answers 1 without touching the
  // output. The caller must therefore keep value and state together.
  v = 123;
  EXPECT_EQ(EvalParamRef(" {tr} ", &v, &state), 1);
  EXPECT_EQ(v, 123);
  EXPECT_EQ(library.lookups, lookups);
  // A new stamp reads the parameter again.
  static_cast<stimParam&>(*library.stimuli[0]).valueText = "5n";
  // The parameter keeps a state for its own value too. Since valueText was written directly, that
  // state has to be dropped here as well as the library's stamp stepped for the references.
  library.stimuli[0]->invalidate();
  library.stamp = 8;
  ASSERT_EQ(EvalParamRef(" {tr} ", &v, &state), 1);
  EXPECT_DOUBLE_EQ(v, 5e-9);
  EXPECT_EQ(state, 8);
  // A deleted parameter (flag 4) is not named; the token is then a number.
  library.stimuli[0]->flags = 4;
  // With 8 left in the state it would match the stamp, and the call would succeed without looking
  // for the deleted entry.
  state = 0;
  EXPECT_EQ(EvalParamRef("{tr}", &v, &state), 0);
  EXPECT_EQ(state, 0);

  // State -1 marks a plain number, which depends on no library, and 0 a failure. Braces round a
  // number are accepted: "{ 3.3 }" names no parameter and is then read as 3.3.
  const struct { const char* text; int ok; double value; std::int16_t state; } cases[] = {
      {"10ns", 1, 1e-8, -1}, {"{ 3.3 }", 1, 3.3, -1}, {"", 0, 0, 0}, {" {} ", 0, 0, 0}, {"{nothing}", 0, 0, 0},
  };
  for (const auto& c : cases) {
    double value = 0;
    std::int16_t s = 0;
    EXPECT_EQ(EvalParamRef(c.text, &value, &s), c.ok) << c.text;
    EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    EXPECT_EQ(s, c.state) << c.text;
  }
  std::int16_t s = 0;
  EXPECT_EQ(EvalParamRef(nullptr, &v, &s), 0);
}

TEST_F(StimKinds, BraceParametersOfAStimulus) {
  ParamLibrary library;
  library.stimuli.push_back(std::make_unique<stimParam>("VHI", "3.3"));
  stimAnalog pulse("P", kStimPulse);
  pulse.setParam(1, "{VHI}");
  double v = 0;
  ASSERT_EQ(pulse.evalParam(1, &v), 1);
  EXPECT_DOUBLE_EQ(v, 3.3);
  // The states run parallel to the slots, so each text remembers for itself which stamp its value
  // belongs to.
  EXPECT_EQ(pulse.paramStates[1], 7);
  // The range is kept while the stamp holds and follows a changed parameter.
  pulse.setParam(0, "0");
  // Slot 0 gives 0 and slot 1 gives 3.3 through VHI, so the maximum is 3.3. The range is stored
  // together with the stamp it was computed under.
  EXPECT_DOUBLE_EQ(pulse.maxValue(), 3.3);
  EXPECT_EQ(pulse.rangeStamp, 7);
  auto& vhi = static_cast<stimParam&>(*library.stimuli[0]);
  vhi.valueText = "5";
  vhi.invalidate();
  // VHI already reads 5 at this point, but the stamp is still 7. A changed parameter shows in the
  // range only after the stamp moves.
  EXPECT_DOUBLE_EQ(pulse.maxValue(), 3.3) << "same stamp: the cached range";
  library.stamp = 9;
  EXPECT_DOUBLE_EQ(pulse.maxValue(), 5);
  EXPECT_EQ(pulse.rangeStamp, 9);
  library.stamp = 7;
  // An unknown name is tried as a number next, so the report is a syntax error and not a missing
  // value.
  pulse.setParam(0, "{nosuch}");
  EXPECT_EQ(pulse.evalParam(0, &v), 0);
  EXPECT_TRUE(shown("Syntax error in stimulus 'P', field 'Initial value'"));
  // Without a library a brace text is read as its number.
  setStimCurrentLibrary(nullptr);
  pulse.setParam(2, "{1m}");
  ASSERT_EQ(pulse.evalParam(2, &v), 1);
  EXPECT_DOUBLE_EQ(v, 1e-3);
  setStimCurrentLibrary(&library);
}

TEST_F(StimKinds, ParamStimuli) {
  stimParam good("vdd", " 3.3 ");
  double v = 0, next = 0;
  ASSERT_EQ(good.evaluate(5, &v, &next), 1);
  EXPECT_DOUBLE_EQ(v, 3.3);
  EXPECT_EQ(good.valueState, -1);
  // The text was stored trimmed, so the line holds "3.3" without the blanks given to the
  // constructor.
  EXPECT_EQ(good.paramLine(), "vdd = 3.3");
  EXPECT_DOUBLE_EQ(good.maxValue(), 3.3);
  EXPECT_EQ(good.endTime(), -1);
  stimParam bad("junk", "abc");
  EXPECT_EQ(bad.evaluate(0, &v, &next), 0);
  EXPECT_EQ(v, 0);
  EXPECT_TRUE(shown("Parameter stimulus 'junk' must be a numeric string"));
  kstv::testdriver::ClearMessageBoxLog();
  EXPECT_EQ(bad.maxValue(), 0);
  EXPECT_TRUE(boxes().empty()) << "the range asks quietly";

  // Assigning within one kind takes over the text and marks the target as modified; a different
  // kind is refused with -1.
  EXPECT_EQ(bad.assign(good), 0);
  EXPECT_EQ(bad.valueText, "3.3");
  EXPECT_NE(bad.flags & kStimFlagModified, 0);
  EXPECT_EQ(bad.valueState, -1);
  stimAnalog exp("e", kStimExp);
  EXPECT_EQ(good.assign(exp), -1);
  std::unique_ptr<stimBase> copy = good.clone();
  ASSERT_EQ(copy->kind, kStimParamKind);
  EXPECT_EQ(static_cast<stimParam&>(*copy).valueText, "3.3");
}

TEST_F(StimKinds, AssignAndCloneKeepParameters) {
  stimAnalog exp("e", kStimExp), pulse("p", kStimPulse);
  pulse.setParam(0, "1");
  // The kinds are compared before anything is copied: the refused call leaves the seven slots and
  // their texts as they were.
  EXPECT_EQ(pulse.assign(exp), -1);
  EXPECT_STREQ(pulse.paramText(0), "1");
  EXPECT_EQ(pulse.count, 7);
  stimAnalog other("q", kStimPulse);
  other.setParam(0, "2");
  // A place other than the -1 of a new object, so the check on the clone shows that the file
  // position is copied too.
  other.fileStart = 40;
  ASSERT_EQ(pulse.assign(other), 0);
  EXPECT_STREQ(pulse.paramText(0), "2");
  std::unique_ptr<stimBase> copy = other.clone();
  EXPECT_EQ(copy->name, "q");
  EXPECT_EQ(copy->fileStart, 40);
  EXPECT_STREQ(static_cast<stimAnalog&>(*copy).paramText(0), "2");
}

TEST_F(StimKinds, NearlyEqualAndNegligible) {
  // The pairs bracket the tolerance. Relative to the size, 1e-13 is equal and 1e-11 is not; beside
  // zero, 1e-21 is equal and 1e-19 is not.
  const struct { double a, b; bool equal; } pairs[] = {
      {1, -1, true}, {1, 1 + 1e-13, true}, {1, 1.001, false}, {0, 1e-21, true}, {0, 1e-19, false}, {2e-9, 2e-9, true},
      {INFINITY, INFINITY, true}, {INFINITY, 1e30, true}, {1e30, 1e30 * (1 + 1e-11), false},
  };
  for (const auto& p : pairs) {
    EXPECT_EQ(nearlyEqual(p.a, p.b), p.equal) << p.a << " " << p.b;
    EXPECT_EQ(sameTime(p.a, p.b), p.equal) << "the digital tree's times use the same rule: " << p.a << " " << p.b;
  }
  // The limit lies between 1e-21 and 1e-19 on either side of zero. NaN and infinity count as
  // negligible too, so a true answer does not mean the value is finite.
  const struct { double x; bool small; } values[] = {
      {0, true}, {1e-21, true}, {-1e-21, true}, {1e-19, false}, {1, false}, {1e300, false}, {NAN, true}, {INFINITY, true},
  };
  for (const auto& v : values) EXPECT_EQ(negligible(v.x), v.small) << v.x;
}

TEST_F(StimKinds, ListsKeepFileAndNameOrder) {
  // The variables are not named after their strings: a holds "b" and b holds "A". The unnamed c
  // goes in second, so later inserts must still land before it.
  stimAnalog a("b", kStimSin), b("A", kStimSin), c("", kStimSin), d("a", kStimSin);
  stimBase* head = nullptr;
  for (stimBase* s : {static_cast<stimBase*>(&a), static_cast<stimBase*>(&c), static_cast<stimBase*>(&b),
                      static_cast<stimBase*>(&d)})
    stimBase::nameInsert(s, &head);
  std::vector<stimBase*> order;
  for (stimBase* p = head; p; p = p->nameNext) order.push_back(p);
  EXPECT_EQ(order, (std::vector<stimBase*>{&b, &d, &a, &c})) << "A, a (inserted later), b, then the unnamed";
  stimBase::nameRemove(&d, &head);
  EXPECT_EQ(b.nameNext, &a);

  stimAnalog p1("p1", kStimSin), p2("p2", kStimSin), p3("p3", kStimSin), p4("p4", kStimSin);
  p1.fileStart = 100;
  p2.fileStart = 10;
  p4.fileStart = 50;  // p3 is new (-1): it goes last
  stimBase* first = nullptr;
  stimBase* last = nullptr;
  for (stimBase* s : {static_cast<stimBase*>(&p1), static_cast<stimBase*>(&p2), static_cast<stimBase*>(&p3),
                      static_cast<stimBase*>(&p4)})
    stimBase::posInsert(s, &first, &last);
  order.clear();
  for (stimBase* p = first; p; p = p->posNext) order.push_back(p);
  EXPECT_EQ(order, (std::vector<stimBase*>{&p2, &p4, &p1, &p3}));
  // Inserting turned the -1 into 0, yet p4 with 50 went in afterwards and still stands before p3.
  // A start of 0 therefore does not sort as the top of the file.
  EXPECT_EQ(p3.fileStart, 0);
  EXPECT_EQ(last, &p3);
  // Removing an end entry must move the caller's pointer as well, which is why both ends are
  // passed by address: last falls back to p1, and first later moves on to p4.
  stimBase::posRemove(&p3, &first, &last);
  EXPECT_EQ(last, &p1);
  stimBase::posRemove(&p2, &first, &last);
  EXPECT_EQ(first, &p4);
}

}  // namespace stim_kinds_test
