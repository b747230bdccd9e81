// The DXF output: the file's sections, the layer table's colours, the
// entities of traces, arcs, pads and texts with their widths and bulges,
// the line-end and text settings, the unit scale, the elevation, and the
// failures a write can meet. Expected numbers are worked out by hand in
// each case's comment from the geometry (a polyline of width w covers w/2
// on each side of its centre line; a bulge of 1 is a half circle).
#include "board/output/dxf_device.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "board/model/board_diag_reporter.h"
#include "board/model/board_settings.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_context.h"
#include "board/output/tests/support/output_doubles.h"
#include "common/filecodes.h"
#include "common/managedfile.h"
#include "common/mvrecord.h"
#include "common/pathname.h"
#include "platform/kernel/clock.h"
#include "platform/testing/testdir.h"

namespace {

// ---- reading the file back

struct Vertex {
  double x = 0, y = 0, z = 0;
  double width = -1;  // -1: no width written
  double bulge = 0;
};

// One entity of the ENTITIES section: its type, its groups, and for a
// POLYLINE its vertices and closed flag.
struct Entity {
  std::string type;
  std::string layer;
  std::vector<std::pair<int, std::string>> groups;
  std::vector<Vertex> vertices;
  int closed = 0;
  double Real(int code) const {
    for (const auto& g : groups)
      if (g.first == code) return std::atof(g.second.c_str());
    return NAN;
  }
  std::string Text(int code) const {
    for (const auto& g : groups)
      if (g.first == code) return g.second;
    return "<none>";
  }
};

// The groups of a DXF text: a code line and a value line each; the 999
// comments are kept as groups of code 999.
std::vector<std::pair<int, std::string>> Groups(const std::string& text) {
  std::vector<std::pair<int, std::string>> out;
  std::istringstream in(text);
  std::string code, value;
  while (std::getline(in, code) && std::getline(in, value)) out.emplace_back(std::atoi(code.c_str()), value);
  return out;
}

// The entities of the ENTITIES section, polylines with their vertices.
std::vector<Entity> Entities(const std::string& text) {
  const auto groups = Groups(text);
  std::vector<Entity> out;
  std::size_t i = 0;
  while (i + 1 < groups.size() && !(groups[i].first == 2 && groups[i].second == "ENTITIES")) ++i;
  ++i;
  Entity* polyline = nullptr;
  Vertex* vertex = nullptr;
  for (; i < groups.size(); ++i) {
    const auto& [code, value] = groups[i];
    if (code == 999) continue;
    if (code == 0) {
      vertex = nullptr;
      if (value == "ENDSEC") break;
      if (value == "VERTEX" && polyline != nullptr) {
        polyline->vertices.emplace_back();
        vertex = &polyline->vertices.back();
        continue;
      }
      if (value == "SEQEND") {
        polyline = nullptr;
        continue;
      }
      out.emplace_back();
      out.back().type = value;
      polyline = value == "POLYLINE" ? &out.back() : nullptr;
      continue;
    }
    if (vertex != nullptr) {
      const double v = std::atof(value.c_str());
      if (code == 10) vertex->x = v;
      if (code == 20) vertex->y = v;
      if (code == 30) vertex->z = v;
      if (code == 40) vertex->width = v;
      if (code == 42) vertex->bulge = v;
      continue;
    }
    Entity& e = out.back();
    if (code == 8) e.layer = value;
    if (code == 70 && e.type == "POLYLINE") e.closed = std::atoi(value.c_str());
    e.groups.emplace_back(code, value);
  }
  return out;
}

// The value after the header variable name (the group that follows it).
std::string HeaderValue(const std::string& text, const std::string& name, int nth = 1) {
  const auto groups = Groups(text);
  for (std::size_t i = 0; i + nth < groups.size(); ++i)
    if (groups[i].first == 9 && groups[i].second == name) return groups[i + nth].second;
  return "<none>";
}

// ---- the fixture

// An item that draws what the test gives it, on one layer, while the layer
// is displayed.
class DrawingItem : public PCBItem {
 public:
  DrawingItem(PCBLayer* layer, std::function<void(PCBCanvas*)> draw) : m_layer(layer), m_draw(std::move(draw)) {}
  int Draw(PCBCanvas* canvas, const PCBPickFilter*) override {
    if (!LayerShows(m_layer)) return 0;
    m_draw(canvas);
    return 1;
  }
  PCBLayer* GetLayer() override { return m_layer; }

