// The straight segments nets are made of. CConnPoint is the abstract base:
// a root object whose position is the segment's start, with an end point,
// the net that holds it and the net it was last taken from or built with.
// CNamedConnPoint is the bus segment: it also stores the bus name it last
// carried, so that a segment cut away from a labelled bus can give a new bus
// the same name. (The wire segment is the sheet code's CWireConnPoint.)
//
// Selection state (low four bits of the state word): 1 selected as a whole,
// 2 dragged by its end (the start stays), 3 dragged by its start, otherwise
// both ends move. A segment whose start equals its end is degenerate; the
// operations that can make one flag it retired so its owner drops it.
#pragma once

#include <string>

#include "schematic/objects/sch_object.h"

class CNetObject;

// The tracker AddToSelection makes for a segment: its bounds, the segment
// as object, its ends, its net, the value of the net's LABEL (empty when
// none) and the line width it is drawn with. Its flags carry
// kSegmentTracker.
struct SchSegmentTracker : SchObjectTracker {
  static constexpr int kSegmentTracker = 0x200;
  CSchPoint start;
  CSchPoint end;
  CNetObject* net = nullptr;
  std::string label;
  int lineWidth = 0;
};

class CConnPoint : public CSchObject {
 public:
  // Both ends at point ((0, 0) without one), no state, an empty attribute
  // list, no net, no former net.
  explicit CConnPoint(const CSchPoint* point = nullptr);
  // Takes itself out of its net's segment list (the node only).
  ~CConnPoint() override;

  // ---- the base segment's geometry and bookkeeping ----
  const CSchPoint& GetStart() const { return m_position; }
  const CSchPoint& GetEnd() const { return m_end; }
  void SetStart(const CSchPoint& p) { m_position = p; }
  void SetEnd(const CSchPoint& p) { m_end = p; }
  CNetObject* GetNet() const { return m_net; }
  // Sets the owner net; a non-null net also becomes the former net.
  void SetNet(CNetObject* net);
  CNetObject* GetFormerNet() override { return m_formerNet; }
  void SetFormerNet(CNetObject* net) { m_formerNet = net; }
  bool IsDegenerate() const { return m_position == m_end; }
  // The point lies on the segment, end points included.
  bool IsOnSegment(const CSchPoint& p) const;
  // The end point equal to p, or null.
  const CSchPoint* EndAt(const CSchPoint& p) const;
  // Both collinear and touching or overlapping (end points included).
  bool IsCollinearWith(const CConnPoint* other) const;
  // Collinear and overlapping by more than a point.
  bool OverlapsCollinear(const CConnPoint* other) const;
  // Distance from p (the nearest point in *hit when given); -1 beyond limit.
  // Same as Distance.
  int DistanceTo(const CSchPoint& p, CSchPoint* hit, int limit) const { return Distance(p, hit, limit); }
  // What the hit records rank by: Distance without tolerance (to the line,
  // not the box, for a diagonal segment); 2147483647 without a point.
  int HitDistance(const CSchPoint* p) override;
  bool IsHorizontal() const { return m_position.y == m_end.y; }
  bool IsVertical() const { return m_position.x == m_end.x && !IsHorizontal(); }
  // The point lies on the segment, ends included (same as IsOnSegment):
  // exact for horizontal, vertical and diagonal segments.
  bool ContainsPoint(const CSchPoint& p) const { return IsOnSegment(p); }
  // Either end of other lies on this segment.
  bool TouchesEnd(const CConnPoint* other) const;
  // Lying on one line with intervals that meet: Overlaps counts a common
  // end point, OverlapsStrictly needs a common stretch of positive length
  // (horizontal and vertical segments; a diagonal one is tested the same
  // way by both).
  bool Overlaps(const CConnPoint* other) const;
  bool OverlapsStrictly(const CConnPoint* other) const;
  // Integer distance from p (lengths as IntDistance). Horizontal and
  // vertical segments measure to the nearest end when p lies beyond both
  // (a tie goes to the second end), else straight across; a diagonal one
  // measures to its whole line. tolerance >= 0: -1 when p lies outside the
  // segment's box grown by tolerance, or a diagonal distance above it.
  // nearest (when given) receives the point the distance was taken to.
  int Distance(const CSchPoint& p, CSchPoint* nearest, int tolerance) const;
  // 1 both ends inside box (edges count), 3 only the start, 2 only the end,
  // 0 neither.
  int EditStateFromBox(const CSchRect& box) const;
  // The net adopts (drops) the segment's attributes.
  void AttachTo(CNetObject* net);
  void DetachFrom(CNetObject* net);
  // Takes the other's attributes it lacks, discards the rest, empties the
  // other's list.
  void TakeAttributesFrom(CConnPoint* other);
  // Moves the LABEL and TAG attributes of source whose text lies within this
  // segment's horizontal or vertical extent. When any moved: across two nets
  // this net takes them over and the source's net drops them; within one
  // net a moved LABEL takes the label role along. 0 (nothing to look at)
  // when source is this segment or has no attributes, else 1.
  int SplitAttributesFrom(CConnPoint* source);
  // Root part and end point copied, net cleared; 0 or the root's error.
  int CopyFromSegment(CSchPage* page, CConnPoint* source);
  void DrawAttributes(const CSchRect* clip);
  void UpdateAttribute(CAttribute* a);
  // Whether the segment shows a attribute of that name.
  bool ShowsAttribute(const CAttribute* a) const;
  // The segment carries a LABEL attribute.
  bool HasLabelAttribute() const;
  bool HasEndAt(const CSchPoint& p) const { return m_position == p || m_end == p; }
  // On the segment but at neither end.
  bool ContainsInside(const CSchPoint& p) const { return IsOnSegment(p) && !HasEndAt(p); }
  // The end that is not at p (the end when p is neither).
  const CSchPoint& OtherEnd(const CSchPoint& p) const { return m_position == p ? m_end : m_position; }
  // Moves the end lying at p (the end when p is neither) to q.
  void MoveEndAt(const CSchPoint& p, const CSchPoint& q);
  long long LengthSquared() const;
  // The attribute list, made when missing.
  CPtrDList* EnsureSegmentAttributes() { return EnsureAttributes(); }
  // The segment record "s x1 y1 x2 y2 id" and its attribute lines: the
  // reader answers the next line (null on a bad record, *error 2822); the
  // writer 0 or the file layer's error.
  char* ReadSegmentRecord(CManagedFile* reader, char* line, int size, int* error);
  int WriteSegmentRecord(CManagedFile* stream);

