// The drawing surface of one board or footprint window. It maps board
// coordinates (inches, y up) to the window's pixels, keeps the zoom and pan
// state with a short history of earlier views, owns the pens, brushes and
// clip regions it draws with, draws the items layer by layer as the paint
// settings say, draws the selection, the grid and the tools' exclusive-or
// images, finds the item nearest to the cursor and holds the selection.
//
// The items draw themselves through the model's canvas (PCBCanvas, whose
// virtual primitives this class implements): they put the colours and the
// width they want into `pen` and `brush` and call CreatePen, which selects
// them here (SelectPen, SelectBrush). While an item is erased
// `fixedColours` is set, so the layers leave the background's colours in
// place; while the selection is drawn `highlightOnly` is set.
//
// A canvas made without a window (the default constructor) is the scratch
// canvas that pasting and splitting use and that the output devices
// (printing, photoplot, drill, DXF) start from: it has no window, no
// design and no lists.
//
// The edit-step members (DiscardNewerSteps .. RemoveRecorded below)
// make every change one undo step over the design's level-ordered item
// list; they live in canvas_edit_steps.cpp.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "board/geometry/shapes.h"
#include "board/model/pcb_canvas.h"
#include "board/model/repaint_style.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pcb_item_list.h"
#include "board/model/poly_item_iter.h"
#include "board/model/view_record.h"
#include "platform/gdi/gditypes.h"

class CManagedFile;
class PCBAttributeList;
class PCBDesign;
class PCBItem;
class PCBLayer;
class PCBLayerTable;
class PCBPickFilter;
class PCBPlacement;
class PCBRemovalCollector;
class PCBToolEventMask;
class SnapGridSettings;
class PCBWindowCanvas;

// What the canvas asks of the window it draws into. The tool host of the
// board window (PCBToolHost) derives from it.
class PCBCanvasView {
 public:
  virtual ~PCBCanvasView() = default;
  // The window drawn into (null: none yet).
  virtual HWND GetCanvasWindow() = 0;
  // Takes the top tool's rubber-band image off the window before a
  // repaint paints over it.
  virtual void HideTrack() = 0;
  // Draws the top tool's rubber-band image again after a repaint.
  virtual void RedrawTrack() = 0;
};


// One earlier view of the history: half the world window's width and its
// centre (inches).
struct PCBViewRecord {
  double halfWidth = 0.0;
  double centreX = 0.0;
  double centreY = 0.0;
};

// A pen as the canvas makes it: colour, width (inches) and style (the
// erase flag: the colour stays the background's).
struct PCBCanvasPen {
  PCBColour colour;
  double width = 0.0;
  int style = 0;
};

// What a tool's pick asks the canvas: the tool's event mask with the pick
// radius, its selection filter, and the canvas, which enters itself before
// the items are asked whether they match.
struct PCBPickContext {
  const PCBToolEventMask* mask = nullptr;
  // The event-mask word the pick reads (pick-request bits 0x1000, 0x2000).
  std::uint32_t maskWord = 0;
  double pickRadius = 0.0;
  const PCBPickFilter* filter = nullptr;
  PCBWindowCanvas* canvas = nullptr;
};

class PCBWindowCanvas : public PCBCanvas {
 public:
  // The pick-request bits of a tool's event mask.
  static constexpr std::uint32_t kPickRequestBits = 0x1000 | 0x2000;
  // The most views the history keeps.
  static constexpr int kViewHistoryLimit = 21;

  // The canvas of design's window: reads the paint settings and the
  // display colours, makes a solid black pen and a black brush, shows 0 to
  // 3.2 inches across from the origin.
  PCBWindowCanvas(PCBDesign* design, PCBCanvasView* view);
  // The scratch canvas: no window, no design, no lists (ClearState).
  PCBWindowCanvas();
  ~PCBWindowCanvas() override;

