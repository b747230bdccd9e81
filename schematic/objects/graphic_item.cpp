// The graphic item base: display attributes, neutral defaults of every
// operation, the drawing variants built on a class's Draw, hit ordering, fit
// tests and visibility.
#include "schematic/objects/graphic_item.h"

#include "schematic/objects/device_settings.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/output_device.h"

CGraphicItem::CGraphicItem(int displayElement) {
  // Takes the address of the map's own attribute set, not a copy; GetDisplayElement later finds
  // the element by looking that set up again.
  m_attrs.SetDefaults(&GetDisplayMap().GetItem(displayElement).m_attrs);
}

CGraphicItem::~CGraphicItem() = default;

// Touches only the three fields of the base, so the geometry of a derived class is not copied
// here.
int CGraphicItem::CopyBase(const CGraphicItem& other) {
  if (&other == this) return 1;
  m_state = other.m_state;
  m_orientation = other.m_orientation;
  m_attrs = other.m_attrs;
  return 0;
}

// All three calls are virtual: a class that overrides just GetBounds already gets edge and centre
// distances, while outlineDistance stays kFar until Distance is overridden too. hitDistance is
// left alone, although CompareHits looks at it first.
void CGraphicItem::FillHitMetrics(CHitInfo* hit, const CSchPoint& p, const CSchPoint* origin,
                                  const CSchPoint* anchor, int rotation, int mirror) {
  if (!hit) return;
  hit->edgeDistance = EdgeDistance(p, origin, anchor, rotation, mirror);
  hit->centreDistance = CentreDistance(p, origin, anchor, rotation, mirror);
  hit->outlineDistance = Distance(p, origin, anchor, rotation, mirror);
}

int CGraphicItem::GetDisplayElement() const {
  const int index = GetDisplayMap().IndexOfAttrs(m_attrs.GetDefaults());
  // A default set that is not in the map reads as element 0, so the answer cannot tell the two
  // cases apart.
  return index < 0 ? 0 : index;
}

CDisplayAttrs CGraphicItem::GetEffectiveAttrs() const {
  CDisplayAttrs attrs;
  m_attrs.GetEffective(&attrs);
  return attrs;
}

CSchPoint CGraphicItem::PlacePoint(const CSchPoint& p, const CSchPoint* origin, const CSchPoint* anchor,
                                   int rotation, int mirror) {
  const CSchPoint o = origin ? *origin : CSchPoint();
  // The shift comes before the turn, so point and pivot are both in the owner's shifted
  // coordinates. With p (10, 5), origin (100, 100) and anchor (20, 0), q is (110, 105) and the
  // pivot (120, 100). A null anchor makes the origin itself the pivot.
  CSchPoint q(p.x + o.x, p.y + o.y);
  if (rotation || mirror) {
    const CSchPoint a = anchor ? *anchor : CSchPoint();
    const CSchPoint pivot(a.x + o.x, a.y + o.y);
    q.Transform(&pivot, 0, 0, rotation, mirror);
  }
  return q;
}

bool CGraphicItem::PlacedBounds(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror,
                                CSchRect* out) {
  int l = 0, t = 0, r = 0, b = 0;
  const bool has = GetBounds(&l, &t, &r, &b) != 0;
  // Two opposite corners are enough because quarter turns and mirrors keep the sides parallel to
  // the axes. Without bounds both corners are the placed point (0, 0), so *out is written even
  // when the answer is false.
  const CSchPoint a = PlacePoint(CSchPoint(l, t), origin, anchor, rotation, mirror);
  const CSchPoint c = PlacePoint(CSchPoint(r, b), origin, anchor, rotation, mirror);
  *out = CSchRect(a, c);
  return has;
}

int CGraphicItem::RubberBandPenStyle(int otherwise) {
  COutputDevice* device = GetCurrentOutputDevice();
  // With no current device, the setting alone decides.
  if ((device && device->m_plainPen) || g_forceMono.m_value) return PENSTYLE_DASH;
  return otherwise;
}

const CDisplayAttrs& CGraphicItem::RubberBandAttrs() { return GetDisplayMap().GetItem(DE_RUBBERBAND).m_attrs; }

int CGraphicItem::IsInEditArea(const CSchPoint&) { return 0; }
int CGraphicItem::BeginEdit() { return 0; }
int CGraphicItem::CommitEdit() { return 0; }
int CGraphicItem::EndEdit() { return 0; }
const char* CGraphicItem::GetText() { return nullptr; }
int CGraphicItem::GetTextProps(int*, char*, char*, char*, int*) { return 1; }
// Callers have to expect null from a class that does not override this.
CGraphicItem* CGraphicItem::Clone() { return nullptr; }
// A 0 from these four does not prove that the item moved: the base gives it while changing
// nothing.
int CGraphicItem::Move(const CSchPoint&) { return 0; }
int CGraphicItem::MoveTo(const CSchPoint&) { return 0; }
int CGraphicItem::Rotate(const CSchPoint&, const CSchPoint*) { return 0; }
int CGraphicItem::Flip(const CSchPoint&, const CSchPoint*) { return 0; }

