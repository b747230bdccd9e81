// The attribute display item: the text box and strokes of the value it
// shows, drawing, picking, moving with its owner, the "display" line of the
// board file and the autorouter's keep-out of a text on a signal layer.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "board/geometry/angles.h"
#include "board/geometry/kernel.h"
#include "board/geometry/placement.h"
#include "board/model/attribute_display.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/check_shape.h"
#include "board/model/pcb_attribute.h"
#include "board/model/shape_records.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pick_filter.h"
#include "board/model/stroke_font.h"
#include "board/model/token_reader.h"
#include "common/managedfile.h"

namespace {

// The keep-out writer copies at most this many characters of the text.
constexpr std::size_t kKeepoutTextRoom = 1023;

// The justified point of the text box in the text's own frame: along the
// text (u) and up from the box bottom (v).
void JustifiedPoint(int justification, double length, double height, double* u, double* v) {
  // The middle row (3 to 5) sits on the text's baseline rather than at half height: for a box 32
  // high, v is 7 there, against 32 for the top row and 0 for the bottom row.
  const double baseline = height * 7.0 / 32.0;
  switch (justification) {
    case 0: *u = 0.0; *v = height; break;
    case 1: *u = length / 2.0; *v = height; break;
    case 2: *u = length; *v = height; break;
    case 3: *u = 0.0; *v = baseline; break;
    case 4: *u = length / 2.0; *v = baseline; break;
    case 5: *u = length; *v = baseline; break;
    case 7: *u = length / 2.0; *v = 0.0; break;
    case 8: *u = length; *v = 0.0; break;
    default: *u = 0.0; *v = 0.0; break;  // 6, and any other value
  }
}

// A point of the text frame (u along the text, v up) in board coordinates,
// relative to the frame's origin.
PCBPoint FrameVector(const PCBDisplayBox& box, double u, double v) {
  // The turn comes first and the mirror then flips the board x, so the order matters. At 90
  // degrees the vector u 0, v 1 becomes (-1, 0), and (1, 0) when mirrored.
  return {box.mirror * (u * box.cosine - v * box.sine), u * box.sine + v * box.cosine};
}

// The first layer of the table (in its order) whose name, or whose kind
// keyword, equals text ignoring case.
PCBLayer* FindLayer(const PCBLayerTable* table, const char* text, bool byKind) {
  if (table == nullptr) return nullptr;
  const int index = byKind ? table->IndexOfKeyword(text) : table->IndexOfName(text);
  // GetListAt answers the head for a position outside the list.
  return index >= 0 ? table->GetListAt(index) : nullptr;
}

// A token that is a finite number, whole: its value into *out.
bool ParseNumber(const char* token, double* out) {
  // strtod also takes a number followed by other characters, infinities and nan. The end test
  // refuses "12ab", and isfinite refuses "inf", "nan" and an overflowing "1e999". On a refusal
  // *out keeps its old value, so the caller need not reset it.
  if (*token == '\0') return false;
  char* end = nullptr;
  double value = std::strtod(token, &end);
  if (end == token || *end != '\0' || !std::isfinite(value)) return false;
  *out = value;
  return true;
}

// Converting a double outside the integer's range is undefined in C++, so such values are clamped
// first. Others lose their fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
std::int32_t TruncateToInt(double value) {
  if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

// A missing layer counts as no signal layer, so the methods below can pass on CurrentLayer()
// unchecked and use the layer once this has answered true.
bool IsSignal(PCBLayer* layer) { return layer != nullptr && layer->TestFlag(PCB_LFLAG_SIGNAL) != 0; }

// The next line for the caller after the one just taken.
char* NextLine(CManagedFile* file, char* line, int size) {
  if (file == nullptr) return nullptr;
  int readCode = 0;
  return file->ReadLine(line, size, &readCode);
}

}  // namespace

// Lays the text out in board coordinates: the owner's placement is applied to x and y, the box is
// measured from the font's advances, and it is then shifted so that its justified point falls on
// the placed origin. Drawing, picking, rule shapes and keep-outs take their box from here, so a
// change to the layout reaches all of them.
void PCBAttributeDisplay::Geometry(const PCBItemContext* ctx, const char* text, PCBDisplayBox* out, int grow) {
  if (out == nullptr) return;
  PCBDisplayBox box;
  double ownerX = 0.0, ownerY = 0.0, c = 1.0, s = 0.0;
  int ownerMirror = 0;
  if (ctx != nullptr) {
    ownerX = ctx->originX;
    ownerY = ctx->originY;
    c = ctx->cosine;
    s = ctx->sine;
    ownerMirror = ctx->mirror != 0 ? 1 : 0;
  }
  const double m = ownerMirror ? -1.0 : 1.0;
  // The offset is turned by the owner's angle, mirrored in x, then moved. With an owner at (10,
  // 20) turned by 90 degrees and mirrored, x 3 and y 1 turn to (-1, 3), flip to (1, 3) and land on
  // (11, 23).
  box.placedOrigin = {ownerX + (x * c - y * s) * m, ownerY + x * s + y * c};
  const double ownerAngle = (c == 1.0 && s == 0.0) ? 0.0 : std::atan2(s, c) / kPCBDegreesToRadians;
  box.angle = ownerAngle + rotation;
  // Two mirrors cancel: a mirrored text on a mirrored owner reads normally, so the factor is -1
  // when just one of the two is set.
  box.mirror = ((ownerMirror != 0) != ((flags & 0x1) != 0)) ? -1.0 : 1.0;
  box.cosine = std::cos(box.angle * kPCBDegreesToRadians);
  box.sine = std::sin(box.angle * kPCBDegreesToRadians);
  const PCBStrokeFont& font = StrokeFont();
  // The font's grid is scaled so that unitsPerHeight grid units make the text height. The box
  // height uses the font's boxHeight instead, so it need not equal the height field.
  box.unit = height / font.unitsPerHeight;
  box.length = box.unit * static_cast<double>(StrokeTextAdvance(text));
  box.height = box.unit * font.boxHeight;

  double u = 0.0, v = 0.0;
  JustifiedPoint(justification, box.length, box.height, &u, &v);
  // The justified point has to land on the placed origin, so the box's origin corner lies back
  // from it by this vector. For justification 1, length 10 and box height 2, unturned, the corner
  // is 5 to the left of and 2 below the placed origin.
  const PCBPoint shift = FrameVector(box, u, v);
  const PCBPoint origin = {box.placedOrigin.x - shift.x, box.placedOrigin.y - shift.y};
  const double frameU[4] = {0.0, box.length, box.length, 0.0};
  const double frameV[4] = {0.0, 0.0, box.height, box.height};
  // Growing moves each corner outwards along both text axes.
  const double half = grow ? lineWidth / 2.0 : 0.0;
  // The signs follow the corner order above: bottom left, bottom right, top right, top left in the
  // text's frame. TextLine relies on that order to find the two ends of the text.
  const double growU[4] = {-half, half, half, -half};
  const double growV[4] = {-half, -half, half, half};
  for (int i = 0; i < 4; ++i) {
    PCBPoint corner = FrameVector(box, frameU[i] + growU[i], frameV[i] + growV[i]);
    box.corners[i] = {origin.x + corner.x, origin.y + corner.y};
  }
  *out = box;
  // The rectangle pick looks at the box as drawn, not grown.
  if (!grow) {
    // NearestPoint, AddShapes and Duplicate read this kept box too, without a context of their
    // own. It describes the latest ungrown layout, so a grown layout must not replace it.
    m_lastBox = box;
    m_hasLastBox = 1;
  }
}

// Returns the full number of strokes even when out is null or room is too small, and writes no
// more than room of them. DrawLit uses this to count first, allocate, and then call again with the
// same box and text.
int PCBAttributeDisplay::StrokesOf(const PCBDisplayBox& box, const char* text, PCBStroke* out, int room) {
  if (text == nullptr) return 0;
  // The strokes begin at the box's origin corner (the box bottom at the
  // left end of the text); box corner 1 of an ungrown box.
  PCBPoint origin = box.corners[0];
  const double d = box.mirror, c = box.cosine, s = box.sine, unit = box.unit;
  int count = 0;
  // Tells whether previous holds a point yet. It is kept across characters, while penDown starts
  // anew with each glyph so that neighbouring letters are not connected.
  bool anyPoint = false;
  PCBPoint previous;
  for (const char* p = text; *p != '\0'; ++p) {
    const PCBStrokeGlyph& glyph = StrokeGlyphFor(*p);
    bool penDown = false;
    // The glyph data is read in pairs, and a marker takes up a whole pair as well. The end marker
    // is looked for in the first byte of a pair, so it must stand at an even position.
    for (const std::uint8_t* b = glyph.strokes; *b != kStrokeEnd; b += 2) {
      if (b[0] == kStrokePenUp) {
        penDown = false;
        continue;
      }
      // A join draws from the last point to the next one even if that last point belongs to the
      // preceding character. Without a point so far there is nothing to join to, and the pen stays
      // up.
      if (b[0] == kStrokeJoin) {
        penDown = anyPoint;
        continue;
      }
      const double gx = b[0] * unit, gy = b[1] * unit;
      const PCBPoint point = {origin.x + (gx * c - gy * s) * d, origin.y + gy * c + gx * s};
      // A point reached with the pen up just starts a run, so a run of four points gives three
      // strokes.
      if (penDown) {
        if (out != nullptr && count < room) out[count] = {previous, point};
        ++count;
      }
      previous = point;
      penDown = true;
      anyPoint = true;
    }
    const double advance = glyph.advance * unit;
    // The origin moves along the text's own direction, with the mirror applied to x as in
    // FrameVector. The next character therefore follows correctly in a turned or mirrored text.
    origin.x += advance * c * d;
    origin.y += advance * s;
  }
  return count;
}

// StrokesOf needs an ungrown box, since its first corner is where the strokes begin. The layout
// here also renews the box kept for picking.
int PCBAttributeDisplay::Strokes(const PCBItemContext* ctx, const char* text, PCBStroke* out, int room) {
  PCBDisplayBox box;
  Geometry(ctx, text, &box, 0);
  return StrokesOf(box, text, out, room);
}

// Writes the ungrown box as a polygon. A display off the signal layers writes nothing and answers
// 0, which WriteKeepouts takes as success; otherwise the result is the first non-zero code from
// Printf.
int PCBAttributeDisplay::WriteKeepout(PCBItemContext* ctx, CManagedFile* file, const char* text) {
  if (file == nullptr) return 0;
  PCBLayer* layer = CurrentLayer();
  if (!IsSignal(layer)) return 0;
  // The box is measured from the shortened copy, so for a text of 2000 characters it spans the
  // first 1023 and is justified by their length. A null text becomes an empty one.
  const std::string copy(text != nullptr ? text : "", 0,
                         text != nullptr ? std::min(std::strlen(text), kKeepoutTextRoom) : 0);
  PCBDisplayBox box;
  Geometry(ctx, copy.c_str(), &box, 0);
  int error = file->Printf("    (keepout (polygon %s 0\n", layer->GetName());
  for (int i = 0; i < 4 && error == 0; ++i)
    error = file->Printf("      %.6f %.6f\n", box.corners[i].x, box.corners[i].y);
  // The first corner is written again to close the polygon.
  if (error == 0) error = file->Printf("      %.6f %.6f\n    ))", box.corners[0].x, box.corners[0].y);
  return error;
}

int PCBAttributeDisplay::TextLine(const PCBItemContext* ctx, const char* text, PCBSegShape* line, PCBRect* bounds) {
  if (!IsSignal(CurrentLayer())) return 0;
  PCBDisplayBox box;
  Geometry(ctx, text, &box, 1);
  const PCBPoint* k = box.corners;
  if (line != nullptr) {
    line->x1 = (k[0].x + k[3].x) / 2.0;
    line->y1 = (k[0].y + k[3].y) / 2.0;
    line->x2 = (k[1].x + k[2].x) / 2.0;
    line->y2 = (k[1].y + k[2].y) / 2.0;
    line->width = Distance(k[0].x, k[0].y, k[3].x, k[3].y);
    // The grown box already holds the half line width beyond the ends, so round ends would make
    // the region too long.
    line->endStyle = PCB_SEG_END_FLAT;
  }
  if (bounds != nullptr) {
    bounds->left = bounds->right = k[0].x;
    bounds->top = bounds->bottom = k[0].y;
    for (int i = 1; i < 4; ++i) {
      bounds->left = std::min(bounds->left, k[i].x);
      bounds->right = std::max(bounds->right, k[i].x);
      bounds->bottom = std::min(bounds->bottom, k[i].y);
      bounds->top = std::max(bounds->top, k[i].y);
    }
  }
  return 1;
}

// Gives the grown text box as eight points, or 0 when layer is not the display's current layer.
// Unlike TextLine it does not ask for a signal layer.
int PCBAttributeDisplay::ObstaclePoints(const PCBItemContext* ctx, const char* text, PCBLayer* layer, double growth,
                                        PCBPoint out[8]) {
  if (ctx == nullptr || ctx->design == nullptr || out == nullptr || layer == nullptr) return 0;
  // The side is taken from the context before CurrentLayer() is asked, as in DrawLit and
  // PassesFilterIn. Keep that order.
  side = ctx->mirror != 0 ? 1 : 0;
  if (layer != CurrentLayer()) return 0;
  PCBDisplayBox box;
  Geometry(ctx, text, &box, 1);
  PCBPoint centre = {0.0, 0.0};
  for (const PCBPoint& k : box.corners) {
    centre.x += k.x / 4.0;
    centre.y += k.y / 4.0;
  }
  // box.length and box.height leave out the line width even for a grown box, so it is added here.
  // For length 10, line width 0.2 and growth 0.5 the half length is 5.6.
  const double halfLength = (box.length + lineWidth) / 2.0 + growth;
  const double halfHeight = (box.height + lineWidth) / 2.0 + growth;
  // The points run round the box from its lower left corner, with the middle of a side between
  // each two corners.
  const double u[8] = {-halfLength, 0.0, halfLength, halfLength, halfLength, 0.0, -halfLength, -halfLength};
  const double v[8] = {-halfHeight, -halfHeight, -halfHeight, 0.0, halfHeight, halfHeight, halfHeight, 0.0};
  PCBPlacement turn;
  // A mirrored text runs along (-cos, sin), which is the direction 180 minus its angle. The box is
  // symmetric about its centre, so this turn covers the same area as the mirror would, without a
  // mirror in the placement.
  turn.a = box.mirror < 0.0 ? 180.0 - box.angle : box.angle;
  turn.dx = -centre.x;
  turn.dy = -centre.y;
  for (int i = 0; i < 8; ++i) {
    out[i] = {u[i], v[i]};
    out[i].Transform(&turn);
  }
  return 1;
}

int PCBAttributeDisplay::GetSignalBox(const PCBItemContext* ctx, const char* text, PCBClearanceBox* out) {
  PCBLayer* layer = CurrentLayer();
  if (out == nullptr || !IsSignal(layer)) return 0;
  PCBRect bounds;
  if (TextLine(ctx, text, nullptr, &bounds) == 0) return 0;
  out->left = bounds.left;
  out->top = bounds.top;
  out->right = bounds.right;
  out->bottom = bounds.bottom;
  out->startLayer = out->endLayer = layer;
  out->kind = 0;
  return 1;
}

// Widens record to take in this text, so one record can gather many items: the bounds grow, the
// larger clearance stays and the layer range stretches. The 1 it answers is what SumCheckRules
// adds up.
int PCBAttributeDisplay::CheckRulesIn(PCBItemContext* ctx, PCBItemExtent* record) {
  PCBLayer* layer = CurrentLayer();
  if (record == nullptr || !IsSignal(layer)) return 0;
  PCBRect bounds;
  if (TextLine(ctx, ctx != nullptr ? ctx->valueText : nullptr, nullptr, &bounds) == 0) return 0;
  record->left = std::min(record->left, bounds.left);
  record->right = std::max(record->right, bounds.right);
  record->bottom = std::min(record->bottom, bounds.bottom);
  record->top = std::max(record->top, bounds.top);
  if (ctx != nullptr && ctx->clearance > record->clearance) record->clearance = ctx->clearance;
  // Null means no layer has been recorded yet. With a recorded range of table positions 2 to 4, a
  // display at position 1 becomes the lowest and leaves the highest alone.
  if (record->lowest == nullptr || TableIndexOf(layer) < TableIndexOf(record->lowest)) record->lowest = layer;
  if (record->highest == nullptr || TableIndexOf(layer) > TableIndexOf(record->highest)) record->highest = layer;
  return 1;
}

namespace {

// Writes a text's thick line and bounds into shape, with the display as
// its item on layer.
void FillTextShape(PCBCheckShape* shape, PCBAttributeDisplay* display, PCBLayer* layer, const PCBSegShape& line,
                   const PCBRect& bounds) {
  shape->kind = PCB_CHECK_PLAIN_SECOND;
  shape->subKind = 4;
  shape->item = display;
  shape->startLayer = layer;
  shape->endLayer = layer;
  shape->netId = 0;
  // The shape needs a segment to write into: FillRuleShape checks for one beforehand and
  // AddRuleShape calls KeepOwnSegment first.
  shape->SetSegment(line.x1, line.y1, line.x2, line.y2, line.width, line.endStyle);
  shape->xMin = bounds.left;
  shape->xMax = bounds.right;
  shape->yMin = bounds.bottom;
  shape->yMax = bounds.top;
}

}  // namespace

// The shape is input as well as output: its layer range says where to look and its owner gives the
// placement. On success the range is replaced by the display's own layer, so a caller that uses
// the shape again must set the range anew.
int PCBAttributeDisplay::FillRuleShape(PCBCheckShape* shape, PCBItemContext* ctx) {
  PCBLayer* layer = CurrentLayer();
  if (shape == nullptr || shape->segment == nullptr || !IsSignal(layer)) return 0;
  // Without a range the shape has no place for the display's layer.
  if (shape->startLayer == nullptr || shape->endLayer == nullptr) return 0;
  // The range may be given either way round: positions 5 and 2 both ways accept a layer at 3.
  const int from = std::min(TableIndexOf(shape->startLayer), TableIndexOf(shape->endLayer));
  const int to = std::max(TableIndexOf(shape->startLayer), TableIndexOf(shape->endLayer));
  if (TableIndexOf(layer) < from || TableIndexOf(layer) > to) return 0;
  // The placement comes from the shape's owner, not from ctx, of which just the design, layers and
  // canvas are carried over.
  PCBItemContext placed;
  if (ctx != nullptr) {
    placed.design = ctx->design;
    placed.layers = ctx->layers;
    placed.canvas = ctx->canvas;
  }
  TakeOwnerPlacement(shape->owner, &placed);
  // The shape names the attribute it measures; an attribute handing the
  // shape to its displays has put its value into the context instead.
  const char* text = shape->attribute != nullptr                     ? shape->attribute->GetValue()
                     : ctx != nullptr && ctx->valueText != nullptr ? ctx->valueText
                                                                    : "";
  PCBSegShape line;
  PCBRect bounds;
  if (TextLine(&placed, text, &line, &bounds) == 0) return 0;
  FillTextShape(shape, this, layer, line, bounds);
  return 1;
}

// Appends a new shape for this text and answers 1, or 0 off a signal layer. In contrast to
// FillRuleShape, the text is placed by ctx itself; owner is merely noted in the shape.
int PCBAttributeDisplay::AddRuleShape(CPtrDList* list, PCBItemContext* ctx, PCBAttribute* attribute,
                                      PCBItem* owner) {
  PCBLayer* layer = CurrentLayer();
  if (list == nullptr || !IsSignal(layer)) return 0;
  PCBSegShape line;
  PCBRect bounds;
  if (TextLine(ctx, attribute != nullptr ? attribute->GetValue() : "", &line, &bounds) == 0) return 0;
  auto shape = std::make_unique<PCBCheckShape>();
  shape->KeepOwnSegment();
  shape->canvas = ctx != nullptr ? ctx->canvas : nullptr;
  shape->attribute = attribute;
  shape->owner = owner;
  FillTextShape(shape.get(), this, layer, line, bounds);
  // The list holds the bare pointer, so from here on the unique_ptr no longer frees the shape and
  // whoever empties the list must do it.
  list->AddTail(shape.release());
  return 1;
}

int PCBAttributeDisplay::AddObstacles(const PCBItemContext* ctx, const char* text, PCBLayer* layer,
                                      PCBShapeList* out, double growth) {
  PCBPoint points[8];
  if (out == nullptr || ObstaclePoints(ctx, text, layer, growth, points) == 0) return 0;
  // Room for the whole group first, so that a group is never left short.
  out->vertices.reserve(out->vertices.size() + 8);
  out->vertices.insert(out->vertices.end(), points, points + 8);
  return 8;
}

// Answers 1 when something was drawn. The display is drawn as a placeholder, as a text entity or
// as strokes, depending on the canvas; a layer that is deleted or not displayed ends it before the
// layout is made.
int PCBAttributeDisplay::DrawLit(PCBItemContext* ctx, const PCBPickFilter* filter) {
  if (ctx == nullptr) return 0;
  if (filter != nullptr && !PassesFilterIn(ctx, filter)) return 0;
  side = ctx->mirror != 0 ? 1 : 0;
  PCBLayer* layer = CurrentLayer();
  if (layer == nullptr || layer->IsDeleted() || !layer->IsDisplayed()) return 0;
  PCBCanvas* canvas = ctx->canvas != nullptr ? ctx->canvas : GetBoardCanvas();
  PCBDisplayBox box;
  Geometry(ctx, ctx->valueText, &box, 0);
  if (canvas->ShowsTextsAsPlaceholders(layer)) {
    // The placeholder stands where the text would: the box's origin
    // corner, the text's angle and mirror.
    PCBPlacement at;
    // The corner is negated for the placement, in the same way as the centre in ObstaclePoints.
    at.dx = -box.corners[0].x;
    at.dy = -box.corners[0].y;
    at.a = NormalizeAngle(box.angle);
    at.m = box.mirror < 0.0 ? 1 : 0;
    return canvas->DrawPlaceholder(&at, this) != 0 ? 1 : 0;
  }
  // SelectPen is not given a canvas, so it is handed over in this field for the length of the
  // call. It is cleared afterwards so that a later SelectPen from elsewhere falls back to the
  // board's canvas.
  m_drawing = canvas;
  if (SelectPen(&canvas->pen, &canvas->brush) > 0) canvas->CreatePen();
  m_drawing = nullptr;
  // An output that writes texts as text entities takes the display whole,
  // as laid out here, instead of its strokes.
  if (canvas->TextAsEntities()) {
    PCBTextRun run;
    run.text = ctx->valueText != nullptr ? ctx->valueText : "";
    // The run carries both points: position is the justified point, origin the box corner from
    // which the strokes would start.
    run.position = box.placedOrigin;
    run.origin = box.corners[0];
    run.height = height;
    run.lineWidth = lineWidth;
    run.angle = box.angle;
    run.mirrored = box.mirror < 0.0 ? 1 : 0;
    run.justification = justification;
    run.layer = layer;
    return canvas->DrawText(this, &run) != 0 ? 1 : 0;
  }
  const int count = StrokesOf(box, ctx->valueText, nullptr, 0);
  // A text without strokes, such as an empty one, ends here, before BeginLines is called.
  if (count == 0) return 0;
  std::unique_ptr<PCBStroke[]> strokes(new PCBStroke[static_cast<std::size_t>(count)]);
  StrokesOf(box, ctx->valueText, strokes.get(), count);
  int drawn = 0;
  canvas->BeginLines();
  for (int i = 0; i < count; ++i)
    if (canvas->DrawLine(strokes[i].from.x, strokes[i].from.y, strokes[i].to.x, strokes[i].to.y) != 0) drawn = 1;
  return drawn;
}

// Sets the pen's width and colour and answers how many of the two it set; DrawLit creates a new
// pen when that is above 0. Without a layer the width is still set.
int PCBAttributeDisplay::SelectPen(PCBPen* pen, PCBBrush*) {
  if (pen == nullptr) return 0;
  int changes = 0;
  if (pen->width != lineWidth) {
    pen->width = lineWidth;
    ++changes;
  }
  PCBLayer* layer = CurrentLayer();
  if (layer == nullptr) return changes;
  const PCBCanvas* canvas = m_drawing != nullptr ? m_drawing : GetBoardCanvas();
  PCBLayerPenState state;
  state.coloursOverridden = canvas->fixedColours;
  // The colour is packed with red in the lowest byte: red 255, green 128, blue 0 gives 0x0080FF.
  // The unpacking below must use the same order.
  state.colour = static_cast<std::uint32_t>(pen->red) | (static_cast<std::uint32_t>(pen->green) << 8) |
                 (static_cast<std::uint32_t>(pen->blue) << 16);
  std::uint32_t colour = 0;
  if (layer->GetDrawStyle(&state, &colour) > 0) {
    pen->red = static_cast<std::uint8_t>(colour & 0xFF);
    pen->green = static_cast<std::uint8_t>((colour >> 8) & 0xFF);
    pen->blue = static_cast<std::uint8_t>((colour >> 16) & 0xFF);
    ++changes;
  }
  return changes;
}

void PCBAttributeDisplay::AddExtent(PCBItemContext* ctx) {
  if (ctx == nullptr) return;
  if (!IsSelected() && ctx->highlightOnly) return;
  PCBDisplayBox box;
  Geometry(ctx, ctx->valueText, &box, 0);
  // Each corner is offered as a rectangle without size, so a turned or mirrored box needs no
  // special case.
  for (const PCBPoint& k : box.corners) ctx->GrowExtentBy({k.x, k.y, k.x, k.y});
}

double PCBAttributeDisplay::DistanceToPoint(PCBItemContext* ctx, const PCBPoint* point) {
  if (ctx == nullptr || point == nullptr) return kPCBNoDistance;
  if (!IsPickable() || (!IsSelected() && ctx->highlightOnly)) return kPCBNoDistance;
  PCBDisplayBox box;
  Geometry(ctx, ctx->valueText, &box, 0);
  const PCBPoint* k = box.corners;
  double left = k[0].x, right = k[0].x, bottom = k[0].y, top = k[0].y;
  for (int i = 1; i < 4; ++i) {
    left = std::min(left, k[i].x);
    right = std::max(right, k[i].x);
    bottom = std::min(bottom, k[i].y);
    top = std::max(top, k[i].y);
  }
  double distance = kPCBNoDistance;
  // A hit is judged against the upright bounds of the box, edges included. For a turned text this
  // takes in the corners of the bounds outside the box itself; elsewhere the nearest box edge
  // gives the distance.
  if (point->x >= left && point->x <= right && point->y >= bottom && point->y <= top) {
    distance = 0.0;
  } else {
    for (int i = 0; i < 4; ++i) {
      const PCBPoint& a = k[i];
      const PCBPoint& b = k[(i + 1) % 4];
      PCBSegShape edge;
      edge.x1 = a.x;
      edge.y1 = a.y;
      edge.x2 = b.x;
      edge.y2 = b.y;
      distance = std::min(distance, PointSegDistance(point, &edge));
    }
  }
  ctx->OfferHit(this, distance);
  return distance;
}

// Picks the display when its whole box lies in rect, edges included. It depends on an earlier
// PassesFilterIn, which sets the pickable state and lays out the box compared here. The old mark
// is cleared first, so a miss leaves the display unpicked.
int PCBAttributeDisplay::PickInRect(const PCBPickFilter*, const PCBRect* rect) {
  state &= ~static_cast<std::uint32_t>(PCB_PICKED);
  if (rect == nullptr || !IsPickable() || !m_hasLastBox) return 0;
  for (const PCBPoint& k : m_lastBox.corners)
    if (k.x < rect->left || k.x > rect->right || k.y < rect->bottom || k.y > rect->top) return 0;
  state |= PCB_PICKED;
  return 1;
}

// The incoming point is not used, merely overwritten. Before a layout the answer is the plain x
// and y, which are in the owner's frame and not on the board.
void PCBAttributeDisplay::NearestPoint(int, PCBPoint* point) {
  if (point == nullptr) return;
  *point = m_hasLastBox ? m_lastBox.placedOrigin : PCBPoint{x, y};
}

// Adds the four edges of the kept box as lines, the last one leading back to the first corner.
// Without a kept box the list stays as it was.
void PCBAttributeDisplay::AddShapes(int, PCBShapeList* list, const PCBPlacement* transform) {
  if (list == nullptr || !m_hasLastBox) return;
  for (int i = 0; i < 4; ++i) {
    PCBShapeFigure figure;
    figure.kind = PCB_FIGURE_LINE;
    figure.first = m_lastBox.corners[i];
    figure.second = m_lastBox.corners[(i + 1) % 4];
    if (transform != nullptr) {
      figure.placement = *transform;
      figure.reference = PCBPoint{transform->orgx, transform->orgy};
    }
    list->figures.push_back(figure);
  }
}

// Transforms this display itself and hands it back in out; no copy is made. The transform works on
// board coordinates while x, y and rotation belong to the owner's frame, so the change has to be
// converted back.
int PCBAttributeDisplay::Duplicate(int, const PCBPlacement* transform, PCBItem** out) {
  if (transform == nullptr) return -1;
  // The owner of the last operation: its placement turns the move of the
  // placed origin back into the owner's frame.
  const PCBDisplayBox& last = m_lastBox;
  // Geometry combined the owner's mirror with the text's own flag, so combining the result with
  // that flag again yields the owner's. This and the owner's angle must be worked out before the
  // flag and the rotation change below.
  const bool ownerMirrored = m_hasLastBox && ((last.mirror < 0.0) != ((flags & 0x1) != 0));
  const double ownerAngle = m_hasLastBox ? last.angle - rotation : 0.0;
  if (transform->m != 0) flags ^= 0x1;
  PCBPoint placed = m_hasLastBox ? last.placedOrigin : PCBPoint{x, y};
  PCBPoint moved = placed;
  moved.Transform(transform);
  const double dx = moved.x - placed.x, dy = moved.y - placed.y;
  // Undo the owner's mirror, then its turn.
  const double ux = ownerMirrored ? -dx : dx;
  // With an owner turned by 90 degrees, a board move of (1, 0) becomes (0, -1) in its frame, which
  // the owner's turn brings back to (1, 0).
  const double t = -ownerAngle * kPCBDegreesToRadians;
  x += ux * std::cos(t) - dy * std::sin(t);
  y += ux * std::sin(t) + dy * std::cos(t);
  const bool textMirrored = (flags & 0x1) != 0;
  // A text that appears mirrored on the board runs the other way, so the turn is subtracted: a
  // rotation of 30 turned by 90 becomes 120 normally and -60 when mirrored, before normalizing.
  // The flag is read after the transform's own mirror has changed it.
  rotation = NormalizeAngle(rotation + (textMirrored != ownerMirrored ? -transform->a : transform->a));
  height *= transform->s;
  size *= transform->s;
  lineWidth *= transform->s;
  // The kept box shows the old position. Until a new layout the owner counts as unturned and
  // unmirrored, so lay the text out again before another transform under a turned or mirrored
  // owner.
  m_hasLastBox = 0;
  if (out != nullptr) *out = this;
  return 0;
}

PCBItem* PCBAttributeDisplay::Clone() { return new PCBAttributeDisplay(*this); }

int PCBAttributeDisplay::PassesFilterIn(PCBItemContext* ctx, const PCBPickFilter* filter) {
  // Cleared first, so that each refusal below leaves the display unpickable.
  state &= ~static_cast<std::uint32_t>(PCB_PICKABLE);
  if (ctx == nullptr || filter == nullptr) return 0;
  side = ctx->mirror != 0 ? 1 : 0;
  // The box the rectangle pick that follows looks at.
  PCBDisplayBox box;
  Geometry(ctx, ctx->valueText, &box, 0);
  PCBLayer* layer = CurrentLayer();
  bool pickable = true;
  // The current-layer bit outranks the active bit and ignores whether the layer is displayed. With
  // neither bit set the display passes, even without a layer.
  if (filter->word & PCB_PICK_CURRENT_LAYER) {
    pickable = layer != nullptr && layer == filter->currentLayer;
  } else if (filter->word & PCB_PICK_ACTIVE) {
    pickable = layer != nullptr && !layer->IsDeleted() && layer->IsDisplayed() &&
               !((filter->word & PCB_PICK_CURRENT_LAYER_IF_ACTIVE) && layer != filter->currentLayer) &&
               (filter->word & (PCB_PICK_ALL_KINDS | PCB_PICK_DISPLAYS)) != 0;
  }
  if (!pickable) return 0;
  state |= PCB_PICKABLE;
  return 1;
}

// Reads one "display" line and returns the next line, after an error too, so that the caller can
// go on. A bad line is reported and its code put in status. The position, style and flags are not
// touched until at least six numbers have been read.
char* PCBAttributeDisplay::ReadRecord(PCBItemContext* ctx, CManagedFile* file, char* line, int room, int* status) {
  int ignored = 0;
  int& code = status != nullptr ? *status : ignored;
  if (line == nullptr || room <= 0) return nullptr;
  // Each token is bounded by the line buffer; a layer name by the layer's.
  std::string token(static_cast<std::size_t>(room), '\0');
  char kind[PCBLayer::kNameSize] = "";
  char name[PCBLayer::kNameSize] = "";
  int position = 0;
  int tokens = 0;
  if (GetToken(token.data(), room, line, &position) > 0) ++tokens;
  if (tokens == 1 && GetToken(kind, sizeof kind, line, &position) > 0) ++tokens;
  if (tokens == 2 && GetToken(name, sizeof name, line, &position) > 0) ++tokens;
  if (tokens < 3) {
    code = BOARD_MSG_DISPLAY_SYNTAX;
    // The report must come before NextLine, which reads the next line into the same buffer.
    BoardDiagReporter().ReportInContext(BOARD_MSG_DISPLAY_SYNTAX, line);
    return NextLine(file, line, room);
  }

  const PCBLayerTable* table = LayersOf(ctx);
  PCBLayer* layer = FindLayer(table, name, false);
  double numbers[9] = {};
  int count = 0;
  if (layer == nullptr) {
    layer = FindLayer(table, kind, true);
    if (layer == nullptr) {
      code = BOARD_MSG_DISPLAY_NO_LAYER;
      BoardDiagReporter().ReportInContext(BOARD_MSG_DISPLAY_NO_LAYER, name);
      return NextLine(file, line, room);
    }
    // A line without a layer name has its first number here; a name that
    // is no number is the layer's name from before it was renamed.
    if (ParseNumber(name, &numbers[0])) count = 1;
  }
  // The layer pair is set before the numbers are checked, so a line refused further down has
  // already changed it.
  if (table != nullptr) table->GetMirrorPair(layer, layers);

  // Reading stops at the line's end or at the first token that is no number. Six numbers are
  // required; the mirror, the second flag and the size may be absent.
  while (count < 9) {
    if (GetToken(token.data(), room, line, &position) == 0) break;
    if (!ParseNumber(token.c_str(), &numbers[count])) break;
    ++count;
  }
  if (count < 6) {
    code = BOARD_MSG_DISPLAY_SYNTAX;
    BoardDiagReporter().ReportInContext(BOARD_MSG_DISPLAY_SYNTAX, line);
    return NextLine(file, line, room);
  }
  x = numbers[0];
  y = numbers[1];
  justification = TruncateToInt(numbers[2]);
  rotation = NormalizeAngle(numbers[3]);
  height = numbers[4];
  lineWidth = numbers[5];
  // The flags are set but not cleared here, so a 0 or a missing number leaves them as they were.
  // The same holds for a missing size.
  if (count > 6 && numbers[6] != 0.0) flags |= 0x1;
  if (count > 7 && numbers[7] != 0.0) flags |= 0x2;
  if (count > 8) size = numbers[8];
  return NextLine(file, line, room);
}

int PCBAttributeDisplay::WriteRecord(PCBItemContext*, CManagedFile* file) {
  if (file == nullptr) return 1;
  if (layers[0] == nullptr) return 0;
  return file->Printf("display  %s %s %g %g %d %g %g %g %d %d %g\n", layers[0]->KindKeyword(), layers[0]->GetName(), x,
                      y, justification, NormalizeAngle(rotation), height, lineWidth, (flags & 0x1) ? 1 : 0,
                      (flags & 0x2) ? 1 : 0, size);
}

// --- the display list's walks that need the display item

int PCBAttributeDisplayList::UsesLayer(const PCBLayer* layer) {
  for (CPtrDListNode* node = Items().GetHead(); node != nullptr; node = node->next)
    if (static_cast<PCBAttributeDisplay*>(node->data)->CurrentLayer() == layer) return 1;
  return 0;
}

// Answers this list itself when nothing is selected, so a caller must compare the result with the
// original before deleting either. If all are selected the new list is empty; a failed clone gives
// null.
PCBAttributeDisplayList* PCBAttributeDisplayList::CopyUnselected() {
  if (!AnySelected()) return this;
  auto list = std::make_unique<PCBAttributeDisplayList>();
  for (CPtrDListNode* node = Items().GetHead(); node != nullptr; node = node->next) {
    auto* display = static_cast<PCBAttributeDisplay*>(node->data);
    if (display->IsSelected()) continue;
    PCBItem* copy = display->Clone();
    if (copy == nullptr) return nullptr;
    list->Add(static_cast<PCBAttributeDisplay*>(copy));
  }
  return list.release();
}

// The sum is the number of displays that widened record, which are those on signal layers.
int PCBAttributeDisplayList::SumCheckRules(PCBItemContext* ctx, PCBItemExtent* record) {
  int sum = 0;
  for (CPtrDListNode* node = m_items.GetHead(); node != nullptr; node = node->next)
    sum += static_cast<PCBAttributeDisplay*>(node->data)->CheckRulesIn(ctx, record);
  return sum;
}

int PCBAttributeDisplayList::AddRuleShapes(CPtrDList* list, PCBItemContext* ctx, PCBAttribute* attribute,
                                           PCBItem* owner) {
  int added = 0;
  for (CPtrDListNode* node = m_items.GetHead(); node != nullptr; node = node->next)
    added += static_cast<PCBAttributeDisplay*>(node->data)->AddRuleShape(list, ctx, attribute, owner);
  return added;
}

// Stops at the first display that fails and passes its code on; keep-outs written before it stay
// in the file.
int PCBAttributeDisplayList::WriteKeepouts(PCBItemContext* ctx, CManagedFile* file, const char* text) {
  for (CPtrDListNode* node = Items().GetHead(); node != nullptr; node = node->next) {
    int error = static_cast<PCBAttributeDisplay*>(node->data)->WriteKeepout(ctx, file, text);
    if (error != 0) return error;
  }
  return 0;
}