 private:
  PCBLayer* m_layer;
  std::function<void(PCBCanvas*)> m_draw;
};

// The layers of the fixture board: values for six of the table's nineteen
// layers (the table keeps all of its kinds in their order, so their
// numbers are 1, 8, 9, 10, 11 and 18): colours chosen for the colour
// numbers, one hidden, one protected.
const char* const kLayers =
    "*Layers\n"
    "@layer [BoardOutline] BoardOutline -D-- 0 0 0\n"
    "@layer [SilkTop] SilkTop -D-- 128 128 128\n"
    "@layer [Top] Component SD-- 255 128 0\n"
    "@layer [Bottom] Solder SDP- 0 0 255\n"
    "@layer [SilkBottom] SilkBot ---- 0 160 160\n"
    "@layer [Ratsnest] Ratsnest -D-- 0 255 255\n"
    "@currentLayer Component\n";

const char* const kEnvironment =
    "*Trazelon ASCII File Version 6.2 - Format 1.0\n"
    "*Environment\n"
    "options rdx-ae--l mil 2 90 0.015\n"
    "@traceStyles\n"
    "currentTraceStyle trace_8 0.008 0.008 none\n"
    "@textStyles\n"
    "textStyle text_50 0.05 0.007 0 4 0.01\n"
    "currentTextStyle text_60 0.06 0.008 0 4 0.01\n"
    "@snapGrids\n"
    "currentSnapGrid 0.025 1 0\n";

// A design with its canvas and context, as the board window holds them.
struct Board {
  Board() {
    canvas.design = &design;
    ctx.design = &design;
    ctx.layers = design.GetLayerTable();
    ctx.canvas = &canvas;
  }
  PCBDesign design;
  PCBCanvas canvas;
  PCBItemContext ctx;
};

class DxfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    // 1798761600 s: `date -u -d @1798761600` gives Fri Jan  1 00:00:00 UTC 2027.
    KernelSetFakeTime(1798761600);
    g_dxfLineEnds.Set("blocks");
    g_dxfTextOut.Set("text");
    BoardDiagReporter().SetViewerClient(&kept);
  }
  void TearDown() override {
    BoardDiagReporter().SetViewerClient(nullptr);
    g_dxfLineEnds.Set("blocks");
    g_dxfTextOut.Set("text");
    KernelClearFakeTime();
    unsetenv("TZ");
    tzset();
  }

  // A new board from the environment, the layers and items.
  void Load(const std::string& items) {
    board = std::make_unique<Board>();
    dir.write("in.tza", std::string(kEnvironment) + kLayers + items);
    CManagedFile in(CPathName(dir.win("in.tza").c_str()), "rb");
    ASSERT_EQ(board->design.ReadBoardFile(&board->ctx, &in), 0);
  }
  PCBLayer* Layer(const char* name) { return board->design.GetLayerTable()->FindByName(name, 0); }
  // An item drawing draw on the named layer, after the file's items.
  void Add(const char* layer, std::function<void(PCBCanvas*)> draw) {
    board->design.GetItems().AddTail(new DrawingItem(Layer(layer), std::move(draw)));
  }
  // A pad record drawn on the named layer at centre.
  void AddPad(const char* layer, PCBPadRecord pad, PCBPoint centre) {
    Add(layer, [pad, centre](PCBCanvas* c) { c->DrawPad(&pad, &centre); });
  }
  // The named layers written to out.dxf (through the one entry); the file.
  std::string Write(const std::vector<const char*>& names, double scale = 1.0, int elevation = 0) {
    std::vector<PCBLayer*> layers;
    for (const char* name : names) layers.push_back(Layer(name));
    EXPECT_EQ(WriteDxfFile(&board->canvas, layers, dir.win("out.dxf").c_str(), scale, elevation), 0);
    return dir.read("out.dxf");
  }
  static std::vector<Entity> Polylines(const std::string& text) {
    std::vector<Entity> out;
    for (const Entity& e : Entities(text))
      if (e.type == "POLYLINE") out.push_back(e);
    return out;
  }

  kstv::testing::TestDir dir;
  std::unique_ptr<Board> board;
  KeptTexts kept;
};

void ExpectVertices(const Entity& e, const std::vector<Vertex>& want, const char* what) {
  ASSERT_EQ(e.vertices.size(), want.size()) << what;
  for (std::size_t i = 0; i < want.size(); ++i) {
    // %g keeps six significant digits.
    EXPECT_NEAR(e.vertices[i].x, want[i].x, 1e-6) << what << " vertex " << i;
    EXPECT_NEAR(e.vertices[i].y, want[i].y, 1e-6) << what << " vertex " << i;
    EXPECT_NEAR(e.vertices[i].width, want[i].width, 1e-7) << what << " vertex " << i;
    EXPECT_NEAR(e.vertices[i].bulge, want[i].bulge, 1e-6) << what << " vertex " << i;
  }
}

PCBPadRecord Pad(int shape, double width, double height, double drill, double angle = 0.0) {
  PCBPadRecord pad;
  pad.shape = shape;
  pad.width = width;
  pad.height = height;
  pad.drill = drill;
  pad.angle = angle;
  return pad;
}

// ---- the sections

