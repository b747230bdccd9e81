// The DXF device: the file's sections, the entity primitives (polylines
// with widths and bulges, circles, line ends, texts), the four pad writers
// and the thermal spokes, and the one entry that writes a file in place.
#include "board/output/dxf_device.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numbers>

#include "board/geometry/angles.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/board_settings.h"
#include "board/model/comment_line.h"
#include "board/model/environment.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_diag_reporter.h"
#include "board/model/style_lists.h"
#include "board/output/output_pass.h"
#include "common/dxf_colours.h"
#include "common/filecodes.h"
#include "common/managedfile.h"
#include "common/tempfile.h"
#include "platform/kernel/strings.h"

namespace {

// Two lengths or angles are the same when closer than this.
constexpr double kSame = 0.000001;
constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
// The extents of a design without anything drawn.
constexpr double kNoExtent = 1000000.0;

// Cosine and sine of degrees, exact at the quarter turns so that points on
// the axes are written without rounding dust.
void CosSin(double degrees, double* c, double* s) {
  // The remainder keeps the sign of degrees, so negative angles reach the table lookup below as
  // negative quarters.
  const double turn = std::fmod(degrees, 360.0);
  const double quarter = turn / 90.0;
  if (quarter == std::floor(quarter)) {
    static constexpr double kCos[4] = {1.0, 0.0, -1.0, 0.0};
    static constexpr double kSin[4] = {0.0, 1.0, 0.0, -1.0};
    // Brings a negative quarter into 0 to 3: -90 degrees gives -1, then 3, hence cosine 0 and sine
    // -1.
    const int q = (static_cast<int>(quarter) % 4 + 4) % 4;
    *c = kCos[q];
    *s = kSin[q];
    return;
  }
  // Within one turn: far out, degrees * pi / 180 has lost the angle.
  *c = std::cos(turn * kRadiansPerDegree);
  *s = std::sin(turn * kRadiansPerDegree);
}

// p turned about centre by degrees (counter-clockwise); unturned when the
// angle is 0.
PCBPoint Turned(const PCBPoint& centre, double degrees, PCBPoint p) {
  if (std::fabs(degrees) <= kSame) return p;
  double c = 1.0, s = 0.0;
  CosSin(degrees, &c, &s);
  const double dx = p.x - centre.x, dy = p.y - centre.y;
  return PCBPoint{centre.x + dx * c - dy * s, centre.y + dx * s + dy * c};
}

// The point of the circle about (cx, cy) at degrees.
PCBPoint OnCircle(double cx, double cy, double radius, double degrees) {
  double c = 1.0, s = 0.0;
  CosSin(degrees, &c, &s);
  return PCBPoint{cx + radius * c, cy + radius * s};
}

// The layers of a list that are there (a null entry is passed over).
int LayerCount(const std::vector<PCBLayer*>& layers) {
  return static_cast<int>(std::count_if(layers.begin(), layers.end(), [](const PCBLayer* l) { return l != nullptr; }));
}

// A drill size within the tolerance of 0 counts as no hole, and the pad is then written as a
// filled shape.
bool HasHole(const PCBPadRecord& pad) { return std::fabs(pad.drill) > kSame; }

// The line-end setting: "separate", "none", anything else inserts blocks.
bool LineEndsSeparate() { return std::strcmp(g_dxfLineEnds.m_value, "separate") == 0; }
bool LineEndsNone() { return std::strcmp(g_dxfLineEnds.m_value, "none") == 0; }

}  // namespace

// Only the design is taken from the view; without a view the device has none, and the header falls
// back to zeros and empty names.
PCBDxfDevice::PCBDxfDevice(PCBCanvas* view) {
  design = view != nullptr ? view->design : nullptr;
  outputDevice = 1;
}

PCBDxfDevice::~PCBDxfDevice() = default;

PCBLayerTable* PCBDxfDevice::Layers() const { return design != nullptr ? design->GetLayerTable() : nullptr; }

// Gives a name such as "01_Top" for layer number 1. The LAYER table and the entities must use the
// same text, or entities would refer to a layer the table does not define.
std::string PCBDxfDevice::LayerName(const PCBLayer* layer) {
  if (layer == nullptr) return std::string();
  char text[PCBLayer::kNameSize + 32];
  std::snprintf(text, sizeof text, "%02i_%s", static_cast<int>(layer->GetOrder()), layer->GetName());
  return text;
}

// ---- writing

