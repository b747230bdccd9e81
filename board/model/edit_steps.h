// Compound edit steps: a command that makes several edit steps in a row
// (placing a group, translating a netlist, working through an error list)
// opens an EditStepScope on entry; when the outermost scope ends after two
// or more steps, the run of levels it made is kept as one closed run, so
// that one undo or redo covers it.
//
// The design keeps one EditStepGroup beside its item list: it holds the
// design's current edit level, which the undo and redo code reads and sets,
// the number of open scopes, the run being made and the closed runs.
#pragma once

#include <cstdint>
#include <functional>

class CPtrDList;
class PCBDesign;

// A run of edit levels, first to last; last is 0 while the run is open.
struct EditStepRun {
  std::int32_t first = 0;
  std::int32_t last = 0;
};

class EditStepGroup {
 public:
  EditStepGroup() = default;
  ~EditStepGroup();
  EditStepGroup(const EditStepGroup&) = delete;
  EditStepGroup& operator=(const EditStepGroup&) = delete;

  std::int32_t GetLevel() const { return m_level; }
  void SetLevel(std::int32_t level) { m_level = level; }
  int GetNesting() const { return m_nesting; }
  const EditStepRun* GetOpenRun() const { return m_open; }
  // The closed runs (EditStepRun elements) in the order they closed; null
  // until the first run closes.
  CPtrDList* GetClosedRuns() const { return m_closed; }

  // With no scope open, a left-over open run goes and a new one opens at
  // the next level (the current level + 1). Always one more open scope.
  void Enter();
  // One scope fewer (never below 0). When none is left and a run is open:
  // a run that covers two or more steps (its first level below the current
  // level) closes at the current level and is kept; any other is dropped.
  void Exit();
  // 1 when some closed run holds level (first <= level <= last), else 0.
  int Contains(std::int32_t level) const;
  // Undo as the undo command does it: undoOne undoes a single step (and
  // sets this group's level). When the current level lies in a closed run,
  // single steps repeat while the level still lies in that run and each
  // step still changes it, so the whole command goes at once; otherwise one
  // step is undone. Answers the number of single steps asked for.
  int UndoSteps(const std::function<void()>& undoOne);
  // Redo the same way: redoOne redoes a single step. When the next level
  // lies in a closed run, single steps repeat while the next level still
  // lies in that run and each step still changes the level; otherwise one
  // step is redone. Answers the number of single steps asked for.
  int RedoSteps(const std::function<void()>& redoOne);
  // Drops every closed run that begins above the current level (their
  // steps are being discarded before a new edit).
  void DropNewer();
  // Level 0, no scope, no open run, no closed runs.
  void Reset();

 private:
  // The first closed run that holds level, null when none does.
  const EditStepRun* RunHolding(std::int32_t level) const;

  std::int32_t m_level = 0;
  std::int32_t m_nesting = 0;
  EditStepRun* m_open = nullptr;
  CPtrDList* m_closed = nullptr;
};

// The guard a command keeps on its stack for its whole run.
class EditStepScope {
 public:
  // Enters the design's group; inactive without a design.
  explicit EditStepScope(PCBDesign* design);
  // Exits the group when active.
  ~EditStepScope();
  EditStepScope(const EditStepScope&) = delete;
  EditStepScope& operator=(const EditStepScope&) = delete;

  int IsActive() const { return m_active; }

 private:
  EditStepGroup* m_group = nullptr;
  int m_active = 0;
};
