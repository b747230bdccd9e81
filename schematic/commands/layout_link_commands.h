// The Tools menu's links to the board layout editor, the circuit optimizer
// and the logic-synthesis tool: packaging and designators, the layout
// netlist, starting the layout editor on it, cross-probing into it,
// starting the optimizer and the synthesis tool, and the switch between
// optimized and initial parameter values. Each answers 0 or a string-table
// id; 1 when the command stopped on the user's answer or a failed save.
#pragma once

class CPageEditContext;
class CSchematic;

int PackageCommand(CPageEditContext* context);
// interfaceName: the layout interface to write for (null: LAYOUTFORMAT).
int CreateLayoutNetlist(CPageEditContext* context, const char* interfaceName);
int RunLayoutEditor(CPageEditContext* context);
int CrossZovadLayout(CPageEditContext* context);
int RunLogicSynthesis(CPageEditContext* context);
int RunOptimizer(CPageEditContext* context);
int UseOptimizedParams(CSchematic* design);