void PCBDxfDevice::Put(const char* format, ...) {
  // Without a file nothing is written, which makes calls outside WriteFile harmless to the output.
  if (m_file == nullptr) return;
  va_list args;
  va_start(args, format);
  const int rc = m_file->VPrintf(format, args);
  va_end(args);
  // Only the first failure is kept; later writes are still tried, and WriteFile returns this code
  // at the end.
  if (rc != 0 && m_writeError == 0) m_writeError = rc;
}

void PCBDxfDevice::PutZ() {
  if (elevationOn != 0)
    Put(" 30\n%g\n", elevation);
  else
    Put(" 30\n0\n");
}

// The order of the sections is the file's: header, tables and blocks precede the entities that
// refer to their layers, styles and line-end block. The file stays the caller's; the device drops
// its pointer before returning.
int PCBDxfDevice::WriteFile(CManagedFile* file, const std::vector<PCBLayer*>& layers, int elevationWanted) {
  if (file == nullptr) return -1;
  m_file = file;
  m_writeError = 0;
  // The header, tables and blocks lie at z 0 whatever the entities do.
  elevationOn = 0;
  WriteHeader();
  WriteTables(layers);
  WriteBlocks();
  elevationOn = elevationWanted;
  Put("  0\nSECTION\n  2\nENTITIES\n");
  const int count = LayerCount(layers);
  for (PCBLayer* layer : layers) {
    if (layer == nullptr) continue;
    // The primitives below take their layer from this member, so it must be set before the pass
    // runs.
    m_layerName = LayerName(layer);
    // Lower layer numbers lie higher, 0.001 apart: of 4 layers, number 1 gets 0.003 and number 4
    // gets 0.
    if (elevationOn != 0) elevation = (count - layer->GetOrder()) * 0.001;
    // The layer drawn alone: every item of it outputs itself here; the
    // layers' flags come back afterwards.
    PCBLayerRestriction alone(Layers(), {layer});
    RunOutputPass(design, this, nullptr);
  }
  Put("  0\nENDSEC\n");
  Put("  0\nEOF\n%c", 26);
  m_file = nullptr;
  return m_writeError;
}

// Runs a whole output pass in measure mode, where the Draw methods hand over to PCBCanvas and
// write no entities. It is called while the header is being written, so that separation matters.
PCBRect PCBDxfDevice::DesignExtents() {
  ResetMeasured();
  measureMode = 1;
  RunOutputPass(design, this, nullptr);
  measureMode = 0;
  // The placeholder's values cancel in pairs, so the view centre of an empty design comes out at
  // 0, 0.
  if (!HasMeasured()) return PCBRect{kNoExtent, -kNoExtent, -kNoExtent, kNoExtent};
  return measured;
}