CSchPoint CGraphicItem::GetPositionCopy() {
  const CSchPoint* p = GetPosition();
  // A class may answer null from GetPosition; it then counts as placed at (0, 0).
  return p ? *p : CSchPoint();
}

int CGraphicItem::DrawWith(const CDisplayAttrs&, const CSchPoint*, const CSchPoint*, int, int, int, int, int,
                           const CSchRect*) {
  return 0;
}

// The drawing variants below end here. Until a class overrides it, they prepare the device and
// draw nothing.
int CGraphicItem::Draw(const CSchPoint*, const CSchPoint*, int, int, int, int, int, const CSchRect*) { return 0; }

// The given attributes are ignored here, so a class that can draw with foreign attributes has to
// override this to erase with them.
int CGraphicItem::EraseWith(const CDisplayAttrs&, const CSchPoint* origin, const CSchPoint* anchor, int rotation,
                            int mirror) {
  return Erase(origin, anchor, rotation, mirror);
}

int CGraphicItem::Erase(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror) {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return 0;
  CScopedDrawMode mode(device, DRAWMODE_COPY);
  // Erasing is drawing again in the background colour, so Draw is called with keepColour 1;
  // otherwise it would be free to choose the item's own colour. No clip is passed, so the item is
  // erased whole.
  CScopedLineColor colour(device, device->GetBackgroundColor());
  return Draw(origin, anchor, rotation, mirror, 0, 1, 1, nullptr);
}

int CGraphicItem::DrawPlain(const CSchPoint* origin, const CSchRect* clip) {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return 0;
  CScopedDrawMode mode(device, DRAWMODE_COPY);
  // Here keepColour is 0, which leaves the colour to Draw, unlike in Erase and DrawSelected.
  return Draw(origin, nullptr, 0, 0, 1, 0, 1, clip);
}

int CGraphicItem::DrawRubberBand(const CSchPoint* origin) {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return 0;
  const CDisplayAttrs& band = RubberBandAttrs();
  // Colour and width come from the rubber band element, not from the item. The style is dotted
  // unless RubberBandPenStyle switches to dashes.
  CScopedRubberBandPen pen(device, band.m_lineColor, band.m_lineWidth, RubberBandPenStyle(PENSTYLE_DOT));
  return Draw(origin, nullptr, 0, 0, 0, 0, 0, nullptr);
}

int CGraphicItem::DrawSelected(const CSchPoint* origin, const CSchRect* clip) {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return 0;
  CScopedLineColor colour(device, GetDisplayMap().GetItem(DE_SELECTION).m_attrs.m_lineColor);
  return Draw(origin, nullptr, 0, 0, 1, 1, 1, clip);
}

int CGraphicItem::DrawPlainAll(const CSchPoint* origin) { return DrawPlain(origin, nullptr); }

int CGraphicItem::EraseSolid(const CSchPoint* origin) {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return 0;
  // These stay set on the device: the caller erases several items in a row.
  device->SetDrawMode(DRAWMODE_COPY);
  // Erase sets the mode and colour again for itself but not the line style, so without this line a
  // dashed style left on the device would erase only parts of a solid outline.
  device->SetLineStyle(PENSTYLE_SOLID);
  device->SetLineColor(device->GetBackgroundColor());
  return Erase(origin, nullptr, 0, 0);
}

int CGraphicItem::DrawInverted(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror) {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return 0;
  CScopedDrawMode mode(device, DRAWMODE_INVERT);
  return Draw(origin, anchor, rotation, mirror, 0, 0, 0, nullptr);
}

int CGraphicItem::EraseInverted(const CSchPoint* origin, const CSchPoint* anchor, int rotation, int mirror) {
  // Inverting the same pixels twice restores them, so erasing is the same drawing again. The item
  // and all arguments must be unchanged since DrawInverted, or traces stay on the screen.
  return DrawInverted(origin, anchor, rotation, mirror);
}

int CGraphicItem::Invalidate(const CSchPoint* origin) {
  COutputDevice* device = GetCurrentOutputDevice();
  if (!device) return 0;
  CSchRect r;
  PlacedBounds(origin, nullptr, 0, 0, &r);
  // Strokes reach beyond the geometric bounds, so the rectangle grows by the line width plus one,
  // for example by 4 for a width of 3.
  r.Inflate(m_attrs.GetLineWidth() + 1);
  device->Invalidate(&r, false);
  return 1;
}

char* CGraphicItem::ReadLegacy(CManagedFile* file, char* line, int size, int* err) {
  // A class whose legacy record has the same form as the current one needs to override only Read.
  return Read(file, line, size, err);
}

