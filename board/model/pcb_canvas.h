// The drawing surface of a board window as the board items see it: the pen
// state the items choose, the switches of the pass being drawn, and the
// drawing primitives. The board window's canvas (editor layer) implements
// it; the model only draws through it and never includes a window header.
//
// The base class is what answers when no board window is there: nothing is
// drawn (every primitive answers 0), no layer shows its texts as
// placeholders, and each of them, as DrawItem, which model code uses to show
// an item in "the" window, says so in the system's words
// (ReportNoBoardWindow).
//
// The manufacturing outputs (photoplot, drill, DXF, the aperture
// collection) are canvases too: they set `outputDevice` and replace the
// primitives they write. On such a canvas the primitives it leaves to the
// base draw nothing and report nothing: no window is missing there. With
// `measureMode` set every primitive of the base only widens `measured` by
// what it would cover and draws nothing; an output device forwards its
// primitives to the base while the flag is set, so that it can take part in
// an extents pass without writing.
//
// The pen and brush come twice: the requested pair (`pen`, `brush`), which
// the items fill before they draw, and the realised pair, which SetPen and
// SetBrush make current. CreatePen, the items' call after a change, does
// both.
//
// The edit-step operations belong to the canvas's design: they raise its
// edit level, stamp items with it and discard undone steps (pcb_design.h).
#pragma once

#include <cstdint>

#include "board/geometry/shapes.h"
#include "board/model/pcb_item_list.h"

class PCBDesign;
class PCBItem;
class PCBLayer;
class PCBPendingPinChanges;
class PCBPlacement;
struct PCBViewSettings;

// The pen the items choose through SelectPen: width (inches) and colour.
class PCBPen {
 public:
  double width = 0.0;
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};

// A pad as the canvas draws it: its shape, sizes and angle, the layer whose
// colours it takes, the drill hole it leaves open and its thermal spokes.
struct PCBPadRecord {
  // 1 "round", 2 "oval", 3 "square", 4 "rectangular".
  std::int32_t shape = 1;
  double height = 0.0;  // inches, along y before the turn
  double width = 0.0;   // along x
  // How far the thermal spokes reach beyond the pad's edge.
  double gap = 0.0;
  // Spokes are drawn only when this is above 0.
  double spokeWidth = 0.0;
  double angle = 0.0;  // degrees, about the centre
  // 1 when the pad's owner lies mirrored (the angle is as the owner gave it).
  int mirrored = 0;
  const PCBLayer* layer = nullptr;  // null: the current colours
  double drill = 0.0;               // 0: no hole
  // Low 8 bits: spoke k points at angle + 45 * k degrees.
  std::uint32_t spokeMask = 0;
};

// The brush the items choose through SelectPen: its colour.
class PCBBrush {
 public:
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};

// One text display handed whole to an output that writes texts as text
// entities (TextAsEntities answers 1): the characters, where and how the
// display stands after its owner's placement, and its layer.
struct PCBTextRun {
  const char* text = "";
  // The display's placed position (its justification point) and the
  // corner the text starts from (bottom left of the text box after the
  // justification).
  PCBPoint position;
  PCBPoint origin;
  double height = 0.0;     // the text size, inches
  double lineWidth = 0.0;  // the stroke width
  double angle = 0.0;      // degrees, the owner's and the display's
  int mirrored = 0;
  // 3 * row + column: 0 top left .. 8 bottom right.
  int justification = 0;
  const PCBLayer* layer = nullptr;
};

class PCBCanvas {
 public:
  PCBCanvas() = default;
  // Frees the pin changes still pending (pin_changes.cpp).
  virtual ~PCBCanvas();
  PCBCanvas(const PCBCanvas&) = delete;
  PCBCanvas& operator=(const PCBCanvas&) = delete;

