// Evaluating element trees: stepping, seeking and the editor's queries.
// Expected values are worked out by hand from the timing rule (a child
// starts where its previous sibling ends) unless a test says otherwise; the
// repeat loops are also checked against Icarus Verilog.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "tivak/model/bus_value.h"
#include "tivak/model/stim_tree.h"

namespace stim_eval_test {

// Bit i of `value` becomes bus bit i, so `Tr(4, d, 7)` holds 0111, and bits beyond `width` are
// dropped. `delta` is in seconds and counts from the end of the previous sibling, not from time 0.
stimTransition* Tr(int width, double delta, unsigned value, ElementKind k = EK_ASSIGN) {
  auto* t = new stimTransition(width, k);
  t->delta = delta;
  for (int i = 0; i < width; ++i) t->value.set(i, (value >> i) & 1u);
  return t;
}

// The loop joins the tree while still empty and the tests fill it afterwards, so later inserts
// into its body must also reach whatever the enclosing blocks derive from it.
stimRepeat* Loop(stimBlock& in, double count) {
  auto* r = new stimRepeat(in.width, count);
  in.insert(r, nullptr);
  return r;
}

// Most significant bit first, states as Verilog prints them.
std::string Text(const busValue& v) {
  std::string s;
  // The mask keeps the index inside the eight-letter table whatever state code a bit holds.
  for (int i = v.width() - 1; i >= 0; --i) s += "01xrfzxx"[v.get(i) & 7];
  return s;
}

// Times are rounded to whole nanoseconds so that tests can compare them exactly, although the tree
// sums its deltas in floating point.
struct Event {
  long long ns;
  std::string value;
  int code;
};

// seek(0), then step until the end or past `boundNs`.
std::vector<Event> Events(stimBlock& root, long long boundNs = 1000000) {
  // The first entry is the state right after `seek(0)`, not a change: it already includes
  // transitions at time 0, and reads all X when nothing has assigned a value yet.
  std::vector<Event> ev;
  int code = root.seek(0);
  ev.push_back({std::llround(root.curTime * 1e9), Text(root.curValue), code});
  // The count is capped because a forever loop whose body takes no time would never pass
  // `boundNs`.
  for (int guard = 0; guard < 100000; ++guard) {
    code = root.step();
    // At the end `curTime` is `END_OF_TIME`, not the time of an event, so the loop leaves before
    // converting it.
    if (code == EV_END) break;
    const long long ns = std::llround(root.curTime * 1e9);
    // An event exactly at `boundNs` is still recorded; only later ones stop the walk.
    if (ns > boundNs) break;
    ev.push_back({ns, Text(root.curValue), code});
  }
  return ev;
}

// The seek to 0 already applies the assignment there, so the first step goes to 10 ns (01) and the
// second to 20 ns, where 01 + 01 gives 10. Stepping past the end is allowed and keeps answering
// `EV_END`.
TEST(StimEval, WidthTwoExampleStepsToTheEnd) {
  stimBlock root(2);
  root.insert(Tr(2, 0, 0), nullptr);
  root.insert(Tr(2, 10e-9, 1), nullptr);
  root.insert(Tr(2, 10e-9, 1, EK_INCR), nullptr);
  EXPECT_EQ(root.seek(0), EV_OK);
  EXPECT_EQ(Text(root.curValue), "00");
  EXPECT_EQ(root.curTime, 0.0);
  const char* want[] = {"01", "10"};
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(root.step(), EV_OK);
    EXPECT_EQ(Text(root.curValue), want[i]);
    EXPECT_NEAR(root.curTime, (i + 1) * 10e-9, 1e-18);
  }
  EXPECT_EQ(root.step(), EV_END);
  EXPECT_EQ(root.curTime, END_OF_TIME);
  EXPECT_EQ(root.step(), EV_END);
}

