// The DXF import's entities: reading their groups and building board items.
#include "board/output/dxf_entities.h"

#include <cmath>
#include <new>
#include <utility>

#include "board/geometry/kernel.h"
#include "board/geometry/shapes.h"
#include "board/model/graphic_items.h"
#include "board/model/layer.h"
#include "board/model/layer_name_map.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/style_lists.h"
#include "board/model/text_item.h"
#include "board/output/dxf_block.h"
#include "board/output/dxf_reader.h"
#include "board/output/dxf_reader_sections.h"

namespace {

// The width of the lines and arcs a DXF entity without a width makes.
constexpr double kThinWidth = 0.001;
// Bulges below this magnitude make lines.
constexpr double kSmallBulge = 0.005;
constexpr double kDegreesPerRadian = 57.29577951307855;

// The origin is not compared: with no turn, scale 1 and no mirror it has no effect. The
// comparisons are exact, so a near-identity still goes through Transform.
bool IsIdentity(const PCBPlacement& p) {
  return p.dx == 0.0 && p.dy == 0.0 && p.a == 0.0 && p.s == 1.0 && p.m == 0;
}

// Reads groups until a group of code 0 (pushed back); take gets each other
// group and answers whether it used it. Syntax errors are passed over.
template <typename Take>
void ReadGroups(DxfReader* reader, Take take) {
  for (;;) {
    const int kind = reader->NextGroup();
    // The end of the file is pushed back like a code 0 group, so the loop that called for this
    // entity meets it next and can stop.
    if (kind == DXF_EOF || reader->Code() == 0) {
      reader->PushBack();
      return;
    }
    if (kind == DXF_SYNTAX_ERROR) continue;
    take(kind);
  }
}

}  // namespace

// ---- the base

void DxfBuild::ReportBound() {
  // The item, instance and nesting bounds all report through here, and the flag lives in the
  // build, so one import gives the message once however many entities run into a bound.
  if (boundReported) return;
  boundReported = true;
  DxfReportError(DXF_MSG_OUT_OF_MEMORY);
}

void DxfEntity::CollectLayers(LayerNameMap* map, DxfBlocks*) {
  // Lookup answers null both for a name not in the map and for one entered without a layer, so a
  // null alone does not prove the name new; the walk over the names tells the two apart.
  if (map != nullptr && map->Lookup(EffectiveLayer().c_str()) == nullptr) {
    // Set keeps an entry's layer; only a new name is entered with none.
    bool known = false;
    for (const char* name = map->FirstName(); name != nullptr; name = map->NextName())
      if (EffectiveLayer() == name) known = true;
    if (!known) map->Set(EffectiveLayer().c_str(), nullptr);
  }
}

// The gate the drawing entities pass before they build; null means the entity makes nothing. The
// mapping is tested before the extrusion, so entities on layers that are not imported give no
// warning. A layer that refuses the placement is passed over silently.
PCBLayer* DxfEntity::BoardLayer(DxfBuild* build, double extrusionZ) const {
  if (build == nullptr || build->layers == nullptr) return nullptr;
  PCBLayer* board = build->layers->Lookup(EffectiveLayer().c_str());
  if (board == nullptr) return nullptr;
  if (extrusionZ != 1.0) {
    DxfReportWarning(DXF_MSG_EXTRUSION);
    return nullptr;
  }
  return board->CheckPlacement(1, 0) != 0 ? board : nullptr;
}

// Takes ownership of item: it goes to the design's history, or is deleted when the build is full.
// A null item is reported here, so callers can hand over the result of a nothrow new untested.
// False means nothing was entered.
bool DxfEntity::Enter(DxfBuild* build, PCBItem* item, const PCBPlacement& transform) {
  if (item == nullptr) {
    DxfReportError(DXF_MSG_OUT_OF_MEMORY);
    return false;
  }
  if (build->full || build->made >= DxfBuild::kMaxItems) {
    // The item is not yet in the history, so nothing else owns it. Setting full afterwards is what
    // ends the loops of DxfPolyline::Build and DxfInsert::Build.
    delete item;
    build->ReportBound();
    build->full = true;
    return false;
  }
  // The item is moved before it is stamped and recorded, so the history receives it at its final
  // place.
  if (!IsIdentity(transform)) item->Transform(&transform);
  if (build->canvas != nullptr) build->canvas->StampItem(item);
  build->design->AddToHistory(item);
  ++build->made;
  return true;
}