// An empty layer list still gives every section: the header with the
// design's settings, a LAYER table of count 0, an empty ENTITIES section,
// and the end of file followed by one Ctrl-Z.
TEST_F(DxfTest, EmptyLayerListGivesEverySection) {
  Load("*line BoardOutline 0 0 2 0 0.01 0\n*line BoardOutline 2 0 2 1 0.01 0\n");
  const std::string text = Write({});
  EXPECT_EQ(text.rfind("999\n999 out.dxf written on Fri Jan  1 00:00:00 2027\n  0\nSECTION\n  2\nHEADER\n", 0), 0u);
  const std::string tail = "  0\nENDSEC\n  0\nEOF\n\x1a";
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  EXPECT_NE(text.find("  0\nTABLE\n  2\nLAYER\n 70\n0\n  0\nENDTAB\n"), std::string::npos);
  EXPECT_NE(text.find("  2\nENTITIES\n  0\nENDSEC\n"), std::string::npos);
  // Two lines of width 0.01 from (0,0) to (2,0) to (2,1), each covering
  // half its width beside its centre line: x -0.005 .. 2.005, y -0.005 ..
  // 1.005; the centre (1, 0.5).
  EXPECT_EQ(HeaderValue(text, "$EXTMIN"), "-0.005");
  EXPECT_EQ(HeaderValue(text, "$EXTMIN", 2), "-0.005");
  EXPECT_EQ(HeaderValue(text, "$EXTMAX"), "2.005");
  EXPECT_EQ(HeaderValue(text, "$EXTMAX", 2), "1.005");
  EXPECT_EQ(HeaderValue(text, "$LIMMAX"), "2.005");
  EXPECT_EQ(HeaderValue(text, "$VIEWCTR"), "1");
  EXPECT_EQ(HeaderValue(text, "$VIEWCTR", 2), "0.5");
  // The environment: grid 0.025 snapping, not shown; the current text
  // style text_60 of size 0.06; trace width 0.008; current layer number 9.
  EXPECT_NE(text.find("  9\n$SNAPMODE\n 70\n1\n  9\n$SNAPUNIT\n 10\n0.025\n 20\n0.025\n"), std::string::npos);
  EXPECT_NE(text.find("  9\n$GRIDMODE\n 70\n0\n  9\n$GRIDUNIT\n 10\n0.025\n"), std::string::npos);
  EXPECT_NE(text.find("  9\n$TEXTSTYLE\n  7\ntext_60\n  9\n$TEXTSIZE\n 40\n0.06\n"), std::string::npos);
  EXPECT_NE(text.find("  9\n$CLAYER\n  8\n09_Component\n"), std::string::npos);
  EXPECT_NE(text.find("  9\n$TRACEWID\n 40\n0.008\n"), std::string::npos);
  EXPECT_NE(text.find("  0\nTABLE\n  2\nSTYLE\n 70\n2\n  0\nSTYLE\n  2\ntext_50\n  3\nTXT\n 70\n0\n 40\n0.05\n"),
            std::string::npos);
}

// The LAYER table: each chosen layer's name, its colour number (negated
// for a hidden layer) and 1 for a protected layer. (0,0,0) is 249,
// (128,128,128) the grey 249 + 384/110 = 252, (255,128,0) hue 128/255/6
// = 0.0837 -> step 24*0.0837+1 = 3, bright and saturated: 30; (0,0,255)
// is the pure blue 5, (0,160,160) hue 1/2, v 0.627: 10*13 + 2*(4-3) = 132.
TEST_F(DxfTest, LayerTableColoursAndStates) {
  Load("");
  const std::string text = Write({"BoardOutline", "SilkTop", "Component", "Solder", "SilkBot"});
  EXPECT_NE(text.find("  0\nTABLE\n  2\nLAYER\n 70\n5\n"
                      "  0\nLAYER\n  2\n01_BoardOutline\n  6\nSOLID\n 62\n249\n 70\n0\n"
                      "  0\nLAYER\n  2\n08_SilkTop\n  6\nSOLID\n 62\n252\n 70\n0\n"
                      "  0\nLAYER\n  2\n09_Component\n  6\nSOLID\n 62\n30\n 70\n0\n"
                      "  0\nLAYER\n  2\n10_Solder\n  6\nSOLID\n 62\n5\n 70\n1\n"
                      "  0\nLAYER\n  2\n11_SilkBot\n  6\nSOLID\n 62\n-132\n 70\n0\n"
                      "  0\nENDTAB\n"),
            std::string::npos);
}

// ---- traces and arcs

// A trace of width 0.01 from (0,0) to (1,0): an open polyline whose first
// vertex has the width, then a line end at each end as the setting says.
TEST_F(DxfTest, TraceWidthAndLineEnds) {
  Load("*net N\n@seg Component 0 0 1 0 0.01 0 -\n");
  struct Case {
    const char* lineEnds;
    int inserts;    // INSERT entities
    int discs;      // closed polylines besides the trace
    bool block;     // the BLOCKS section defines the line-end block
  };
  const Case cases[] = {
      {"blocks", 2, 0, true},
      {"Blocks", 2, 0, true},  // compared exactly: any other text inserts blocks
      {"separate", 0, 2, false},
      {"none", 0, 0, false},
  };
  for (const Case& c : cases) {
    g_dxfLineEnds.Set(c.lineEnds);
    const std::string text = Write({"Component"});
    const auto entities = Entities(text);
    int inserts = 0;
    std::vector<Entity> discs, traces;
    for (const Entity& e : entities) {
      EXPECT_EQ(e.layer, "09_Component") << c.lineEnds;
      if (e.type == "INSERT") {
        ++inserts;
        EXPECT_EQ(e.Text(2), "TRAZELON_LINE_END");
        // The unit disc grows to the trace's width.
        EXPECT_EQ(e.Text(41), "0.01");
        EXPECT_EQ(e.Text(42), "0.01");
      }
      if (e.type == "POLYLINE") (e.closed ? discs : traces).push_back(e);
    }
    EXPECT_EQ(inserts, c.inserts) << c.lineEnds;
    ASSERT_EQ(traces.size(), 1u) << c.lineEnds;
    EXPECT_EQ(traces[0].closed, 0);
    ExpectVertices(traces[0], {{0, 0, 0, 0.01, 0}, {1, 0, 0, -1, 0}}, "trace");
    ASSERT_EQ(discs.size(), static_cast<std::size_t>(c.discs)) << c.lineEnds;
    // A separate line end: a disc of diameter 0.01 as two half circles of
    // radius 0.0025 and width 0.005 about the end.
    if (c.discs == 2) ExpectVertices(discs[1], {{1.0025, 0, 0, 0.005, 1}, {0.9975, 0, 0, 0.005, 1}}, "end disc");
    EXPECT_EQ(text.find("  0\nBLOCK\n  2\nTRAZELON_LINE_END\n  3\nTRAZELON_LINE_END\n") != std::string::npos, c.block)
        << c.lineEnds;
    // Each line end is announced by its comment whatever the setting.
    std::size_t comments = 0;
    for (std::size_t at = text.find("999 line end."); at != std::string::npos; at = text.find("999 line end.", at + 1))
      ++comments;
    EXPECT_EQ(comments, 2u) << c.lineEnds;
  }
}