// Nothing can be added to an X, so the step takes the operand 01 as the new value and rewrites the
// element itself to `EK_ASSIGN`. Evaluation can thus change the tree.
TEST(StimEval, IncrementOfAnUnknownValueBecomesAnAssignment) {
  stimBlock root(2);
  stimTransition* xx = Tr(2, 0, 0);
  xx->value.fill(BIT_X);
  root.insert(xx, nullptr);
  stimTransition* inc = Tr(2, 1e-9, 1, EK_INCR);
  root.insert(inc, nullptr);
  root.seek(0);
  EXPECT_EQ(Text(root.curValue), "xx");
  EXPECT_EQ(root.step(), EV_INCR_TO_ASSIGN);
  EXPECT_EQ(Text(root.curValue), "01");
  EXPECT_EQ(inc->kind, EK_ASSIGN);
  // On the second pass the element is already an assignment, so the special code is reported only
  // once.
  root.seek(0);
  EXPECT_EQ(root.step(), EV_OK);
}

TEST(StimEval, LoopsStepThroughTheirIterations) {
  stimBlock root(1);
  stimRepeat* r = Loop(root, 3);
  r->insert(Tr(1, 5e-9, 0), nullptr);
  r->insert(Tr(1, 5e-9, 1), nullptr);
  const std::vector<Event> ev = Events(root);
  ASSERT_EQ(ev.size(), 7u);  // the start (all X) and six events
  EXPECT_EQ(ev[0].value, "x");
  for (int i = 1; i <= 6; ++i) {
    EXPECT_EQ(ev[i].ns, 5 * i);
    EXPECT_EQ(ev[i].value, (i & 1) ? "0" : "1");
    // Events 1 and 2 belong to the first pass; every event of a later pass carries `EV_REPEATED`.
    EXPECT_EQ(ev[i].code, i >= 3 ? EV_REPEATED : EV_OK) << i;
  }

  stimBlock f(1);
  // A count of -1 means forever. A thousand steps of 1 ns end at 1000 ns, and the tolerance leaves
  // room for the rounding of that many additions.
  stimRepeat* ever = Loop(f, -1);
  ever->insert(Tr(1, 1e-9, 1), nullptr);
  ever->insert(Tr(1, 1e-9, 0), nullptr);
  f.seek(0);
  for (int i = 0; i < 1000; ++i) ASSERT_NE(f.step(), EV_END) << i;
  EXPECT_NEAR(f.curTime, 1000e-9, 1e-15);
}

TEST(StimEval, SeekStartsWhereTheValueIsKnown) {
  stimBlock root(1);
  stimRepeat* r = Loop(root, 3);
  r->insert(Tr(1, 5e-9, 0), nullptr);
  r->insert(Tr(1, 5e-9, 1), nullptr);
  // Just after the second iteration: from the loop's final value.
  EXPECT_EQ(root.seek(20.5e-9), EV_REPEATED);
  // One pass takes 10 ns, so two are complete at 20 ns and the third has its first event only at
  // 25 ns. The cursor therefore rests on the loop itself, holding the value of the finished
  // passes, and the next step enters the third pass.
  EXPECT_EQ(root.cursor, r);
  EXPECT_EQ(Text(root.curValue), "1");
  EXPECT_NEAR(root.curTime, 20e-9, 1e-18);
  EXPECT_EQ(root.step(), EV_REPEATED);
  EXPECT_NEAR(root.curTime, 25e-9, 1e-18);
  EXPECT_EQ(Text(root.curValue), "0");

  // Exactly on a boundary: the end of the earlier iteration.
  r->seekStart(20e-9);
  // `last` is an end marker rather than a child, so `last->prev` is the final transition of the
  // body, the one that sets 1 at 20 ns.
  EXPECT_EQ(r->cursor, r->last->prev);
  root.seek(20e-9);
  // Iterations count from 0: 1 is the second pass, which ends at 20 ns. The third pass has not
  // been entered.
  EXPECT_EQ(r->iteration, 1);
  EXPECT_NEAR(root.curTime, 20e-9, 1e-18);
  EXPECT_EQ(Text(root.curValue), "1");
}