  // ---- labels and bias values (sheets/segment_labels.cpp) ----
  // The segment's attribute texts stand at page positions: they are drawn,
  // placed and moved about the origin (0, 0). A shared entry is replaced by
  // the segment's own copy before it changes.
  // Places a label next to the segment: centred 2 above the middle of a
  // more horizontal segment, else left-justified 2 right of the middle;
  // moved up clear of a shown attribute it would overlap.
  void PlaceLabel(CAttribute* a);
  // Places a bias value 1 below the segment's shown label (or where a label
  // would go), top-justified.
  void PlaceBiasValue(CAttribute* a);
  // After a turn or mirror: a shown LABEL placed again by the label rule,
  // then each bias value by the bias-value rule.
  void PlaceTextsAgain();
  // Attaches a label copy: appended and placed when the segment has no
  // entry of its name (answered); else the copy is destroyed (the entry
  // takes its value when it differs) and null answered.
  CAttribute* AttachLabel(CAttribute* label);
  // Sets (text given) or edits (in the attribute value dialog) the net's
  // label. An empty value removes it (*emptied 1); a cancelled dialog
  // gives *accepted 0. The label the segment attached, or null.
  CAttribute* EditLabel(CSchematic* design, CSchPage* page, const char* text, int* accepted, int* emptied);
  // A segment carries its net's label: the Label command takes it.
  int IsPortOrSegment() override { return 1; }
  // The object's label editing (the Label command on a selected segment):
  // the same with the page's schematic; this segment when the label was
  // set or the dialog accepted (*changed and *done 1), else null.
  CSchObject* EditLabel(CSchPage* page, int mode, const char* text, int* changed, int* done) override;
  // The Label command: refused (2886 shown, 0) while the design is an
  // instance being edited; else the dialog of EditLabel. *result: accepted.
  int LabelCommand(CSchematic* design, CSchPage* page, int* result, int flag);
  // Lets the net take name: nothing (0) without a net or a label, or for
  // its own label in another case; a net of no edit level is brought into
  // the page's current one first. 1 when the net renamed itself.
  int RenameNet(const char* name, CSchPage* page, CSchematic* design);
  // For a well-known LABEL: the net-name error (1208, 1209, 1210) that
  // blocks it, else 0 with the net's label check in *warning.
  int ValidateAttribute(CAttribute* a, CSchPage* page, int* warning);
  // A bias value of the net shown on the segment: the entry of its name
  // takes the value, or a shown copy is placed and appended. 1.
  int AddBiasValue(CAttribute* netAttribute);
  // The segment's entry of a's well-known index or name; null.
  CAttribute* HasMatchingAttribute(CAttribute* a);
  // Draws only the bias values / invalidates every attribute text.
  void DrawBiasValues(const CSchRect* clip);
  void RefreshAttributes();