  // The pen and brush pair that SelectPen edits; the canvas applies them
  // (CreatePen) when an item reports a change.
  PCBPen pen;
  PCBBrush brush;
  // Set: the colours stay as they are whatever the items choose.
  int fixedColours = 0;
  // Highlight mode: only selected items count for extent and picking, and
  // the window draws in its highlight pens (a highlighted net sets it
  // while it draws).
  int highlightOnly = 0;
  // Set while printing and plotting: item bodies are not drawn.
  int suppressBodies = 0;
  // Set by the manufacturing outputs (photoplot, printer, drill): items
  // leave out what is drawn for the screen only.
  int outputDevice = 0;
  // Set on outputs that show drill holes: a pad left out on an inner layer
  // shows its drill circle instead.
  int drawsHoles = 0;
  // Set on outputs that draw copper pours: pads with a hole also draw their
  // thermal connection.
  int drawsPours = 0;
  // The design whose items are drawn and whose edit steps the canvas drives
  // (not owned; null: no design).
  PCBDesign* design = nullptr;
  // The drawing mode: 2 is solid drawing, in which shapes that can be
  // filled are drawn filled.
  int drawMode = 0;
  // Pixels per inch of the surface.
  double scale = 0.0;
  // The cursor in world units, exactly and snapped to the grid, and the
  // snap grid's step (inches).
  PCBPoint cursor;
  PCBPoint snappedCursor;
  double snapStep = 0.0;
  // The layer new items go on and tools draw with (not owned; null: none).
  PCBLayer* currentLayer = nullptr;
  // The pen and brush SetPen and SetBrush made current (the requested pair
  // is `pen` and `brush`).
  PCBPen realisedPen;
  PCBBrush realisedBrush;
  // Set: the primitives only widen `measured` (inches, y up: top above
  // bottom) by what they would cover; nothing is drawn. A line and an arc
  // cover their centre line widened by half the requested pen width, a
  // circle its disc, a pad (and a thermal) its turned outline, grown by the
  // thermal clearance when it has spokes, a hole its disc.
  int measureMode = 0;
  PCBRect measured{kNothingMeasured, -kNothingMeasured, -kNothingMeasured, kNothingMeasured};
  static constexpr double kNothingMeasured = 1e30;
  // `measured` back to nothing.
  void ResetMeasured();
  // 1 once a primitive has widened `measured` since the last reset.
  int HasMeasured() const { return measured.left <= measured.right ? 1 : 0; }
  // Widens `measured` by the box of the two corners.
  void Measure(double x1, double y1, double x2, double y2);

  // 1 when texts on layer are shown as placeholders.
  virtual int ShowsTextsAsPlaceholders(const PCBLayer* layer);
  // Draws the placeholder of item at placement: nonzero when drawn.
  virtual int DrawPlaceholder(const PCBPlacement* placement, PCBItem* item);
  // A line from (x1, y1) to (x2, y2) in inches with the current pen:
  // nonzero when drawn.
  virtual int DrawLine(double x1, double y1, double x2, double y2);
  // Begins a run of lines drawn one after the other.
  virtual void BeginLines();
  // An arc about (cx, cy) of radius from start to end (degrees,
  // counter-clockwise): nonzero when drawn.
  virtual int DrawArc(double cx, double cy, double radius, double start, double end);
  // A circle (pad markers, drill holes): nonzero when drawn.
  virtual int DrawCircle(double cx, double cy, double radius);
  // The pad centred at centre: nonzero when drawn, 0 when it is not seen
  // or a pointer is null.
  virtual int DrawPad(const PCBPadRecord* pad, const PCBPoint* centre);
  // The drill hole of a pad or hole at point, drilled from first to last
  // layer: the drill output records it; every other surface answers 0.
  virtual int DrawHole(double diameter, const PCBPoint* point, const PCBLayer* first, const PCBLayer* last);
  // The thermal connection of a pad with a hole to the copper pour around
  // it, on outputs that draw pours: nonzero when drawn.
  virtual int DrawThermal(const PCBPadRecord* pad, const PCBPoint* centre);
  // Makes the pen anew after the pen state changed: SetPen and SetBrush
  // (the no-window canvas also says that no window is there).
  virtual void CreatePen();
  // 1 when texts are handed whole to DrawText; 0 (the base): texts draw
  // themselves as strokes.
  virtual int TextAsEntities();
  // One text display as a text entity (item: the display drawn): nonzero
  // when written. The base writes nothing and answers 0.
  virtual int DrawText(PCBItem* item, const PCBTextRun* run);
  // The requested pen and brush made current: the base copies them into
  // the realised pair.
  virtual void SetPen();
  virtual void SetBrush();
  // Draws one item into the window (erases it in the exclusive-or pass):
  // nonzero when drawn.
  virtual int DrawItem(PCBItem* item);
  // Takes one item off the window: it is drawn in the background's colours
  // over what it drew. Nonzero when erased.
  virtual int EraseItem(PCBItem* item);
  // Has the whole window painted again (after a change to many items at
  // once): nonzero when a repaint was asked for.
  virtual int RedrawAll();
  // Forgets what waits on the window before many of the design's items go
  // at once: the design's count of edits that left their drawing to a
  // whole-window repaint is cleared (the caller asks for that repaint once
  // the items are settled); nothing without a design. The window's canvas
  // also forgets the item picked under the cursor for the next event.
  virtual void CancelPending();
  // The board file's view record read for this canvas: a board window shows
  // the record's area in its own shape and takes its colours and repaint
  // style; a canvas without a window has no view to set.
  virtual void ApplyViewSettings(const PCBViewSettings& settings);
  // The view as the board file is to keep it, into out: 1 from a board
  // window; 0 from a canvas without one, which leaves out as it was (the
  // record read is written back).
  virtual int StoreViewSettings(PCBViewSettings* out);