void PCBDxfDevice::WriteHeader() {
  if (m_file == nullptr) return;
  // This text bypasses Put, so its failure is recorded here by hand, and any failure is reported
  // as a full disk. The 999 in the prefix is the DXF group code of a comment.
  if (WriteFileHeader(m_file, "999\n999", nullptr, m_shownName.c_str()) != 0 && m_writeError == 0)
    m_writeError = FILE_ERR_DISK_FULL;
  Put("  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC2.10\n  9\n$INSBASE\n 10\n0.0\n 20\n0.0\n");
  const PCBRect box = DesignExtents();
  const double midX = (box.left + box.right) / 2.0, midY = (box.bottom + box.top) / 2.0;
  Put("  9\n$EXTMIN\n 10\n%g\n 20\n%g\n  9\n$EXTMAX\n 10\n%g\n 20\n%g\n", box.left, box.bottom, box.right, box.top);
  Put("  9\n$LIMMIN\n 10\n%g\n 20\n%g\n  9\n$LIMMAX\n 10\n%g\n 20\n%g\n", box.left, box.bottom, box.right, box.top);
  Put("  9\n$VIEWCTR\n 10\n%g\n 20\n%g\n", midX, midY);

  PCBEnvironment* env = design != nullptr ? &design->GetEnvironment() : nullptr;
  double grid = 0.0;
  std::uint32_t gridFlags = 0;
  if (env != nullptr) {
    grid = env->GetSnapGrids().current;
    gridFlags = env->GetSnapGrids().flags;
  }
  // Bit 0 of the grid flags switches snapping on, bit 1 the visible grid further down; both use
  // the current snap grid as their spacing.
  Put("  9\n$SNAPMODE\n 70\n%c\n  9\n$SNAPUNIT\n 10\n%g\n 20\n%g\n", (gridFlags & 1) != 0 ? '1' : '0', grid, grid);
  Put("  9\n$SNAPBASE\n 10\n0.0\n 20\n0.0\n  9\n$SNAPANG\n 50\n0.0\n  9\n$SNAPSTYLE\n 70\n0\n"
      "  9\n$SNAPISOPAIR\n 70\n0\n");
  Put("  9\n$GRIDMODE\n 70\n%i\n  9\n$GRIDUNIT\n 10\n%g\n 20\n%g\n", (gridFlags & 2) != 0 ? 1 : 0, grid, grid);
  Put("  9\n$ORTHOMODE\n 70\n0\n  9\n$REGENMODE\n 70\n1\n  9\n$FILLMODE\n 70\n1\n  9\n$DRAGMODE\n 70\n1\n"
      "  9\n$LTSCALE\n 40\n1.0\n  9\n$OSMODE\n 70\n0\n  9\n$ATTMODE\n 70\n1\n");

  const TextStyle* text = env != nullptr ? env->GetCurrentTextStyle() : nullptr;
  // A missing style still gets its value lines, an empty name and height 0, because a DXF reader
  // expects a value after each group code.
  Put("  9\n$QTEXTMODE\n 70\n0\n  9\n$TEXTSTYLE\n  7\n%s\n  9\n$TEXTSIZE\n 40\n%g\n",
      text != nullptr ? text->name.c_str() : "", text != nullptr ? text->height : 0.0);
  const PCBLayerTable* table = Layers();
  const PCBLayer* current = table != nullptr ? table->GetCurrent() : nullptr;
  // Spelled as LayerName does it, so that it matches the LAYER table. Without a current layer it
  // reads "00_".
  Put("  9\n$CLAYER\n  8\n%02i_%s\n", current != nullptr ? static_cast<int>(current->GetOrder()) : 0,
      current != nullptr ? current->GetName() : "");
  const TraceStyle* trace = env != nullptr ? env->GetCurrentTraceStyle() : nullptr;
  Put("  9\n$TRACEWID\n 40\n%g\n", trace != nullptr ? trace->width : 0.0);
  Put("  9\n$DIMSCALE\n 40\n1.0\n  9\n$LUNITS\n 70\n2\n  9\n$LUPREC\n 70\n4\n  9\n$AXISMODE\n 70\n0\n"
      "  9\n$AXISUNIT\n 10\n0.0\n 20\n0.0\n  9\n$SKETCHINC\n 40\n0.1\n  9\n$FILLETRAD\n 40\n0.0\n"
      "  9\n$AUNITS\n 70\n0\n  9\n$AUPREC\n 70\n0\n");
  Put("  9\n$MENU\n  1\nACAD\n  9\n$ELEVATION\n 40\n0.0\n  9\n$THICKNESS\n 40\n0.0\n"
      "  9\n$VIEWDIR\n 10\n0.0\n 20\n0.0\n 30\n1.0\n  9\n$LIMCHECK\n 70\n0\n  9\n$BLIPMODE\n 70\n1\n"
      "  9\n$CHAMFERA\n 40\n0.0\n  9\n$CHAMFERB\n 40\n0.0\n");
  Put("  0\nENDSEC\n");
}

void PCBDxfDevice::WriteTables(const std::vector<PCBLayer*>& layers) {
  if (m_file == nullptr) return;
  Put("  0\nSECTION\n  2\nTABLES\n");
  Put("  0\nTABLE\n  2\nLTYPE\n 70\n1\n  0\nLTYPE\n  2\nSOLID\n 70\n64\n  3\nSOLID\n 72\n65\n 73\n0\n"
      " 40\n0.0\n  0\nENDTAB\n");
  // The count must agree with the entries that follow, so null layers are left out in both places.
  Put("  0\nTABLE\n  2\nLAYER\n 70\n%i\n", LayerCount(layers));
  for (PCBLayer* layer : layers) {
    if (layer == nullptr) continue;
    int colour = DxfColourNumber(static_cast<COLORREF>(layer->GetColour()));
    // A hidden layer keeps its colour with the sign of being switched off.
    if (!layer->TestFlag(PCB_LFLAG_DISPLAYED)) colour = -colour;
    Put("  0\nLAYER\n  2\n%s\n  6\nSOLID\n 62\n%i\n 70\n%i\n", LayerName(layer).c_str(), colour,
        layer->TestFlag(PCB_LFLAG_PROTECTED) ? 1 : 0);
  }
  Put("  0\nENDTAB\n");
  TextStyleList* styles = design != nullptr ? &design->GetEnvironment().GetTextStyles() : nullptr;
  const int count = styles != nullptr ? styles->Count() : 0;
  Put("  0\nTABLE\n  2\nSTYLE\n 70\n%i\n", count);
  for (int i = 0; i < count; ++i) {
    const TextStyle* style = styles->At(i);
    // The height goes in twice, as the style's fixed height (40) and as the height last used (42).
    Put("  0\nSTYLE\n  2\n%s\n  3\nTXT\n 70\n0\n 40\n%g\n 41\n1.0\n 50\n0.0\n 71\n0\n 42\n%g\n", style->name.c_str(),
        style->height, style->height);
  }
  Put("  0\nENDTAB\n");
  Put("  0\nENDSEC\n");
}