  // ---- overrides ----
  // Every attribute text (the drawing of the segment calls it).
  int DrawAttribute(CAttribute* a, const CSchRect* clip) override;
  int EraseAttribute(CAttribute* a) override;
  CAttribute* MoveAttribute(CAttribute* a, int dx, int dy) override;
  int GetAttributePosition(CAttribute* a, CSchPoint* out) override;
  // Hit tested, drawn while dragged and repainted where they are drawn: at
  // their page positions.
  CAttribute* FindAttributeAt(const CSchPoint* p, CSchObject** owner, int mode, int hit[7]) override;
  void DrawAttributeMoved(const int delta[2], CAttribute* a) override;
  // The text and its leader (the box between the text's place and the
  // segment's nearest point, grown by the wider of the wire and bus line
  // widths) are repainted.
  int InvalidateAttribute(CAttribute* a, const CSchRect* region) override;
  // The segment's drag image at delta (exclusive-or: drawn again by the
  // Alt form, it is gone), then a line in the selection colour from the
  // segment's point nearest to the text's place, moved by delta, to that
  // place; the Alt form erases the line.
  void DrawLeader(const int delta[2], CAttribute* a) override;
  void DrawLeaderAlt(const int delta[2], CAttribute* a) override;
  // A bias value is hidden, not removed; any other attribute leaves the
  // segment and the net (the net forgets its label segment with its
  // label). The attribute (the caller's now) or its replacement.
  CAttribute* DeleteAttribute(CAttribute* a, CSchPage* page, CPtrDList* affected) override;
  // A LABEL through the Label command; any other through the base.
  int EditAttribute(CAttribute** a, int* cancelled, CSchematic* design, CSchPage* page, int mode) override;
  // A list: applied as any object's, but of the entries not shared only the
  // shown ones, a LABEL only with a value (the others stay the caller's);
  // those never placed (text at (0, 0)) placed by the label rule first. One LABEL: it replaces the
  // segment's and names the net. Any other: on the segment and on its net.
  int ApplyAttributeList(CPtrDList* list, CAttribute* one, void* context, CSchematic* design) override;
  int CheckAttributeValue(CAttribute* a, int mode, int* out) override;
  // The segment's own attributes of the element; when there are none and
  // not every segment of the net is selected, the net's bias values of it
  // are shown (or hidden) on this segment.
  int ShowAttributesOfElement(int element, int show, int a, int b) override;
  int QueryAttributesOfElement(int element, int* state) override;
  // The object's consistency test, and the ends apart.
  int CanCommit(CSchPage* page) override;
  // The segment leaves its net, which splits when the rest no longer meets;
  // a net left empty goes off the page and is kept flagged retired when the
  // segment has a former net (that net may be revived), else destroyed.
  // The page (and the schematic) marked modified. Nothing without a net.
  int DetachFromPage(CSchPage* page, int mode) override;
  // Discarded segments are never hit; otherwise the distance with the
  // tolerance, a hit record appended to hits (when given) and the segment.
  CSchObject* HitTest(const CSchPoint* p, int tolerance, int* out, CPtrDList* hits) override;
  // Both ends and the attribute texts (made the segment's own first) move.
  int Move(const int delta[2]) override;
  // A drag: the segment leaves its net (an emptied net is taken off the
  // page and flagged retired), then the ends its edit state names move (2
  // only the end, 3 only the start, else both). 1 and flagged retired when
  // the ends now meet; else the attribute texts move too and 0.
  int MoveOnPage(CSchPage* page, const int delta[2], int mode) override;
  // The counterpart in the page's open edit: the segment of the same id in
  // the net's edit copy, else the page's edit copy of this id.
  CSchObject* BeginEdit(CSchPage* page) override;
  // Turned (mirrored) copies of the ends, plus offset, keep x (and, when
  // turning, y) non-negative.
  int CanRotateAbout(const CSchPoint* centre, const int offset[2]) override;
  int CanFlipAbout(const CSchPoint* centre, const int offset[2]) override;
  // The start turns (mirrors) about centre (stays without one); the end
  // about centre, or about the start without one.
  int RotateAbout(const CSchPoint* centre) override;
  int FlipAbout(const CSchPoint* centre) override;
  // Both ends lie at p.
  int IsDegenerateAt(const CSchPoint* p) override;
  void GetBounds(CSchRect* out) override;
  CSchObject* GetOwnerNet() override;
  // Before the segment goes: its attributes (and the label role, when it
  // has it) go to the first other segment of its net that the net's hit
  // test at point lists. 1 when handed over; 0 without a net, attributes or
  // such a segment. The slot form hands over at the segment's start.
  int HandOverAttributes(const CSchPoint& point);
  int HandOverRoles(int mode) override;

