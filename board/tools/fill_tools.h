// Area fill and void: the outline of a copper area fill (or of a void, the
// cut-out the fills of its layer keep clear of) is clicked vertex by
// vertex on the current layer and closed by the right button or Escape,
// from the last vertex back to the first. A first click on an edge of an
// existing fill or void edits it instead: the vertices clicked next are
// inserted into that edge. Backspace takes the newest vertex back; Tab,
// keypad minus and keypad plus change the layer. Each closed outline is
// one undo step.
#pragma once

#include <vector>

#include "board/commands/pcb_tool.h"
#include "board/geometry/shapes.h"

class PCBAreaFill;
class PCBAreaVoid;
class PCBLayer;
class PCBNet;
class PCBPolygon;

// The object kind the layers answer for copper fills and voids.
inline constexpr int kFillObjectKind = 8;

// What the two tools share: the vertex list, the states and the layer
// keys. The derived tool closes the outline and picks what it edits.
class PCBOutlineTool : public PCBTool {
 public:
  ~PCBOutlineTool() override;

  void PromptState1() override;
  void PromptState2() override;
  void HandleState1() override;
  void HandleState2() override;
  int IsEditTool() override { return 1; }

  // The current layer at the latest vertex click: the item is made on it.
  PCBLayer* layer = nullptr;
  // The outline so far, in click order; no two vertices within 1e-6.
  std::vector<PCBPoint> vertices;

 protected:
  // pickEvent: the pick request the first click asks for.
  PCBOutlineTool(PCBWindowCanvas* canvas, int pickEvent);
  // State 1 only: a click on an edge of an existing outline starts editing
  // it; true when it did (no vertex is added then).
  virtual bool StartEditAt(PCBItem* picked) = 0;
  // Forgets what was being edited.
  virtual void ClearEdit() = 0;
  // 0 to go on in state 1, -1 to end the tool.
  virtual int CloseOutline() = 0;
  // The outline of polygon copied into the vertex list and turned until
  // the edge (a, b) is its closing edge: 0, or -1 when no edge fits.
  int StartEditing(PCBPolygon* polygon, const PCBPoint& a, const PCBPoint& b);
  // The same at polygon's edge nearest to the raw cursor, when it lies
  // within the pin snap threshold: true when editing started.
  bool StartEditingNearestEdge(PCBPolygon* polygon);
  // Whether a vertex may be placed now: by default the current layer must
  // take copper (its refusal is shown).
  virtual bool MayPlaceVertex();
  // Whether the layer check comes before a first click may pick an edge to
  // edit (true by default); else an edge picked is edited on its own layer
  // and only a vertex to be added must pass the check.
  virtual bool ChecksLayerBeforeEdit() { return true; }
  // A click in state 1 that started no edit: whether it may begin a new
  // outline (true by default).
  virtual bool MayBeginOutline() { return true; }
  // The layer the outline is made on, taken at each vertex click: by
  // default the current layer.
  virtual PCBLayer* DrawingLayer();

 private:
  void Handle(int inState);
  void ShowOutline(unsigned prompt);
  void AddVertex();
  void RemoveLastVertex();
  void SwapLayerPair();
  void NextLayer();
  void PreviousLayer();
};

class PCBAreaFillTool : public PCBOutlineTool {
 public:
  explicit PCBAreaFillTool(PCBWindowCanvas* canvas);
  ~PCBAreaFillTool() override;

  // While an existing fill is edited: its net, the fill and the picked
  // edge's ends.
  PCBNet* editOwner = nullptr;
  PCBAreaFill* editItem = nullptr;
  PCBSegShape editEdge;

 protected:
  bool StartEditAt(PCBItem* picked) override;
  void ClearEdit() override;
  int CloseOutline() override;

 private:
  // The nets with connections whose pins or vias the fill touches, each
  // once, in the design's order.
  std::vector<PCBNet*> CandidateNets(PCBAreaFill* fill);
  PCBNet* ChooseTarget(const std::vector<PCBNet*>& candidates);
};

class PCBVoidTool : public PCBOutlineTool {
 public:
  explicit PCBVoidTool(PCBWindowCanvas* canvas);

  // While an existing void is edited: the void and its picked edge.
  PCBAreaVoid* editOwner = nullptr;
  PCBSegShape editItem;

 protected:
  bool StartEditAt(PCBItem* picked) override;
  void ClearEdit() override;
  int CloseOutline() override;
};