void PCBDxfDevice::WriteBlocks() {
  if (m_file == nullptr) return;
  Put("  0\nSECTION\n  2\nBLOCKS\n");
  // The block is defined exactly when WriteLineEnd will insert it; the two tests must change
  // together.
  if (!LineEndsSeparate() && !LineEndsNone()) {
    Put("  0\nBLOCK\n  2\n%s\n  3\n%s\n 70\n0\n 10\n0\n 20\n0\n 30\n0\n", kLineEndBlock, kLineEndBlock);
    // A filled disc of diameter 1 on layer "0": the inserts scale it to
    // each line's width.
    const std::string layer = m_layerName;
    // DXF lets block content on layer "0" take the layer of the insertion, so one definition
    // serves all layers. The previous name is put back afterwards.
    m_layerName = "0";
    BeginPolyline(1);
    // The two half circles have a centre line of radius 0.25 and a width of 0.5, so they fill from
    // the centre out to 0.5.
    WriteVertex(0.25, 0.0, 0.5, 1.0);
    WriteVertex(-0.25, 0.0, 0.5, 1.0);
    EndPolyline();
    Put("  0\nENDBLK\n");
    m_layerName = layer;
  }
  Put("  0\nENDSEC\n");
}

// ---- entity primitives

void PCBDxfDevice::BeginPolyline(int closed) {
  // Group 66 announces that vertices follow, so each call must be completed by its vertices and
  // EndPolyline.
  Put("  0\nPOLYLINE\n  8\n%s\n 66\n1\n 10\n0\n 20\n0\n", m_layerName.c_str());
  PutZ();
  Put(" 70\n%d\n", closed != 0 ? 1 : 0);
}

// Width and bulge belong to the segment that starts at this vertex, which is why the last vertex
// of an open polyline passes 0 for both. Callers pass board units: positions and widths are scaled
// here. The bulge is a ratio and stays as it is.
void PCBDxfDevice::WriteVertex(double x, double y, double width, double bulge) {
  Put("  0\nVERTEX\n  8\n%s\n 10\n%g\n 20\n%g\n", m_layerName.c_str(), x * dxfScale, y * dxfScale);
  PutZ();
  if (width > 0.0) Put(" 40\n%g\n 41\n%g\n", width * dxfScale, width * dxfScale);
  if (bulge != 0.0) Put(" 42\n%g\n", bulge);
}

void PCBDxfDevice::EndPolyline() { Put("  0\nSEQEND\n"); }

void PCBDxfDevice::WriteCircle(double h, double k, double radius, double width) {
  // The comment's words are the file's own ("polyine" included).
  Put("999\n999 polyine circle. h=%g, k=%g, r=%g, width=%g\n", h, k, radius, width);
  BeginPolyline(1);
  // Two opposite points with bulge 1 make two half circles, since a bulge is the tangent of a
  // quarter of the swept angle and tan(45 degrees) is 1.
  WriteVertex(h + radius, k, width, 1.0);
  WriteVertex(h - radius, k, width, 1.0);
  EndPolyline();
}

void PCBDxfDevice::WriteLineEnd(double x, double y, double width) {
  // Hairlines need no rounding; the negated test also turns away a width that is not a number.
  if (!(width > 0.0)) return;
  Put("999\n999 line end.\n");
  if (LineEndsSeparate()) {
    BeginPolyline(1);
    // The same disc as the block's, at final size: for width 0.02 the points lie 0.005 from the
    // end and the band is 0.01 wide, filling a radius of 0.01.
    WriteVertex(x + width / 4.0, y, width / 2.0, 1.0);
    WriteVertex(x - width / 4.0, y, width / 2.0, 1.0);
    EndPolyline();
    return;
  }
  if (LineEndsNone()) return;
  // The block's disc of diameter 1 (already scaled) grows to the width.
  Put("  0\nINSERT\n  2\n%s\n  8\n%s\n 10\n%g\n 20\n%g\n 30\n%g\n 41\n%g\n 42\n%g\n", kLineEndBlock,
      m_layerName.c_str(), x * dxfScale, y * dxfScale, elevationOn != 0 ? elevation : 0.0, width, width);
}

