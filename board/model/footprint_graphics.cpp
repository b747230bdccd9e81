// A footprint's arcs, lines and centroid: drawn, picked and measured
// through the placement of the component that uses them, and their lines
// in a footprint's "@graphics" section.
#include "board/model/footprint_graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "board/geometry/angles.h"
#include "board/geometry/kernel.h"
#include "board/geometry/placement.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/drag_outlines.h"
#include "board/model/fp_centroid.h"
#include "board/model/graphic_items.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pick_filter.h"
#include "board/model/token_reader.h"
#include "common/managedfile.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// A line whose ends differ by less than this in x or in y counts as parallel to an axis when a
// rectangular outline is sought.
constexpr double kAxisTolerance = 1e-6;
// Centroid circle: radius and width.
constexpr double kCentroidSize = 0.01;
// Pick filter bits a footprint graphic answers to.
constexpr std::uint32_t kFilterActive = 0x1000;
// For arcs and lines, either this bit or the all-kinds bit lets an item through an active filter;
// a centroid ignores this one and answers to kFilterCentroids instead.
constexpr std::uint32_t kFilterKeepins = 0x20;
constexpr std::uint32_t kFilterAllKinds = 0x2000;
constexpr std::uint32_t kFilterCurrentLayer = 0x400;
constexpr std::uint32_t kFilterCentroids = 0x200;
// The design option that makes snaps land on centroids.
constexpr std::uint32_t kOptionSnapCentroid = 0x200;

// The context's own table wins over its design's. The answer may be null, so callers test it
// before asking for layers.
PCBLayerTable* TableOf(const PCBItemContext* ctx) {
  if (ctx == nullptr) return nullptr;
  if (ctx->layers != nullptr) return ctx->layers;
  return ctx->design != nullptr ? ctx->design->GetLayerTable() : nullptr;
}

// The edges belong to the rectangle, and y grows upwards: bottom must not exceed top, or no point
// is ever inside.
int InRect(const PCBRect& rect, const PCBPoint& p) {
  return p.x >= rect.left && p.x <= rect.right && p.y >= rect.bottom && p.y <= rect.top ? 1 : 0;
}

// The words of a record line split at blanks and tabs; a word that does not
// fit its buffer makes the line unreadable (-1).
int SplitWords(const char* line, std::vector<std::string>* words) {
  char word[256];
  int position = 0;
  for (;;) {
    const int got = GetToken(word, sizeof word, line, &position);
    // The -1 lies below every minimum word count the record readers test for, so an over-long word
    // ends in FailRecord just as missing words do.
    if (got >= static_cast<int>(sizeof word)) return -1;
    if (got <= 0) return static_cast<int>(words->size());
    words->push_back(word);
  }
}

// Reports code with the record line, enters it in the read's error list
// of the design being read, and reads the line after it.
char* FailRecord(PCBItemContext* ctx, int code, const char* record, CManagedFile* file, char* line, int size,
                 int* status) {
  if (status != nullptr) *status = code;
  BoardDiagReporter().ReportInContext(static_cast<UINT>(code), record);
  if (PCBDesign* design = DesignOf(ctx)) design->AddReadError(code, record);
  if (file == nullptr) return nullptr;
  // The outcome of this read is dropped on purpose: status must keep the code of the failed
  // record, not the result of fetching the line after it.
  int ignored = 0;
  return file->ReadLine(line, size, &ignored);
}

// Writes status only when the read fails, so the 0 that a record reader stores at its start stands
// as the success answer.
char* NextLine(CManagedFile* file, char* line, int size, int* status) {
  if (file == nullptr) return nullptr;
  int code = 0;
  char* next = file->ReadLine(line, size, &code);
  if (code != 0 && status != nullptr) *status = code;
  return next;
}

const char* KindOf(const PCBLayer* layer) { return layer != nullptr ? layer->KindKeyword() : ""; }

}  // namespace

// --- the outline points ------------------------------------------------------------------------