TEST(StimEval, ALoopRunNoTimesChangesNothing) {
  stimBlock root(1);
  root.insert(Tr(1, 0, 0), nullptr);
  stimRepeat* none = Loop(root, 0);
  none->insert(Tr(1, 5e-9, 1), nullptr);
  root.insert(Tr(1, 3e-9, 1), nullptr);

  // A fresh `busValue` reads 0, unlike the current value of a tree with nothing assigned, which
  // reads X.
  busValue v(1);
  EXPECT_EQ(none->apply(v), EV_NOT_APPLICABLE);
  EXPECT_EQ(Text(v), "0");

  // Never the start of a seek (its body's 1 would show), and no events of
  // its body.
  for (double t : {0.5e-9, 2.9e-9}) {
    root.seek(t);
    EXPECT_EQ(Text(root.curValue), "0") << t;
  }
  // The body does hold an assignment, but as it never runs the loop must not count as a source of
  // a known value.
  EXPECT_FALSE(none->hasAssignment());
  EXPECT_EQ(none->startTime(), 0.0);
  const std::vector<Event> ev = Events(root);
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0].ns, 0);
  EXPECT_EQ(ev[0].value, "0");
  // The loop takes no time, so the transition after it counts its 3 ns from 0 and not from the 5
  // ns written in the body.
  EXPECT_EQ(ev[1].ns, 3);
  EXPECT_EQ(ev[1].value, "1");

  // A forever loop without an assignment cannot be applied as a whole.
  stimBlock f(1);
  stimRepeat* ever = Loop(f, -1);
  ever->insert(Tr(1, 1e-9, 1, EK_INCR), nullptr);
  EXPECT_EQ(ever->apply(v), EV_FOREVER_UNKNOWN);
  EXPECT_EQ(Text(v), "0");
}

// `finalValue` is a plain field, so each insert, removal or width change has to bring it up to
// date, in the enclosing loops as well as in the one edited.
TEST(StimEval, EndValuesFollowEditsOfTheBody) {
  // loop x2 { assign 01 @+1n }, then INCR BY 01 @+1n added: one iteration
  // ends at 01 + 01 = 10.
  stimBlock root(2);
  stimRepeat* r = Loop(root, 2);
  r->insert(Tr(2, 1e-9, 1), nullptr);
  EXPECT_EQ(Text(r->finalValue), "01");
  stimTransition* inc = Tr(2, 1e-9, 1, EK_INCR);
  r->insert(inc, nullptr);
  EXPECT_EQ(Text(r->finalValue), "10");
  // A pass lasts 2 ns, so at 2.5 ns one is complete and the next assignment comes at 3 ns; the
  // value shown is the end value 10.
  root.seek(2.5e-9);
  EXPECT_EQ(Text(root.curValue), "10");
  r->remove(inc);
  // Removing an element does not delete it: the caller owns it from then on.
  delete inc;
  EXPECT_EQ(Text(r->finalValue), "01");

  // outer x2 { assign 00 @+1n, inner x3 { INCR BY 01 @+0 ... } }: the inner
  // loop starts at the same time as the assignment and counts to 11.
  stimBlock r2(2);
  stimRepeat* outer = Loop(r2, 2);
  outer->insert(Tr(2, 1e-9, 0), nullptr);
  stimRepeat* inner = Loop(*outer, 3);
  inner->insert(Tr(2, 0, 1, EK_INCR), nullptr);
  // An increment by 0 leaves the value alone and only makes each inner pass last 1 ns. The three
  // passes count 00 to 11, and an outer pass takes 1 + 3 = 4 ns.
  inner->insert(Tr(2, 1e-9, 0, EK_INCR), nullptr);
  EXPECT_EQ(Text(outer->finalValue), "11");
  r2.seek(4.5e-9);  // in the second outer iteration, before its assignment
  EXPECT_EQ(Text(r2.curValue), "11");

  // outer x1 { inner x2 { assign 0111 @+1n, INCR BY 0001 @+1n } } ends at
  // 4n; after a width change the end values are those of the new width:
  // 111 + 001 = 000 in 3 bits, 00111 + 00001 = 01000 in 5.
  stimBlock r3(4);
  stimRepeat* o3 = Loop(r3, 1);
  stimRepeat* i3 = Loop(*o3, 2);
  i3->insert(Tr(4, 1e-9, 7), nullptr);
  i3->insert(Tr(4, 1e-9, 1, EK_INCR), nullptr);
  EXPECT_EQ(Text(o3->finalValue), "1000");
  for (const auto& [bits, want] : {std::pair{3, "000"}, std::pair{5, "01000"}}) {
    // The widths are applied one after the other to the same tree: going from 4 to 3 bits drops
    // the top bit of 0111, and going on to 5 bits fills with zeros.
    r3.setWidth(bits);
    EXPECT_EQ(Text(i3->finalValue), want) << bits;
    EXPECT_EQ(Text(o3->finalValue), want) << bits;
    // The tree ends at 4 ns, so this seek reads the end value of the outer loop.
    r3.seek(4.5e-9);
    EXPECT_EQ(Text(r3.curValue), want) << bits;
  }
}