// Each Read offers a group here first and returns when it was used, so the layer name needs no
// case in their switches.
bool DxfEntity::TakeCommon(const DxfReader& reader) {
  if (reader.Kind() != DXF_LAYER_NAME) return false;
  layer = reader.Text();
  return true;
}

// ---- ARC

void DxfArc::Read(DxfReader* reader) {
  ReadGroups(reader, [&](int kind) {
    if (TakeCommon(*reader)) return;
    switch (kind) {
      case DXF_X1: cx = reader->Real(); break;
      case DXF_Y1: cy = reader->Real(); break;
      case DXF_REAL40: radius = reader->Real(); break;
      case DXF_ANGLE1: startAngle = reader->Real(); break;
      case DXF_ANGLE2: endAngle = reader->Real(); break;
      case DXF_EXTRUSION_Z: extrusionZ = reader->Real(); break;
      default: break;
    }
  });
}

void DxfArc::Build(DxfBuild* build, const PCBPlacement& transform) {
  PCBLayer* board = BoardLayer(build, extrusionZ);
  if (board == nullptr) return;
  // Written as a negation so that a NaN radius is refused along with zero and negative ones.
  if (!(radius > 0.0)) {
    DxfReportError(DXF_MSG_ARC_RADIUS);
    return;
  }
  Enter(build, new (std::nothrow) PCBGraphicArc(cx, cy, radius, startAngle, endAngle, kThinWidth, board),
        transform);
}

void DxfArc::Scale(double factor) {
  cx *= factor;
  cy *= factor;
  radius *= factor;
}

// ---- CIRCLE

void DxfCircle::Build(DxfBuild* build, const PCBPlacement& transform) {
  PCBLayer* board = BoardLayer(build, extrusionZ);
  // Unlike an ARC, a circle of radius 0 is dropped without a message and a negative radius counts
  // by its magnitude.
  if (board == nullptr || radius == 0.0) return;
  Enter(build, new (std::nothrow) PCBGraphicArc(cx, cy, std::fabs(radius), 0.0, 360.0, kThinWidth, board),
        transform);
}

// ---- LINE

void DxfLine::Read(DxfReader* reader) {
  ReadGroups(reader, [&](int kind) {
    if (TakeCommon(*reader)) return;
    switch (kind) {
      case DXF_X1: x1 = reader->Real(); break;
      case DXF_Y1: y1 = reader->Real(); break;
      case DXF_Z1: z1 = reader->Real(); break;
      case DXF_X2: x2 = reader->Real(); break;
      case DXF_Y2: y2 = reader->Real(); break;
      case DXF_Z2: z2 = reader->Real(); break;
      case DXF_EXTRUSION_Z: extrusionZ = reader->Real(); break;
      default: break;
    }
  });
}

void DxfLine::Build(DxfBuild* build, const PCBPlacement& transform) {
  PCBLayer* board = BoardLayer(build, extrusionZ);
  if (board == nullptr) return;
  // Board items are flat: a line at any one height is accepted and its z dropped, but one that
  // changes height is left out with a warning.
  if (z1 != z2) {
    DxfReportWarning(DXF_MSG_DIFFERENT_Z);
    return;
  }
  Enter(build, new (std::nothrow) PCBGraphicLine(x1, y1, x2, y2, kThinWidth, board), transform);
}

void DxfLine::Scale(double factor) {
  x1 *= factor;
  y1 *= factor;
  z1 *= factor;
  x2 *= factor;
  y2 *= factor;
  z2 *= factor;
}

// ---- POLYLINE