  // ---- added operations, in slot order ----
  virtual int Connect(CSchPage* page, CPtrDList* undo) = 0;                 // 165
  virtual CConnPoint* CloneGeometry() = 0;                                 // 166
  virtual void DrawRubberBand(int dx, int dy, int force) = 0;              // 167
  virtual void CallRubberBand(int dx, int dy, int force);                  // 168
  virtual bool HasName();                                                  // 169
  virtual CConnPoint* CopyForPage(CSchPage* page) = 0;                     // 170
  virtual void SetStoredName(const char* text);                           // 171
  virtual const char* GetStoredName();                                     // 172

 protected:
  // Moves every attribute text by delta, each made the segment's own first.
  void MoveAttributeTexts(const int delta[2]);
  // The leader's two ends: the text's place moved by delta, and the
  // segment's point nearest to it. False without an attribute.
  bool LeaderEnds(const int delta[2], CAttribute* a, CSchPoint* text, CSchPoint* nearest) const;
  void DrawLeaderLine(const int delta[2], CAttribute* a, int erase);
  // Appends the segment's drag record (SchSegmentTracker) with that line
  // width to the tail of selection.
  void AddSegmentRecord(CPtrDList* selection, int lineWidth);
  // The counterpart when the net's edit copy netCopy does not hold it (a
  // split in this edit took it to another net): the object of this id that
  // the open edit already holds, as the page's GetEditCopy finds it (a
  // segment makes no edit copy of its own: null when the edit holds none);
  // returned as it is when taken off the page, else its net, when of this
  // edit and not netCopy, is linked to this net.
  CSchObject* EditCopyBeyondNet(CSchPage* page, CSchObject* netCopy);

  CSchPoint m_end;
  CNetObject* m_net;
  CNetObject* m_formerNet;
};

// The segment of a net, under the name the sheet code uses.
using CSegment = CConnPoint;

class CNamedConnPoint : public CConnPoint {
 public:
  explicit CNamedConnPoint(const CSchPoint* point = nullptr);
  ~CNamedConnPoint() override;

  // ---- overrides ----
  int AttachToPage(CSchPage* page, int mode) override;
  CSchObject* Clone() override;
  int Highlight(int dx, int dy) override;
  int ShowHighlight(int on) override;
  int Draw(const CSchRect* clip) override;
  int Erase(const CSchRect* clip) override;
  char* Read(CManagedFile* reader, char* line, int size, int* error) override;
  int Write(CManagedFile* stream) override;
  CSchObject* NewSnapshot(int level) override;
  void* AddToPageList(CSchPage* page) override;
  int DiscardEditCopy(CSchPage* page) override;
  void AddToSelection(CPtrDList* selection, int mode) override;
  int Connect(CSchPage* page, CPtrDList* undo) override;
  CConnPoint* CloneGeometry() override;
  void DrawRubberBand(int dx, int dy, int force) override;
  bool HasName() override;
  CConnPoint* CopyForPage(CSchPage* page) override;
  void SetStoredName(const char* text) override;
  const char* GetStoredName() override;

 private:
  std::string m_storedName;
};
