// The resolution tools of the four kinds of footprint problem, each the
// problem command with its kind, and "Check Component &Footprints" (32927):
// the footprints that now load offered for update, then the problems left
// reported to the message viewer.
#pragma once

#include "board/commands/footprint_problem_command.h"
#include "board/commands/pcb_tool.h"

// One kind's tool: made on the stack with the problem's name, run once.
// Every component that still has the problem is offered, and the user is
// told when none has it any more.
template <int Kind>
class PCBFootprintProblemTool : public PCBFootprintProblemCommand {
 public:
  PCBFootprintProblemTool(PCBWindowCanvas* canvas, const char* name)
      : PCBFootprintProblemCommand(canvas, Kind, name, 0) {}
};

using PCBNameMatchProblemTool = PCBFootprintProblemTool<PCB_FP_PROBLEM_NAME_MATCH>;
using PCBSynthesizedProblemTool = PCBFootprintProblemTool<PCB_FP_PROBLEM_SYNTHESIZED>;
using PCBPackageSynthesizedProblemTool = PCBFootprintProblemTool<PCB_FP_PROBLEM_PACKAGE_SYNTHESIZED>;
using PCBAlternateProblemTool = PCBFootprintProblemTool<PCB_FP_PROBLEM_ALTERNATE>;

// "All footprint problems have been resolved." (footprint_problems.kres)
inline constexpr unsigned kPCBAllFootprintProblemsResolved = 27241;

class PCBCheckFootprintsCommand : public PCBTool {
 public:
  explicit PCBCheckFootprintsCommand(PCBWindowCanvas* canvas) : PCBTool(canvas) {}
  // The message list emptied; the new-footprint check with force; then
  // the problems left go to the message viewer, which comes forward, or
  // the box 27241 says there are none.
  void Execute() override;
};