void DxfPolyline::Read(DxfReader* reader) {
  bool haveWidth = false;
  bool varying = false;
  // The first width is taken as it is; each different later one is averaged with the value so far.
  // Widths 0.1 and 0.3 give 0.2. The message waits until the groups are read, so it comes once per
  // polyline.
  auto takeWidth = [&](double value) {
    if (!haveWidth) {
      width = value;
      haveWidth = true;
    } else if (value != width) {
      varying = true;
      width = (width + value) / 2.0;
    }
  };
  ReadGroups(reader, [&](int kind) {
    if (TakeCommon(*reader)) return;
    switch (kind) {
      case DXF_INT70: flags = reader->Integer(); break;
      case DXF_REAL40:
      case DXF_REAL41: takeWidth(reader->Real()); break;
      case DXF_EXTRUSION_Z: extrusionZ = reader->Real(); break;
      default: break;
    }
  });
  if (varying) DxfReportInfo(DXF_MSG_VARYING_WIDTH);
  // The vertices follow as entities of their own, up to SEQEND.
  for (;;) {
    const int kind = reader->NextGroup();
    if (kind == DXF_VERTEX) {
      DxfVertex v;
      // Layer names in a vertex are ignored: every segment goes on the polyline's own layer.
      ReadGroups(reader, [&](int k) {
        switch (k) {
          case DXF_X1: v.x = reader->Real(); break;
          case DXF_Y1: v.y = reader->Real(); break;
          case DXF_Z1: v.z = reader->Real(); break;
          case DXF_REAL40: v.startWidth = reader->Real(); break;
          case DXF_REAL41: v.endWidth = reader->Real(); break;
          case DXF_REAL42: v.bulge = reader->Real(); break;
          case DXF_INT70: v.flags = reader->Integer(); break;
          default: break;
        }
      });
      // Frame vertices are dropped while reading, so Build can join neighbours in the list without
      // testing flags.
      if ((v.flags & kFrameVertex) == 0) vertices.push_back(v);
      continue;
    }
    if (kind == DXF_SEQEND) {
      SkipDxfGroups(reader);
      return;
    }
    // Without a SEQEND the group that ended the vertices belongs to whatever follows; pushed back,
    // it is read there instead of being lost.
    reader->PushBack();
    return;
  }
}

void DxfPolyline::Build(DxfBuild* build, const PCBPlacement& transform) {
  PCBLayer* board = BoardLayer(build, extrusionZ);
  if (board == nullptr) return;
  const double own = width > 0.0 ? width : kThinWidth;
  const std::size_t n = vertices.size();
  // Written i + 1 < n because n is unsigned: n - 1 would wrap round for a polyline without
  // vertices.
  for (std::size_t i = 0; i + 1 < n && !build->full; ++i)
    BuildSegment(build, board, vertices[i], vertices[i + 1], own, transform);
  // The closing segment takes the last vertex's widths and bulge. Two vertices suffice: with bulge
  // 1 on both they make the two halves of a circle.
  if ((flags & kClosed) != 0 && n > 1 && !build->full)
    BuildSegment(build, board, vertices[n - 1], vertices[0], own, transform);
}

// Builds the piece from a to b as one line or arc. Widths and bulge come from a alone; b gives
// only the end point and its height. own stands in for a width that is zero or negative.
void DxfPolyline::BuildSegment(DxfBuild* build, PCBLayer* board, const DxfVertex& a, const DxfVertex& b,
                               double own, const PCBPlacement& transform) {
  if (a.z != b.z) {
    DxfReportWarning(DXF_MSG_DIFFERENT_Z);
    return;
  }
  // Coincident points have no chord, hence no direction for a line and no bisector for an arc's
  // centre.
  if (a.x == b.x && a.y == b.y) return;
  const double w1 = a.startWidth > 0.0 ? a.startWidth : own;
  const double w2 = a.endWidth > 0.0 ? a.endWidth : own;
  double w = w1;
  if (w1 != w2) {
    DxfReportInfo(DXF_MSG_VARYING_WIDTH);
    w = (w1 + w2) / 2.0;
  }
  const double bulge = a.bulge;
  // An arc's height over its chord is half the chord times the bulge, so below 0.005 the line
  // strays from it by less than 0.25% of the chord's length. The arc's radius would be over 50
  // chords.
  if (bulge == 0.0 || std::fabs(bulge) < kSmallBulge) {
    if (bulge != 0.0) DxfReportInfo(DXF_MSG_SMALL_BULGE);
    Enter(build, new (std::nothrow) PCBGraphicLine(a.x, a.y, b.x, b.y, w, board), transform);
    return;
  }
  // The included angle theta = 4 atan(bulge); the centre stands on the
  // chord's perpendicular bisector, (c / 2) cot(theta / 2) to the left of
  // the chord from a to b (to the right for a clockwise arc).
  const double theta = 4.0 * std::atan(bulge);
  const double dx = b.x - a.x, dy = b.y - a.y;
  // Half the cotangent, since dx and dy already carry the chord's length. From (0,0) to (2,0) with
  // bulge 0.41421, theta is 90 degrees and along 0.5: centre (1,1), radius 1.414, start 225, end
  // 315. The small-bulge test above keeps the sine away from 0.
  const double along = 0.5 * std::cos(theta / 2.0) / std::sin(theta / 2.0);
  const double cx = (a.x + b.x) / 2.0 - dy * along;
  const double cy = (a.y + b.y) / 2.0 + dx * along;
  const double radius = std::hypot(a.x - cx, a.y - cy);
  double start = std::atan2(a.y - cy, a.x - cx) * kDegreesPerRadian;
  double end = std::atan2(b.y - cy, b.x - cx) * kDegreesPerRadian;
  // The board's arcs run counter-clockwise: a clockwise one from b to a.
  if (bulge < 0.0) std::swap(start, end);
  // atan2 answers -180 to 180 degrees; negative angles are brought up a full turn, -135 to 225.
  if (start < 0.0) start += 360.0;
  if (end < 0.0) end += 360.0;
  Enter(build, new (std::nothrow) PCBGraphicArc(cx, cy, radius, start, end, w, board), transform);
}

