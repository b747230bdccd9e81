// The board signal keep-in and keep-out tools: the outline is clicked
// vertex by vertex and closed by the right button or Escape, as the area
// fill tool's is; a first click on an edge of an existing area of the same
// kind reshapes that area instead. The keep-in is drawn on the board keep-in
// layer (made current when the tool starts), and a board holds one: a second
// is refused with a message while the first can still be edited. The
// keep-out is drawn on the current layer, which must take keep-outs; Tab,
// keypad minus and keypad plus change the layer. Each closed outline of
// three vertices or more is one undo step.
#pragma once

#include "board/tools/fill_tools.h"

class PCBKeepArea;

// What both share: the area being reshaped and the closing step.
class PCBKeepAreaTool : public PCBOutlineTool {
 public:
  // The area being reshaped, null while a new one is drawn.
  PCBKeepArea* editItem = nullptr;

 protected:
  PCBKeepAreaTool(PCBWindowCanvas* canvas, int pickEvent);
  // A new area of the tool's kind from the vertex list on the layer.
  virtual PCBKeepArea* MakeArea() = 0;
  // Whether picked is an area this tool reshapes.
  virtual bool IsOwnKind(PCBItem* picked) = 0;

  bool StartEditAt(PCBItem* picked) override;
  // An area is reshaped on its own layer whatever layer is current.
  bool ChecksLayerBeforeEdit() override { return false; }
  void ClearEdit() override;
  int CloseOutline() override;
};

class PCBKeepinTool : public PCBKeepAreaTool {
 public:
  explicit PCBKeepinTool(PCBWindowCanvas* canvas);

 protected:
  PCBKeepArea* MakeArea() override;
  bool IsOwnKind(PCBItem* picked) override;
  // Any layer: the keep-in always goes on the keep-in layer.
  bool MayPlaceVertex() override { return true; }
  // Not while the board has its keep-in (the refusal is shown).
  bool MayBeginOutline() override;
  PCBLayer* DrawingLayer() override;
};

class PCBKeepoutTool : public PCBKeepAreaTool {
 public:
  explicit PCBKeepoutTool(PCBWindowCanvas* canvas);

 protected:
  PCBKeepArea* MakeArea() override;
  bool IsOwnKind(PCBItem* picked) override;
};