// The line-end block: a disc of diameter 1 on layer "0" at z 0.
TEST_F(DxfTest, LineEndBlockIsAUnitDisc) {
  Load("");
  const std::string text = Write({});
  EXPECT_NE(text.find("  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  2\nTRAZELON_LINE_END\n  3\nTRAZELON_LINE_END\n"
                      " 70\n0\n 10\n0\n 20\n0\n 30\n0\n"
                      "  0\nPOLYLINE\n  8\n0\n 66\n1\n 10\n0\n 20\n0\n 30\n0\n 70\n1\n"
                      "  0\nVERTEX\n  8\n0\n 10\n0.25\n 20\n0\n 30\n0\n 40\n0.5\n 41\n0.5\n 42\n1\n"
                      "  0\nVERTEX\n  8\n0\n 10\n-0.25\n 20\n0\n 30\n0\n 40\n0.5\n 41\n0.5\n 42\n1\n"
                      "  0\nSEQEND\n  0\nENDBLK\n  0\nENDSEC\n"),
            std::string::npos);
}

// Lines and arcs as the canvas hands them over: a line of width 0 writes
// no width and no line end; a quarter arc has the bulge tan(90/4) =
// 0.414214 at its start (1.8, 1) and ends at (1.6, 1.2); an arc whose
// angles are equal is a whole circle with the pen's width.
TEST_F(DxfTest, LinesAndArcs) {
  Load("");
  Add("Component", [](PCBCanvas* c) {
    c->pen.width = 0.0;
    c->CreatePen();
    c->DrawLine(0, 0, 1, 1);
    c->pen.width = 0.012;
    c->CreatePen();
    c->DrawArc(1.6, 1, 0.2, 0, 90);
    c->DrawArc(1.0, 1.0, 0.1, 45, 45);
  });
  const std::string text = Write({"Component"});
  const auto lines = Polylines(text);
  ASSERT_EQ(lines.size(), 3u);
  ExpectVertices(lines[0], {{0, 0, 0, -1, 0}, {1, 1, 0, -1, 0}}, "line of width 0");
  ExpectVertices(lines[1], {{1.8, 1, 0, 0.012, 0.414214}, {1.6, 1.2, 0, -1, 0}}, "quarter arc");
  EXPECT_EQ(lines[1].closed, 0);
  ExpectVertices(lines[2], {{1.1, 1, 0, 0.012, 1}, {0.9, 1, 0, 0.012, 1}}, "whole circle");
  EXPECT_EQ(lines[2].closed, 1);
  EXPECT_NE(text.find("999\n999 polyline arc. h=1.6, k=1, startAngle=0, endAngle=90, radius=0.2, width=0.012\n"),
            std::string::npos);
  EXPECT_NE(text.find("999\n999 polyine circle. h=1, k=1, r=0.1, width=0.012\n"), std::string::npos);
  // The arc's two ends, none for the line of width 0 or the circle.
  int inserts = 0;
  for (const Entity& e : Entities(text)) inserts += e.type == "INSERT";
  EXPECT_EQ(inserts, 2);
}

// Arc angles as a board file may hold them, the sweep brought into one
// turn: 0 to 450 and -90 to 0 sweep 90 degrees (bulge tan 22.5 =
// 0.414214); 1e20 degrees is 280 past a whole number of turns (Python's
// math.fmod(1e20, 360) gives 280.0 exactly), so 0 to 1e20 sweeps 280
// (bulge tan 70 = 2.747477, "%g" 2.74748) to (cos 280, sin 280) = (0.173648,
// -0.984808), and 1e20 to 0 sweeps 80 (bulge tan 20 = 0.36397) from there.
// The last one alone measures from its start to (1, 0): the header's
// extents.
TEST_F(DxfTest, ArcAnglesFarOutComeIntoOneTurn) {
  const double c280 = 0.173648, s280 = -0.984808;
  Load("");
  Add("Component", [](PCBCanvas* c) {
    c->DrawArc(0, 0, 1, 0, 450);
    c->DrawArc(0, 0, 1, -90, 0);
    c->DrawArc(0, 0, 1, 0, 1e20);
    c->DrawArc(0, 0, 1, 1e20, 0);
  });
  const auto arcs = Polylines(Write({"Component"}));
  ASSERT_EQ(arcs.size(), 4u);
  ExpectVertices(arcs[0], {{1, 0, 0, -1, 0.414214}, {0, 1, 0, -1, 0}}, "0 to 450");
  ExpectVertices(arcs[1], {{0, -1, 0, -1, 0.414214}, {1, 0, 0, -1, 0}}, "-90 to 0");
  ExpectVertices(arcs[2], {{1, 0, 0, -1, 2.74748}, {c280, s280, 0, -1, 0}}, "0 to 1e20");
  ExpectVertices(arcs[3], {{c280, s280, 0, -1, 0.36397}, {1, 0, 0, -1, 0}}, "1e20 to 0");

  Load("");
  Add("Component", [](PCBCanvas* c) { c->DrawArc(0, 0, 1, 1e20, 0); });
  const std::string text = Write({"Component"});
  EXPECT_NEAR(std::atof(HeaderValue(text, "$EXTMIN").c_str()), c280, 1e-6);
  EXPECT_NEAR(std::atof(HeaderValue(text, "$EXTMIN", 2).c_str()), s280, 1e-6);
  EXPECT_NEAR(std::atof(HeaderValue(text, "$EXTMAX").c_str()), 1.0, 1e-6);
  EXPECT_NEAR(std::atof(HeaderValue(text, "$EXTMAX", 2).c_str()), 0.0, 1e-6);
}

