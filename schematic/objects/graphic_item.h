// The common base of every drawable item of a page or a symbol that takes no
// part in connectivity: boxes, polylines, arcs, circles, texts, text boxes,
// attribute texts and symbol-interface items. The page, the symbol editor,
// the selection tools and the file readers talk to these items only through
// the virtual operations below, whose declaration order is the family's
// fixed slot order (derived classes keep it and add after it).
//
// The base owns the item's display attributes (a reference to a display
// element's attribute set with per-item overrides), gives every operation a
// neutral default, builds the drawing variants (erase, plain, selected,
// rubber band, inverted) from the one concrete drawing routine of a class,
// orders hit records and tests visibility against a clip rectangle.
//
// Drawing arguments: origin is the owner's offset, added to every stored
// point (null: none); anchor is the point, relative to the owner, about which
// the owner is rotated and mirrored (null: the origin); rotation is 0, 900,
// 1800 or 2700 tenths of a degree; mirror nonzero mirrors. clip null means no
// clipping. Drawing routines answer 1 when the item lies outside clip and
// nothing was drawn, else 0; with no current output device they do nothing.
#pragma once

#include <cstdint>

#include "schematic/objects/display_attrs.h"
#include "schematic/objects/geometry.h"

class CManagedFile;

// What a hit test found. The first three fields belong to the caller (the
// items leave them 0); the distances are 2147483647 until filled.
struct CHitInfo {
  static constexpr std::int32_t kFar = 2147483647;

  std::int32_t callerData[3] = {0, 0, 0};
  std::int32_t hitDistance = kFar;     // distance that decided the hit
  std::int32_t edgeDistance = kFar;    // to the nearest edge of the item's bounds
  std::int32_t centreDistance = kFar;  // to the centre of the item's bounds
  std::int32_t outlineDistance = kFar; // to the item's outline

  void Reset() { *this = CHitInfo(); }
};

// Drag kinds answered by PickHandle.
enum HandleDragKind : int {
  DRAG_NONE = 0,
  DRAG_ARC_MIDDLE = 1,
  DRAG_BOX_CORNER = 2,
  DRAG_CIRCLE_RADIUS = 3,
  DRAG_POLYLINE_VERTEX = 4,
};

// Kinds answered by GetItemKind.
enum GraphicItemKind : int { ITEMKIND_GRAPHIC = 0, ITEMKIND_TEXT = 1, ITEMKIND_INTERFACE = 2 };

class CGraphicItem {
 public:
  // The item's default attribute set becomes that of display element
  // displayElement (an index outside 0..36 takes element 0).
  explicit CGraphicItem(int displayElement);
  CGraphicItem(const CGraphicItem&) = delete;
  CGraphicItem& operator=(const CGraphicItem&) = delete;

  // 1 (nothing done) when other is this item; else copies the state word,
  // the orientation and the display attributes (own override set copied)
  // and answers 0.
  int CopyBase(const CGraphicItem& other);
  // With hit given: EdgeDistance, CentreDistance and Distance of p into the
  // last three distances.
  void FillHitMetrics(CHitInfo* hit, const CSchPoint& p, const CSchPoint* origin, const CSchPoint* anchor,
                      int rotation, int mirror);
  // The display-map element whose attribute set is the default set (0 when
  // none holds it).
  int GetDisplayElement() const;

  CDisplayAttrRef& GetAttrRef() { return m_attrs; }
  const CDisplayAttrRef& GetAttrRef() const { return m_attrs; }
  // The effective attribute set (defaults overlaid by overrides).
  CDisplayAttrs GetEffectiveAttrs() const;
  int GetOrientation() const { return m_orientation; }
  void SetOrientation(int orientation) { m_orientation = orientation; }
  std::int32_t GetStateWord() const { return m_state; }
  void SetStateWord(std::int32_t state) { m_state = state; }

  // p shifted by origin and, with a rotation or mirror, transformed about
  // anchor + origin (null origin or anchor: (0, 0)).
  static CSchPoint PlacePoint(const CSchPoint& p, const CSchPoint* origin, const CSchPoint* anchor, int rotation,
                              int mirror);