  // --- construction and view state
  // Every field to its empty value: passes, style and the current-layer-
  // last flag 1, all colours black, pad angle 0 (cosine 1, sine 0).
  void ClearState();
  // Reads the client rectangle again: keeps the centre and the width of
  // the world window and adapts its height.
  void OnResize();
  // The client rectangle of a canvas without a window (a bitmap, a page),
  // its last pixels included: then as OnResize.
  void SetClientArea(int left, int top, int right, int bottom);
  // The scales from the client rectangle and the world window.
  void UpdateScale();
  // Records the present view at the end of the history (at most 21).
  void PushView();
  // Shows the newest view of the history and drops it.
  void PopView();
  void ZoomBy(double factor);
  void ZoomIn();
  void ZoomOut();
  void ZoomToRect(double x1, double y1, double x2, double y2);
  void ZoomToFit();
  // Shows the area (left, bottom, dx, dy) widened by 1/widen along the
  // axis that limits it, the other axis by the client's aspect, centred.
  void ShowAreaByAspect(double left, double bottom, double dx, double dy, double widen);
  void PanX(double fraction);
  void PanY(double fraction);
  void CentreOn(double x, double y);
  void GetCentre(double* x, double* y) const;
  void SetViewCentre(double halfWidth, const PCBPoint& centre);
  // Sets the track point from a pixel (snapped when the grid snaps).
  void SetTrackPoint(int px, int py);
  // Moves (x, y) to the nearest point of the current snap grid.
  void SnapToGrid(double* x, double* y) const;

  // The board point to the pixel and back.
  int ToPixelX(double x) const;
  int ToPixelY(double y) const;
  double ToBoardX(int px) const;
  double ToBoardY(int py) const;

  // --- drawing
  // Draws the whole window (paint: the window's paint message's record,
  // null to take the window's device context).
  void Repaint(PAINTSTRUCT* paint);
  // The design's current items (up to its edit level, superseded ones
  // skipped) in the repaint style, each drawn with context (the printing
  // canvas's draw context; null on the screen), into the drawing already
  // open on the canvas: onePass in one walk, the current layer set aside
  // and drawn alone afterwards when it is to lie on top; formal layer by
  // layer, the current layer (when it is to lie on top), the ratsnest, the
  // drill symbol and the rule-check layers alone at the end; any other
  // pass style draws nothing. 1 when layer states were changed (and
  // restored): the caller then lets the items measure themselves again
  // (SilentPass); else 0.
  int PaintItems(const PCBPickFilter* context);
  // Draws layer's items alone (null: nothing), without a draw context; the
  // layer states are as before afterwards. Nested: into the drawing open
  // on the canvas. Otherwise the canvas opens and closes its own drawing on
  // the window (the tool's rubber band taken off and put back) and brings
  // what lies over the items up to date: the items measured for the layers
  // as shown, the rule-check errors, the highlight list and the selection.
  void DrawLayerOnly(PCBLayer* layer, int nested);
  int DrawItem(PCBItem* item) override;
  int EraseItem(PCBItem* item) override;
  // The whole window drawn again (Repaint): 1, or 0 for a canvas without a
  // window, which has nothing to show.
  int RedrawAll() override;
  // The design's pending repaint count cleared and the pre-picked item
  // forgotten (a version it names may be about to go).
  void CancelPending() override;
  // The record's area (when its view line gave one) in this window's
  // shape: its centre and width kept, the height from the window's aspect
  // (a window not sized yet shows a square); the colours it gives and its
  // repaint style taken.
  void ApplyViewSettings(const PCBViewSettings& settings) override;
  // The window's centre and width, its four colours and its repaint style:
  // 1.
  int StoreViewSettings(PCBViewSettings* out) override;
  // Mode 0 draws the selection in the select colour, 1 erases it.
  void DrawSelection(int mode);
  // Every selected item loses its selected mark and the selection list is
  // emptied (nothing is drawn: the caller chooses how the marks go).
  void EmptySelection();
  // The highlight list's items are deleted (the canvas owns them) and the
  // list emptied, its cursor cleared.
  void EmptyHighlightList();
  void DrawHighlightList();
  void SilentPass();
  void XorDrawList(PCBItemList* list);
  void XorDrawAll(PCBItemList* list);
  // The exclusive-or colour from colour (null: the highlight colour) over
  // the background; a given colour also receives the result.
  void SetXorColour(PCBColour* colour);
  void DrawGrid();

