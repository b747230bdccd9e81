// The element tree of a digital stimulus: structure, times and lengths.
// Expected times are worked out by hand from the relative timing rule (a
// child starts where its previous sibling ends, a transition adds its delta).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tivak/model/bus_value.h"
#include "tivak/model/stim_tree.h"

namespace stim_tree_test {

stimTransition* Tr(int width, double delta, unsigned value, ElementKind k = EK_ASSIGN) {
  auto* t = new stimTransition(width, k);
  t->delta = delta;
  for (int i = 0; i < width; ++i) t->value.set(i, (value >> i) & 1u);
  return t;
}

std::vector<int> Kinds(const stimBlock& b) {
  std::vector<int> k;
  for (const stimElement* e = b.first; e != nullptr; e = e->next) k.push_back(e->kind);
  return k;
}

TEST(StimTree, ResetHoldsOneAssignmentOfZeroBetweenMarkers) {
  stimBlock root(4);
  root.insert(Tr(4, 1e-9, 3), nullptr);
  root.reset();
  EXPECT_EQ(Kinds(root), (std::vector<int>{EK_BEGIN, EK_ASSIGN, EK_END}));
  EXPECT_EQ(root.transitions, 1);
  EXPECT_EQ(root.duration(0), 0.0);
  const auto* t = static_cast<const stimTransition*>(root.first->next);
  EXPECT_EQ(t->delta, 0.0);
  EXPECT_TRUE(t->value.equals(busValue(4)));
}

TEST(StimTree, InsertKeepsBaseTimesChained) {
  struct Case {
    double delta;
    double laterBase;  // base time of the last element after the insertion
  };
  // Elements at +1n, +1n, +1n; the new one goes after the first.
  for (const Case& c : {Case{0, 2e-9}, Case{5e-9, 7e-9}}) {
    stimBlock root(1);
    stimTransition* a = Tr(1, 1e-9, 1);
    root.insert(a, nullptr);
    root.insert(Tr(1, 1e-9, 0), nullptr);
    stimTransition* z = Tr(1, 1e-9, 1);
    root.insert(z, nullptr);
    root.insert(Tr(1, c.delta, 0), a);
    EXPECT_DOUBLE_EQ(z->baseTime, c.laterBase) << c.delta;
    EXPECT_EQ(root.transitions, 4);
  }
  // After the end marker means before it.
  stimBlock root(1);
  stimTransition* t = Tr(1, 1e-9, 1);
  root.insert(t, root.last);
  EXPECT_EQ(root.last->prev, t);
  EXPECT_EQ(root.last->kind, EK_END);
  EXPECT_DOUBLE_EQ(root.last->baseTime, 1e-9);
}

TEST(StimTree, DurationOfRootsAndLoops) {
  stimBlock root(1);
  for (int i = 0; i < 4; ++i) root.insert(Tr(1, 2.5e-6, i & 1), nullptr);
  EXPECT_DOUBLE_EQ(root.duration(0), 10e-6);
  // Margin 1 / (2 x (4 + 1)) of the length.
  EXPECT_DOUBLE_EQ(root.duration(1), 11e-6);

  // Assignment at 1 us, then a forever loop whose body starts at delta 0
  // and lasts 2 us: forever is 1e30; three iterations end at 1 + 3 x 2 us.
  stimBlock r2(1);
  r2.insert(Tr(1, 1e-6, 0), nullptr);
  auto* loop = new stimRepeat(1, -1);
  r2.insert(loop, nullptr);
  loop->insert(Tr(1, 0, 1), nullptr);
  loop->insert(Tr(1, 2e-6, 0), nullptr);
  EXPECT_EQ(r2.duration(0), INFINITE_TIME);
  EXPECT_DOUBLE_EQ(r2.duration(3), 7e-6);

  // A loop of count 0, and one with an empty body, end where they start.
  stimBlock r3(1);
  r3.insert(Tr(1, 3e-9, 0), nullptr);
  auto* none = new stimRepeat(1, 0);
  r3.insert(none, nullptr);
  none->insert(Tr(1, 5e-9, 1), nullptr);
  auto* empty = new stimRepeat(1, 4);
  r3.insert(empty, nullptr);
  EXPECT_DOUBLE_EQ(none->endTime(), 3e-9);
  EXPECT_DOUBLE_EQ(empty->endTime(), 3e-9);
  EXPECT_DOUBLE_EQ(none->absEndTime(), 3e-9);
}

TEST(StimTree, SetRepeatIterations) {
  struct Case {
    double start;
    int n;
    double count;
  };
  for (const Case& c : {Case{3, 0, 3}, Case{3, -5, -1}, Case{-1, 1, 1}, Case{2, 7, 7}}) {
    stimBlock root(1);
    auto* r = new stimRepeat(1, c.start);
    root.insert(r, nullptr);
    r->insert(Tr(1, 1e-9, 1), nullptr);
    r->setRepeatIterations(c.n);
    EXPECT_EQ(r->count, c.count) << c.start << " " << c.n;
  }
  // A new count moves what follows the loop.
  stimBlock root(1);
  auto* r = new stimRepeat(1, 2);
  root.insert(r, nullptr);
  r->insert(Tr(1, 1e-9, 1), nullptr);
  stimTransition* after = Tr(1, 1e-9, 0);
  root.insert(after, nullptr);
  EXPECT_DOUBLE_EQ(after->startTime(), 3e-9);
  r->setRepeatIterations(5);
  EXPECT_DOUBLE_EQ(after->startTime(), 6e-9);
}

TEST(StimTree, MakeRepeatWrapsARun) {
  for (int order = 0; order < 2; ++order) {
    stimBlock root(1);
    for (int i = 0; i < 3; ++i) root.insert(Tr(1, 1e-9, i & 1), nullptr);
    stimRepeat* r = order == 0 ? root.makeRepeat(root.first, root.last, 2) : root.makeRepeat(root.last, root.first, 2);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Kinds(root), (std::vector<int>{EK_BEGIN, EK_REPEAT, EK_END}));
    EXPECT_EQ(Kinds(*r), (std::vector<int>{EK_BEGIN, EK_ASSIGN, EK_ASSIGN, EK_ASSIGN, EK_END}));
    EXPECT_EQ(root.transitions, 3);
    EXPECT_EQ(r->transitions, 3);
    EXPECT_DOUBLE_EQ(r->endTime(), 6e-9);
    EXPECT_DOUBLE_EQ(root.last->baseTime, 6e-9);
  }
  // Wrapping a middle run: the element after the loop starts at its end.
  stimBlock root(1);
  stimTransition* a = Tr(1, 1e-9, 0);
  stimTransition* b = Tr(1, 1e-9, 1);
  stimTransition* c = Tr(1, 1e-9, 0);
  root.insert(a, nullptr);
  root.insert(b, nullptr);
  root.insert(c, nullptr);
  stimRepeat* r = root.makeRepeat(b, b, 3);
  ASSERT_NE(r, nullptr);
  EXPECT_DOUBLE_EQ(r->baseTime, 1e-9);
  EXPECT_DOUBLE_EQ(c->startTime(), 1e-9 + 3e-9 + 1e-9);
  EXPECT_EQ(root.firstRepeat, r);

