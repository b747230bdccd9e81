/*
 * Checks one item against the design's rules, shows the count in the tool's prompt and hands the
 * violations to the design; a missing tool, design or item counts as none.
 */
#include "board/tools/edit_check.h"

#include <cstdio>
#include <string>

#include "board/commands/pcb_tool.h"
#include "board/model/drc_rules.h"
#include "board/model/item_texts.h"
#include "board/model/pcb_design.h"
#include "common/ptrlist.h"

namespace {

constexpr unsigned kTotalViolationsText = 26801;  // "Total Design Rule Violations: %d"

}  // namespace

int CheckMadeItem(PCBTool* tool, PCBItem* item) {
  PCBDesign* design = tool != nullptr ? tool->GetDesign() : nullptr;
  if (design == nullptr || item == nullptr) return 0;
  CPtrDList found;
  design->GetRuleCheck().CheckEditedItem(item, design, tool->GetCanvas(), &found);
  // Counted before the hand-over, so the answer does not depend on what AdoptErrors leaves in the
  // list.
  const int count = static_cast<int>(found.GetCount());
  if (count > 0) {
    const std::string format = StringTableText(kTotalViolationsText, 256);
    char text[320];
    std::snprintf(text, sizeof text, format.c_str(), count);
    tool->ShowPromptText(text);
    PCBRuleCheck::AdoptErrors(design, &found);
  }
  return count;
}