  // The rule-check errors picked in the window, drawn after the selected
  // items. The rule check's list owns them: whatever deletes an error takes
  // it off here first.
  PCBItemList pickedErrors;

  // The design's BeginEditStep, StampItem and DiscardNewerSteps; nothing
  // without a design. The window's canvas does more with each (the rule
  // check, the backward-annotation log, its selection), so whoever holds
  // only this base still makes the window's steps.
  virtual void BeginEditStep();
  virtual void StampItem(PCBItem* item);
  virtual void DiscardNewerSteps();

  // The selected items of the window drawn (not owned; null: no window
  // holds a selection). The window's canvas makes and frees the list.
  PCBItemList* selection = nullptr;

  // Footprint changes within the open edit step (pin_changes.cpp). A
  // component that takes another footprint hands its old pins' places to
  // new pins, and leaves the old pins without a place behind; the nets'
  // connections follow only when the step applies what was recorded, so
  // that each net takes a version of that step and Undo puts its
  // connections back with the component.
  //
  // RecordPinChange: the pins of each given list (null: none) move into
  // the matching pending list, and componentId joins the recorded
  // components; the pending record is made on first use. The old pins are
  // only read for their ids; newPins are the component's (same ids, new
  // places); extraPins are the old pins left without a place.
  void RecordPinChange(PCBItemList* oldPins, PCBItemList* newPins, PCBItemList* extraPins,
                       std::int32_t componentId);
  // The nets holding a connection of a recorded component (the current
  // versions, gathered before any is replaced) each give a version whose
  // connections are rebuilt for the extra pins they end on and whose
  // connection ends lie on the new pins (PCBNet::CopyForMovedPins); each
  // version is stamped with the current edit level, takes its
  // predecessor's place (linked to it, the predecessor marked replaced),
  // enters the design and, in the selection, is appended once its
  // predecessor is taken out. A net that ends on none of the pins stays as
  // it is. Then the design owes the window one repaint more. The
  // pending record is freed in any case. 0 (also with nothing pending), -1
  // without a design, or when a net fails (the nets after it are left).
  int ApplyPinChanges();
  // What is pending (null: nothing recorded since the last apply).
  const PCBPendingPinChanges* PendingPinChanges() const { return m_pendingPins; }

 private:
  // What the base's DrawPad and DrawThermal do: in measure mode widen
  // `measured` by the pad, else draw nothing.
  int MeasurePadOrNothing(const PCBPadRecord* pad, const PCBPoint* centre);

  // Owned; null until a pin change is recorded.
  PCBPendingPinChanges* m_pendingPins = nullptr;
};

// The canvas of the current board window (not owned; null: none, and
// GetBoardCanvas answers the no-window canvas again). Answers the one
// installed before (null for the no-window canvas).
PCBCanvas* SetBoardCanvas(PCBCanvas* canvas);
// The installed canvas, else the no-window canvas: never null.
PCBCanvas* GetBoardCanvas();

// The layer's colour for what the pen draws, put into the pen (null layer:
// none): 1 when the layer gave one, else 0.
int LayerColourChanges(const PCBLayer* layer, PCBPen* pen, int coloursOverridden);