// ---- pads

// Each pad shape as closed polylines whose widths cover the copper, values
// by hand (centre (0,0) unless said):
TEST_F(DxfTest, PadShapes) {
  struct Case {
    const char* what;
    PCBPadRecord pad;
    std::vector<std::vector<Vertex>> polylines;  // the first ones written
  };
  const double c30 = std::sqrt(3.0) / 2.0, s30 = 0.5;
  // Oval 0.1 x 0.05 at 30 degrees: L = 0.05, T = 0.025; the spine's ends
  // at x = -+(L - T) = -+0.025, y = +-T/2 = +-0.0125 turned by 30 degrees:
  // (x c - y s, x s + y c), e.g. (-0.025, 0.0125) -> (-0.0279006,
  // -0.0016747); width T, bulges on the first and third vertex.
  auto turn = [&](double x, double y, double w, double b) { return Vertex{x * c30 - y * s30, x * s30 + y * c30, 0, w, b}; };
  const Case cases[] = {
      // Round 0.06 with a hole of 0.035: ring (0.06 - 0.035)/2 = 0.0125,
      // centre line radius (0.035 + 0.0125)/2 = 0.02375: covers the radii
      // 0.0175 to 0.03.
      {"round with hole", Pad(1, 0.06, 0.06, 0.035), {{{0.02375, 0, 0, 0.0125, 1}, {-0.02375, 0, 0, 0.0125, 1}}}},
      // Without a hole: ring 0.03 about radius 0.015, a full disc.
      {"round", Pad(1, 0.06, 0.06, 0.0), {{{0.015, 0, 0, 0.03, 1}, {-0.015, 0, 0, 0.03, 1}}}},
      // A hole of the pad's own diameter: ring 0, the bare hole outline.
      {"round, hole as large", Pad(1, 0.06, 0.06, 0.06), {{{0.03, 0, 0, -1, 1}, {-0.03, 0, 0, -1, 1}}}},
      {"oval at 30",
       Pad(2, 0.1, 0.05, 0.0, 30.0),
       {{turn(-0.025, 0.0125, 0.025, 1), turn(-0.025, -0.0125, 0.025, 0), turn(0.025, -0.0125, 0.025, 1),
         turn(0.025, 0.0125, 0.025, 0)}}},
      // Square 0.06: S = 0.03, a square centre line of side S, width S.
      {"square",
       Pad(3, 0.06, 0.06, 0.0),
       {{{0.015, 0.015, 0, 0.03, 0}, {-0.015, 0.015, 0, 0.03, 0}, {-0.015, -0.015, 0, 0.03, 0},
         {0.015, -0.015, 0, 0.03, 0}}}},
      // Square 0.06 with a hole of 0.02: ring R = 0.03 - 0.01 = 0.02 about
      // C = 0.02 (radii 0.01 .. 0.03), then the square ring at +-C of width
      // R (|x|, |y| from 0.01 to 0.03); C*sqrt2 - R/2 = 0.0183 is not above
      // C: no corner arcs.
      {"square with hole",
       Pad(3, 0.06, 0.06, 0.02),
       {{{0.02, 0, 0, 0.02, 1}, {-0.02, 0, 0, 0.02, 1}},
        {{0.02, 0.02, 0, 0.02, 0}, {-0.02, 0.02, 0, 0.02, 0}, {-0.02, -0.02, 0, 0.02, 0}, {0.02, -0.02, 0, 0.02, 0}}}},
      // Rectangle 0.08 wide, 0.04 high: T = 0.02, E = 0.02; the centre
      // line's corners at x +-(E + T/2) = +-0.03, y +-T/2 = +-0.01, width T.
      {"rectangular",
       Pad(4, 0.08, 0.04, 0.0),
       {{{-0.03, 0.01, 0, 0.02, 0}, {-0.03, -0.01, 0, 0.02, 0}, {0.03, -0.01, 0, 0.02, 0}, {0.03, 0.01, 0, 0.02, 0}}}},
      // Taller than wide: the angle in use turns by 90, the long side runs
      // along y: (-0.03, 0.01) -> (-0.01, -0.03).
      {"rectangular, tall",
       Pad(4, 0.04, 0.08, 0.0),
       {{{-0.01, -0.03, 0, 0.02, 0}, {0.01, -0.03, 0, 0.02, 0}, {0.01, 0.03, 0, 0.02, 0}, {-0.01, 0.03, 0, 0.02, 0}}}},
  };
  for (const Case& c : cases) {
    Load("");
    AddPad("Component", c.pad, PCBPoint{0, 0});
    const auto lines = Polylines(Write({"Component"}));
    ASSERT_GE(lines.size(), c.polylines.size()) << c.what;
    for (std::size_t i = 0; i < c.polylines.size(); ++i) {
      EXPECT_EQ(lines[i].closed, 1) << c.what;
      ExpectVertices(lines[i], c.polylines[i], c.what);
    }
  }
}