// assign 0 @1n; loop x3 { assign 1 @+2n, assign 0 @+2n } (1n to 13n);
// assign 1 @+2n (15n).
struct AroundTree {
  stimBlock root{1};
  stimTransition* a = Tr(1, 1e-9, 0);
  stimRepeat* r = nullptr;
  stimTransition* b = Tr(1, 2e-9, 1);
  // The order of the inserts fixes the times, so the loop goes in between `a` and `b`. Its passes
  // run 1 to 5, 5 to 9 and 9 to 13 ns.
  AroundTree() {
    root.insert(a, nullptr);
    r = Loop(root, 3);
    r->insert(Tr(1, 2e-9, 1), nullptr);
    r->insert(Tr(1, 2e-9, 0), nullptr);
    root.insert(b, nullptr);
  }
};

TEST(StimEval, FindAroundGivesThePlaceForANewTransition) {
  AroundTree t;
  struct Case {
    double at;
    const stimElement* before;
    const stimElement* after;
  };
  // A place inside the loop is given at 2 ns, in the first pass, as the start marker and the first
  // transition. In the later passes both results are null, even at 7 ns, where an event falls.
  const Case cases[] = {
      {0.5e-9, nullptr, nullptr},                      // before the first transition
      {2e-9, t.r->first, t.r->first->next},            // first iteration
      {7e-9, nullptr, nullptr},                        // second iteration
      {11e-9, nullptr, nullptr},                       // third iteration
      {14e-9, t.r, t.b},                               // after the loop
      {20e-9, t.b, nullptr},                           // after everything
  };
  for (const Case& c : cases) {
    // Both start as a real element, so a null result has to be written by the call and cannot be a
    // leftover.
    stimElement* before = t.a;
    stimElement* after = t.a;
    t.root.findAround(c.at, before, after);
    EXPECT_EQ(before, c.before) << c.at;
    EXPECT_EQ(after, c.after) << c.at;
  }
}

TEST(StimEval, FindNearPicksTheClosestEarlierOnTies) {
  stimBlock root(1);
  stimTransition* t[3];
  for (int i = 0; i < 3; ++i) root.insert(t[i] = Tr(1, 10e-9, i & 1), nullptr);
  struct Case {
    double at, tol, tMin;
    const stimTransition* hit;
    const stimTransition* next;
  };
  // The transitions lie at 10, 20 and 30 ns. When one is within the tolerance, `next` is null;
  // when none is, as at 25 ns with 1 ns, the two results are the transitions on either side.
  const Case cases[] = {
      {15e-9, 5e-9, 0, t[0], nullptr},      // 10n and 20n equally near
      {25e-9, 1e-9, 0, t[1], t[2]},         // none in the window
      {15e-9, 5e-9, 12e-9, t[1], nullptr},  // 10n lies before tMin
      {19e-9, 5e-9, 0, t[1], nullptr},
  };
  for (const Case& c : cases) {
    stimTransition* hit = t[2];
    stimTransition* next = t[2];
    root.findNear(c.at, c.tol, c.tMin, hit, next);
    EXPECT_EQ(hit, c.hit) << c.at;
    EXPECT_EQ(next, c.next) << c.at;
  }
}

