// The footprint editor's tools for what a footprint has besides pins and
// graphics: its REFDES and TYPE_NAME template texts, its origin, its holes
// (the board view places holes with the same tool) and its machine
// placement centre, by click or by coordinates. A footprint holds one of
// each template and one centre: a tool asked for a second one shows the
// first (selected, the view centred on it), says so in the prompt line and
// ends before it is stacked (alreadyPresent). Each item made is one undo
// step; the origin's move of every shown item is one step too.
#pragma once

#include "board/geometry/shapes.h"
#include "board/tools/graphic_tools.h"

// The footprint tools' texts (fp_feature_tools.kres).
enum PCBFootprintFeatureText : unsigned {
  PCB_TEXT_REFDES_TEMPLATE_WARNING = 10652,     // "REFDES template already exists"
  PCB_TEXT_TYPE_NAME_TEMPLATE_WARNING = 10653,  // "TYPE_NAME template already exists"
  PCB_TEXT_CENTRE_EXISTS = 10767,               // "Machine Placement Center already exists."
  PCB_TEXT_REFDES_TEMPLATE_EXISTS = 10768,      // "REFDES Template already exists."
  PCB_TEXT_TYPE_NAME_TEMPLATE_EXISTS = 10769,   // "TYPE_NAME Template already exists."
  PCB_TEXT_REFDES_TEMPLATE_POSITION = 27400,    // "Select REFDES template positon"
  PCB_TEXT_TYPE_NAME_TEMPLATE_POSITION = 27404, // "Select TYPE_NAME template positon"
};

// The features PCBDesign::SelectFootprintFeature finds.
enum PCBFootprintFeature : int {
  PCB_FEATURE_PLACEMENT_CENTRE = 1,
  PCB_FEATURE_REFDES_TEMPLATE = 2,
  PCB_FEATURE_TYPE_NAME_TEMPLATE = 3,
};

// The window's footprint feature of kind: when the design has it, it is
// selected on canvas (unless it is already) and the view centred on its
// extent; true then. False when the design has none (or no canvas).
bool ShowFootprintFeature(PCBWindowCanvas* canvas, int kind);

// The two template tools: "RE&FDES Template" (REFDES_TEMPLATE, "RRRR") and
// "TYPE_&NAME Template" (CTN_TEMPLATE, "CCCCCCC"). A ghost of the
// placeholder in the current text style follows the cursor on the current
// layer; a click places the template text there and ends the tool.
class PCBTemplateTextTool : public PCBGraphicTool {
 public:
  void PromptState1() override;
  void HandleState1() override;

  // Set when the footprint had the template already: nothing was made and
  // the tool ended while it was built.
  int alreadyPresent = 0;

 protected:
  // kind is PCB_FEATURE_REFDES_TEMPLATE or PCB_FEATURE_TYPE_NAME_TEMPLATE.
  PCBTemplateTextTool(PCBWindowCanvas* canvas, int kind);

 private:
  // A template text of the tool's placeholder at (x, y) in the current
  // text style on the current layer, marked with the template's key; null
  // when the design has no text style or layer to give it.
  PCBItem* MakeTemplate(double x, double y);
  // Whether a live item carrying the template's attribute reports the
  // template's mark in the footprint check.
  bool AnyMarkedTemplate();

  int m_kind;
};

class PCBRefdesTemplateTool : public PCBTemplateTextTool {
 public:
  explicit PCBRefdesTemplateTool(PCBWindowCanvas* canvas);
};

class PCBTypeNameTemplateTool : public PCBTemplateTextTool {
 public:
  explicit PCBTypeNameTemplateTool(PCBWindowCanvas* canvas);
};

// "Footprint &Origin": the clicked point becomes the footprint's (0, 0).
// Every shown item moves by minus the point in one step and the view
// moves with it, so the picture stays where it was on the screen; items
// on hidden layers keep their coordinates.
class PCBFootprintOriginTool : public PCBGraphicTool {
 public:
  explicit PCBFootprintOriginTool(PCBWindowCanvas* canvas);
  void PromptState1() override;
  void HandleState1() override;
};

// "&Hole...": the "Add Hole" dialog gives the diameter and the rule-check
// clearance (remembered for the program run); then every click places a
// hole through the top to the bottom layer, each its own step, until the
// right button or Escape. A diameter of 0 or less ends the tool at once.
class PCBHoleTool : public PCBGraphicTool {
 public:
  explicit PCBHoleTool(PCBWindowCanvas* canvas);
  void PromptState1() override;
  void HandleState1() override;

  double diameter = 0.0;
  double clearance = 0.0;
};

// "&Machine Placement Center": a click places the centre and ends the tool.
class PCBMachineCenterTool : public PCBGraphicTool {
 public:
  explicit PCBMachineCenterTool(PCBWindowCanvas* canvas);
  void PromptState1() override;
  void HandleState1() override;

  // Set when the footprint had its centre already (see the templates).
  int alreadyPresent = 0;
};

// "Machine Center &by Coord...", run once: the centre at the point the
// "Machine Center by Coords" dialog gives.
class PCBMachineCenterByCoordCommand : public PCBGraphicTool {
 public:
  explicit PCBMachineCenterByCoordCommand(PCBWindowCanvas* canvas);
  void Execute() override;

  // Set when the footprint had its centre already.
  int alreadyPresent = 0;
};