// Pads with holes that need more than a ring, values by hand:
TEST_F(DxfTest, PadsWithHoles) {
  // Oval 0.1 x 0.05 with a hole of 0.03: the annulus of the smaller size
  // (ring (0.05 - 0.03)/2 = 0.01 about radius 0.02), then bands of width
  // R = T - D/2 = 0.025 - 0.015 = 0.01 whose ends stand o from the centre,
  // o growing by R up to L - T = 0.025: 0.01, 0.02, 0.025. A band's
  // straight sides lie at y = +-(T - R/2) = +-0.02.
  Load("");
  AddPad("Component", Pad(2, 0.1, 0.05, 0.03), PCBPoint{0, 0});
  auto lines = Polylines(Write({"Component"}));
  ASSERT_EQ(lines.size(), 4u);
  ExpectVertices(lines[0], {{0.02, 0, 0, 0.01, 1}, {-0.02, 0, 0, 0.01, 1}}, "oval's annulus");
  const double reach[3] = {0.01, 0.02, 0.025};
  for (int i = 0; i < 3; ++i) {
    const double o = reach[i];
    ExpectVertices(lines[1 + i], {{o, 0.02, 0, 0.01, 0}, {-o, 0.02, 0, 0.01, 1}, {-o, -0.02, 0, 0.01, 0},
                                  {o, -0.02, 0, 0.01, 1}},
                   "oval's band");
  }

  // Rectangle 0.08 x 0.04 with a hole of 0.02: the square writer on the
  // central square of side 2T = 0.04 (S = 0.02, R = 0.01, C = 0.015: ring
  // and square ring at +-0.015 of width 0.01), then its corner arcs: M =
  // C*sqrt2 - R/2 = 0.016213 is above C, so one round of four arcs of
  // radius M (C + 0.95 R = 0.0245 is cut to M), theta = acos(C/M) =
  // 22.31 degrees, from theta + 90k to 90 - theta + 90k; then the two end
  // bars of width 2T from x -0.04 to -0.02 and 0.02 to 0.04.
  Load("");
  AddPad("Component", Pad(4, 0.08, 0.04, 0.02), PCBPoint{0, 0});
  const std::string text = Write({"Component"});
  lines = Polylines(text);
  ASSERT_EQ(lines.size(), 8u);
  ExpectVertices(lines[0], {{0.015, 0, 0, 0.01, 1}, {-0.015, 0, 0, 0.01, 1}}, "rectangle's ring");
  ExpectVertices(lines[1], {{0.015, 0.015, 0, 0.01, 0}, {-0.015, 0.015, 0, 0.01, 0}, {-0.015, -0.015, 0, 0.01, 0},
                            {0.015, -0.015, 0, 0.01, 0}},
                 "square ring");
  const double m = 0.015 * std::sqrt(2.0) - 0.005;
  const double theta = std::acos(0.015 / m);
  for (int k = 0; k < 4; ++k) {
    const double a = theta + k * std::acos(0.0) , b = std::acos(0.0) * (k + 1) - theta;
    ExpectVertices(lines[2 + k], {{m * std::cos(a), m * std::sin(a), 0, 0.01, std::tan((b - a) / 4)},
                                  {m * std::cos(b), m * std::sin(b), 0, -1, 0}},
                   "corner arc");
  }
  ExpectVertices(lines[6], {{-0.04, 0, 0, 0.04, 0}, {-0.02, 0, 0, -1, 0}}, "left bar");
  ExpectVertices(lines[7], {{0.02, 0, 0, 0.04, 0}, {0.04, 0, 0, -1, 0}}, "right bar");
  EXPECT_EQ(lines[6].closed, 0);
  EXPECT_TRUE(kept.texts.empty());
}

