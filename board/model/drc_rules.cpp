// The rule check's minimums, and the additions and removals of errors the
// board model makes through it.
#include "board/model/drc_rules.h"

#include "board/model/drc_error.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"

namespace {
// Keeps the six minimums in range and edits error lists: one path appends a copy of a prototype
// error, the other stores new minimums and then sweeps out the errors that fail a recheck. The
// defaults follow the PCBDrcMinimum order, so copper clearance starts at 0.006 and drill clearance
// at 0.012.
constexpr double kDefaultMinimums[PCB_MIN_COUNT] = {0.006, 0.012, 0.008, 0.01, 0.01, 0.01};
}  // namespace

PCBDrcRules::PCBDrcRules() {
  for (int i = 0; i < PCB_MIN_COUNT; ++i) m_values[i] = kDefaultMinimums[i];
}

void PCBDrcRules::GetMinimums(double out[PCB_MIN_COUNT]) const {
  if (out == nullptr) return;
  for (int i = 0; i < PCB_MIN_COUNT; ++i) out[i] = m_values[i];
}

// An index outside 0 to 5 reads as 0.0 instead of running past the array.
double PCBDrcRules::Get(int which) const { return which >= 0 && which < PCB_MIN_COUNT ? m_values[which] : 0.0; }

void PCBDrcRules::SetMinimums(const double values[PCB_MIN_COUNT]) {
  if (values == nullptr) return;
  for (int i = 0; i < PCB_MIN_COUNT; ++i) m_values[i] = values[i] < 0.0 ? 0.0 : values[i];
}

PCBDrcError* PCBRuleCheck::AddError(PCBCanvas* canvas, CPtrDList* errors, const PCBDrcError* prototype) {
  if (canvas == nullptr || errors == nullptr || prototype == nullptr) return nullptr;
  auto* copy = new PCBDrcError(*prototype);
  DRCErrorIter(errors).Append(copy);
  if (drawNewErrors) canvas->DrawItem(copy);
  return copy;
}

int PCBRuleCheck::ApplyRules(PCBDesign* design, const double values[PCB_MIN_COUNT]) {
  if (design == nullptr || values == nullptr) return 0;
  // Recheck receives only the design, not values, so the new minimums must be stored before the
  // loop.
  rules.SetMinimums(values);
  int removed = 0;
  CPtrDList& errors = design->GetErrors();
  CPtrDListCursor cursor{errors.GetHead()};
  while (cursor.node != nullptr) {
    auto* error = static_cast<PCBDrcError*>(cursor.node->data);
    if (error->Recheck(design) != 0) {
      cursor.node = cursor.node->next;
      continue;
    }
    UnpickError(nullptr, error);
    // There is no step to the next node in this branch: the loop goes on from where RemoveAt
    // leaves the cursor.
    errors.RemoveAt(cursor);
    delete error;
    ++removed;
  }
  return removed;
}

double RuleMinimum(PCBDesign* design, int which) {
  return design != nullptr ? design->GetRuleCheck().rules.Get(which) : 0.0;
}