TEST(StimEval, DescribeNeighboursClimbsOutOfLoops) {
  stimBlock root(2);
  root.insert(Tr(2, 1e-9, 0), nullptr);
  stimRepeat* r = Loop(root, 2);
  stimTransition* inc = Tr(2, 1e-9, 1, EK_INCR);
  r->insert(inc, nullptr);
  stimTransition* last = Tr(2, 1e-9, 3);
  r->insert(last, nullptr);
  stimRepeat* r2 = Loop(root, 2);
  r2->insert(Tr(2, 1e-9, 1), nullptr);

  // The answer is a set of flags joined by OR. `inc` is the only increment in the tree, so for
  // `last` the flag `NB_NEXT_INCRDECR` comes from the head of its own loop, which the next pass
  // runs after it.
  double own = 0, nextD = 0;
  EXPECT_EQ(r->describeNeighbours(last, &own, &nextD, NB_MODE_BOTH),
            NB_OWN_DELTA | NB_LAST_IN_LOOP | NB_NEXT_INCRDECR | NB_NEXT_REPEAT);
  EXPECT_EQ(own, 1e-9);
  EXPECT_EQ(r->describeNeighbours(inc, &own, &nextD, NB_MODE_BOTH),
            NB_OWN_DELTA | NB_NEXT_TRANSITION | NB_FIRST_IN_LOOP);
  // The transition after `inc` is `last`, so its delta of 1 ns is returned.
  EXPECT_EQ(nextD, 1e-9);
  last->editFlags = EDIT_SELECTED;
  // The delta pointers may be null in backward mode.
  EXPECT_EQ(root.describeNeighbours(r2, nullptr, nullptr, NB_MODE_BACKWARD), NB_PREV_REPEAT);
  // The query is not free of side effects: it leaves the cursor of the block on the previous
  // element.
  EXPECT_EQ(root.cursor, r);
  // The query looks into the preceding loop: a single Z bit in its last transition is enough to
  // add `NB_PREV_NOT_BINARY`.
  last->value.set(0, BIT_Z);
  EXPECT_EQ(root.describeNeighbours(r2, nullptr, nullptr, NB_MODE_BACKWARD), NB_PREV_REPEAT | NB_PREV_NOT_BINARY);
}