// A hole larger than its pad: the pad becomes outlines and error 10354 is
// reported once for it; a hole as large as a round pad is no error.
TEST_F(DxfTest, HoleLargerThanPadIsReported) {
  const std::string message = "DXF output: Drill hole too large for pad. Pad will be output as an outline.";
  struct Case {
    const char* what;
    PCBPadRecord pad;
    int errors;
  };
  const Case cases[] = {
      {"round, hole as large", Pad(1, 0.06, 0.06, 0.06), 0},
      {"round", Pad(1, 0.06, 0.06, 0.08), 1},
      {"oval", Pad(2, 0.1, 0.05, 0.06), 1},
      {"square", Pad(3, 0.06, 0.06, 0.07), 1},
      {"rectangular", Pad(4, 0.08, 0.04, 0.05), 1},
  };
  for (const Case& c : cases) {
    kept.texts.clear();
    Load("");
    AddPad("Component", c.pad, PCBPoint{0, 0});
    Write({"Component"});
    ASSERT_EQ(kept.texts.size(), static_cast<std::size_t>(c.errors)) << c.what;
    if (c.errors) {
      EXPECT_EQ(kept.texts[0].rfind(message, 0), 0u) << c.what << ": " << kept.texts[0];
    }
  }
  // The rectangle's end bars as outlines without width: (E + T, -T) ..
  // with T = 0.02, E = 0.02 after the bare square outline at +-S.
  Load("");
  AddPad("Component", Pad(4, 0.08, 0.04, 0.05), PCBPoint{0, 0});
  const auto lines = Polylines(Write({"Component"}));
  ASSERT_EQ(lines.size(), 4u);
  ExpectVertices(lines[1], {{0.02, 0.02, 0, -1, 0}, {-0.02, 0.02, 0, -1, 0}, {-0.02, -0.02, 0, -1, 0},
                            {0.02, -0.02, 0, -1, 0}},
                 "bare square");
  ExpectVertices(lines[2], {{0.04, -0.02, 0, -1, 0}, {0.02, -0.02, 0, -1, 0}, {0.02, 0.02, 0, -1, 0},
                            {0.04, 0.02, 0, -1, 0}},
                 "right bar outline");
  ExpectVertices(lines[3], {{-0.02, -0.02, 0, -1, 0}, {-0.04, -0.02, 0, -1, 0}, {-0.04, 0.02, 0, -1, 0},
                            {-0.02, 0.02, 0, -1, 0}},
                 "left bar outline");
}

// Thermal spokes of a round pad 0.06 with a hole of 0.035 at (1, 2),
// clearance 0.01, spoke width 0.012, spokes 0 and 2 (mask 0x105: only the
// low eight bits count): from the hole's edge 0.0175 out to the pad's half
// size + clearance + 0.002 = 0.042, along 0 and 90 degrees; no line ends.
TEST_F(DxfTest, ThermalSpokes) {
  Load("");
  PCBPadRecord pad = Pad(1, 0.06, 0.06, 0.035);
  pad.gap = 0.01;
  pad.spokeWidth = 0.012;
  pad.spokeMask = 0x105;
  AddPad("Component", pad, PCBPoint{1, 2});
  const std::string text = Write({"Component"});
  const auto lines = Polylines(text);
  ASSERT_EQ(lines.size(), 3u);
  ExpectVertices(lines[1], {{1.0175, 2, 0, 0.012, 0}, {1.042, 2, 0, -1, 0}}, "spoke 0");
  ExpectVertices(lines[2], {{1, 2.0175, 0, 0.012, 0}, {1, 2.042, 0, -1, 0}}, "spoke 2");
  EXPECT_EQ(text.find("INSERT"), std::string::npos);
}

// ---- texts

// A text as a TEXT entity: justification 3 puts the display's position on
// the text's baseline start, 7/32 of the box height (32/21 sizes) above
// its bottom, which is where the entity's insertion point lies (a third of
// the size above the bottom corner); justification 6 puts the bottom
// corner there, so the insertion is 0.06/3 = 0.02 higher. A mirrored text
// turns the other way (360 - 30) with generation flag 2. With "lines" the
// text draws its strokes instead.
TEST_F(DxfTest, TextsAsEntitiesOrStrokes) {
  Load("*text 0.0125\n@attribute TEXT=HI\ndisplay  [Top] Component 0.5 1 3 30 0.06 0.008 0 0 0\n"
       "*text 0.0125\n@attribute TEXT=LO\ndisplay  [Top] Component 1 1 6 0 0.06 0.008 0 0 0\n"
       "*text 0.0125\n@attribute TEXT=MI\ndisplay  [Top] Component 2 1 3 30 0.06 0.008 1 0 0\n");
  const std::string text = Write({"Component"}, 25.4);
  std::vector<Entity> texts;
  for (const Entity& e : Entities(text))
    if (e.type == "TEXT") texts.push_back(e);
  ASSERT_EQ(texts.size(), 3u);
  struct Want {
    const char* text;
    double x, y, angle;
    int generation;
  };
  const Want want[] = {{"HI", 0.5, 1, 30, 0}, {"LO", 1, 1.02, 0, 0}, {"MI", 2, 1, 330, 2}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(texts[i].Text(1), want[i].text);
    EXPECT_EQ(texts[i].layer, "09_Component");
    // Scaled by 25.4: the insertion point and the height 0.06 -> 1.524.
    EXPECT_NEAR(texts[i].Real(10), want[i].x * 25.4, 1e-4) << want[i].text;
    EXPECT_NEAR(texts[i].Real(20), want[i].y * 25.4, 1e-4) << want[i].text;
    EXPECT_NEAR(texts[i].Real(40), 1.524, 1e-9) << want[i].text;
    EXPECT_NEAR(texts[i].Real(50), want[i].angle, 1e-9) << want[i].text;
    EXPECT_EQ(texts[i].Text(71), std::to_string(want[i].generation)) << want[i].text;
  }

  g_dxfTextOut.Set("lines");
  const std::string strokes = Write({"Component"});
  EXPECT_EQ(strokes.find("TEXT\n  8"), std::string::npos);
  // Every stroke is a line segment of the display's line width 0.008.
  const auto lines = Polylines(strokes);
  EXPECT_GT(lines.size(), 6u);
  for (const Entity& line : lines) {
    ASSERT_EQ(line.vertices.size(), 2u);
    EXPECT_NEAR(line.vertices[0].width, 0.008, 1e-9);
  }
}

// ---- unit and elevation

