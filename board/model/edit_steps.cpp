// Compound edit steps: the run record of a design and the scope guard.
#include "board/model/edit_steps.h"

#include "board/model/pcb_design.h"
#include "common/ptrlist.h"

EditStepGroup::~EditStepGroup() { Reset(); }

void EditStepGroup::Enter() {
  // Only the outermost scope opens a run; nested ones join it. At level 5 the run starts at 6, the
  // level the next step will make.
  if (m_nesting == 0) {
    delete m_open;
    m_open = new EditStepRun{m_level + 1, 0};
  }
  ++m_nesting;
}

void EditStepGroup::Exit() {
  if (m_nesting > 0) --m_nesting;
  if (m_nesting != 0 || !m_open) return;
  // After one step from level 5 the run starts at 6 and the level is 6, so it is dropped; after
  // two the level is 7 and 6 to 7 is kept.
  if (m_open->first < m_level) {
    m_open->last = m_level;
    if (!m_closed) m_closed = new CPtrDList;
    // The list now owns the run, so m_open is only cleared below.
    m_closed->AddTail(m_open);
  } else {
    delete m_open;
  }
  m_open = nullptr;
}

const EditStepRun* EditStepGroup::RunHolding(std::int32_t level) const {
  if (!m_closed) return nullptr;
  for (CPtrDListNode* n = m_closed->GetHead(); n; n = n->next) {
    const auto* run = static_cast<const EditStepRun*>(n->data);
    if (run->first <= level && level <= run->last) return run;
  }
  return nullptr;
}

int EditStepGroup::Contains(std::int32_t level) const { return RunHolding(level) != nullptr ? 1 : 0; }

int EditStepGroup::UndoSteps(const std::function<void()>& undoOne) {
  // The pointer is used across the callbacks, so undoOne must not drop or reset the closed runs.
  const EditStepRun* run = RunHolding(m_level);
  std::int32_t before = m_level;
  undoOne();
  int steps = 1;
  // Only the run the level started in: a run that closed right before it
  // is another command, which needs an undo of its own.
  while (run && m_level != before && run->first <= m_level &&
         m_level <= run->last) {
    // With a run of 6 to 8 and the level at 8, undoing passes 7 and 6 and stops at 5, after three
    // steps. A step that leaves the level alone ends the loop, which would otherwise never finish.
    before = m_level;
    undoOne();
    ++steps;
  }
  return steps;
}

int EditStepGroup::RedoSteps(const std::function<void()>& redoOne) {
  // Looks one level ahead because redo makes that level: from 5, a run of 6 to 8 is redone in
  // three steps.
  const EditStepRun* run = RunHolding(m_level + 1);
  std::int32_t before = m_level;
  redoOne();
  int steps = 1;
  // Only the run the next level started in, as for undo.
  while (run && m_level != before && run->first <= m_level + 1 && m_level + 1 <= run->last) {
    before = m_level;
    redoOne();
    ++steps;
  }
  return steps;
}

void EditStepGroup::DropNewer() {
  if (!m_closed) return;
  CPtrDListCursor cursor{m_closed->GetHead()};
  while (cursor.node) {
    auto* run = static_cast<EditStepRun*>(cursor.node->data);
    if (run->first > m_level) {
      delete run;
      // No advance here: the loop relies on RemoveAt to move the cursor on.
      m_closed->RemoveAt(cursor);
    } else {
      cursor.node = cursor.node->next;
    }
  }
}

void EditStepGroup::Reset() {
  m_level = 0;
  m_nesting = 0;
  delete m_open;
  m_open = nullptr;
  if (m_closed) {
    // The list stores plain pointers, so the runs are deleted one by one before it.
    for (CPtrDListNode* n = m_closed->GetHead(); n; n = n->next) delete static_cast<EditStepRun*>(n->data);
    delete m_closed;
    m_closed = nullptr;
  }
}

EditStepScope::EditStepScope(PCBDesign* design) : m_group(design ? design->GetHistory() : nullptr) {
  if (!m_group) return;
  m_group->Enter();
  // Set only after Enter, so the destructor makes exactly one matching Exit; the group must
  // outlive the scope.
  m_active = 1;
}

EditStepScope::~EditStepScope() {
  if (m_active) m_group->Exit();
}