TEST(StimEval, RepeatsByTimeAndByDepth) {
  // outer x2 at 1n { assign @+1n, inner x2 { @+1n, @+1n }, assign @+1n }:
  // outer 1n..13n, its first inner iteration run 2n..6n.
  stimBlock root(1);
  root.insert(Tr(1, 1e-9, 0), nullptr);
  stimRepeat* outer = Loop(root, 2);
  outer->insert(Tr(1, 1e-9, 1), nullptr);
  stimRepeat* inner = Loop(*outer, 2);
  inner->insert(Tr(1, 1e-9, 0), nullptr);
  inner->insert(Tr(1, 1e-9, 1), nullptr);
  outer->insert(Tr(1, 1e-9, 0), nullptr);
  stimRepeat* after = Loop(root, 1);
  after->insert(Tr(1, 1e-9, 1), nullptr);

  // The height counts the root as well as the two levels of loops.
  EXPECT_EQ(root.height, 3);
  EXPECT_EQ(root.findRepeatAt(3e-9, 2, 1), inner);
  // 6.5 ns lies between the end of the inner loop at 6 ns and the last assignment of the outer
  // pass at 7 ns, so only depth 1 finds a loop there.
  EXPECT_EQ(root.findRepeatAt(6.5e-9, 2, 1), nullptr);
  EXPECT_EQ(root.findRepeatAt(6.5e-9, 1, 1), outer);
  EXPECT_EQ(root.findRepeatAt(13.5e-9, 1, 1), after);
  // By events: the outer loop's first event is at 2n.
  EXPECT_EQ(root.findRepeatAt(1.5e-9, 1, 0), nullptr);
  // The span by events includes its first event.
  EXPECT_EQ(root.findRepeatAt(2e-9, 1, 0), outer);

  // `nextRepeatAtDepth` keeps its position in the tree between calls, so a new walk, also one at
  // another depth, has to start with a reset.
  root.resetRepeatCursors();
  EXPECT_EQ(root.nextRepeatAtDepth(1), outer);
  EXPECT_EQ(root.nextRepeatAtDepth(1), after);
  EXPECT_EQ(root.nextRepeatAtDepth(1), nullptr);
  root.resetRepeatCursors();
  EXPECT_EQ(root.nextRepeatAtDepth(2), inner);
  // The walk follows the tree as written: `inner` comes up once although the outer loop runs
  // twice.
  EXPECT_EQ(root.nextRepeatAtDepth(2), nullptr);
  stimBlock bare(1);
  EXPECT_EQ(bare.nextRepeatAtDepth(2), nullptr);
}

// ---- against Icarus Verilog

void AddItems(stimBlock& b, std::mt19937& rng, int depth, int n) {
  for (int i = 0; i < n; ++i) {
    // Kinds 0 and 1 are assignments, 2 an increment, 3 a decrement, 4 and 5 a loop. At depth 3
    // loops are no longer drawn, so called with depth 1 this nests them at most two deep and the
    // recursion ends.
    const int kind = static_cast<int>(rng() % (depth < 3 ? 6 : 4));
    // A delta of 0 is wanted too: it puts several events at one time.
    const double delta = static_cast<double>(rng() % 10) * 1e-9;
    // The value is drawn even when a loop follows and does not use it. Adding, dropping or
    // reordering draws changes every later stimulus of the same seed.
    const unsigned value = static_cast<unsigned>(rng());
    if (kind < 4) {
      const ElementKind k = kind == 2 ? EK_INCR : kind == 3 ? EK_DECR : EK_ASSIGN;
      b.insert(Tr(b.width, delta, value, k), nullptr);
    } else {
      // Counts run from 0 to 3, so loops that never run are covered.
      stimRepeat* r = Loop(b, static_cast<double>(rng() % 4));
      AddItems(*r, rng, depth + 1, 1 + static_cast<int>(rng() % 3));
    }
  }
}

std::string Literal(const stimTransition& t) { return std::to_string(t.value.width()) + "'b" + Text(t.value); }

void WriteVerilog(const stimBlock& b, const std::string& reg, std::ostream& out) {
  // A null argument asks for the first child. Loops with an empty body are passed over.
  for (const stimElement* e = b.nonEmptyChildAfter(nullptr); e != nullptr; e = b.nonEmptyChildAfter(e)) {
    if (e->kind == EK_REPEAT) {
      const auto* r = static_cast<const stimRepeat*>(e);
      if (r->count < 0) {
        out << "forever begin\n";
      } else {
        out << "repeat (" << static_cast<long>(r->count) << ") begin\n";
      }
      WriteVerilog(*r, reg, out);
      out << "end\n";
      continue;
    }
    const auto* t = static_cast<const stimTransition*>(e);
    // A delay in front of a blocking assignment follows the same rule as the tree, counting from
    // the end of the previous statement. An increment by 01 after 3 ns becomes `#3 x0 = x0 +
    // 2'b01;`, and being blocking, the next statement at the same time sees its result.
    const long long d = std::llround(t->delta * 1e9);
    if (d > 0) out << "#" << d << " ";
    out << reg << " = ";
    if (t->kind == EK_INCR) out << reg << " + ";
    if (t->kind == EK_DECR) out << reg << " - ";
    out << Literal(*t) << ";\n";
  }
}