void PCBOutlinePoints::Add(double x, double y) {
  // The comparison is exact, without tolerance. The corners of neighbouring sides merge only when
  // their coordinates are bit for bit equal, and PCBLine::AcceptsLayer depends on that when it
  // counts four points for a rectangle.
  for (const PCBPoint& p : m_points)
    if (p.x == x && p.y == y) return;
  m_points.push_back(PCBPoint{x, y});
}

// --- the shared part ------------------------------------------------------------------------------

PCBFootprintGraphic::PCBFootprintGraphic(double w, PCBLayerTable* table, PCBLayer* layer) : width(w) {
  SetLayerPair(table, layer);
}

// Clearing both slots first means that a null layer leaves the item without a pair instead of with
// the one it had before.
void PCBFootprintGraphic::SetLayerPair(PCBLayerTable* table, PCBLayer* layer) {
  layers[0] = layers[1] = nullptr;
  if (layer == nullptr) return;
  if (table != nullptr) {
    table->GetMirrorPair(layer, layers);
  } else {
    // Without a table the mirror cannot be looked up, so the layer stands for both sides and
    // GetLayer gives it whatever the side.
    layers[0] = layers[1] = layer;
  }
}

// Turns the point, then mirrors x, then shifts to the origin; mirroring before the turn would give
// another place. For example (2, 1) with sine 1, cosine 0, the mirror on and origin (10, 5) turns
// to (-1, 2), mirrors to (1, 2) and lands on (11, 7). A null context leaves footprint coordinates.
PCBPoint PCBFootprintGraphic::Place(const PCBItemContext* ctx, double x, double y) {
  if (ctx == nullptr) return PCBPoint{x, y};
  const double m = ctx->mirror != 0 ? -1.0 : 1.0;
  return PCBPoint{m * (x * ctx->cosine - y * ctx->sine) + ctx->originX, x * ctx->sine + y * ctx->cosine + ctx->originY};
}

// Changes both angles in place, in degrees. It has to follow the same order as Place, the turn
// before the mirror, or an arc's ends would part from its centre.
void PCBFootprintGraphic::PlaceAngles(const PCBItemContext* ctx, double* start, double* end) {
  if (ctx == nullptr) return;
  // The context holds only sine and cosine, so the angle is won back from them; atan2 keeps the
  // quadrant that a plain arctangent would lose.
  const double rotation = std::atan2(ctx->sine, ctx->cosine) * 180.0 / kPi;
  double a = NormalizeAngle(rotation + *start);
  double b = NormalizeAngle(rotation + *end);
  if (ctx->mirror != 0) {
    // Mirroring x turns an angle t into 180 - t. Above 180 that would be negative, so a full turn
    // is added: 200 becomes 340 and 270 stays 270.
    auto mirror = [](double angle) { return angle < 0.0 || angle > 180.0 ? 540.0 - angle : 180.0 - angle; };
    // A mirror reverses the sense of rotation, so the mirrored end becomes the new start and the
    // other way round. An arc from 0 to 90 becomes 90 to 180; without the swap it would run from
    // 180 to 90 and cover the remaining three quarters.
    const double first = mirror(a);
    a = mirror(b);
    b = first;
  }
  *start = a;
  *end = b;
}

// GetLayer reads this stored side, so it must be set before the layer is asked for. The value
// stays from one call to the next, and one definition may serve components on both sides of the
// board.
void PCBFootprintGraphic::TakeSide(const PCBItemContext* ctx) { side = ctx != nullptr && ctx->mirror != 0 ? 1 : 0; }

// Returns how many pen properties changed. DrawLit makes a new canvas pen only when the count is
// not zero, so a run of items with equal width and colour shares one pen.
int PCBFootprintGraphic::SelectPen(PCBPen* pen, PCBBrush*) {
  if (pen == nullptr) return 0;
  int changes = 0;
  if (pen->width != width) {
    pen->width = width;
    ++changes;
  }
  return changes + LayerColourChanges(GetLayer(), pen, CanvasOf(nullptr)->fixedColours);
}