// Bulges stay as they are: they describe an angle, which scaling does not change.
void DxfPolyline::Scale(double factor) {
  width *= factor;
  for (DxfVertex& v : vertices) {
    v.x *= factor;
    v.y *= factor;
    v.z *= factor;
    v.startWidth *= factor;
    v.endWidth *= factor;
  }
}

// ---- TEXT

void DxfText::Read(DxfReader* reader) {
  ReadGroups(reader, [&](int kind) {
    if (TakeCommon(*reader)) return;
    switch (kind) {
      case DXF_TEXT_VALUE: text = reader->Text(); break;
      case DXF_STYLE_NAME: style = reader->Text(); break;
      case DXF_X1: x = reader->Real(); break;
      case DXF_Y1: y = reader->Real(); break;
      case DXF_REAL40: height = reader->Real(); break;
      case DXF_REAL41: xScale = reader->Real(); break;
      case DXF_ANGLE1: rotation = reader->Real(); break;
      case DXF_ANGLE2: oblique = reader->Real(); break;
      case DXF_INT71: generation = reader->Integer(); break;
      case DXF_INT72: horizontal = reader->Integer(); break;
      case DXF_INT73: vertical = reader->Integer(); break;
      case DXF_X2: alignX = reader->Real(); break;
      case DXF_Y2: alignY = reader->Real(); break;
      case DXF_EXTRUSION_Z: extrusionZ = reader->Real(); break;
      default: break;
    }
  });
}

int DxfText::Justification() const {
  if (horizontal == 0 && vertical == 0) return 3;
  // Keeps the column within 0 to 2, so the result stays within 0 to 8; the remaining horizontal
  // codes fall back to 3, as plain text does.
  if (horizontal < 0 || horizontal > 2) return 3;
  // Row 0 is for vertical code 3, row 2 for code 1, row 1 for the rest. Horizontal 2 with vertical
  // 1 gives 3 * 2 + 2 = 8.
  const int row = vertical == 3 ? 0 : vertical == 1 ? 2 : 1;
  return 3 * row + horizontal;
}

