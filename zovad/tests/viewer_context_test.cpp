// The viewer context record: a new window's copy shares nothing with the
// old one and starts with nothing to undelete.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "plot/model/plot_memory.h"
#include "zovad/context/viewer_context.h"

namespace {
namespace viewer_context_test {

// Returns a malloc'd copy with room for the terminator, so each record filled below holds a string
// of its own. The tests never free one themselves; it goes with the record that holds it.
char* Text(const char* s) {
  char* t = static_cast<char*>(std::malloc(std::strlen(s) + 1));
  std::strcpy(t, s);
  return t;
}

// A context with two goal functions, two displays, a macro with
// parameters and one text in the undelete buffer.
ViewerContext* Filled() {
  ViewerContext* c = ViewerContextCreate();
  c->localSettingsFile = Text("C:\\work\\run.prb");
  for (const char* name : {"Rise", "Fall"}) {
    auto* g = static_cast<GoalFunction*>(std::calloc(1, sizeof(GoalFunction)));
    g->name = Text(name);
    g->definition = Text("{1|Search forward level(50%)!1;}");
    // The id is counted up before it is stored, so Rise gets 1 and Fall gets 2, and the context's
    // last id ends at 2.
    g->id = ++c->lastGoalFunctionId;
    // The back link is taken before the tail moves on to this node. The forward link of the last
    // node stays null from calloc.
    g->prev = c->goalTail;
    if (c->goalTail)
      c->goalTail->next = g;
    else
      c->goalHead = g;
    c->goalTail = g;
    ++c->goalFunctionCount;
  }
  c->goalArgCounter = 3;
  // The second display is made first and hung behind MyDisplay, giving the order MyDisplay, LAST
  // SESSION that the copy must keep.
  auto* second = new SavedDisplay("LAST SESSION", 4);
  c->displays = new SavedDisplay("MyDisplay", 4);
  c->displays->next = second;
  auto* m = static_cast<MacroDefinition*>(std::calloc(1, sizeof(MacroDefinition)));
  m->name = Text("gain");
  m->definition = Text("db(V(out)/V(in))");
  m->paramCount = 2;
  m->paramNames = static_cast<char**>(std::calloc(2, sizeof(char*)));
  m->paramNames[0] = Text("a");
  m->paramNames[1] = Text("b");
  // Set here so that the 0 expected in the copy shows a reset and not a value that was 0 all
  // along.
  m->flag = 1;
  c->macros = m;
  // The count and the array go together: one text, so an array of one pointer.
  c->undeleteCounts[0][0] = 1;
  c->undeleteTexts[0][0] = static_cast<char**>(std::calloc(1, sizeof(char*)));
  c->undeleteTexts[0][0][0] = Text("V(out)");
  c->displayKind = 4;
  SetCurrentDisplayName(c, "MyDisplay");
  // A made-up, non-null value, not the address of a real view; nothing may be read through it.
  c->view = reinterpret_cast<void*>(0x1234);
  return c;
}

TEST(ViewerContextTest, ACopyForANewWindowSharesNothing) {
  ViewerContext* source = Filled();
  ViewerContext* copy = ViewerContextCreate();
  ASSERT_EQ(ViewerContextCopy(copy, source), 1);
  copy->view = nullptr;  // the new window's view is set by its maker

  // Different pointers with equal contents together show a deep copy; either check alone would let
  // a shared or an empty string pass.
  ASSERT_NE(copy->localSettingsFile, source->localSettingsFile);
  EXPECT_STREQ(copy->localSettingsFile, "C:\\work\\run.prb");
  ASSERT_NE(copy->goalHead, nullptr);
  EXPECT_NE(copy->goalHead, source->goalHead);
  EXPECT_STREQ(copy->goalHead->name, "Rise");
  EXPECT_EQ(copy->goalHead->id, 1);
  // The links are checked both ways, since a node copied with its old pointers would still lead
  // into the source's list.
  EXPECT_EQ(copy->goalHead->prev, nullptr);
  EXPECT_EQ(copy->goalHead->next, copy->goalTail);
  EXPECT_EQ(copy->goalTail->prev, copy->goalHead);
  EXPECT_STREQ(copy->goalTail->name, "Fall");
  EXPECT_EQ(copy->goalTail->next, nullptr);
  EXPECT_EQ(copy->goalFunctionCount, 2);
  EXPECT_EQ(copy->lastGoalFunctionId, 2);
  EXPECT_EQ(copy->goalArgCounter, 3);
  ASSERT_NE(copy->displays, nullptr);
  EXPECT_NE(copy->displays, source->displays);
  EXPECT_STREQ(copy->displays->name, "MyDisplay");
  ASSERT_NE(copy->displays->next, nullptr);
  EXPECT_STREQ(copy->displays->next->name, "LAST SESSION");
  EXPECT_EQ(copy->displays->next->next, nullptr);
  ASSERT_NE(copy->macros, nullptr);
  EXPECT_NE(copy->macros, source->macros);
  EXPECT_STREQ(copy->macros->paramNames[1], "b");
  EXPECT_EQ(copy->macros->flag, 0);  // a copied macro starts unflagged
  EXPECT_EQ(copy->displayKind, 4);
  EXPECT_STREQ(copy->currentDisplayName, "MyDisplay");

  // Nothing to undelete in the new window; the old one keeps its buffer.
  for (int p = 0; p < kUndeletePlots; ++p)
    for (int s = 0; s < kUndeleteSlots; ++s) {
      EXPECT_EQ(copy->undeleteCounts[p][s], 0);
      EXPECT_EQ(copy->undeleteTexts[p][s], nullptr);
    }
  EXPECT_EQ(source->undeleteCounts[0][0], 1);
  EXPECT_STREQ(source->undeleteTexts[0][0][0], "V(out)");

  // What one window adds the other does not see.
  GoalFunctionsFreeAll(copy);
  EXPECT_EQ(copy->goalHead, nullptr);
  EXPECT_STREQ(source->goalHead->name, "Rise");
  ViewerContextDelete(copy);
  ViewerContextDelete(source);
}

TEST(ViewerContextTest, AFailedCopyLeavesEmptyLists) {
  ViewerContext* source = Filled();
  for (int n = 0; n < 12; ++n) {
    // Created before the failure is armed, so that only the copying can meet it.
    ViewerContext* copy = ViewerContextCreate();
    PlotFailAllocationAfter(n);
    int ok = ViewerContextCopy(copy, source);
    // Disarmed right after the copy, before the checks, the delete and the next round's create
    // allocate anything.
    PlotFailAllocationAfter(-1);
    // A copy that succeeds for some n is not examined; only a failed one must have empty lists and
    // a zero count.
    if (!ok) {
      EXPECT_EQ(copy->goalHead, nullptr) << n;
      EXPECT_EQ(copy->goalTail, nullptr) << n;
      EXPECT_EQ(copy->displays, nullptr) << n;
      EXPECT_EQ(copy->macros, nullptr) << n;
      EXPECT_EQ(copy->goalFunctionCount, 0) << n;
    }
    // Runs after either outcome, so a half-made copy must still be fit to delete.
    ViewerContextDelete(copy);
  }
  ViewerContextDelete(source);
}

TEST(ViewerContextTest, DisplayKindAndDisplayName) {
  ViewerContext* c = ViewerContextCreate();
  struct Case {
    const char* analysis;
    int sections;
    int kind;
  } cases[] = {{"Transient Analysis", 1, 4}, {"Transient Analysis", 2, 32}, {"AC Sweep", 1, 1},
               {"AC Sweep", 3, 8},           {"DC Sweep", 0, 2},            {"DC Sweep", 2, 16},
               {"Other", 1, 16}};  // another letter leaves the kind
  // All rows run on one context in order, so the last expects the 16 left by the DC row before it;
  // moving rows changes that result. A section count of 0 gives the same kind as a single section,
  // as the DC row with 0 and 2 shows.
  for (const Case& k : cases) {
    DisplayKindUpdate(c, k.analysis, k.sections);
    EXPECT_EQ(c->displayKind, k.kind) << k.analysis << " " << k.sections;
  }
  std::string longName(50, 'D');
  SetCurrentDisplayName(c, longName.c_str());
  // Of 50 characters the first 31 are kept, and the stored name must end there, as the comparison
  // reads up to its terminator.
  EXPECT_EQ(std::string(c->currentDisplayName), std::string(31, 'D'));
  ViewerContextDelete(c);
}

}  // namespace viewer_context_test
}  // namespace