int PCBFootprintGraphic::DrawLit(PCBItemContext* ctx, const PCBPickFilter* filter) {
  if (filter != nullptr && !PassesFilterIn(ctx, filter)) return 0;
  // The filter test has already chosen the side when there is a filter, but with a null filter it
  // never ran, so the side is taken here as well before GetLayer is used.
  TakeSide(ctx);
  if (!LayerShows(GetLayer())) return 0;
  PCBCanvas* canvas = CanvasOf(ctx);
  if (SelectPen(&canvas->pen, &canvas->brush) != 0) canvas->CreatePen();
  return DrawPlaced(ctx, canvas);
}

// An inactive or absent filter leaves only the layer's visibility to decide. With an active one,
// word 0x1000 alone refuses the item, 0x1020 accepts it on any visible layer, and 0x1420 accepts
// it only on the filter's current layer.
int PCBFootprintGraphic::PassesFilterIn(PCBItemContext* ctx, const PCBPickFilter* filter) {
  TakeSide(ctx);
  PCBLayer* layer = GetLayer();
  if (!LayerShows(layer)) return 0;
  // A null filter counts as word 0, which returns at the next test; that is why filter can be
  // dereferenced further down without another check.
  const std::uint32_t word = filter != nullptr ? filter->word : 0;
  if (!(word & kFilterActive)) return 1;
  if (!(word & (kFilterKeepins | kFilterAllKinds))) return 0;
  if ((word & kFilterCurrentLayer) && layer != filter->currentLayer) return 0;
  return 1;
}

int PCBFootprintGraphic::AcceptsLayer(PCBLayer* layer, PCBItemContext*) {
  // Without a point list only the layer question can be answered.
  return layer != nullptr && layer == layers[0] ? 1 : 0;
}

// --- the arc -----------------------------------------------------------------------------------------

PCBArc::PCBArc(PCBItemContext* ctx, double x, double y, double r, double start, double end, double w,
               PCBLayer* layer)
    : PCBFootprintGraphic(w, TableOf(ctx), layer),
      cx(x),
      cy(y),
      radius(r),
      startAngle(NormalizeAngle(start)),
      endAngle(NormalizeAngle(end)) {}

// The radius and width pass through unchanged because a placement only turns, mirrors and shifts.
// Drawing, measuring, picking and dragging all start from this one shape, so they agree on where
// the arc lies.
PCBArcShape PCBArc::Placed(const PCBItemContext* ctx) const {
  PCBArcShape arc;
  const PCBPoint centre = Place(ctx, cx, cy);
  arc.cx = centre.x;
  arc.cy = centre.y;
  arc.r = radius;
  arc.startAngle = startAngle;
  arc.endAngle = endAngle;
  PlaceAngles(ctx, &arc.startAngle, &arc.endAngle);
  arc.width = width;
  return arc;
}

int PCBArc::DrawPlaced(PCBItemContext* ctx, PCBCanvas* canvas) {
  const PCBArcShape arc = Placed(ctx);
  return canvas->DrawArc(arc.cx, arc.cy, arc.r, arc.startAngle, arc.endAngle);
}

// Grows the extent by the box of the whole circle, whatever the angles, and without the line
// width. A quarter arc of radius 1 therefore counts as a box 2 by 2 around its placed centre.
void PCBArc::AddExtent(PCBItemContext* ctx) {
  if (ctx == nullptr) return;
  const PCBPoint c = Place(ctx, cx, cy);
  PCBRect box;
  box.left = c.x - radius;
  box.right = c.x + radius;
  box.bottom = c.y - radius;
  box.top = c.y + radius;
  ctx->GrowExtentBy(box);
}

// Besides returning the distance, it offers this item to the context as a hit.
// PCBFootprint::DistanceToPoint ignores the return value and relies on that offer alone. A null
// point offers nothing.
double PCBArc::DistanceToPoint(PCBItemContext* ctx, const PCBPoint* point) {
  if (point == nullptr) return kPCBNoDistance;
  const PCBArcShape arc = Placed(ctx);
  const double distance = PointArcDistance(point, &arc);
  if (ctx != nullptr) ctx->OfferHit(this, distance);
  return distance;
}

int PCBArc::PickInRectAt(const PCBItemContext* ctx, const PCBRect* rect) const {
  if (rect == nullptr) return 0;
  const PCBArcShape arc = Placed(ctx);
  return arc.InsideRect(rect);
}