  // --- primitives (the model's canvas slots)
  int DrawLine(double x1, double y1, double x2, double y2) override;
  int DrawArc(double cx, double cy, double radius, double start, double end) override;
  int DrawCircle(double cx, double cy, double radius) override;
  int DrawPad(const PCBPadRecord* pad, const PCBPoint* centre) override;
  // The items' pen and brush changed: both are selected as wanted.
  void CreatePen() override;
  void BeginLines() override;
  // The window shows every text in its strokes, none as a placeholder.
  int ShowsTextsAsPlaceholders(const PCBLayer* layer) override;
  // The wanted pen and brush made and selected (a printer makes its own).
  virtual void SelectPen();
  virtual void SelectBrush();
  void ApplyLayerColours(const PCBLayer* layer);
  void ExtendBounds(double x1, double y1, double x2, double y2);

  // --- picking and extents
  PCBItem* PickNearest(double x, double y, int mode, PCBPickContext* pick);
  void PrePick(PCBPickContext* pick);
  int SelectInRect(const PCBRect* rect, PCBItemList* items, PCBItemList* errors, PCBPickContext* pick);
  // 1 when there is no current item.
  int DesignExtents(PCBRect* out);
  // 1 when no current item is visible.
  int VisibleExtents(PCBRect* out);
  // 0, or -1 when no item of list is visible or list is null.
  int ListExtents(PCBItemList* list, PCBRect* out);
  // 1 when the design has no item.
  int RebuildItems();

  // --- edit steps, undo and redo
  // The model canvas's three step operations, which the items call
  // through PCBCanvas*: the same code either way.
  void DiscardNewerSteps() override;
  void BeginEditStep() override;
  void StampItem(PCBItem* item) override;
  void StampLayerState(PCBLayerTable* snapshot);
  void StepBackEditLevel();
  void ResetEditHistory();
  int CanUndo();
  int CanRedo();
  void Undo();
  void Redo();
  void UndoLevel();
  void RedoLevel();
  int TransformSelection(const PCBPlacement* placement);
  // Every selected item revised by value in one step (a refusal ends the
  // walk; what was revised stays and becomes the selection): 0, -1 for a
  // null value. The design owes a repaint more; a pin replacement the
  // revisions collected is applied and freed; the new selection is checked
  // on line and its errors, when there are any, join the design's with
  // their count in the status line.
  int ReviseSelectionChecked(PCBAttributeList* value);
  int ReviseSelection(PCBAttributeList* value);
  // The selected items value records leave: a net's version without its
  // selected members (its connections rebuilt without the recorded pins),
  // the other kinds' removals; the unrecorded ones stay as they are. One
  // step; a refusal answers -1 at once and leaves the selection as it was.
  // 0, also at once on an empty selection; the rule check refreshes its
  // errors.
  int ReviseSelectionByKind(PCBRemovalCollector* value);
  // The selected components value records give versions whose recorded
  // pins left their nets, in one step (refusal: -1 at once, the selection
  // as it was); 0, also at once on an empty selection.
  int ReviseSelection(PCBRemovalCollector* value);
  // As ReviseSelectionByKind, each removed item's copy handed to the
  // clipboard after the step: the clipboard's answer (-1 for a null value).
  int CutSelection(PCBRemovalCollector* value);
  int CopySelection();
  int PasteItems(double dx, double dy);
  int ReviseAllItemsBy(PCBAttributeList* value, int stepOpen);
  // Every current net outside value that holds a pin value records takes
  // a version whose connections are rebuilt without those pins (its name,
  // attributes and copper kept) (stepOpen:
  // the step is open already); a refusal makes the answer -1 and the walk
  // goes on.
  int ReviseAllItemsBy(PCBRemovalCollector* value, int stepOpen);
  // Every current component with pins on net1 or net2 (0: net1's alone)
  // takes a version whose pins there carry newNet and lose their
  // connection data (stepOpen: the step is open already); a selected one
  // leaves the selection and its version joins its end, and the versions
  // enter the design after the walk. Unless orderMode (a change order
  // carried out), the old versions are erased and the back-annotation log
  // is told which pins moved. A refusal makes the answer -1 and the walk
  // goes on; -1 at once for net1 0.
  int ReviseAllItems(std::int32_t newNet, std::int32_t net1, std::int32_t net2, int stepOpen, int orderMode);
  // The recorded items of the selection replaced by their removals in one
  // step, the copies of what goes appended to copies (null: none made).
  int RemoveRecorded(PCBRemovalCollector* value, PCBItemList* copies);

