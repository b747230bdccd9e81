// Compound edit steps: one run per outermost scope of two or more steps,
// the runs found by level, and the runs dropped when undone steps go.
#include "board/model/edit_steps.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "board/model/pcb_design.h"
#include "common/ptrlist.h"

namespace edit_steps_test {
namespace {

std::vector<std::pair<int, int>> Runs(EditStepGroup* group) {
  std::vector<std::pair<int, int>> out;
  if (!group->GetClosedRuns()) return out;
  for (CPtrDListNode* n = group->GetClosedRuns()->GetHead(); n; n = n->next) {
    auto* run = static_cast<EditStepRun*>(n->data);
    out.emplace_back(run->first, run->last);
  }
  return out;
}

using Runs_ = std::vector<std::pair<int, int>>;

// Steps made by a command inside a scope, starting at level 4.
TEST(EditSteps, ARunNeedsTwoSteps) {
  struct Case {
    int steps;
    Runs_ runs;
  } cases[] = {
      {0, {}},
      {1, {}},
      {2, {{5, 6}}},
      {3, {{5, 7}}},
  };
  for (const Case& c : cases) {
    PCBDesign design;
    design.SetEditLevel(4);
    {
      EditStepScope scope(&design);
      EXPECT_EQ(scope.IsActive(), 1);
      ASSERT_NE(design.GetHistory()->GetOpenRun(), nullptr);
      EXPECT_EQ(design.GetHistory()->GetOpenRun()->first, 5);
      EXPECT_EQ(design.GetHistory()->GetOpenRun()->last, 0);
      for (int i = 0; i < c.steps; ++i) design.BeginEditStep();
    }
    EXPECT_EQ(Runs(design.GetHistory()), c.runs) << c.steps;
    EXPECT_EQ(design.GetHistory()->GetOpenRun(), nullptr);
    EXPECT_EQ(design.GetHistory()->GetNesting(), 0);
  }
}

TEST(EditSteps, NestedScopesOpenOneRun) {
  PCBDesign design;
  EditStepGroup* group = design.GetHistory();
  {
    EditStepScope outer(&design);
    design.BeginEditStep();  // 1
    {
      EditStepScope inner(&design);
      EXPECT_EQ(group->GetNesting(), 2);
      EXPECT_EQ(group->GetOpenRun()->first, 1);  // the inner scope opened nothing new
      design.BeginEditStep();  // 2
      design.BeginEditStep();  // 3
    }
    // The inner scope's end closed nothing.
    EXPECT_EQ(group->GetClosedRuns(), nullptr);
    ASSERT_NE(group->GetOpenRun(), nullptr);
    design.BeginEditStep();  // 4
  }
  EXPECT_EQ(Runs(group), Runs_({{1, 4}}));
  // A second command with three steps adds a second run.
  {
    EditStepScope again(&design);
    for (int i = 0; i < 3; ++i) design.BeginEditStep();
  }
  EXPECT_EQ(Runs(group), Runs_({{1, 4}, {5, 7}}));
  struct Probe {
    int level, inside;
  } probes[] = {{0, 0}, {1, 1}, {3, 1}, {4, 1}, {5, 1}, {7, 1}, {8, 0}, {-1, 0}};
  for (const Probe& p : probes) EXPECT_EQ(group->Contains(p.level), p.inside) << p.level;
}

TEST(EditSteps, UndoneRunsGoWithANewEdit) {
  PCBDesign design;
  EditStepGroup* group = design.GetHistory();
  for (int run = 0; run < 3; ++run) {  // runs [1,2], [3,4], [5,6]
    EditStepScope scope(&design);
    design.BeginEditStep();
    design.BeginEditStep();
  }
  EXPECT_EQ(Runs(group), Runs_({{1, 2}, {3, 4}, {5, 6}}));
  // Undo into the middle of the second run, then start a new edit: only the
  // runs that begin above the current level go.
  design.SetEditLevel(3);
  design.DiscardNewerSteps();
  design.BeginEditStep();
  EXPECT_EQ(design.GetEditLevel(), 4);
  EXPECT_EQ(Runs(group), Runs_({{1, 2}, {3, 4}}));
  EXPECT_EQ(group->Contains(5), 0);
  design.SetEditLevel(0);
  group->DropNewer();
  EXPECT_EQ(Runs(group), Runs_());
  EXPECT_NE(group->GetClosedRuns(), nullptr);  // the list stays, empty
  EXPECT_EQ(group->Contains(1), 0);
}

TEST(EditSteps, ResetForgetsEverything) {
  PCBDesign design;
  EditStepGroup* group = design.GetHistory();
  {
    EditStepScope scope(&design);
    design.BeginEditStep();
    design.BeginEditStep();
  }
  group->Enter();
  EXPECT_NE(group->GetOpenRun(), nullptr);
  group->Reset();
  EXPECT_EQ(design.GetEditLevel(), 0);
  EXPECT_EQ(group->GetNesting(), 0);
  EXPECT_EQ(group->GetOpenRun(), nullptr);
  EXPECT_EQ(group->GetClosedRuns(), nullptr);
  EXPECT_EQ(group->Contains(1), 0);
  // An exit with no scope open changes nothing.
  group->Exit();
  EXPECT_EQ(group->GetNesting(), 0);
}

TEST(EditSteps, RunsFollowTheLevelTheUndoCodeSets) {
  EditStepGroup group;
  group.SetLevel(2);
  group.Enter();
  EXPECT_EQ(group.GetOpenRun()->first, 3);
  group.Exit();  // no step made: the run goes
  EXPECT_EQ(group.GetOpenRun(), nullptr);
  EXPECT_EQ(group.GetClosedRuns(), nullptr);
  group.Enter();
  group.SetLevel(9);
  group.Exit();
  EXPECT_EQ(Runs(&group), Runs_({{3, 9}}));
  group.SetLevel(20);
  group.Enter();
  EXPECT_EQ(group.GetOpenRun()->first, 21);
  group.Exit();
  EXPECT_EQ(Runs(&group), Runs_({{3, 9}}));
}

TEST(EditSteps, ScopeWithoutDesignIsInactive) {
  EditStepScope scope(nullptr);
  EXPECT_EQ(scope.IsActive(), 0);
}

// One undo takes back a whole command's run and no more: the runs 3..4
// and 5..8 are two commands, and level 10 is a single step of a third.
TEST(EditSteps, AnUndoInARunTakesTheWholeRunOnly) {
  EditStepGroup group;
  group.SetLevel(2);
  group.Enter();
  group.SetLevel(4);
  group.Exit();
  group.Enter();
  group.SetLevel(8);
  group.Exit();
  ASSERT_EQ(Runs(&group), Runs_({{3, 4}, {5, 8}}));
  struct Case {
    int from;
    int steps;
    int to;
  } cases[] = {{10, 1, 9}, {8, 4, 4}, {6, 2, 4}, {4, 2, 2}, {2, 1, 1}};
  for (const Case& c : cases) {
    group.SetLevel(c.from);
    int calls = 0;
    EXPECT_EQ(group.UndoSteps([&] {
      ++calls;
      group.SetLevel(group.GetLevel() - 1);
    }), c.steps) << c.from;
    EXPECT_EQ(calls, c.steps) << c.from;
    EXPECT_EQ(group.GetLevel(), c.to) << c.from;
  }
  // A step that no longer changes the level ends the repeat.
  group.SetLevel(7);
  int calls = 0;
  EXPECT_EQ(group.UndoSteps([&] {
    if (++calls == 1) group.SetLevel(6);
  }), 2);
  EXPECT_EQ(group.GetLevel(), 6);
}

}  // namespace
}  // namespace edit_steps_test