// The null context makes this test work in footprint coordinates, so rect must be given in them
// too. The filter plays no part.
int PCBArc::PickInRect(const PCBPickFilter*, const PCBRect* rect) { return PickInRectAt(nullptr, rect); }

// For an arc from 0 to 90 with centre (0, 0) and radius 1, the point (0.4, 0.4) is about 0.57 from
// the centre and 0.72 from either end, so the centre is the answer; (0.8, 0.1) gives the start (1,
// 0).
PCBPoint PCBArc::NearestPointAt(const PCBItemContext* ctx, const PCBPoint& point) {
  const PCBArcShape arc = Placed(ctx);
  PCBPoint start, end;
  arc.EndPoints(&start, &end);
  const double toCentre = Distance(point.x, point.y, arc.cx, arc.cy);
  const double toStart = Distance(point.x, point.y, start.x, start.y);
  const double toEnd = Distance(point.x, point.y, end.x, end.y);
  if (toCentre < toStart && toCentre < toEnd) return PCBPoint{arc.cx, arc.cy};
  return toEnd < toStart ? end : start;
}

void PCBArc::NearestPoint(int, PCBPoint* point) {
  // NearestPointAt is virtual, so a centroid called through here gives its own centre. The context
  // is null, so this path never sets the snap mark.
  if (point != nullptr) *point = NearestPointAt(nullptr, *point);
}

void PCBArc::AddShapes(int, PCBShapeList* list, const PCBPlacement* transform) {
  AddShapesAt(nullptr, list, transform);
}

void PCBArc::AddShapesAt(const PCBItemContext* ctx, PCBShapeList* list, const PCBPlacement* transform) const {
  if (list == nullptr) return;
  const PCBArcShape arc = Placed(ctx);
  PCBPoint origin;
  // Only the transform's origin is used, none of its other values; any turn or mirror has to come
  // through ctx. Without a transform the drag shape gets a null origin, not (0, 0).
  if (transform != nullptr) origin = PCBPoint{transform->orgx, transform->orgy};
  list->outlines.push_back(std::make_unique<PCBDragArc>(arc, transform != nullptr ? &origin : nullptr, 0));
}

// Nothing in the arc changes until the word count has been accepted, so a refused record leaves it
// as it was. The return value is the next line to be read, both after success and after a reported
// failure.
char* PCBArc::ReadRecord(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status) {
  if (status != nullptr) *status = 0;
  if (line == nullptr || size <= 0) return nullptr;
  std::vector<std::string> words;
  const std::string record(line);
  if (SplitWords(line, &words) < 8)
    return FailRecord(ctx, BOARD_MSG_FOOTPRINT_READIN, record.c_str(), file, line, size, status);
  double n[6];
  // The first two words are the record keyword and the layer kind, so the numbers begin at index
  // 2. A word that is not a number reads as 0 and is not reported.
  for (int i = 0; i < 6; ++i) n[i] = std::atof(words[static_cast<std::size_t>(i) + 2].c_str());
  cx = n[0];
  cy = n[1];
  radius = n[2];
  startAngle = NormalizeAngle(n[3]);
  endAngle = NormalizeAngle(n[4]);
  width = n[5];
  PCBLayerTable* table = TableOf(ctx);
  // Cleared before the look-up so that an arc read without a layer table does not keep the pair of
  // an earlier record.
  layers[0] = layers[1] = nullptr;
  if (table != nullptr) table->GetLayerAndMirror(words[1].c_str(), layers);
  return NextLine(file, line, size, status);
}

// Writes the stored footprint coordinates, never placed ones, and the top-side layer's keyword
// only: ReadRecord finds the mirror again through the table. A missing file answers 1, the same as
// a failed write.
int PCBArc::WriteRecord(PCBItemContext*, CManagedFile* file) {
  if (file == nullptr) return 1;
  return file->Printf("arc %s %g %g %g %g %g %g\n", KindOf(layers[0]), cx, cy, radius, startAngle, endAngle, width) != 0
             ? 1
             : 0;
}

