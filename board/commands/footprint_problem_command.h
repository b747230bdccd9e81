// Resolving one footprint problem of the board: a package without a
// footprint, a footprint no library holds, or a component that got an
// alternate footprint. The command finds the components that still have
// the problem and hands them to the problem's dialog; the message viewer's
// fix request and the board view build it.
#pragma once

#include <string>
#include <vector>

#include "board/commands/pcb_tool.h"
#include "common/command_dialogs.h"

class PCBDesign;
class PCBItem;
class PCBItemContext;

// "This footprint problem has already been fixed." (footprint_problems.kres)
inline constexpr unsigned kPCBFootprintProblemFixed = 27504;

// The kinds of footprint problem the command resolves.
enum PCBFootprintProblemKind : int {
  // A package without footprint for which a footprint of the matching
  // name exists.
  PCB_FP_PROBLEM_NAME_MATCH = 1,
  // A footprint no library holds, synthesized.
  PCB_FP_PROBLEM_SYNTHESIZED = 2,
  // A package without footprint and none of its name: synthesized.
  PCB_FP_PROBLEM_PACKAGE_SYNTHESIZED = 3,
  // A footprint not found, for which an alternate was chosen.
  PCB_FP_PROBLEM_ALTERNATE = 4,
};

// The "Footprint Problem" dialogs ("DLG_FIX_FP_ERROR1", "2", "3" by kind)
// and "Confirm  Footprint" ("DLG_FIX_FP_ERROR_4"): the problem's name and
// the components that have it. The dialog answers 1 (Accept), 2 (Close)
// or 504 (Create, with the footprint to create in createName).
struct PCBFootprintProblemRecord : CDialogRecord {
  static constexpr const char* kKind1Template = "DLG_FIX_FP_ERROR1";
  static constexpr const char* kKind2Template = "DLG_FIX_FP_ERROR2";
  static constexpr const char* kKind3Template = "DLG_FIX_FP_ERROR3";
  static constexpr const char* kKind4Template = "DLG_FIX_FP_ERROR_4";
  static constexpr int kCreate = 504;
  // The template of kind (1 .. 4); null for any other.
  static const char* TemplateOfKind(int kind);

  int kind = 0;
  std::string name;
  std::vector<std::string> components;
  // The design whose components the dialog fixes, and the context their
  // footprints are replaced in (not owned).
  PCBDesign* design = nullptr;
  PCBItemContext* ctx = nullptr;
  // Out, after Create: the footprint to be created and the footprint
  // library it is to be made in.
  std::string createName;
  std::string createLibrary;
};

class PCBFootprintProblemCommand : public PCBTool {
 public:
  // The problem of kind with name (the package or footprint it is about);
  // quiet: no message when no component has it any more.
  PCBFootprintProblemCommand(PCBWindowCanvas* canvas, int kind, const char* name, int quiet);

  // The problem's dialog over the components that have it (the given
  // component alone when there is one), then the design drops its undo
  // history and the board is drawn afresh.
  void Execute() override;

  int kind = 0;
  std::string name;
  std::vector<std::string> components;
  int quiet = 0;
  // A component whose problem is resolved directly (not owned; null:
  // every component with the problem).
  PCBItem* item = nullptr;
  // Set when the dialog ended with Create, with the footprint's name and
  // the library the footprint editor is to make it in.
  int create = 0;
  std::string createName;
  std::string createLibrary;
};