  // --- fields
  PCBRepaintStyle repaintStyle;
  PCBCanvasView* view = nullptr;
  // design is the model canvas's field.
  PCBLayerTable* layerTable = nullptr;
  // The design's item list (not owned).
  PCBItemList* items = nullptr;
  // selection is the model canvas's field (made and freed here); it also
  // holds the items an undo or redo changed.
  // Items drawn over everything after a repaint (owned, with the list).
  PCBItemList* highlightList = nullptr;
  CPtrDListNode* highlightCursor = nullptr;
  // The selected rule-check errors: the model canvas's pickedErrors (the
  // rule check owns the errors).
  PCBItemList* errorSelection = nullptr;
  CPtrDListNode* errorCursor = nullptr;
  std::deque<PCBViewRecord>* viewHistory = nullptr;
  HWND window = nullptr;
  // Valid only inside a drawing operation.
  HDC dc = nullptr;
  // The client rectangle with its last pixels: width right - left + 1.
  int clientLeft = 0;
  int clientTop = 0;
  int clientRight = 0;
  int clientBottom = 0;
  double xmin = 0.0;
  double ymin = 0.0;
  double xmax = 0.0;
  double ymax = 0.0;
  // Pixels per inch, inches per pixel, and the size scale for lengths.
  double pixelsPerInchX = 0.0;
  double pixelsPerInchY = 0.0;
  double inchesPerPixelX = 0.0;
  double inchesPerPixelY = 0.0;
  double sizeScale = 0.0;
  // The track point: the cursor's pixel, its board point (raw) and the
  // snapped copy (the model canvas's cursor and snappedCursor).
  int trackPixelX = 0;
  int trackPixelY = 0;
  PCBItem* prePicked = nullptr;
  // The current mouse event's code as the tools see it.
  std::int32_t eventCode = 1;
  // Shift 1, Ctrl 2, Alt 4 of the current mouse event.
  int keyFlags = 0;
  PCBCanvasPen wantedPen;
  PCBCanvasPen currentPen;
  PCBColour wantedBrush;
  PCBColour currentBrush;
  // highlightOnly (the model canvas's) is the highlight mode;
  // fixedColours the current pen's erase flag; this the brush's.
  int brushErase = 0;
  int backgroundChanged = 0;
  int silentPass = 0;
  // 1 while ListExtents runs, the pick mode while the selected items are
  // picked, otherwise 0.
  std::int32_t itemMode = 0;
  double extentXmax = -1e6;
  double extentXmin = 1e6;
  double extentYmax = -1e6;
  double extentYmin = 1e6;
  PCBColour backgroundColour;
  PCBColour highlightColour;
  PCBColour selectColour;
  PCBColour gridColour;
  PCBColour xorColour;
  HPEN penHandle = nullptr;
  HBRUSH brushHandle = nullptr;
  // The thin dotted select-colour pen lines and arcs of a highlighted wide
  // line are drawn with a second time.
  HPEN secondPen = nullptr;
  // A selected line 6 pixels wide or more is filled with a cross-hatch in
  // the select colour: its width in pixels (0: the pen draws plainly) and
  // the hatch brush.
  int hatchedWidth = 0;
  HBRUSH hatchBrush = nullptr;
  HRGN holeRegion = nullptr;
  HRGN padClipRegion = nullptr;
  int padCentreX = 0;
  int padCentreY = 0;
  int padHalfWidth = 0;
  int padHalfHeight = 0;
  int padRadius = 0;
  double padAngle = 0.0;
  double padCosine = 1.0;
  double padSine = 0.0;
  int lineX1 = 0;
  int lineY1 = 0;
  int lineX2 = 0;
  int lineY2 = 0;
  int outcode1 = 0;
  int outcode2 = 0;
  // The context RebuildItems links the design's items to: the items keep
  // it, so it lives as long as the canvas.
  PCBItemContext boundContext;