// Value changes: the last value at each time, kept when it differs from
// the one before.
std::vector<std::pair<long long, std::string>> Changes(const std::vector<std::pair<long long, std::string>>& in) {
  // Merging has to come before dropping repeats. With a at 0, then b and a both at 3, the merge
  // leaves a at 3, which equals the value before and goes; the other order would report a change
  // that never lasts.
  std::vector<std::pair<long long, std::string>> at;
  for (const auto& p : in) {
    if (!at.empty() && at.back().first == p.first) {
      at.back().second = p.second;
    } else {
      at.push_back(p);
    }
  }
  std::vector<std::pair<long long, std::string>> out;
  for (const auto& p : at) {
    if (out.empty() || out.back().second != p.second) out.push_back(p);
  }
  return out;
}

// The VCD changes of each variable, values left-extended to the width.
std::map<std::string, std::vector<std::pair<long long, std::string>>> ReadVcd(const std::string& path) {
  std::ifstream in(path);
  std::map<std::string, std::string> names;
  std::map<std::string, int> widths;
  std::map<std::string, std::vector<std::pair<long long, std::string>>> out;
  std::string line;
  long long now = 0;
  while (std::getline(in, line)) {
    std::istringstream ls(line);
    std::string w;
    ls >> w;
    if (w == "$var") {
      std::string type, id, name;
      int width = 0;
      ls >> type >> width >> id >> name;
      // Value lines name a variable only by its short id, so the header fills these maps before
      // the first change is read.
      names[id] = name;
      widths[id] = width;
    } else if (!w.empty() && w[0] == '#') {
      now = std::stoll(w.substr(1));
    } else if (!w.empty() && (w[0] == 'b' || w[0] == 'B')) {
      std::string id;
      ls >> id;
      std::string v = w.substr(1);
      for (char& c : v) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      // VCD leaves out leading digits that can be inferred: a leading 1 is extended with 0, while
      // 0, x and z are extended with themselves. In 4 bits, `b101` reads 0101 and `bx` reads xxxx.
      const char pad = v[0] == '1' ? '0' : v[0];
      if (static_cast<int>(v.size()) < widths[id]) v.insert(0, widths[id] - v.size(), pad);
      out[names[id]].push_back({now, v});
    } else if (!w.empty() && std::string("01xzXZ").find(w[0]) != std::string::npos && w.size() > 1) {
      const std::string id = w.substr(1);
      out[names[id]].push_back({now, std::string(1, static_cast<char>(std::tolower(w[0])))});
    }
  }
  return out;
}

bool HaveIverilog() { return !kstv::testing::FindTool("iverilog").empty() && !kstv::testing::FindTool("vvp").empty(); }