  // ---- virtual operations, in slot order ----
  virtual ~CGraphicItem();                                  // 0
  virtual int IsInEditArea(const CSchPoint& p);             // 1
  virtual int BeginEdit();                                  // 2
  virtual int CommitEdit();                                 // 3
  virtual int EndEdit();                                    // 4
  virtual const char* GetText();                            // 5
  // 1 for a non-text (nothing stored); texts store the five values and
  // answer 0.
  virtual int GetTextProps(int* element, char* orientation, char* hAlign, char* vAlign, int* size);  // 6
  virtual CGraphicItem* Clone();                            // 7
  virtual int Move(const CSchPoint& offset);                // 8
  virtual int MoveTo(const CSchPoint& p);                   // 9
  // Quarter turn counter-clockwise about centre; minimum may be null.
  virtual int Rotate(const CSchPoint& centre, const CSchPoint* minimum);  // 10
  // Mirror about the vertical through centre; 1 (nothing changed) when the
  // result would cross minimum ((0, 0) when null).
  virtual int Flip(const CSchPoint& centre, const CSchPoint* minimum);    // 11
  virtual CSchPoint GetPositionCopy();                      // 12
  virtual int DrawWith(const CDisplayAttrs& attrs, const CSchPoint* origin, const CSchPoint* anchor, int rotation,
                       int mirror, int copyMode, int keepColour, int allowFill, const CSchRect* clip);  // 13
  virtual int Draw(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror, int copyMode,
                   int keepColour, int allowFill, const CSchRect* clip);  // 14
  virtual int EraseWith(const CDisplayAttrs& attrs, const CSchPoint* origin, const CSchPoint* anchor, int rotation,
                        int mirror);  // 15
  virtual int Erase(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror);  // 16
  virtual int DrawPlain(const CSchPoint* origin, const CSchRect* clip);  // 17
  virtual int DrawRubberBand(const CSchPoint* origin);                   // 18
  virtual int DrawSelected(const CSchPoint* origin, const CSchRect* clip);  // 19
  virtual int DrawPlainAll(const CSchPoint* origin);                     // 20
  virtual int EraseSolid(const CSchPoint* origin);                       // 21
  virtual int DrawInverted(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror);   // 22
  virtual int EraseInverted(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror);  // 23
  virtual int Invalidate(const CSchPoint* origin);          // 24
  virtual CSchPoint* GetPosition() = 0;                     // 25
  virtual void SetPosition(const CSchPoint& p) = 0;         // 26
  // Record readers: line holds the item's record line (a writable buffer of
  // size bytes); bad data stores an error code into *err and the record is
  // still consumed. Answer: the next line of the file, null at its end.
  virtual char* ReadLegacy(CManagedFile* file, char* line, int size, int* err);  // 27
  virtual char* Read(CManagedFile* file, char* line, int size, int* err);        // 28
  // 0 or the file layer's error code.
  virtual int Write(CManagedFile* file);                    // 29
  virtual char GetKindLetter() = 0;                         // 30
  virtual int IsPolyline();                                 // 31
  virtual int CanFill();                                    // 32
  // The item lies wholly within rect (edges included).
  virtual int IsInside(const CSchRect& rect);               // 33
  virtual int HitTest(const CSchPoint& p, int tolerance, CHitInfo* hit);  // 34
  // A HandleDragKind; prepares the handle at p for dragging.
  virtual int PickHandle(const CSchPoint& p, int tolerance);  // 35
  virtual int DragHandle(const CSchPoint& p, int tolerance);  // 36
  // 1 with the bounds stored; the base stores nothing and answers 0.
  virtual int GetBounds(int* left, int* top, int* right, int* bottom);  // 37
  virtual CSchRect GetBoundsRect();                         // 38
  virtual int CentreDistance(const CSchPoint& p, const CSchPoint* origin, const CSchPoint* anchor, int rotation,
                             int mirror);  // 39
  virtual int EdgeDistance(const CSchPoint& p, const CSchPoint* origin, const CSchPoint* anchor, int rotation,
                           int mirror);  // 40
  // Distance to the outline; 2147483647 in the base.
  virtual int Distance(const CSchPoint& p, const CSchPoint* origin, const CSchPoint* anchor, int rotation,
                       int mirror);  // 41
  // -1 when a comes first (nearer), 1 when b does, 0 when equal.
  virtual int CompareHits(const CHitInfo& a, const CHitInfo& b);  // 42
  // The handle points and their codes in arrays allocated with new[] for
  // the caller, who frees them with delete[]; answers the count (0: nothing
  // allocated).
  virtual int GetHandles(CSchPoint** points, int** codes);  // 43
  virtual int CanRotate();                                  // 44
  virtual int CanFlip();                                    // 45
  virtual int FitsAfterRotate(const CSchPoint* centre, const CSchPoint* position, const CSchPoint* minimum);  // 46
  virtual int FitsAfterFlip(const CSchPoint* centre, const CSchPoint* position, const CSchPoint* minimum);    // 47
  // Merges attrs into the overrides: bits of resetMask return to the
  // default, bits of mask take attrs' value (an override unless equal to
  // the default).
  virtual int ApplyDisplayAttrs(const CDisplayAttrs& attrs, std::uint32_t mask, std::uint32_t resetMask);  // 48
  virtual int GetItemKind();                                // 49
  virtual int IsVisibleIn(const CSchPoint* origin, const CSchRect* clip);  // 50

 protected:
  // The bounds (GetBounds) as a rectangle shifted by origin and transformed
  // like the drawing; false when the item has no bounds.
  bool PlacedBounds(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror, CSchRect* out);
  // The pen style of rubber bands: 1 under the device's plain-pen flag or
  // the FORCEMONO setting, else otherwise.
  static int RubberBandPenStyle(int otherwise);
  // The attribute set of display element RUBBERBAND.
  static const CDisplayAttrs& RubberBandAttrs();

  std::int32_t m_state = 0;        // kept and copied; the page and tools give it meaning
  std::int32_t m_orientation = 0;  // 0, 900, 1800, 2700
  CDisplayAttrRef m_attrs;
};
