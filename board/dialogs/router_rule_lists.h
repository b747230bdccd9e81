// The board lists the autorouter rule dialogs offer (the routing layers and
// the padstacks a via can use), and the reading and showing of their
// lists' selections and their value fields.
#pragma once

#include <string>
#include <vector>

class CDlgBase;
class PCBDesign;
class PCBDialog;
class PCBNetRules;
class PCBUnits;

// The names of the design's signal layers in layer-table order (hidden and
// protected ones too, deleted ones not); none without a design or table.
std::vector<std::string> RouterLayerNames(PCBDesign* design);
// The names of the design's padstack definitions, in table order, that a
// via can use (drilled, every pad round and as high as wide).
std::vector<std::string> RouterViaPadstackNames(PCBDesign* design);
// The names of the rule set's exported nets that are plane nets of some
// routing layer: their copper fills there cover at least QDTPlanePercent
// percent of the board's area (that of its signal keep-in), each once.
std::vector<std::string> RouterPlaneNetNames(PCBDesign* design, PCBNetRules* rules);

// The selected lines of list box id of dialog, in list order, each whole.
std::vector<std::string> SelectedListLines(CDlgBase& dialog, int id);
// Selects the line of list box id equal to name (case aside), the others
// kept, in a list of several selectable lines; in a list of one, makes it
// the selection. False when no line is equal to it.
bool SelectListLineNamed(CDlgBase& dialog, int id, const std::string& name);

// Whether edit id holds no text.
bool RouterEditEmpty(CDlgBase& dialog, int id);
// The length typed in edit id; empty for an edit without text.
double RouterReadLength(PCBDialog& dialog, int id, PCBUnits& units, double empty);
// The number typed in edit id as the C library reads a real (text that is
// no number reads 0); empty for an edit without text.
double RouterReadNumber(CDlgBase& dialog, int id, double empty);
// The number shown with a printf format of one double.
void RouterShowNumber(CDlgBase& dialog, int id, const char* format, double value);