void PCBDxfDevice::WriteArc(double cx, double cy, double radius, double start, double end, double width) {
  const double sweep = NormalizeAngle(end - start);
  // Equal start and end angles mean a full turn. An open polyline could not show it, as its two
  // end points would coincide and have no arc between them.
  if (std::fabs(sweep) < kSame || std::fabs(sweep - 360.0) < kSame) {
    WriteCircle(cx, cy, radius, width);
    return;
  }
  // Used in the comment line alone; the vertices below get the width as passed.
  const double shownWidth = std::fabs(width) < kSame ? 0.0 : width;
  Put("999\n999 polyline arc. h=%g, k=%g, startAngle=%g, endAngle=%g, radius=%g, width=%g\n", cx, cy, start, end,
      radius, shownWidth);
  const PCBPoint from = OnCircle(cx, cy, radius, start);
  const PCBPoint to = OnCircle(cx, cy, radius, end);
  BeginPolyline(0);
  // A quarter turn gives tan(22.5 degrees), about 0.414. The positive bulge runs counter-clockwise
  // from start to end.
  WriteVertex(from.x, from.y, width, std::tan(sweep * kRadiansPerDegree / 4.0));
  WriteVertex(to.x, to.y, 0.0, 0.0);
  EndPolyline();
  // Wide polylines end square, so the round ends of the pen are added as separate discs.
  WriteLineEnd(from.x, from.y, width);
  WriteLineEnd(to.x, to.y, width);
}

// Position and height are scaled here like vertices; the angle is in degrees and is not.
// Generation goes out as group 71, where 2 means mirrored text.
void PCBDxfDevice::WriteText(const char* text, double x, double y, double height, double angle, int generation) {
  Put("  0\nTEXT\n  8\n%s\n 10\n%g\n 20\n%g\n", m_layerName.c_str(), x * dxfScale, y * dxfScale);
  PutZ();
  Put("  1\n%s\n", text != nullptr ? text : "");
  Put(" 40\n%g\n 50\n%g\n 71\n%d\n", height * dxfScale, angle, generation);
}

// Writes points given for an unturned pad, turning them about its centre by angle. Turning does
// not alter bulges, so they pass unchanged; null means straight sides. The array must hold count
// bulges otherwise.
void PCBDxfDevice::WritePolygon(const PCBPoint& centre, double angle, const PCBPoint* points, int count, int closed,
                                double width, const double* bulges) {
  BeginPolyline(closed);
  for (int i = 0; i < count; ++i) {
    const PCBPoint p = Turned(centre, angle, points[i]);
    WriteVertex(p.x, p.y, width, bulges != nullptr ? bulges[i] : 0.0);
  }
  EndPolyline();
}

// ---- canvas operations

int PCBDxfDevice::DrawLine(double x1, double y1, double x2, double y2) {
  // While measuring, the base class takes the line into the measured box, and no entity may be
  // written.
  if (measureMode != 0) return PCBCanvas::DrawLine(x1, y1, x2, y2);
  if (m_file == nullptr) return 0;
  const double width = realisedPen.width;
  Put("999\n999 line segment.\n");
  BeginPolyline(0);
  WriteVertex(x1, y1, width, 0.0);
  WriteVertex(x2, y2, 0.0, 0.0);
  EndPolyline();
  WriteLineEnd(x1, y1, width);
  WriteLineEnd(x2, y2, width);
  return 1;
}

int PCBDxfDevice::DrawArc(double cx, double cy, double radius, double start, double end) {
  if (measureMode != 0) return PCBCanvas::DrawArc(cx, cy, radius, start, end);
  if (m_file == nullptr) return 0;
  WriteArc(cx, cy, radius, start, end, realisedPen.width);
  return 1;
}

int PCBDxfDevice::DrawPad(const PCBPadRecord* pad, const PCBPoint* centre) {
  if (measureMode != 0) return PCBCanvas::DrawPad(pad, centre);
  if (m_file == nullptr || pad == nullptr || centre == nullptr) return 0;
  // The pad writers return 0 when the hole exceeds the pad. They still write outlines in that
  // case, so the pad counts as drawn and the problem is reported once below.
  int whole = 1;
  switch (pad->shape) {
    case 1:
      whole = WriteRoundPad(*pad, *centre);
      break;
    case 2:
      whole = WriteOvalPad(*pad, *centre);
      break;
    case 3:
      whole = WriteSquarePad(*pad, *centre);
      break;
    case 4:
      whole = WriteRectangularPad(*pad, *centre);
      break;
    default:
      // Other shapes write nothing, neither a report nor spokes.
      return 0;
  }
  if (whole == 0) BoardDiagReporter().ReportError(BOARD_MSG_DXF_HOLE_TOO_LARGE, "");
  // The low eight bits of the mask select the spokes; other bits alone do not start them.
  if ((pad->spokeMask & 0xFF) != 0 && pad->spokeWidth > 0.0) WriteThermalSpokes(*pad, *centre);
  return 1;
}

