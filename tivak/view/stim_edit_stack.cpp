// The stack of a window's interactive edits.
#include "tivak/view/stim_edit_stack.h"

#include <utility>

StimEditObject::~StimEditObject() = default;

void StimEditStack::push(std::unique_ptr<StimEditObject> edit) {
  // A null edit is dropped here, so top() returns null only when the stack is empty.
  if (edit) m_edits.push_back(std::move(edit));
}

void StimEditStack::CloseFinished() {
  while (!m_edits.empty() && m_edits.back()->isFinished()) m_edits.pop_back();
}

void StimEditStack::EndCurrent(bool all) {
  // pop_back on an empty vector is undefined, hence the test before it.
  if (all)
    m_edits.clear();
  else if (!m_edits.empty())
    m_edits.pop_back();
}