// With a DXF unit of millimetres (25.4 per inch) every coordinate and width
// of an entity is 25.4 times the inch value; the header's extents, snap,
// text size and trace width stay in inches, and so do the inserts' scale
// factors (the block's unit disc is scaled already: 0.25 -> 6.35).
TEST_F(DxfTest, MillimetresScaleEntitiesNotTheHeader) {
  Load("*net N\n@seg Component 0 0 1 0 0.01 0 -\n");
  const std::string text = Write({"Component"}, 25.4);
  const auto lines = Polylines(text);
  ASSERT_EQ(lines.size(), 1u);
  ExpectVertices(lines[0], {{0, 0, 0, 0.254, 0}, {25.4, 0, 0, -1, 0}}, "trace in mm");
  EXPECT_EQ(HeaderValue(text, "$EXTMAX"), "1.005");
  EXPECT_NE(text.find("  9\n$SNAPUNIT\n 10\n0.025\n"), std::string::npos);
  EXPECT_NE(text.find("  9\n$TEXTSIZE\n 40\n0.06\n"), std::string::npos);
  EXPECT_NE(text.find("  9\n$TRACEWID\n 40\n0.008\n"), std::string::npos);
  EXPECT_NE(text.find(" 10\n6.35\n 20\n0\n 30\n0\n 40\n12.7\n 41\n12.7\n 42\n1\n"), std::string::npos);
  int inserts = 0;
  for (const Entity& e : Entities(text)) {
    if (e.type != "INSERT") continue;
    ++inserts;
    EXPECT_EQ(e.Text(41), "0.01");
    EXPECT_NEAR(e.Real(10), inserts == 1 ? 0.0 : 25.4, 1e-9);
  }
  EXPECT_EQ(inserts, 2);
}

// With elevation on and five layers chosen, a layer's entities lie at
// (5 - its number) * 0.001: number 2 at 0.003, number 1 at 0.004, the
// numbers 8 and 10 (past the count) at -0.003 and -0.005. Without
// elevation every z is 0.
TEST_F(DxfTest, ElevationByLayerNumber) {
  Load("*line SilkTop 0 0 1 0 0.01 0\n*net N\n@seg Solder 0 1 1 1 0.01 0 -\n");
  Add("BoardOutline", [](PCBCanvas* c) { c->DrawLine(0, 2, 1, 2); });
  Add("BoardSigKeepin", [](PCBCanvas* c) {
    c->pen.width = 0.01;
    c->CreatePen();
    c->DrawLine(0, 3, 1, 3);
  });
  struct Want {
    const char* layer;
    double z;
  };
  const Want elevated[] = {
      {"01_BoardOutline", 0.004}, {"02_BoardSigKeepin", 0.003}, {"08_SilkTop", -0.003}, {"10_Solder", -0.005}};
  const std::string text = Write({"BoardOutline", "BoardSigKeepin", "SilkTop", "Component", "Solder"}, 1.0, 1);
  for (const Want& w : elevated) {
    int seen = 0;
    for (const Entity& e : Entities(text)) {
      if (e.layer != w.layer) continue;
      ++seen;
      if (e.type == "INSERT") {
        EXPECT_NEAR(e.Real(30), w.z, 1e-12) << w.layer;
      }
      if (e.type == "POLYLINE") {
        EXPECT_NEAR(e.Real(30), w.z, 1e-12) << w.layer;
        for (const Vertex& v : e.vertices) EXPECT_NEAR(v.z, w.z, 1e-12) << w.layer;
      }
    }
    EXPECT_GT(seen, 0) << w.layer;
  }
  EXPECT_NE(text.find(" 30\n0.003\n"), std::string::npos);
  for (const Entity& e : Entities(Write({"BoardSigKeepin", "SilkTop"}))) EXPECT_EQ(e.Real(30), 0.0) << e.layer;
}

// ---- failures

// Without a file nothing is written, -1 answered and every operation
// answers 0 (texts too: none is taken whole); a full device
// answers the first failed write's code instead of 0; the one entry leaves
// no file behind when the file cannot be made, and its layer restriction
// gives every layer its flags back.
TEST_F(DxfTest, FailedWritesAreAnswered) {
  Load("*net N\n@seg Component 0 0 1 0 0.01 0 -\n");
  PCBDxfDevice device(&board->canvas);
  EXPECT_EQ(device.WriteFile(nullptr, {Layer("Component")}, 0), -1);
  EXPECT_EQ(device.DrawLine(0, 0, 1, 1), 0);
  EXPECT_EQ(device.TextAsEntities(), 0);
  {
    CManagedFile full(CPathName("/dev/full"), "w");
    ASSERT_EQ(full.m_state, MF_STATE_OPEN);
    const int rc = device.WriteFile(&full, {Layer("Component")}, 1);
    const int closed = full.Close();
    // The buffered text meets the full device at a write or at the close.
    EXPECT_TRUE(rc == FILE_ERR_DISK_FULL || closed == FILE_ERR_DISK_FULL) << rc << " " << closed;
  }
  const std::string missing = dir.win("no-such-folder/out.dxf");
  EXPECT_NE(WriteDxfFile(&board->canvas, {Layer("Component")}, missing.c_str(), 1.0, 1), 0);
  EXPECT_FALSE(dir.exists("no-such-folder"));
  EXPECT_TRUE(Layer("SilkTop")->IsDisplayed());
  EXPECT_FALSE(Layer("SilkBot")->IsDisplayed());
}

}  // namespace