int PCBDxfDevice::TextAsEntities() {
  if (measureMode != 0) return PCBCanvas::TextAsEntities();
  if (m_file == nullptr) return 0;
  // Only the exact setting "lines" gives 0; any other value gives 1 and keeps texts as TEXT
  // entities.
  return std::strcmp(g_dxfTextOut.m_value, "lines") == 0 ? 0 : 1;
}

int PCBDxfDevice::DrawText(PCBItem* item, const PCBTextRun* run) {
  if (measureMode != 0) return PCBCanvas::DrawText(item, run);
  if (m_file == nullptr || run == nullptr) return 0;
  // The insertion point: a third of the text size above the start of the
  // baseline (0.21875 of the box height of 32/21 sizes), along the text's
  // up direction, which a mirrored text turns too.
  double c = 1.0, s = 0.0;
  CosSin(run->angle, &c, &s);
  const double mirror = run->mirrored != 0 ? -1.0 : 1.0;
  const double up = run->height / 3.0;
  // At 90 degrees up points to the left: a height of 0.06 moves the insertion point 0.02 in
  // negative x, or in positive x when mirrored.
  const double x = run->origin.x - mirror * up * s;
  const double y = run->origin.y + up * c;
  // A mirrored text turns the other way, so 30 degrees is written as 330 together with generation
  // flag 2.
  const double angle = run->mirrored != 0 ? 360.0 - run->angle : run->angle;
  WriteText(run->text, x, y, run->height, angle, run->mirrored != 0 ? 2 : 0);
  return 1;
}

// ---- pads

int PCBDxfDevice::WriteRoundPad(const PCBPadRecord& pad, const PCBPoint& centre) {
  // A size of 0.06 with a hole of 0.03 gives a ring of 0.015 on a centre line of radius 0.0225,
  // which covers exactly 0.015 to 0.03. A hole of 0.08 gives ring 0 and a bare circle of radius
  // 0.04.
  const double size = std::min(pad.height, pad.width);
  const double hole = HasHole(pad) ? pad.drill : 0.0;
  double ring = (size - hole) / 2.0;
  int whole = 1;
  if (ring < 0.0) {
    ring = 0.0;
    whole = 0;
  }
  // An annulus from the hole to the pad's edge (a disc without a hole, the
  // bare hole outline when the hole is too large).
  WriteCircle(centre.x, centre.y, (hole + ring) / 2.0, ring);
  return whole;
}

int PCBDxfDevice::WriteSquarePad(const PCBPadRecord& pad, const PCBPoint& centre) {
  const double X = centre.x, Y = centre.y;
  // S is half the side, taken from the smaller dimension.
  const double S = std::min(pad.height, pad.width) / 2.0;
  const double alpha = pad.width > pad.height ? pad.angle + 90.0 : pad.angle;
  if (!HasHole(pad)) {
    // The outline runs at half the distance to the sides with width S, so its band fills from the
    // centre to the edge.
    const PCBPoint corners[4] = {{X + S / 2, Y + S / 2}, {X - S / 2, Y + S / 2}, {X - S / 2, Y - S / 2},
                                 {X + S / 2, Y - S / 2}};
    WritePolygon(centre, alpha, corners, 4, 1, S, nullptr);
    return 1;
  }
  const double D = pad.drill;
  // The band between the hole's edge and the middle of a side; negative when the hole is wider
  // than the pad.
  double R = S - D / 2.0;
  int whole = 1;
  if (R < 0.0) {
    R = 0.0;
    whole = 0;
  }
  // Centre line of that band, D/2 + R/2. With S = 0.03 and D = 0.03, R is 0.015 and C 0.0225, so
  // the band ends at 0.03, the pad's side.
  const double C = (D + R) / 2.0;
  WriteCircle(X, Y, C, R);
  // A band without width has no outer half to reach the side, so the outline then goes on the side
  // itself.
  const double Q = R == 0.0 ? S : C;
  const PCBPoint ring[4] = {{X + Q, Y + Q}, {X - Q, Y + Q}, {X - Q, Y - Q}, {X + Q, Y - Q}};
  WritePolygon(centre, alpha, ring, 4, 1, R, nullptr);
  // The square ring's corners: arcs of growing radius out to the corner.
  if (R > kSame) {
    // The circle and the square outline leave gaps towards the corners. The limit keeps the outer
    // edge of the last arc at the corner of the centre line; when it does not exceed C there is no
    // gap to fill.
    const double limit = C * std::numbers::sqrt2 - R / 2.0;
    if (limit > C) {
      double rho = C;
      do {
        // Steps of 0.95 R let neighbouring arcs overlap slightly. The cap makes the last pass land
        // exactly on limit, which ends the loop.
        rho = std::min(rho + 0.95 * R, limit);
        // The angle at which a circle of radius rho crosses the side's centre line; rho is above
        // C, so the quotient stays below 1. For C = 0.0225 and R = 0.015, rho is 0.0243 and theta
        // about 22.3, so the first arc runs from 22.3 to 67.7 degrees.
        const double theta = std::acos(C / rho) / kRadiansPerDegree;
        for (int k = 0; k < 4; ++k)
          WriteArc(X, Y, rho, alpha + theta + 90.0 * k, alpha + 90.0 - theta + 90.0 * k, R);
      } while (rho < limit);
    }
  }
  return whole;
}