 private:
  // The version of item an edit made: the edit's step opened on its first
  // change (opened), the version stamped into it, the item superseded.
  void TakeVersion(PCBItem* item, PCBItem* version, bool* opened);
  // The selection becomes exactly the items of the list.
  void SelectOnly(PCBItemList* items);
  // Each item of current revised by revise (non-zero: refused, the answer
  // becomes -1 and the walk goes on; a version null or the item itself: no
  // change; revise links it to its item) in one step, opened on the first
  // change unless stepOpen; a selected item's version takes the end of the
  // selection; the versions enter the
  // design after the walk, in the order made (*made of them). 0 or -1.
  int ReviseEach(const std::vector<PCBItem*>& current, int stepOpen,
                 const std::function<int(PCBItem*, PCBItem**)>& revise, std::size_t* made);
  // What a paint pass asks of the items.
  enum PaintWhat { PAINT_ITEMS, PAINT_SELECTION };
  // Draws item (null: every current item) in the paint passes: true when
  // the layer states were changed and restored.
  bool PaintInPasses(PCBItem* item, PaintWhat what, const PCBPickFilter* context);
  void PaintOnce(PCBItem* item, PaintWhat what, const PCBPickFilter* context);
  void PaintOneItem(PCBItem* item, PaintWhat what, const PCBPickFilter* context);
  // item (null: every current item) drawn with layer alone marked
  // displayed, no draw context; the layer states restored afterwards.
  void PaintLayerAlone(PCBLayer* layer, PCBItem* item, PaintWhat what);
  // The current pen selected again and made the one the items see.
  void UsePenInUse();
  // What lies over the items after a paint: the items measured for the
  // layers as shown (measure), the rule-check errors, the highlight list
  // and the selection, in their own drawing (given: the paint's context).
  void DrawOverlays(bool measure, HDC given);
  // The clip outcode of a pixel.
  int Outcode(int px, int py) const;
  // Clips the line (lineX1 .. lineY2) to the client rectangle: 1 visible.
  int ClipLine();
  // A length in inches as pixels by the size scale.
  int ToPixelLength(double length) const;
  void ReadDisplayColours();
  void ReadClientRect();
  // The client area's height over its width (1 while it is empty).
  double HeightOverWidth() const;
  // OnResize's work once the client rectangle is known.
  void FitWorldToClient(double centreX, double centreY, double halfWidth);
  double ZoomFactor() const;
  SnapGridSettings* Grids() const;
  // Sets the wanted pen width (and the items' pen) and selects the pen
  // when the width changed.
  void SetWantedWidth(double width);
  // The exclusive-or colour, width 0, as the wanted and the items' pen,
  // selected.
  void UseXorPen();
  // Selects the pen and brush when the wanted ones differ from the
  // current ones.
  void SelectChangedPenAndBrush();
  // The shapes of DrawPad.
  void DrawPadShape(const PCBPadRecord* pad, const PCBPoint* centre);
  void DrawSpokes(const PCBPadRecord* pad, const PCBPoint* centre);
  // A polygon of board points, filled or as its closed outline.
  void DrawBoardPolygon(const PCBPoint* points, int count, int filled);
  // The clipped line (lineX1 .. lineY2) as a hatched band of hatchedWidth
  // with round ends.
  void DrawHatchedLine();
  // An arc as hatched bands along its chords.
  void DrawHatchedArc(const PCBArcShape& arc);
  // A full circle of pixel radius about a pixel centre.
  void DrawPixelCircle(int cx, int cy, int radius);
  int IsCurrentItem(PCBItem* item) const;
};