void DxfText::Build(DxfBuild* build, const PCBPlacement& transform) {
  PCBLayer* board = BoardLayer(build, extrusionZ);
  if (board == nullptr) return;
  // Slant and x scale only cause warnings; the text is still built, upright and at normal width.
  if (oblique != 0.0) DxfReportWarning(DXF_MSG_OBLIQUE_TEXT);
  if (xScale != 1.0) DxfReportWarning(DXF_MSG_X_SCALED_TEXT);
  double turn = rotation;
  if (build->tables != nullptr && build->tables->FindVerticalStyle(style) != nullptr) {
    turn += 270.0;
    DxfReportWarning(DXF_MSG_VERTICAL_TEXT);
  }
  TextStyle look;
  look.name.clear();
  look.SetHeight(height);
  look.SetLineWidth(height / 12.5);
  look.justification = Justification();
  // Only text with both codes 0 stands at its insertion point; any other is placed by its
  // alignment point.
  const bool atInsertion = horizontal == 0 && vertical == 0;
  const double px = atInsertion ? x : alignX;
  const double py = atInsertion ? y : alignY;
  std::string shown = text;
  while (!shown.empty() && shown.back() == ' ') shown.pop_back();
  auto* item = new (std::nothrow) PCBTextItem(px, py, shown.c_str(), &look, board, build->design);
  // Tested here and not left to Enter, because the item is mirrored and turned before it gets
  // there.
  if (item == nullptr) {
    DxfReportError(DXF_MSG_OUT_OF_MEMORY);
    return;
  }
  // Backward text is mirrored about its position; upside-down text is
  // mirrored and turned half round, so both together only turn it.
  const bool backward = (generation & kBackward) != 0;
  const bool upsideDown = (generation & kUpsideDown) != 0;
  if (backward != upsideDown) {
    PCBPlacement mirror;
    mirror.orgx = px;
    mirror.orgy = py;
    mirror.m = 1;
    item->Transform(&mirror);
  }
  if (upsideDown) turn += 180.0;
  // Brings the sum of all turns into 0 to 360: rotation 120 with a vertical style and upside-down
  // text is 570, thus 210; -30 becomes 330.
  turn = std::fmod(turn, 360.0);
  if (turn < 0.0) turn += 360.0;
  // The turn must follow the mirror: the other way round, the mirror would reverse its direction.
  // Both act about the text's position; the insertion's transform comes last, in Enter.
  if (turn != 0.0) {
    PCBPlacement turning;
    turning.orgx = px;
    turning.orgy = py;
    turning.a = turn;
    item->Transform(&turning);
  }
  Enter(build, item, transform);
}

void DxfText::Scale(double factor) {
  x *= factor;
  y *= factor;
  height *= factor;
  alignX *= factor;
  alignY *= factor;
}

// ---- INSERT

void DxfInsert::Read(DxfReader* reader) {
  ReadGroups(reader, [&](int kind) {
    if (TakeCommon(*reader)) return;
    switch (kind) {
      case DXF_NAME: block = reader->Text(); break;
      case DXF_X1: x = reader->Real(); break;
      case DXF_Y1: y = reader->Real(); break;
      case DXF_REAL41: xScale = reader->Real(); break;
      case DXF_REAL42:
        yScale = reader->Real();
        yScaleGiven = true;
        break;
      case DXF_ANGLE1: rotation = reader->Real(); break;
      case DXF_INT70: columns = reader->Integer(); break;
      case DXF_INT71: rows = reader->Integer(); break;
      case DXF_REAL44: columnSpacing = reader->Real(); break;
      case DXF_REAL45: rowSpacing = reader->Real(); break;
      default: break;
    }
  });
}

void DxfInsert::CollectLayers(LayerNameMap* map, DxfBlocks* blocks) {
  DxfEntity::CollectLayers(map, blocks);
  if (blocks == nullptr) return;
  // The block's entities look up their own layer names when they build, so those names must be in
  // the map too. An unknown block is passed over here and reported by Build.
  if (DxfBlock* found = blocks->FindBlock(block)) found->CollectLayers(map, blocks);
}