// Points are gathered in footprint coordinates, unplaced. With a null list the call only answers
// whether the layer matches.
int PCBArc::AcceptsLayer(PCBOutlinePoints* points, PCBLayer* layer) {
  if (layer == nullptr || layer != layers[0]) return 0;
  if (points == nullptr) return 1;
  const double a = startAngle * kPi / 180.0;
  const double b = endAngle * kPi / 180.0;
  points->Add(cx + radius * std::cos(a), cy + radius * std::sin(a));
  points->Add(cx + radius * std::cos(b), cy + radius * std::sin(b));
  // An end smaller than the start lies past the zero direction, so a full turn is added to compare
  // along the sweep: 300 to 30 becomes 300 to 390, and the 360 boundary falls inside.
  const double end = endAngle < startAngle ? endAngle + 360.0 : endAngle;
  // The ends alone do not bound a curve. An arc from 45 to 135 also reaches its topmost point at
  // 90, above both ends, so that point is added. The comparison is strict because an end lying on
  // a boundary is already in the list.
  const struct {
    double boundary, x, y;
  } extremes[] = {{90.0, cx, cy + radius}, {180.0, cx - radius, cy}, {270.0, cx, cy - radius}, {360.0, cx + radius, cy}};
  for (const auto& e : extremes)
    if (startAngle < e.boundary && e.boundary < end) points->Add(e.x, e.y);
  return 1;
}

// --- the line ------------------------------------------------------------------------------------

PCBLine::PCBLine(PCBItemContext* ctx, double ax1, double ay1, double ax2, double ay2, double w, PCBLayer* layer)
    : PCBFootprintGraphic(w, TableOf(ctx), layer), x1(ax1), y1(ay1), x2(ax2), y2(ay2) {}

int PCBLine::DrawPlaced(PCBItemContext* ctx, PCBCanvas* canvas) {
  const PCBPoint a = Place(ctx, x1, y1);
  const PCBPoint b = Place(ctx, x2, y2);
  return canvas->DrawLine(a.x, a.y, b.x, b.y);
}

// Each end is entered as a box without size; the segment between them cannot leave the box that
// spans both. The line width is not counted.
void PCBLine::AddExtent(PCBItemContext* ctx) {
  if (ctx == nullptr) return;
  for (const PCBPoint& p : {Place(ctx, x1, y1), Place(ctx, x2, y2)}) {
    PCBRect box;
    box.left = box.right = p.x;
    box.top = box.bottom = p.y;
    ctx->GrowExtentBy(box);
  }
}

double PCBLine::DistanceToPoint(PCBItemContext* ctx, const PCBPoint* point) {
  if (point == nullptr) return kPCBNoDistance;
  const PCBPoint a = Place(ctx, x1, y1);
  const PCBPoint b = Place(ctx, x2, y2);
  PCBSegShape segment;
  segment.x1 = a.x;
  segment.y1 = a.y;
  segment.x2 = b.x;
  segment.y2 = b.y;
  const double distance = PointSegDistance(point, &segment);
  if (ctx != nullptr) ctx->OfferHit(this, distance);
  return distance;
}

int PCBLine::PickInRectAt(const PCBItemContext* ctx, const PCBRect* rect) const {
  if (rect == nullptr) return 0;
  // Testing the ends is enough: a rectangle is convex, so a segment with both ends inside lies
  // inside completely.
  return InRect(*rect, Place(ctx, x1, y1)) && InRect(*rect, Place(ctx, x2, y2)) ? 1 : 0;
}

int PCBLine::PickInRect(const PCBPickFilter*, const PCBRect* rect) { return PickInRectAt(nullptr, rect); }

PCBPoint PCBLine::NearestPointAt(const PCBItemContext* ctx, const PCBPoint& point) const {
  const PCBPoint a = Place(ctx, x1, y1);
  const PCBPoint b = Place(ctx, x2, y2);
  return Distance(point.x, point.y, b.x, b.y) < Distance(point.x, point.y, a.x, a.y) ? b : a;
}

void PCBLine::NearestPoint(int, PCBPoint* point) {
  if (point != nullptr) *point = NearestPointAt(nullptr, *point);
}