int PCBDxfDevice::WriteOvalPad(const PCBPadRecord& pad, const PCBPoint& centre) {
  const double X = centre.x, Y = centre.y;
  const double L = std::max(pad.height, pad.width) / 2.0;
  const double T = std::min(pad.height, pad.width) / 2.0;
  // The long axis lies along the angle in use.
  const double alpha = pad.height > pad.width ? pad.angle + 90.0 : pad.angle;
  if (!HasHole(pad)) {
    // The centre line lies T/2 inside the edge and the band is T wide, which fills the pad. For
    // 0.1 by 0.06 the straight sides end at 0.02 from the middle, and the half circles reach 0.05.
    const PCBPoint points[4] = {{X - L + T, Y + T / 2}, {X - L + T, Y - T / 2}, {X + L - T, Y - T / 2},
                                {X + L - T, Y + T / 2}};
    const double bulges[4] = {1.0, 0.0, 1.0, 0.0};
    WritePolygon(centre, alpha, points, 4, 1, T, bulges);
    return 1;
  }
  // An annulus of the smaller size about the hole, then bands out to the
  // ends.
  const int whole = WriteRoundPad(pad, centre);
  if (std::fabs(L - T) > kSame && L - T > 0.0) {
    // Band width from the hole's edge to the long side; 0 when the hole is too large, which leaves
    // a bare outline.
    const double R = std::max(0.0, T - pad.drill / 2.0);
    const double reach = L - T;
    double o = 0.0;
    do {
      o += R;
      // Puts the last band exactly at the pad's ends. Without the test on R a zero width would
      // never advance o, and the loop would not end.
      if (o > reach || R <= kSame) o = reach;
      // Each band is a closed track with its end arcs centred at -o and o. With L = 0.05, T = 0.03
      // and a drill of 0.03, R is 0.015 and reach 0.02, giving bands at 0.015 and 0.02.
      const PCBPoint band[4] = {{X + o, Y + T - R / 2}, {X - o, Y + T - R / 2}, {X - o, Y - T + R / 2},
                                {X + o, Y - T + R / 2}};
      const double bulges[4] = {0.0, 1.0, 0.0, 1.0};
      WritePolygon(centre, alpha, band, 4, 1, R, bulges);
    } while (o < reach);
  }
  return whole;
}