  stimBlock other(1);
  stimTransition* foreign = Tr(1, 1e-9, 1);
  other.insert(foreign, nullptr);
  EXPECT_EQ(root.makeRepeat(a, foreign, 2), nullptr);
  EXPECT_EQ(Kinds(root), (std::vector<int>{EK_BEGIN, EK_ASSIGN, EK_REPEAT, EK_ASSIGN, EK_END}));

  // Unwrapping puts the body back in place.
  root.remove(r);
  root.insert(r, a);
  root.unwrapRepeat(r);
  delete r;
  EXPECT_EQ(Kinds(root), (std::vector<int>{EK_BEGIN, EK_ASSIGN, EK_ASSIGN, EK_ASSIGN, EK_END}));
  EXPECT_DOUBLE_EQ(c->startTime(), 3e-9);
  EXPECT_EQ(root.firstRepeat, nullptr);
}

TEST(StimTree, RepeatListAndHeights) {
  stimBlock root(1);
  stimRepeat* r[3];
  for (auto& x : r) {
    x = new stimRepeat(1, 2);
    root.insert(x, nullptr);
    x->insert(Tr(1, 1e-9, 1), nullptr);
  }
  root.remove(r[1]);
  delete r[1];
  EXPECT_EQ(root.firstRepeat, r[0]);
  EXPECT_EQ(r[0]->nextRepeat, r[2]);
  EXPECT_EQ(r[2]->prevRepeat, r[0]);
  EXPECT_EQ(r[2]->nextRepeat, nullptr);

  stimBlock nest(1);
  stimBlock* at = &nest;
  stimRepeat* inner = nullptr;
  for (int i = 0; i < 3; ++i) {
    inner = new stimRepeat(1, 2);
    at->insert(inner, nullptr);
    at = inner;
  }
  inner->insert(Tr(1, 1e-9, 1), nullptr);
  EXPECT_EQ(nest.height, 4);
  EXPECT_EQ(nest.transitions, 1);
  EXPECT_EQ(inner->nestingDepth(), 3);
  stimBlock* middle = inner->parent;
  middle->remove(inner);
  delete inner;
  EXPECT_EQ(nest.height, 3);
  EXPECT_EQ(nest.transitions, 0);
}

TEST(StimTree, ClonesCopyWhatTheyShould) {
  stimTransition* t = Tr(3, 4e-9, 5, EK_INCR);
  t->flags = 0x7F;
  t->editFlags = 0x3;
  std::unique_ptr<stimElement> c(t->clone());
  auto* ct = static_cast<stimTransition*>(c.get());
  EXPECT_EQ(ct->kind, EK_INCR);
  EXPECT_EQ(ct->delta, 4e-9);
  EXPECT_TRUE(ct->value.equals(t->value));
  EXPECT_EQ(ct->flags, 0x1E);
  EXPECT_EQ(ct->editFlags, 0x2u);
  delete t;

  stimBlock root(2);
  root.insert(Tr(2, 0, 1), nullptr);
  auto* r = new stimRepeat(2, 3);
  root.insert(r, nullptr);
  r->insert(Tr(2, 1e-9, 2), nullptr);
  std::unique_ptr<stimElement> copy(root.clone());
  auto* cb = static_cast<stimBlock*>(copy.get());
  EXPECT_EQ(Kinds(*cb), (std::vector<int>{EK_BEGIN, EK_ASSIGN, EK_REPEAT, EK_END}));
  auto* cr = static_cast<stimRepeat*>(cb->first->next->next);
  EXPECT_EQ(cr->count, 3);
  EXPECT_EQ(cr->iteration, -1);
  EXPECT_NE(cr->lastAssigning, nullptr);
  EXPECT_EQ(cb->transitions, 2);
  EXPECT_DOUBLE_EQ(cb->duration(0), 3e-9);
}

}  // namespace stim_tree_test