void PCBLine::AddShapes(int, PCBShapeList* list, const PCBPlacement* transform) {
  AddShapesAt(nullptr, list, transform);
}

// The list owns the new outline. As with the arc, the turn and mirror come from ctx while
// transform supplies only an origin.
void PCBLine::AddShapesAt(const PCBItemContext* ctx, PCBShapeList* list, const PCBPlacement* transform) const {
  if (list == nullptr) return;
  PCBPoint origin;
  if (transform != nullptr) origin = PCBPoint{transform->orgx, transform->orgy};
  list->outlines.push_back(std::make_unique<PCBDragLine>(Place(ctx, x1, y1), Place(ctx, x2, y2),
                                                         transform != nullptr ? &origin : nullptr));
}

char* PCBLine::ReadRecord(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status) {
  if (status != nullptr) *status = 0;
  if (line == nullptr || size <= 0) return nullptr;
  std::vector<std::string> words;
  const std::string record(line);
  // Two different codes follow from this count. Below two words, or with an over-long one (-1),
  // the record is unreadable; from two to seven it broke off early. "line KIND 0 0 1 0 0.01" has
  // seven words and gets the second code.
  const int count = SplitWords(line, &words);
  if (count < 2) return FailRecord(ctx, BOARD_MSG_FOOTPRINT_READIN, record.c_str(), file, line, size, status);
  // The sixth number is a constant the reader does not keep, yet it must be there.
  if (count < 8) return FailRecord(ctx, BOARD_MSG_FOOTPRINT_END_OF_LINE, record.c_str(), file, line, size, status);
  x1 = std::atof(words[2].c_str());
  y1 = std::atof(words[3].c_str());
  x2 = std::atof(words[4].c_str());
  y2 = std::atof(words[5].c_str());
  width = std::atof(words[6].c_str());
  PCBLayerTable* table = TableOf(ctx);
  layers[0] = layers[1] = nullptr;
  if (table != nullptr) table->GetLayerAndMirror(words[1].c_str(), layers);
  return NextLine(file, line, size, status);
}

// The closing 0 is the eighth word that ReadRecord insists on; dropping it would make each written
// line fail when read back.
int PCBLine::WriteRecord(PCBItemContext*, CManagedFile* file) {
  if (file == nullptr) return 1;
  return file->Printf("line %s %g %g %g %g %g %d\n", KindOf(layers[0]), x1, y1, x2, y2, width, 0) != 0 ? 1 : 0;
}

// Called for one side after another with the same list. The answer is 2 once the list holds the
// four corners of an upright rectangle, 0 while fewer than four points are known, otherwise 1. For
// (0,0)-(2,0), (0,0)-(0,1) and (0,1)-(2,1) the calls answer 0, 0 and 2: the third side already
// completes the corners.
int PCBLine::AcceptsLayer(PCBOutlinePoints* points, PCBLayer* layer) {
  if (layer == nullptr || layer != layers[0]) return 0;
  if (points == nullptr) return 1;
  // A slanted line returns before its ends are added, so it puts nothing into the list.
  if (std::fabs(x2 - x1) >= kAxisTolerance && std::fabs(y2 - y1) >= kAxisTolerance) return 1;
  points->Add(x1, y1);
  points->Add(x2, y2);
  if (points->Count() < 4) return 0;
  if (points->Count() > 4) return 1;
  // This is the caller's own list, so the sorting below changes the order of its points for good.
  std::vector<PCBPoint>& p = points->Points();
  std::sort(p.begin(), p.end(), [](const PCBPoint& a, const PCBPoint& b) { return a.x < b.x; });
  // Sorted by x, four corners form two pairs, each sharing one x. Together with the same test in y
  // this is proof enough, since the list holds no point twice.
  if (!(p[0].x == p[1].x && p[2].x == p[3].x && p[0].x != p[2].x)) return 1;
  std::sort(p.begin(), p.end(), [](const PCBPoint& a, const PCBPoint& b) { return a.y < b.y; });
  return p[0].y == p[1].y && p[2].y == p[3].y && p[0].y != p[2].y ? 2 : 1;
}