int PCBDxfDevice::WriteRectangularPad(const PCBPadRecord& pad, const PCBPoint& centre) {
  const double X = centre.x, Y = centre.y;
  const double T = std::min(pad.height, pad.width) / 2.0;
  // How far the pad extends beyond its central square at either end: 0.1 by 0.06 gives T = 0.03
  // and E = 0.02.
  const double E = std::fabs(pad.height - pad.width) / 2.0;
  const double alpha = pad.height >= pad.width ? pad.angle + 90.0 : pad.angle;
  if (!HasHole(pad)) {
    // The outline lies T/2 inside the edges with width T: for that pad at 0.035 and 0.015 from the
    // middle, filling out to 0.05 and 0.03.
    const PCBPoint points[4] = {{X - E - T / 2, Y + T / 2}, {X - E - T / 2, Y - T / 2}, {X + E + T / 2, Y - T / 2},
                                {X + E + T / 2, Y + T / 2}};
    WritePolygon(centre, alpha, points, 4, 1, T, nullptr);
    return 1;
  }
  // The central square of side 2T around the hole, then the two end bars.
  PCBPadRecord square = pad;
  square.shape = 3;
  // Equal sides keep WriteSquarePad from adding a quarter turn of its own; a square looks the same
  // either way.
  square.height = square.width = 2.0 * T;
  const int whole = WriteSquarePad(square, centre);
  if (whole != 0) {
    // The bars start at the square's sides and are single segments as wide as the pad, without
    // round ends, which would stick out past its edge.
    const PCBPoint left[2] = {{X - E - T, Y}, {X - T, Y}};
    const PCBPoint right[2] = {{X + T, Y}, {X + T + E, Y}};
    for (const PCBPoint* bar : {left, right}) {
      BeginPolyline(0);
      const PCBPoint a = Turned(centre, alpha, bar[0]);
      const PCBPoint b = Turned(centre, alpha, bar[1]);
      WriteVertex(a.x, a.y, 2.0 * T, 0.0);
      WriteVertex(b.x, b.y, 0.0, 0.0);
      EndPolyline();
    }
    return whole;
  }
  // When the hole is too large the square was written as outlines, so the ends are outlined too
  // rather than filled.
  const PCBPoint right[4] = {{X + E + T, Y - T}, {X + T, Y - T}, {X + T, Y + T}, {X + E + T, Y + T}};
  const PCBPoint left[4] = {{X - T, Y - T}, {X - E - T, Y - T}, {X - E - T, Y + T}, {X - T, Y + T}};
  WritePolygon(centre, alpha, right, 4, 1, 0.0, nullptr);
  WritePolygon(centre, alpha, left, 4, 1, 0.0, nullptr);
  return whole;
}

void PCBDxfDevice::WriteThermalSpokes(const PCBPadRecord& pad, const PCBPoint& centre) {
  const double X = centre.x, Y = centre.y;
  // Spokes start at the hole's edge so that they do not cover it; without a hole they start at the
  // centre.
  const double inner = pad.drill > 0.0 ? X + pad.drill / 2.0 : X;
  for (int k = 0; k < 8; ++k) {
    if ((pad.spokeMask & (1u << k)) == 0) continue;
    // Spokes 0 and 4 run along the width, the others reach as far as the
    // height.
    const double half = (k == 0 || k == 4) ? pad.width / 2.0 : pad.height / 2.0;
    // Past the pad's edge the spoke crosses the gap and runs 0.002 into the copper beyond, so that
    // the two meet: width 0.06 and gap 0.01 give 0.042 from the centre.
    const double outer = X + half + pad.gap + 0.002;
    const double angle = pad.angle + 45.0 * k;
    const PCBPoint a = Turned(centre, angle, PCBPoint{inner, Y});
    const PCBPoint b = Turned(centre, angle, PCBPoint{outer, Y});
    BeginPolyline(0);
    WriteVertex(a.x, a.y, pad.spokeWidth, 0.0);
    WriteVertex(b.x, b.y, 0.0, 0.0);
    EndPolyline();
  }
}

// ---- the entry

double DxfUnitInches(const char* unit, double count) {
  if (unit == nullptr) return 0.0;
  if (lstrcmpi(unit, "inch") == 0) return count;
  if (lstrcmpi(unit, "mil") == 0) return count * 0.001;
  if (lstrcmpi(unit, "cm") == 0) return count / 2.54;
  if (lstrcmpi(unit, "mm") == 0) return count / 25.4;
  return 0.0;
}

int WriteDxfFile(PCBCanvas* view, const std::vector<PCBLayer*>& layers, const char* path, double scale,
                 int elevationOn) {
  if (path == nullptr || *path == '\0') return FILE_ERR_CANNOT_OPEN;
  std::unique_ptr<CManagedFile> out;
  // The file beside the target that cannot be made is the target that
  // cannot be opened, for the user: 805 with the path.
  if (OpenReplacementFile(path, "w", &out, nullptr, true) != 0) return FILE_ERR_CANNOT_OPEN;
  PCBDxfDevice device(view);
  // The scale must be in place before WriteFile, since the vertices are scaled as they are
  // written.
  device.dxfScale = scale;
  device.SetShownName(path);
  if (int rc = device.WriteFile(out.get(), layers, elevationOn)) {
    // After a failed write the replacement is dropped and never takes the target's name.
    DiscardReplacementFile(&out);
    return rc;
  }
  // The target is replaced only here, after a complete write; a failure of this last step is
  // returned as the result.
  return CommitReplacementFile(&out, path);
}