void DxfInsert::Build(DxfBuild* build, const PCBPlacement& transform) {
  // These inserts stand for the rounded ends of lines, not for items of their own, so they are
  // skipped before the block is looked up.
  if (block == kLineEndBlock) return;
  DxfBlock* found = build->blocks != nullptr ? build->blocks->FindBlock(block) : nullptr;
  if (found == nullptr) {
    DxfReportError(DXF_MSG_UNKNOWN_BLOCK, block.c_str());
    return;
  }
  // A placement has a single scale, so unequal ones cannot be applied. A y scale that was not
  // given does not count: x scale 2 alone is accepted.
  if (yScaleGiven && yScale != xScale) {
    DxfReportError(DXF_MSG_UNEQUAL_SCALES);
    return;
  }
  if (columns <= 0 || rows <= 0) return;
  // Blocks can insert blocks, even themselves; this bound ends such a chain. Only this branch is
  // cut off, as full is not set.
  if (build->depth >= DxfBuild::kMaxDepth) {
    build->ReportBound();
    return;
  }
  // A block on layer "0" takes the insertion's layer while it builds.
  const std::string lent = found->override;
  if (found->layer == "0") found->override = EffectiveLayer();
  const double t = rotation * kPCBDegreesToRadians;
  const double c = std::cos(t), s = std::sin(t);
  ++build->depth;
  for (int i = 0; i < columns && !build->full; ++i)
    for (int j = 0; j < rows && !build->full; ++j) {
      // A grid of empty blocks makes no items, yet each instance costs.
      if (++build->instances > DxfBuild::kMaxItems) {
        build->ReportBound();
        build->full = true;
        break;
      }
      // The grid offset turns with the insertion but is not multiplied by its scale. At rotation
      // 90, a column offset of 2 moves the instance 2 up in y.
      const double u = i * columnSpacing, v = j * rowSpacing;
      // A block point p lands at P + R(s (p - B)): the placement's origin
      // is the base point, its translation takes the base point to the
      // instance point P.
      PCBPlacement own;
      own.orgx = found->baseX;
      own.orgy = found->baseY;
      // The translation is base minus target: base x 1 and instance x 5 give -4. Turning the sign
      // round would move the block the wrong way.
      own.dx = found->baseX - (x + c * u - s * v);
      own.dy = found->baseY - (y + s * u + c * v);
      own.a = rotation;
      own.s = xScale;
      PCBPlacement whole;
      // The insertion's own placement acts first, then the one it was handed, so nested inserts
      // accumulate every level's placement on the way down.
      own.Compose(&transform, &whole);
      found->Build(build, whole);
    }
  --build->depth;
  // The former value is put back, not an empty one: the same block may still be building further
  // out with a layer lent to it.
  found->override = lent;
}

// The factor reaches the block's contents through xScale, so contents scaled on their own as well
// would get it twice. yScale takes it too, or equal scales would differ in Build.
void DxfInsert::Scale(double factor) {
  x *= factor;
  y *= factor;
  xScale *= factor;
  yScale *= factor;
  columnSpacing *= factor;
  rowSpacing *= factor;
}

// ---- reading helpers

std::unique_ptr<DxfEntity> ReadDxfEntity(int kind, DxfReader* reader) {
  std::unique_ptr<DxfEntity> entity;
  switch (kind) {
    case DXF_ARC: entity.reset(new (std::nothrow) DxfArc); break;
    case DXF_CIRCLE: entity.reset(new (std::nothrow) DxfCircle); break;
    case DXF_LINE: entity.reset(new (std::nothrow) DxfLine); break;
    case DXF_POLYLINE: entity.reset(new (std::nothrow) DxfPolyline); break;
    case DXF_TEXT: entity.reset(new (std::nothrow) DxfText); break;
    case DXF_INSERT: entity.reset(new (std::nothrow) DxfInsert); break;
    // Nothing has been read in this case, so the entity's groups are still ahead for the caller.
    // After a failed allocation they are skipped, though the answer is null as well.
    default: return nullptr;
  }
  if (entity == nullptr) {
    // What cannot be held is passed over.
    SkipDxfGroups(reader);
    return nullptr;
  }
  entity->Read(reader);
  return entity;
}

// 0 is the answer both for kinds ReadDxfEntity builds and for kinds neither function lists, so it
// does not by itself mean supported.
int IsUnsupportedDxfKind(int kind) {
  switch (kind) {
    case DXF_BLOCK:
    case DXF_DIMENSION:
    case DXF_POINT:
    case DXF_TRACE:
    case DXF_SOLID:
    case DXF_SHAPE:
    case DXF_ATTDEF:
    case DXF_ATTRIB:
    case DXF_3DFACE:
    case DXF_VIEWPORT: return 1;
    default: return 0;
  }
}

// Stops with the next code 0 group pushed back, so the caller's next NextGroup answers the entity
// that follows.
void SkipDxfGroups(DxfReader* reader) {
  ReadGroups(reader, [](int) {});
}