TEST(StimEval, RepeatsStepLikeIcarusVerilog) {
  KSTV_REQUIRE_TOOL(HaveIverilog(), "Icarus Verilog (iverilog)");
  kstv::testing::TestDir dir;
  // The seed is fixed, so a stimulus number in a failure message names the same tree on every run.
  std::mt19937 rng(128);
  constexpr int kRandom = 200;
  constexpr long long kBound = 400;  // ns; the forever stimuli stop there
  std::vector<std::unique_ptr<stimBlock>> roots;
  for (int i = 0; i < kRandom; ++i) {
    auto root = std::make_unique<stimBlock>(1 + static_cast<int>(rng() % 8));
    // Each stimulus starts from a known value. Without it an increment would meet X, which the
    // tree turns into an assignment while Verilog keeps the result x.
    root->insert(Tr(root->width, 0, static_cast<unsigned>(rng())), nullptr);
    AddItems(*root, rng, 1, 2 + static_cast<int>(rng() % 4));
    roots.push_back(std::move(root));
  }
  // Forever loops last, one holding an assignment, one counting only.
  for (int k = 0; k < 2; ++k) {
    auto root = std::make_unique<stimBlock>(4);
    root->insert(Tr(4, 0, 5), nullptr);
    stimRepeat* ever = Loop(*root, -1);
    // A pass takes 3 + 2 * (2 + 1) = 9 ns. In the counting variant it adds 1 + 2 * (3 - 2) = 3, so
    // the value goes from 5 at 0 to 8 at 9 ns, and later wraps in 4 bits.
    ever->insert(Tr(4, 3e-9, 1, EK_INCR), nullptr);
    stimRepeat* in = Loop(*ever, 2);
    in->insert(Tr(4, 2e-9, k == 0 ? 9 : 2, k == 0 ? EK_ASSIGN : EK_DECR), nullptr);
    in->insert(Tr(4, 1e-9, 3, EK_INCR), nullptr);
    roots.push_back(std::move(root));
  }

  std::ofstream v("stim.v");
  v << "`timescale 1ns/1ns\nmodule t;\n";
  for (std::size_t i = 0; i < roots.size(); ++i) v << "reg [" << roots[i]->width - 1 << ":0] x" << i << ";\n";
  // The simulation has to be stopped by `$finish`, as the forever blocks would keep it running.
  v << "initial begin $dumpfile(\"stim.vcd\"); $dumpvars(0, t); #" << kBound << " $finish; end\n";
  for (std::size_t i = 0; i < roots.size(); ++i) {
    v << "initial begin\n";
    WriteVerilog(*roots[i], "x" + std::to_string(i), v);
    v << "end\n";
  }
  v << "endmodule\n";
  // Closing flushes the text to disk before the compiler reads it.
  v.close();
  ASSERT_EQ(std::system("iverilog -o stim.vvp stim.v > iverilog.log 2>&1"), 0) << dir.read("work/iverilog.log");
  ASSERT_EQ(std::system("vvp -n stim.vvp > vvp.log 2>&1"), 0);
  const auto vcd = ReadVcd("stim.vcd");
  std::size_t changes = 0;

  for (std::size_t i = 0; i < roots.size(); ++i) {
    std::vector<std::pair<long long, std::string>> ours;
    // Both sides leave out time `kBound` itself, because there `$finish` and the assignments
    // compete and Verilog does not fix which comes first.
    for (const Event& e : Events(*roots[i], kBound - 1)) ours.push_back({e.ns, e.value});
    std::vector<std::pair<long long, std::string>> theirs;
    const auto it = vcd.find("x" + std::to_string(i));
    ASSERT_NE(it, vcd.end()) << i;
    for (const auto& p : it->second) {
      if (p.first < kBound) theirs.push_back(p);
    }
    const auto a = Changes(ours);
    const auto b = Changes(theirs);
    // This has to stop the test on a mismatch, since the loop below uses the size of `a` to index
    // `b`.
    ASSERT_EQ(a.size(), b.size()) << "stimulus " << i;
    for (std::size_t k = 0; k < a.size(); ++k) {
      EXPECT_EQ(a[k], b[k]) << "stimulus " << i << " change " << k;
    }
    changes += b.size();
    // seek anywhere between two nanosecond marks gives the value Verilog
    // holds there.
    std::size_t at = 0;
    // All deltas are whole nanoseconds, so the half-way points never coincide with an event and
    // rounding cannot decide the result. `at` only moves forward and stays on the latest Verilog
    // change not after `ns`.
    for (long long ns = 0; ns < kBound; ++ns) {
      while (at + 1 < b.size() && b[at + 1].first <= ns) ++at;
      // The tree was left at its bound or end by `Events`, so this also checks that a seek does
      // not depend on where the evaluation stood before.
      roots[i]->seek((static_cast<double>(ns) + 0.5) * 1e-9);
      ASSERT_EQ(Text(roots[i]->curValue), b[at].second) << "stimulus " << i << " at " << ns << ".5 ns";
    }
  }
  // Enough happens for the comparison to mean something.
  EXPECT_GT(changes, 5 * roots.size());
}

}  // namespace stim_eval_test