// --- the centroid ------------------------------------------------------------------------------

// --- the editor's forms ------------------------------------------------------------------------

PCBItem* PCBArc::MakeEditorItem(PCBItemContext*) {
  return new PCBGraphicArc(cx, cy, radius, startAngle, endAngle, width, layers[0]);
}

PCBItem* PCBLine::MakeEditorItem(PCBItemContext*) { return new PCBGraphicLine(x1, y1, x2, y2, width, layers[0]); }

PCBCentroid::PCBCentroid() {
  radius = kCentroidSize;
  width = kCentroidSize;
  startAngle = 0.0;
  endAngle = NormalizeAngle(360.0);
}

// Delegating first gives the size and angles, so only the point and the layers are left to set.
// Without a layer table the pair stays null.
PCBCentroid::PCBCentroid(PCBItemContext* ctx, const PCBPoint* point) : PCBCentroid() {
  if (point != nullptr) {
    cx = point->x;
    cy = point->y;
  }
  PCBLayerTable* table = TableOf(ctx);
  if (table != nullptr) SetLayerPair(table, table->FirstOfKind(PCB_KIND_BOUNDARY_TOP));
}

char* PCBCentroid::ReadRecord(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status) {
  if (status != nullptr) *status = 0;
  if (line == nullptr || size <= 0) return nullptr;
  std::vector<std::string> words;
  const std::string record(line);
  const int count = SplitWords(line, &words);
  // An empty line goes round FailRecord: it is neither reported nor entered in the design's read
  // errors, and no further line is fetched.
  if (count == 0) {
    if (status != nullptr) *status = BOARD_MSG_FOOTPRINT_END_OF_LINE;
    return nullptr;
  }
  if (count <= 3) return FailRecord(ctx, BOARD_MSG_FOOTPRINT_READIN, record.c_str(), file, line, size, status);
  // Only the point and the layers come from the record; radius, width and angles keep what the
  // constructor gave them, which is why WriteRecord leaves them out.
  cx = std::atof(words[2].c_str());
  cy = std::atof(words[3].c_str());
  PCBLayerTable* table = TableOf(ctx);
  layers[0] = layers[1] = nullptr;
  if (table != nullptr) table->GetLayerAndMirror(words[1].c_str(), layers);
  return NextLine(file, line, size, status);
}

int PCBCentroid::WriteRecord(PCBItemContext*, CManagedFile* file) {
  if (file == nullptr) return 1;
  return file->Printf("centroid %s %g %g\n", KindOf(layers[0]), cx, cy) != 0 ? 1 : 0;
}

PCBItem* PCBCentroid::MakeEditorItem(PCBItemContext* ctx) {
  const PCBPoint at{cx, cy};
  return new FPCentroid(ctx, &at);
}

PCBPoint PCBCentroid::NearestPointAt(const PCBItemContext* ctx, const PCBPoint&) {
  // The mark makes NearestProposal count this centroid as distance 0, so it can win over a line
  // end that lies closer. It stays in the flag word after the call.
  if (ctx != nullptr && ctx->design != nullptr && (ctx->design->GetEnvironmentOptions() & kOptionSnapCentroid) != 0)
    SetFlag4000();
  return Place(ctx, cx, cy);
}

// Differs from the shared test in the bit it answers to: word 0x1200 accepts centroids but refuses
// arcs and lines, 0x1020 does the reverse, and 0x2000 added to an active word accepts both.
int PCBCentroid::PassesFilterIn(PCBItemContext* ctx, const PCBPickFilter* filter) {
  TakeSide(ctx);
  PCBLayer* layer = GetLayer();
  if (!LayerShows(layer)) return 0;
  const std::uint32_t word = filter != nullptr ? filter->word : 0;
  if (!(word & kFilterActive)) return 1;
  if ((word & kFilterCurrentLayer) && layer != filter->currentLayer) return 0;
  return (word & (kFilterCentroids | kFilterAllKinds)) != 0 ? 1 : 0;
}

int PCBCentroid::GetPlacementPoint(PCBPoint* out) {
  if (out != nullptr) *out = PCBPoint{cx, cy};
  return 1;
}