// Null is also the answer at the end of the file, and *err is not touched, so a caller sees no
// error from here.
char* CGraphicItem::Read(CManagedFile*, char*, int, int*) { return nullptr; }
int CGraphicItem::Write(CManagedFile*) { return 0; }
int CGraphicItem::IsPolyline() { return 0; }
int CGraphicItem::CanFill() { return 1; }
int CGraphicItem::IsInside(const CSchRect&) { return 0; }
int CGraphicItem::HitTest(const CSchPoint&, int, CHitInfo*) { return 0; }
int CGraphicItem::PickHandle(const CSchPoint&, int) { return DRAG_NONE; }
int CGraphicItem::DragHandle(const CSchPoint&, int) { return 0; }
int CGraphicItem::GetBounds(int*, int*, int*, int*) { return 0; }
// Does not go through GetBounds, so overriding that one alone leaves this answer a default
// rectangle.
CSchRect CGraphicItem::GetBoundsRect() { return CSchRect(); }

int CGraphicItem::CentreDistance(const CSchPoint& p, const CSchPoint* origin, const CSchPoint* anchor, int rotation,
                                 int mirror) {
  CSchRect r;
  // p is in drawing coordinates, so the bounds are placed there first instead of moving p back.
  PlacedBounds(origin, anchor, rotation, mirror, &r);
  return r.CentreDistance(&p);
}

int CGraphicItem::EdgeDistance(const CSchPoint& p, const CSchPoint* origin, const CSchPoint* anchor, int rotation,
                               int mirror) {
  CSchRect r;
  PlacedBounds(origin, anchor, rotation, mirror, &r);
  return r.DistanceTo(&p);
}

// The largest value makes an item without an outline distance lose to nearer ones in CompareHits.
int CGraphicItem::Distance(const CSchPoint&, const CSchPoint*, const CSchPoint*, int, int) { return CHitInfo::kFar; }

// Each later distance only breaks a tie in the one before, and edgeDistance takes no part. Hit
// distances 4 and 4 with outline distances 9 and 2 give 1, whatever the centre distances are.
int CGraphicItem::CompareHits(const CHitInfo& a, const CHitInfo& b) {
  if (a.hitDistance != b.hitDistance) return a.hitDistance < b.hitDistance ? -1 : 1;
  if (a.outlineDistance != b.outlineDistance) return a.outlineDistance < b.outlineDistance ? -1 : 1;
  if (a.centreDistance != b.centreDistance) return a.centreDistance < b.centreDistance ? -1 : 1;
  return 0;
}

int CGraphicItem::GetHandles(CSchPoint**, int**) { return 0; }
int CGraphicItem::CanRotate() { return 1; }
int CGraphicItem::CanFlip() { return 1; }

namespace {

// Both corners of the item's bounds moved by a turn or a mirror about the
// pivot stay at or beyond minimum.
int CornersFit(CGraphicItem& item, const CSchPoint* centre, const CSchPoint* position, const CSchPoint* minimum,
               int angle, int mirror) {
  int l = 0, t = 0, r = 0, b = 0;
  item.GetBounds(&l, &t, &r, &b);
  // The pivot is the given centre, else the given position, else the item's own position.
  const CSchPoint pivot = centre ? *centre : position ? *position : item.GetPositionCopy();
  const CSchPoint low = minimum ? *minimum : CSchPoint();
  CSchPoint corners[2] = {CSchPoint(l, t), CSchPoint(r, b)};
  for (CSchPoint& c : corners) {
    c.Transform(&pivot, 0, 0, angle, mirror);
    if (c.x < low.x || c.y < low.y) return 0;
  }
  return 1;
}

}  // namespace

int CGraphicItem::FitsAfterRotate(const CSchPoint* centre, const CSchPoint* position, const CSchPoint* minimum) {
  return CornersFit(*this, centre, position, minimum, 900, 0);
}

// Only tests; the item stays as it is. With bounds from x 15 to 30, a centre at x 10 and a null
// minimum, the corners land at x 5 and -10, and the second one makes the answer 0.
int CGraphicItem::FitsAfterFlip(const CSchPoint* centre, const CSchPoint* position, const CSchPoint* minimum) {
  return CornersFit(*this, centre, position, minimum, 0, 1);
}

int CGraphicItem::ApplyDisplayAttrs(const CDisplayAttrs& attrs, std::uint32_t mask, std::uint32_t resetMask) {
  return m_attrs.Apply(attrs, mask, resetMask);
}

int CGraphicItem::GetItemKind() { return ITEMKIND_GRAPHIC; }

int CGraphicItem::IsVisibleIn(const CSchPoint* origin, const CSchRect* clip) {
  if (!clip) return 1;
  CSchRect r;
  // The bare bounds are tested, without the line width margin that Invalidate adds.
  PlacedBounds(origin, nullptr, 0, 0, &r);
  return CBox::Intersect(r, *clip, nullptr) ? 1 : 0;
}
