// The DXF import's group reader, section readers and entities: what each
// group becomes, the section hand-over, and the items the entities build
// into a board. Expected geometry is worked out by hand in each case; the
// drawing made by ezdxf is checked against ezdxf's own world geometry in
// DxfEzdxfFixture.
#include "board/output/dxf_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "board/model/attribute_display.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/pcb_attribute.h"
#include "board/model/graphic_items.h"
#include "board/model/layer.h"
#include "board/model/layer_name_map.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/text_item.h"
#include "board/output/dxf_block.h"
#include "board/output/dxf_entities.h"
#include "board/output/dxf_reader_sections.h"
#include "board/output/tests/support/output_doubles.h"
#include "platform/kernel/strings.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

namespace dxf_reader_test {

using Groups = std::vector<std::pair<int, std::string>>;

// The DXF text of groups: a code line and a value line each.
std::string Text(const Groups& groups) {
  // Groups are written as given, with no trimming or escaping, so a case can carry blanks or a
  // malformed value through to the reader. {8, "A"} becomes the two lines "8" and "A".
  std::string out;
  for (const auto& [code, value] : groups) out += std::to_string(code) + "\n" + value + "\n";
  return out;
}

// A section of the given name holding body.
Groups Section(const char* name, const Groups& body) {
  // Adds the opening and closing groups around body but no EOF, so sections can be joined in a
  // row. A case that needs a section without its ENDSEC writes the groups by hand instead.
  Groups out{{0, "SECTION"}, {2, name}};
  out.insert(out.end(), body.begin(), body.end());
  out.push_back({0, "ENDSEC"});
  return out;
}

// Keeps the order of the parts, which matters because items are later looked up by the order in
// which their entities were built.
Groups Join(std::initializer_list<Groups> parts) {
  Groups out;
  for (const Groups& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Kept apart from Section so that a case can leave it out and test a file that stops without an
// EOF group.
const Groups kEof{{0, "EOF"}};

// std::to_string writes six decimals, so 25.4 becomes "25.400000"; coordinates with finer parts
// would be rounded before the reader sees them. Both z values are 0, which keeps the line clear of
// the different-z report.
Groups Line(const char* layer, double x1, double y1, double x2, double y2) {
  return {{0, "LINE"}, {8, layer}, {10, std::to_string(x1)}, {20, std::to_string(y1)}, {30, "0"},
          {11, std::to_string(x2)}, {21, std::to_string(y2)}, {31, "0"}};
}

// A board with its canvas, the layers that take graphics, and the texts
// the board reporter sends.
class DxfImportBoard : public ::testing::Test {
 protected:
  // Points the canvas at the fixture's own design and gathers, in table order, the layers whose
  // CheckPlacement(1, 0) is not 0. Two are required because Build hands out graphics[0] and
  // graphics[1].
  void SetUp() override {
    canvas.design = &design;
    PCBLayerTable* table = design.GetLayerTable();
    for (int i = 0; i < table->GetCount(); ++i)
      if (PCBLayer* layer = table->GetAt(i); layer != nullptr && layer->CheckPlacement(1, 0) != 0)
        graphics.push_back(layer);
    ASSERT_GE(graphics.size(), 2u);
  }

  // text read whole into drawing.
  void Read(const std::string& text) {
    // Source and reader live only for this call, while drawing is built from later. The drawing
    // must therefore hold what it read by the time Read returns.
    DxfMemorySource source(text.data(), text.size());
    DxfReader reader(&source);
    drawing.Read(&reader);
    // Taken here because the reader that knows the answer is gone once this function returns.
    invalid = reader.FileWasInvalid();
  }
  // The drawing's layers collected, the named ones assigned to the first
  // graphics layer (the second for names in second), then built.
  long Build(std::initializer_list<const char*> assigned, std::initializer_list<const char*> second = {}) {
    // Names come from the entities and from the blocks. A name that is collected but given no
    // layer below stays unassigned, and its entities are expected to build nothing.
    drawing.import.CollectLayers(&map, &drawing.blocks);
    for (const char* name : assigned) map.Set(name, graphics[0]);
    for (const char* name : second) map.Set(name, graphics[1]);
    return drawing.Build(&canvas, &map);
  }
  // Returns the items of one kind in the order of the design's list, which the cases rely on when
  // they index the result. It walks design, not canvas.design, so a case that builds into a fresh
  // design has to walk that one itself.
  template <typename Kind>
  std::vector<Kind*> Items() {
    // The list nodes carry untyped pointers, so the cast goes to PCBItem first; the dynamic_cast
    // can then pick out the wanted kind and skip the rest.
    std::vector<Kind*> out;
    for (CPtrDListNode* n = design.GetItems().GetHead(); n != nullptr; n = n->next)
      if (auto* item = dynamic_cast<Kind*>(static_cast<PCBItem*>(n->data))) out.push_back(item);
    return out;
  }
  // How many sent texts begin with the text of id.
  int Count(unsigned id) {
    // Compares by prefix because some messages carry a name after their fixed text. The id must
    // have a text: an empty string is a prefix of every message and would count them all.
    char text[512] = "";
    LoadString(nullptr, id, text, sizeof text);
    int n = 0;
    for (const std::string& t : kept.texts)
      if (t.rfind(text, 0) == 0) ++n;
    return n;
  }
  std::string With(unsigned id) {
    char text[512] = "";
    LoadString(nullptr, id, text, sizeof text);
    for (const std::string& t : kept.texts)
      if (t.rfind(text, 0) == 0) return t;
    return "<none>";
  }

  // Declared first, so it is constructed before the design, canvas and drawing and destroyed after
  // them.
  KeptTexts kept;
  PCBDesign design;
  PCBCanvas canvas;
  // Pointers into the layer table of design. They are used as the target layers even in the cases
  // that build into a fresh design.
  std::vector<PCBLayer*> graphics;
  LayerNameMap map;
  DxfDrawing drawing;
  bool invalid = false;
};

// ---- the group reader

TEST(DxfGroupReader, EachGroupBecomesItsKindAndValue) {
  // Text, real and integer are checked for every row, so a row also states what must stay 0 or
  // empty: code 10 leaves the integer at 0, and code 73 leaves the real at 0.
  struct Case {
    const char* code;
    const char* value;
    int kind;
    std::string text;
    double real;
    int integer;
  };
  // Blanks before a code are skipped. Trailing blanks go from the string values of codes 1, 2, 7
  // and 8 but stay on a keyword ("LINE  "). A keyword has to begin the value, so LWPOLYLINE is not
  // taken for POLYLINE. An unknown keyword or header variable gives DXF_NONE with its text kept,
  // while codes 62 and 999 give DXF_NONE with an empty text.
  const Case cases[] = {
      {"0", "SECTION", DXF_SECTION, "SECTION", 0, 0},
      {"  0", "ENDSEC", DXF_ENDSEC, "ENDSEC", 0, 0},
      {"0", "TABLE", DXF_TABLE, "TABLE", 0, 0},
      {"0", "STYLE", DXF_STYLE, "STYLE", 0, 0},
      {"0", "ENDTAB", DXF_ENDTAB, "ENDTAB", 0, 0},
      {"0", "POLYLINE", DXF_POLYLINE, "POLYLINE", 0, 0},
      {"0", "VERTEX", DXF_VERTEX, "VERTEX", 0, 0},
      {"0", "SEQEND", DXF_SEQEND, "SEQEND", 0, 0},
      {"0", "3DFACE", DXF_3DFACE, "3DFACE", 0, 0},
      {"0", "DIMENSION", DXF_DIMENSION, "DIMENSION", 0, 0},
      // Keywords begin the value: what follows does not matter.
      {"0", "LINE  ", DXF_LINE, "LINE  ", 0, 0},
      {"0", "LWPOLYLINE", DXF_NONE, "LWPOLYLINE", 0, 0},
      {"0", "EOF", DXF_EOF, "EOF", 0, 0},
      {"1", "a text  ", DXF_TEXT_VALUE, "a text", 0, 0},
      {"2", "BLOCK1 \t", DXF_NAME, "BLOCK1", 0, 0},
      {"7", "VTEXT ", DXF_STYLE_NAME, "VTEXT", 0, 0},
      {"8", "Layer 1 ", DXF_LAYER_NAME, "Layer 1", 0, 0},
      {"9", "$ANGBASE", DXF_ANGBASE, "$ANGBASE", 0, 0},
      {"9", "$ANGDIR", DXF_ANGDIR, "$ANGDIR", 0, 0},
      {"9", "$ACADVER", DXF_NONE, "$ACADVER", 0, 0},
      {"10", "1.5", DXF_X1, "1.5", 1.5, 0},
      {"20", "-2.25", DXF_Y1, "-2.25", -2.25, 0},
      {"31", "1e-3", DXF_Z2, "1e-3", 0.001, 0},
      {"42", "1.0", DXF_REAL42, "1.0", 1.0, 0},
      {"51", "15", DXF_ANGLE2, "15", 15.0, 0},
      {"73", "  3", DXF_INT73, "  3", 0, 3},
      // As a scanf of "%d" reads it: the number at the start.
      {"70", "1.5", DXF_INT70, "1.5", 0, 1},
      {"230", "-1.0", DXF_EXTRUSION_Z, "-1.0", -1.0, 0},
      {"62", "7", DXF_NONE, "", 0, 0},
      {"999", "a comment", DXF_NONE, "", 0, 0},
  };
  for (const Case& c : cases) {
    // Lines end in CR LF here, so the expected texts also show that the carriage return is not
    // left on the value.
    const std::string text = std::string(c.code) + "\r\n" + c.value + "\r\n";
    DxfMemorySource source(text.data(), text.size());
    DxfReader reader(&source);
    EXPECT_EQ(reader.NextGroup(), c.kind) << c.code << " " << c.value;
    EXPECT_EQ(reader.Text(), c.text) << c.code << " " << c.value;
    EXPECT_DOUBLE_EQ(reader.Real(), c.real) << c.code << " " << c.value;
    EXPECT_EQ(reader.Integer(), c.integer) << c.code << " " << c.value;
  }
}

// Runs on the fixture, unlike the case above, because it needs the kept messages.
TEST_F(DxfImportBoard, BadGroupsAreSyntaxErrorsAndReadingGoesOn) {
  struct Case {
    const char* what;
    std::string text;
    unsigned message;
  };
  // "nan" and "-inf" are forms the C number functions accept, so the reader has to refuse them
  // itself. 99999999999 has digits but does not fit a 32-bit int and must be reported, not
  // wrapped.
  const Case cases[] = {
      {"code not a number", "x\n", DXF_MSG_CODE_EXPECTED},
      {"real not a number", "10\nabc\n", DXF_MSG_REAL_EXPECTED},
      {"nan", "10\nnan\n", DXF_MSG_REAL_EXPECTED},
      {"inf", "20\n-inf\n", DXF_MSG_REAL_EXPECTED},
      {"integer without digits", "70\n-x\n", DXF_MSG_INTEGER_EXPECTED},
      {"integer too large", "70\n99999999999\n", DXF_MSG_INTEGER_EXPECTED},
  };
  for (const Case& c : cases) {
    // The kept messages are shared by all rows; without clearing, the count for a message used by
    // an earlier row would be too high.
    kept.texts.clear();
    const std::string text = c.text + "0\nEOF\n";
    DxfMemorySource source(text.data(), text.size());
    DxfReader reader(&source);
    EXPECT_EQ(reader.NextGroup(), DXF_SYNTAX_ERROR) << c.what;
    EXPECT_EQ(Count(c.message), 1) << c.what;
    // A bad code line leaves its value line to be read as a code.
    if (c.message != DXF_MSG_CODE_EXPECTED) {
      // A bad value has used up both of its lines, so the reader stands at the start of the next
      // group. For "10", "abc", "0", "EOF" the second call reads the EOF pair.
      EXPECT_EQ(reader.NextGroup(), DXF_EOF) << c.what;
    }
  }
}

TEST_F(DxfImportBoard, LongLinesAreReadBoundedAndTheNextGroupFollows) {
  const std::string longValue(100000, 'A');
  const std::string longCode(300, ' ');
  // The second code line is 300 blanks and then "8", so the digit lies beyond the part of the line
  // that is kept.
  const std::string text = "1\n" + longValue + "\n" + longCode + "8\nL\n0\nEOF\n";
  DxfMemorySource source(text.data(), text.size());
  DxfReader reader(&source);
  EXPECT_EQ(reader.NextGroup(), DXF_TEXT_VALUE);
  // A value that is too long is cut, not refused: the group keeps its kind and the first
  // kValueSize - 1 characters.
  EXPECT_EQ(reader.Text().size(), static_cast<std::size_t>(DxfReader::kValueSize - 1));
  // The code line keeps its first 255 characters: blanks only, no code.
  EXPECT_EQ(reader.NextGroup(), DXF_SYNTAX_ERROR);
  EXPECT_EQ(Count(DXF_MSG_CODE_EXPECTED), 1);
}

TEST_F(DxfImportBoard, PushBackGivesTheSameGroupOnceMore) {
  const std::string text = Text({{8, "A"}, {8, "B"}}) + "0\nEOF\n";
  DxfMemorySource source(text.data(), text.size());
  DxfReader reader(&source);
  reader.NextGroup();
  // Pushing back must restore the kind and the text together. The call after that moves on to "B",
  // so the group is repeated once and not again.
  reader.PushBack();
  EXPECT_EQ(reader.NextGroup(), DXF_LAYER_NAME);
  EXPECT_EQ(reader.Text(), "A");
  reader.NextGroup();
  EXPECT_EQ(reader.Text(), "B");
  EXPECT_EQ(reader.NextGroup(), DXF_EOF);
  // EOF is lasting: asking again after the end gives EOF once more and does not mark the file
  // invalid.
  EXPECT_EQ(reader.NextGroup(), DXF_EOF);
  EXPECT_FALSE(reader.FileWasInvalid());
}

// ---- sections

TEST_F(DxfImportBoard, WithoutHeaderTheAnglesStayZeroAndTheEntitiesImport) {
  Read(Text(Join({Section("ENTITIES", Line("A", 0, 0, 1, 0)), kEof})));
  EXPECT_EQ(drawing.header.angleBase, 0.0);
  EXPECT_EQ(drawing.header.angleDirection, 0);
  EXPECT_EQ(drawing.import.entities.size(), 1u);
  // The streamed texts[0] is evaluated by gtest only when the check fails, that is, when there is
  // a first text to show.
  EXPECT_TRUE(kept.texts.empty()) << kept.texts[0];
}

TEST_F(DxfImportBoard, HeaderAnglesAreReadAndCheckedForTheirValueGroups) {
  // Each header variable takes its value from the group after it: $ANGBASE a real under code 50,
  // $ANGDIR an integer under code 70.
  Read(Text(Join({Section("HEADER", {{9, "$ANGBASE"}, {50, "90"}, {9, "$ANGDIR"}, {70, "1"}}), kEof})));
  EXPECT_EQ(drawing.header.angleBase, 90.0);
  EXPECT_EQ(drawing.header.angleDirection, 1);
  // A second drawing is needed because the fixture's one already holds 90 and 1, which would hide
  // whether a refused value leaves the default alone. Read fills the fixture's drawing, so the
  // reader is set up by hand here.
  DxfDrawing bad;
  // The two value groups are swapped, so each variable is followed by the other's code. Each gives
  // its own message, and the base angle stays 0.
  const std::string text = Text(Join({Section("HEADER", {{9, "$ANGBASE"}, {70, "1"}, {9, "$ANGDIR"}, {50, "3"}}),
                                      kEof}));
  DxfMemorySource source(text.data(), text.size());
  DxfReader reader(&source);
  bad.Read(&reader);
  EXPECT_EQ(Count(DXF_MSG_CODE_50_EXPECTED), 1);
  EXPECT_EQ(Count(DXF_MSG_CODE_70_EXPECTED), 1);
  EXPECT_EQ(bad.header.angleBase, 0.0);
}

TEST_F(DxfImportBoard, StyleWithFlagsFourIsFoundAsVerticalWhateverTheCase) {
  // The {70, "2"} straight after the table's name belongs to the table, not to a style. VLAYER
  // also has flags 4 but stands in the LAYER table, so it must not be taken for a vertical style.
  const Groups styles{{0, "TABLE"}, {2, "STYLE"},  {70, "2"},      {0, "STYLE"}, {2, "VTEXT"}, {70, "4"},
                      {3, "txt"},   {0, "STYLE"},  {2, "STANDARD"}, {70, "0"},   {0, "STYLE"}, {2, "vtext"},
                      {70, "5"},    {0, "ENDTAB"}, {0, "TABLE"},   {2, "LAYER"}, {0, "LAYER"}, {2, "VLAYER"},
                      {70, "4"},    {0, "ENDTAB"}};
  Read(Text(Join({Section("TABLES", styles), kEof})));
  ASSERT_NE(drawing.tables.FindVerticalStyle("vtext"), nullptr);
  // The lookup ignores case but gives back the stored spelling. The later "vtext" with flags 5
  // adds no second entry, so the list keeps one name.
  EXPECT_EQ(*drawing.tables.FindVerticalStyle("vtext"), "VTEXT");
  EXPECT_EQ(drawing.tables.verticalStyles.size(), 1u);
  EXPECT_EQ(drawing.tables.FindVerticalStyle("STANDARD"), nullptr);
  EXPECT_EQ(drawing.tables.FindVerticalStyle("VLAYER"), nullptr);
}

TEST_F(DxfImportBoard, TableCutByTheSectionEndOrAnotherTableIsReported) {
  // The STYLE table has no ENDTAB, so the section's ENDSEC arrives while the table is still being
  // read.
  Read(Text(Join({Section("TABLES", {{0, "TABLE"}, {2, "STYLE"}, {0, "STYLE"}, {2, "V"}, {70, "4"}}), kEof})));
  EXPECT_EQ(With(DXF_MSG_ENDSEC_IN_SECTION), std::string("DXF file readin: end of section (ENDSEC) group "
                                                         "encountered inside section  TABLES"));
  // The style read before the cut is kept although its table never ended.
  EXPECT_NE(drawing.tables.FindVerticalStyle("V"), nullptr);
  kept.texts.clear();
  DxfDrawing second;
  // Here the second TABLE begins before the first has its ENDTAB, which has a message of its own.
  const std::string text = Text(Join({Section("TABLES", {{0, "TABLE"}, {2, "STYLE"}, {0, "TABLE"}, {2, "LAYER"},
                                                          {0, "ENDTAB"}}),
                                      kEof}));
  DxfMemorySource source(text.data(), text.size());
  DxfReader reader(&source);
  second.Read(&reader);
  EXPECT_EQ(Count(DXF_MSG_TABLE_IN_TABLE), 1);
}

TEST_F(DxfImportBoard, UnsupportedEntitiesAreWarnedOnceEachAndBuildNothing) {
  // A valid line stands between the unsupported entities, so reading has to pick up again at the
  // next code 0 group. The three unsupported ones give two warnings; the group reader case above
  // shows that LWPOLYLINE reads as DXF_NONE.
  const Groups body = Join({{{0, "DIMENSION"}, {8, "A"}, {10, "1"}, {2, "*D1"}}, Line("A", 0, 0, 1, 1),
                            {{0, "POINT"}, {8, "A"}, {10, "2"}}, {{0, "LWPOLYLINE"}, {8, "A"}, {10, "2"}}});
  Read(Text(Join({Section("ENTITIES", body), kEof})));
  EXPECT_EQ(Count(DXF_MSG_UNSUPPORTED_ENTITY), 2);
  EXPECT_EQ(With(DXF_MSG_UNSUPPORTED_ENTITY), "Ignoring unsupported entity type in DXF file:  DIMENSION");
  EXPECT_EQ(Build({"A"}), 1);
  EXPECT_EQ(Items<PCBGraphicLine>().size(), 1u);
}

TEST_F(DxfImportBoard, EntitiesCutByTheEndOfTheFileReport10335AndKeepWhatWasRead) {
  // Neither ENDSEC nor EOF follows the line. That gives two separate reports: the section was cut,
  // and the file as a whole is invalid.
  Read(Text(Join({{{0, "SECTION"}, {2, "ENTITIES"}}, Line("A", 0, 0, 1, 0)})));
  EXPECT_EQ(With(DXF_MSG_EOF_IN_SECTION),
            "DXF file readin: end of file (EOF) group encountered inside section  ENTITIES");
  // No EOF group: the file is invalid (10355, boxed by the import tool).
  EXPECT_TRUE(invalid);
  EXPECT_EQ(Count(DXF_MSG_INVALID_FILE), 1);
  // Invalid input does not empty the drawing: the line read before the end can still be built.
  EXPECT_EQ(Build({"A"}), 1);
}

TEST_F(DxfImportBoard, AnotherGroupWhereEofBelongsIsReported) {
  // Two further sections follow ENTITIES, yet a single report is expected, and the entities
  // already read stay as they are.
  Read(Text(Join({Section("ENTITIES", Line("A", 0, 0, 1, 0)), Section("OBJECTS", {}), Section("MORE", {}),
                  kEof})));
  EXPECT_EQ(Count(DXF_MSG_EOF_EXPECTED), 1);
  EXPECT_EQ(drawing.import.entities.size(), 1u);
}

TEST_F(DxfImportBoard, FindBlockComparesNamesExactly) {
  // The names are chosen to catch a loose comparison: "NAME" differs from "Name" only in case, and
  // "Nam" is only its beginning. The second block has just a name, so its other groups may be left
  // out.
  const Groups blocks{{0, "BLOCK"}, {2, "Name"}, {8, "0"}, {70, "0"}, {10, "0"}, {20, "0"}, {0, "ENDBLK"},
                      {0, "BLOCK"}, {2, "NAME2"}, {0, "ENDBLK"}};
  Read(Text(Join({Section("BLOCKS", blocks), kEof})));
  ASSERT_EQ(drawing.blocks.blocks.size(), 2u);
  EXPECT_NE(drawing.blocks.FindBlock("Name"), nullptr);
  EXPECT_EQ(drawing.blocks.FindBlock("NAME"), nullptr);
  EXPECT_EQ(drawing.blocks.FindBlock("Nam"), nullptr);
  // The result is the stored block itself, not a copy; the drawing's list keeps ownership.
  EXPECT_EQ(drawing.blocks.FindBlock("NAME2"), drawing.blocks.blocks[1].get());
}

// ---- building

TEST_F(DxfImportBoard, LinesArcsAndCirclesBuildAsTheFileGivesThem) {
  // Three of these entities build: the first line, the arc of radius 0.5 and the circle of radius
  // -2. The arc of radius 0, the line from z 0 to z 1 and the line with extrusion -1 are each
  // reported. The circle of radius 0 and the line on the unassigned layer are dropped without a
  // message.
  const Groups body = Join({Line("A", 0.5, 0.25, 2, 1.75),
                            {{0, "ARC"}, {8, "A"}, {10, "1"}, {20, "2"}, {40, "0.5"}, {50, "10"}, {51, "100"}},
                            {{0, "ARC"}, {8, "A"}, {10, "1"}, {20, "2"}, {40, "0"}, {50, "10"}, {51, "100"}},
                            {{0, "CIRCLE"}, {8, "A"}, {10, "3"}, {20, "4"}, {40, "0"}},
                            {{0, "CIRCLE"}, {8, "A"}, {10, "3"}, {20, "4"}, {40, "-2"}},
                            {{0, "LINE"}, {8, "A"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "1"}, {21, "1"},
                             {31, "1"}},
                            {{0, "LINE"}, {8, "A"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}, {230, "-1"}},
                            Line("UNASSIGNED", 0, 0, 5, 5)});
  Read(Text(Join({Section("ENTITIES", body), kEof})));
  EXPECT_EQ(Build({"A"}), 3);
  const auto lines = Items<PCBGraphicLine>();
  ASSERT_EQ(lines.size(), 1u);
  // Exact comparison holds because no unit was set and these values have exact binary forms.
  EXPECT_EQ(lines[0]->x1, 0.5);
  EXPECT_EQ(lines[0]->y2, 1.75);
  // A LINE here carries no width, so this is the width the build supplies itself.
  EXPECT_EQ(lines[0]->width, 0.001);
  EXPECT_EQ(lines[0]->layer, graphics[0]);
  const auto arcs = Items<PCBGraphicArc>();
  ASSERT_EQ(arcs.size(), 2u);
  EXPECT_EQ(arcs[0]->radius, 0.5);
  EXPECT_EQ(arcs[0]->startAngle, 10.0);
  EXPECT_EQ(arcs[0]->endAngle, 100.0);
  // A negative radius is used as positive; radius 0 builds nothing and
  // says nothing.
  EXPECT_EQ(arcs[1]->radius, 2.0);
  EXPECT_EQ(arcs[1]->cx, 3.0);
  EXPECT_EQ(Count(DXF_MSG_ARC_RADIUS), 1);
  EXPECT_EQ(Count(DXF_MSG_DIFFERENT_Z), 1);
  EXPECT_EQ(Count(DXF_MSG_EXTRUSION), 1);
  // The total guards against further messages: one each for radius, z and extrusion, and nothing
  // for the unassigned layer.
  EXPECT_EQ(kept.texts.size(), 3u);
}

// Four vertices (0,0) (1,0) (1,1) (0,1), closed, bulge 1 on the second and
// fourth: lines (0,0)-(1,0) and (1,1)-(0,1); half circles from (1,0) to
// (1,1) counter-clockwise about (1, 0.5) (angles -90 to 90, i.e. 270 to 90)
// and from (0,1) to (0,0) about (0, 0.5) (90 to 270); radius 0.5.
TEST_F(DxfImportBoard, ClosedPolylineWithBulgesBuildsTwoLinesAndTwoHalfCircles) {
  // Flag 70 = 1 closes the outline, so the last vertex's bulge bends the segment back to the
  // first. The vertex at (5,5) has flags 16, a spline frame control point in DXF, and must be
  // skipped: the segment from (1,1) runs straight on to (0,1). The vertices have no widths of
  // their own, so the polyline's 0.02 holds.
  const Groups body{{0, "POLYLINE"}, {8, "A"}, {66, "1"}, {70, "1"}, {40, "0.02"}, {41, "0.02"},
                    {0, "VERTEX"}, {8, "A"}, {10, "0"}, {20, "0"},
                    {0, "VERTEX"}, {8, "A"}, {10, "1"}, {20, "0"}, {42, "1"},
                    {0, "VERTEX"}, {8, "A"}, {10, "1"}, {20, "1"},
                    {0, "VERTEX"}, {8, "A"}, {10, "5"}, {20, "5"}, {70, "16"},
                    {0, "VERTEX"}, {8, "A"}, {10, "0"}, {20, "1"}, {42, "1"},
                    {0, "SEQEND"}, {8, "A"}};
  Read(Text(Join({Section("ENTITIES", body), kEof})));
  EXPECT_EQ(Build({"A"}), 4);
  const auto lines = Items<PCBGraphicLine>();
  const auto arcs = Items<PCBGraphicArc>();
  ASSERT_EQ(lines.size(), 2u);
  ASSERT_EQ(arcs.size(), 2u);
  EXPECT_EQ(lines[0]->width, 0.02);
  // The second line is the third segment, since the one between them became an arc.
  EXPECT_DOUBLE_EQ(lines[1]->x1, 1.0);
  EXPECT_DOUBLE_EQ(lines[1]->y1, 1.0);
  EXPECT_DOUBLE_EQ(lines[1]->x2, 0.0);
  struct Expected {
    double cx, cy, start, end;
  };
  // Bulge is the tangent of a quarter of the arc's angle, so 1 means 180 degrees and a radius of
  // half the chord: 1 / 2 = 0.5. The first arc runs from 270 through 0 to 90, so a start angle
  // larger than the end angle is valid.
  const Expected expected[] = {{1.0, 0.5, 270.0, 90.0}, {0.0, 0.5, 90.0, 270.0}};
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(arcs[i]->cx, expected[i].cx, 1e-12) << i;
    EXPECT_NEAR(arcs[i]->cy, expected[i].cy, 1e-12) << i;
    EXPECT_NEAR(arcs[i]->radius, 0.5, 1e-12) << i;
    EXPECT_NEAR(arcs[i]->startAngle, expected[i].start, 1e-9) << i;
    EXPECT_NEAR(arcs[i]->endAngle, expected[i].end, 1e-9) << i;
  }
}

// A clockwise bulge -1 from (0,0) to (2,0): the centre (1,0), radius 1,
// the arc from (2,0) to (0,0) counter-clockwise: 0 to 180 degrees. Bulge
// 0.001 makes a line and says so; varying widths are averaged.
TEST_F(DxfImportBoard, NegativeAndSmallBulgesAndVaryingWidths) {
  // Flag 70 = 0 leaves the polyline open, so three vertices give two segments. The vertices carry
  // no layer and the segments still land on the polyline's layer A. Bulge and widths belong to the
  // segment that starts at their vertex.
  const Groups body{{0, "POLYLINE"}, {8, "A"},  {70, "0"},
                    {0, "VERTEX"},   {10, "0"}, {20, "0"}, {42, "-1"},
                    {0, "VERTEX"},   {10, "2"}, {20, "0"}, {42, "0.001"}, {40, "0.01"}, {41, "0.03"},
                    {0, "VERTEX"},   {10, "3"}, {20, "0"},
                    {0, "SEQEND"}};
  Read(Text(Join({Section("ENTITIES", body), kEof})));
  EXPECT_EQ(Build({"A"}), 2);
  const auto arcs = Items<PCBGraphicArc>();
  const auto lines = Items<PCBGraphicLine>();
  ASSERT_EQ(arcs.size(), 1u);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NEAR(arcs[0]->cx, 1.0, 1e-12);
  EXPECT_NEAR(arcs[0]->cy, 0.0, 1e-12);
  EXPECT_NEAR(arcs[0]->radius, 1.0, 1e-12);
  // The clockwise arc passes above the chord through (1,1). The board arc runs counter-clockwise,
  // so its start is the segment's end point at (2,0).
  EXPECT_NEAR(arcs[0]->startAngle, 0.0, 1e-9);
  EXPECT_NEAR(arcs[0]->endAngle, 180.0, 1e-9);
  // Neither the polyline nor the first vertex gives a width, so the arc gets the same 0.001 as a
  // plain line.
  EXPECT_EQ(arcs[0]->width, 0.001);
  // (0.01 + 0.03) / 2 = 0.02, taken from the second vertex, where this segment starts.
  EXPECT_DOUBLE_EQ(lines[0]->width, 0.02);
  EXPECT_EQ(Count(DXF_MSG_SMALL_BULGE), 1);
  EXPECT_EQ(Count(DXF_MSG_VARYING_WIDTH), 1);
}

TEST(DxfTextJustification, TheDxfJustificationsGiveTheBoardsNinePositions) {
  struct Case {
    int horizontal, vertical, justification;
  };
  // j = 3 row + column; row 0 for top (3), 2 for bottom (1), else 1.
  const Case cases[] = {{0, 0, 3}, {1, 3, 1}, {0, 3, 0}, {2, 3, 2}, {1, 2, 4}, {2, 1, 8},
                        {0, 1, 6}, {1, 0, 4}, {3, 0, 3}, {4, 2, 3}, {5, 3, 3}};
  // Two rows traced: horizontal 2 with vertical 1 gives 3 * 2 + 2 = 8, and horizontal 1 with
  // vertical 2 gives 3 * 1 + 1 = 4. Horizontal values 3 to 5 give 3 whatever the vertical value
  // is; even 5 with top (3) does not move to row 0.
  for (const Case& c : cases) {
    DxfText text;
    text.horizontal = c.horizontal;
    text.vertical = c.vertical;
    EXPECT_EQ(text.Justification(), c.justification) << c.horizontal << "/" << c.vertical;
  }
}

TEST_F(DxfImportBoard, TextStandsAtItsAlignmentPointWhenJustified) {
  // Both texts carry two points. The first has codes 72 and 73 set and so stands at its second
  // point (3,4); the second has neither and stands at its first point (5,6), although codes 11 and
  // 21 are present.
  const Groups body{{0, "TEXT"}, {8, "A"}, {10, "1"}, {20, "2"}, {11, "3"}, {21, "4"}, {40, "0.125"},
                    {1, "HELLO  "}, {72, "1"}, {73, "3"},
                    {0, "TEXT"}, {8, "A"}, {10, "5"}, {20, "6"}, {11, "7"}, {21, "8"}, {40, "0.1"}, {1, "B"},
                    {51, "10"}, {41, "2"}};
  Read(Text(Join({Section("ENTITIES", body), kEof})));
  EXPECT_EQ(Build({"A"}), 2);
  const auto texts = Items<PCBTextItem>();
  ASSERT_EQ(texts.size(), 2u);
  PCBPoint at;
  ASSERT_EQ(texts[0]->GetOrigin(&at), 1);
  EXPECT_EQ(at.x, 3.0);
  EXPECT_EQ(at.y, 4.0);
  EXPECT_STREQ(texts[0]->GetText(), "HELLO");
  ASSERT_EQ(texts[1]->GetOrigin(&at), 1);
  EXPECT_EQ(at.x, 5.0);
  EXPECT_EQ(at.y, 6.0);
  // Slant and width scale are reported, yet the text is still built: both items were counted
  // above.
  EXPECT_EQ(Count(DXF_MSG_OBLIQUE_TEXT), 1);
  EXPECT_EQ(Count(DXF_MSG_X_SCALED_TEXT), 1);
}

// The turn and mirror a text ends with, worked out by hand: a vertical
// style turns it 90 degrees clockwise (270 on); backward text (71 = 2) is
// mirrored about its position; upside-down text (4) is mirrored and turned
// half round (a mirrored display counts its turns the other way: a turn
// of 180 stands as -180, that is 180, and the vertical upside-down text's
// 270 + 180 = 90 as -90, that is 270); both flags together only turn it. The turn is applied once, and
// the text keeps its layer.
TEST_F(DxfImportBoard, TextTurnsAndMirrorsForItsStyleAndGenerationFlags) {
  struct Case {
    const char* what;
    const char* rotation;
    const char* style;
    const char* generation;
    double turn;
    int mirrored;
  };
  // Generation 6 is both flags, 2 + 4. The vertical row adds 270 to the file's 30 degrees to give
  // 300. The last row spells the style in lower case, so it also needs the lookup that ignores
  // case.
  const Case cases[] = {
      {"plain", "30", "STANDARD", "0", 30.0, 0},     {"vertical", "30", "VTEXT", "0", 300.0, 0},
      {"backward", "0", "STANDARD", "2", 0.0, 1},    {"upside down", "0", "STANDARD", "4", 180.0, 1},
      {"both", "0", "STANDARD", "6", 180.0, 0},      {"vertical upside down", "0", "vtext", "4", 270.0, 1},
  };
  // STANDARD is not defined here; a style that the table does not list counts as not vertical.
  const Groups tables{{0, "TABLE"}, {2, "STYLE"}, {0, "STYLE"}, {2, "VTEXT"}, {70, "4"}, {0, "ENDTAB"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kept.texts.clear();
    // Each round needs an empty drawing and an empty design so that exactly one text exists. The
    // layer map is carried over, and Build sets "A" to the same layer again.
    drawing = DxfDrawing();
    PCBDesign fresh;
    canvas.design = &fresh;
    const Groups text{{0, "TEXT"}, {8, "A"}, {10, "1"}, {20, "2"}, {40, "0.1"}, {1, "T"},
                      {7, c.style}, {50, c.rotation}, {71, c.generation}};
    Read(Text(Join({Section("TABLES", tables), Section("ENTITIES", text), kEof})));
    EXPECT_EQ(Build({"A"}), 1);
    PCBTextItem* item = nullptr;
    // Items reads the fixture's design, so the fresh one is walked here. The loop keeps the result
    // for the last node, which is enough because Build has just reported a single item.
    for (CPtrDListNode* n = fresh.GetItems().GetHead(); n != nullptr; n = n->next)
      item = dynamic_cast<PCBTextItem*>(static_cast<PCBItem*>(n->data));
    ASSERT_NE(item, nullptr);
    // Turn, mirror bit, position and line width are held by the first display of the text's
    // attribute, not by the text item itself.
    auto* display = static_cast<PCBAttributeDisplay*>(item->GetTextAttribute()->GetDisplays()->Items().GetHead()->data);
    // Brings a negative turn into 0 to 360 before comparing: -90 + 360 = 270, while 300 + 360 =
    // 660 comes back to 300.
    EXPECT_NEAR(std::fmod(display->rotation + 360.0, 360.0), c.turn, 1e-9);
    EXPECT_EQ(display->flags & 0x1u, static_cast<unsigned>(c.mirrored));
    EXPECT_NEAR(display->x, 1.0, 1e-12);
    EXPECT_NEAR(display->y, 2.0, 1e-12);
    EXPECT_EQ(item->GetLayer(), graphics[0]);
    // The stroke width follows the text height: 0.1 / 12.5 = 0.008.
    EXPECT_NEAR(display->lineWidth, 0.1 / 12.5, 1e-15);
    // The rows use STANDARD or a spelling of VTEXT, so any other name than STANDARD means one
    // vertical-text message.
    EXPECT_EQ(Count(DXF_MSG_VERTICAL_TEXT), std::strcmp(c.style, "STANDARD") != 0 ? 1 : 0);
    // Put back before fresh is destroyed at the end of this round, so the canvas is not left
    // pointing at it.
    canvas.design = &design;
  }
}

// OUTER on layer "0" holds a line on "0" and a line on "OWN"; inserted on
// layer "PLACED", its "0" line lands on PLACED's board layer, the other on
// OWN's.
TEST_F(DxfImportBoard, LayerZeroTakesTheLayerOfWhatEnclosesIt) {
  const Groups blocks{{0, "BLOCK"}, {8, "0"}, {2, "INNER"}, {70, "0"}, {10, "0"}, {20, "0"}};
  Groups all = blocks;
  // The "0" line sits in INNER, which OUTER inserts on "0", and OUTER is inserted on PLACED. The
  // layer therefore has to pass down through two insertions to reach the line. OUTER's own line
  // comes before its insertion of INNER, which fixes the build order checked below.
  all = Join({all, Line("0", 0, 0, 1, 0), {{0, "ENDBLK"}},
              {{0, "BLOCK"}, {8, "0"}, {2, "OUTER"}, {70, "0"}, {10, "0"}, {20, "0"}}, Line("OWN", 0, 0, 0, 1),
              {{0, "INSERT"}, {8, "0"}, {2, "INNER"}, {10, "0"}, {20, "0"}}, {{0, "ENDBLK"}}});
  Read(Text(Join({Section("BLOCKS", all),
                  Section("ENTITIES", {{0, "INSERT"}, {8, "PLACED"}, {2, "OUTER"}, {10, "0"}, {20, "0"}}),
                  kEof})));
  // The collected names: the insertion's and the block entities' own.
  drawing.import.CollectLayers(&map, &drawing.blocks);
  std::vector<std::string> names;
  for (const char* n = map.FirstName(); n != nullptr; n = map.NextName()) names.push_back(n);
  // Layer "0" stands on several entities but is listed once; the order of the names is checked as
  // well.
  EXPECT_EQ(names, (std::vector<std::string>{"PLACED", "OWN", "0"}));
  // Build collects the names a second time into the same map, which must not disturb the result.
  // "0" gets no board layer, so a count of 2 is possible only if the "0" line took PLACED's.
  EXPECT_EQ(Build({"PLACED"}, {"OWN"}), 2);
  const auto lines = Items<PCBGraphicLine>();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]->layer, graphics[1]);
  EXPECT_EQ(lines[1]->layer, graphics[0]);
  EXPECT_EQ(lines[1]->x2, 1.0);
  // The borrowed layers are given back.
  for (auto& block : drawing.blocks.blocks) {
    // Blocks and their entities are shared by all insertions, so a name left in override would
    // still be set when the next insertion is built.
    EXPECT_EQ(block->override, "");
    for (auto& entity : block->entities) EXPECT_EQ(entity->override, "");
  }
}

TEST_F(DxfImportBoard, InsertionsThatCannotBeBuiltAreReported) {
  struct Case {
    const char* what;
    Groups insert;
    unsigned message;
    long items;
  };
  // Codes 41 and 42 are the x and y scales, 70 and 71 the column and row counts. Unequal scales
  // are refused with a message. A count of 0 or below gives an empty grid, which is not an error.
  // Message 0 in a row means that no text at all may be sent.
  const Case cases[] = {
      {"scale 2 and 3", {{41, "2"}, {42, "3"}}, DXF_MSG_UNEQUAL_SCALES, 0},
      {"scale 2 and 2", {{41, "2"}, {42, "2"}}, 0, 1},
      {"no columns", {{70, "0"}}, 0, 0},
      {"negative rows", {{71, "-3"}}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kept.texts.clear();
    drawing = DxfDrawing();
    PCBDesign fresh;
    canvas.design = &fresh;
    Groups insert{{0, "INSERT"}, {8, "A"}, {2, "B"}, {10, "0"}, {20, "0"}};
    // The row's groups go after the common ones, where they still belong to the same INSERT since
    // no code 0 group comes between.
    insert.insert(insert.end(), c.insert.begin(), c.insert.end());
    Read(Text(Join({Section("BLOCKS", Join({{{0, "BLOCK"}, {2, "B"}}, Line("A", 0, 0, 1, 0), {{0, "ENDBLK"}}})),
                    Section("ENTITIES", insert), kEof})));
    EXPECT_EQ(Build({"A"}), c.items);
    if (c.message != 0) {
      EXPECT_EQ(Count(c.message), 1);
    } else {
      EXPECT_TRUE(kept.texts.empty());
    }
    canvas.design = &design;
  }
}

TEST_F(DxfImportBoard, UnknownBlocksAndTheLineEndMarker) {
  // None of the three insertions finds a block: one names MISSING, one the line end marker, and
  // one has no name at all. Two reports are expected, the first of them for MISSING, so one of the
  // three passes in silence.
  Read(Text(Join({Section("ENTITIES", {{0, "INSERT"}, {8, "A"}, {2, "MISSING"}, {0, "INSERT"}, {8, "A"},
                                       {2, "TRAZELON_LINE_END"}, {0, "INSERT"}, {8, "A"}}),
                  kEof})));
  EXPECT_EQ(Build({"A"}), 0);
  ASSERT_EQ(Count(DXF_MSG_UNKNOWN_BLOCK), 2);
  EXPECT_EQ(With(DXF_MSG_UNKNOWN_BLOCK),
            "DXF file readin: INSERT entity ignored. INSERT entity referenced an unknown block  MISSING");
  // Nothing came in: no step is left to undo.
  EXPECT_EQ(design.GetEditLevel(), 0);
}

// SELF holds a line and an insertion of itself, and is inserted twice: the
// line is built twice, the recursion warned once. XREF (flags 4) is
// inserted twice: warned once, built both times.
TEST_F(DxfImportBoard, SelfInsertionAndExternalReferencesWarnOnce) {
  const Groups blocks = Join({{{0, "BLOCK"}, {2, "SELF"}, {70, "0"}}, Line("A", 0, 0, 1, 0),
                              {{0, "INSERT"}, {8, "A"}, {2, "SELF"}, {10, "5"}, {20, "5"}}, {{0, "ENDBLK"}},
                              {{0, "BLOCK"}, {2, "XREF"}, {70, "4"}}, Line("A", 0, 0, 0, 1), {{0, "ENDBLK"}}});
  const Groups entities{{0, "INSERT"}, {8, "A"}, {2, "SELF"}, {0, "INSERT"}, {8, "A"}, {2, "SELF"},
                        {0, "INSERT"}, {8, "A"}, {2, "XREF"}, {0, "INSERT"}, {8, "A"}, {2, "XREF"}};
  Read(Text(Join({Section("BLOCKS", blocks), Section("ENTITIES", entities), kEof})));
  // Two lines come from SELF and two from XREF. The inner insertion of SELF is met during both
  // outer ones but adds nothing, and its warning is not repeated for the second.
  EXPECT_EQ(Build({"A"}), 4);
  EXPECT_EQ(Count(DXF_MSG_RECURSIVE_INSERT), 1);
  EXPECT_EQ(With(DXF_MSG_RECURSIVE_INSERT), "DXF file readin: Recursive INSERT entity; Inserts a block in which "
                                            "it is contained. Ignoring INSERT of block  SELF");
  EXPECT_EQ(Count(DXF_MSG_EXTERNAL_REFERENCE), 1);
  EXPECT_EQ(With(DXF_MSG_EXTERNAL_REFERENCE),
            "DXF file readin: BLOCK entity has an external reference. External reference ignored in BLOCK  XREF");
}

// Two blocks inserting each other build through their pair once each way
// and warn for the one found in progress; a chain deeper than the bound
// stops there, with 51 once; a vast grid of an empty block stops at the
// instance bound, 51 not repeated.
TEST_F(DxfImportBoard, NestingIsBoundedAndCyclesCaught) {
  Groups blocks;
  // Eight levels past the bound. The last block names one that does not exist, but the build stops
  // before reaching it, so no unknown-block message arises.
  const int depth = DxfBuild::kMaxDepth + 8;
  for (int i = 0; i < depth; ++i) {
    const std::string name = "B" + std::to_string(i), next = "B" + std::to_string(i + 1);
    // One line per block makes the item count equal to the number of levels built.
    blocks = Join({blocks, {{0, "BLOCK"}, {2, name}}, Line("A", i, 0, i, 1),
                   {{0, "INSERT"}, {8, "A"}, {2, next}}, {{0, "ENDBLK"}}});
  }
  // P and Q hold no lines, so they add nothing to the count. P inserts Q, whose insertion of P
  // finds P still in progress and is refused.
  blocks = Join({blocks, {{0, "BLOCK"}, {2, "P"}}, {{0, "INSERT"}, {8, "A"}, {2, "Q"}}, {{0, "ENDBLK"}},
                 {{0, "BLOCK"}, {2, "Q"}}, {{0, "INSERT"}, {8, "A"}, {2, "P"}}, {{0, "ENDBLK"}}});
  // The grid below asks for 2,000,000,000 by 2,000,000,000 instances, 4 * 10^18, a product far
  // beyond 32 bits. As the block is empty no item count would stop it, so the instances themselves
  // have to be bounded.
  blocks = Join({blocks, {{0, "BLOCK"}, {2, "EMPTY"}}, {{0, "ENDBLK"}}});
  Read(Text(Join({Section("BLOCKS", blocks),
                  Section("ENTITIES", {{0, "INSERT"}, {8, "A"}, {2, "B0"}, {0, "INSERT"}, {8, "A"}, {2, "P"},
                                       {0, "INSERT"}, {8, "A"}, {2, "EMPTY"}, {70, "2000000000"}, {71, "2000000000"}}),
                  kEof})));
  EXPECT_EQ(Build({"A"}), DxfBuild::kMaxDepth);
  // One warning, from P and Q: a long chain of different blocks is not a recursion, however deep
  // it goes.
  EXPECT_EQ(Count(DXF_MSG_RECURSIVE_INSERT), 1);
  // The chain and the grid both run into a bound, but the message is sent once for the whole
  // build.
  EXPECT_EQ(Count(DXF_MSG_OUT_OF_MEMORY), 1);
}

// A DXF unit of 1 mm: every length divided by 25.4, angles kept; an
// insertion's scale and spacing follow.
TEST_F(DxfImportBoard, UnitOfOneMillimetreDividesLengthsBy25_4) {
  const Groups blocks = Join({{{0, "BLOCK"}, {2, "B"}, {10, "0"}, {20, "0"}}, Line("A", 0, 0, 25.4, 0),
                              {{0, "ENDBLK"}}});
  // Four items are expected: the line, the arc and two copies of the block's line. Code 70 = 2
  // asks for two columns, and code 44 sets them 50.8 mm, or 2 in, apart.
  const Groups body = Join({Line("A", 25.4, 50.8, 76.2, 0),
                            {{0, "ARC"}, {8, "A"}, {10, "254"}, {20, "0"}, {40, "12.7"}, {50, "30"}, {51, "60"}},
                            {{0, "INSERT"}, {8, "A"}, {2, "B"}, {10, "0"}, {20, "254"}, {70, "2"}, {44, "50.8"}}});
  Read(Text(Join({Section("BLOCKS", blocks), Section("ENTITIES", body), kEof})));
  // Set after reading and before building. It is given to the import alone, yet the block's line
  // has to be scaled as well.
  drawing.import.SetUnit(1.0 / 25.4);
  EXPECT_EQ(Build({"A"}), 4);
  const auto lines = Items<PCBGraphicLine>();
  const auto arcs = Items<PCBGraphicArc>();
  ASSERT_EQ(lines.size(), 3u);
  ASSERT_EQ(arcs.size(), 1u);
  // Compared with a tolerance because 1 / 25.4 has no exact binary form: 25.4, 50.8 and 76.2 mm
  // come out close to 1, 2 and 3.
  EXPECT_NEAR(lines[0]->x1, 1.0, 1e-12);
  EXPECT_NEAR(lines[0]->y1, 2.0, 1e-12);
  EXPECT_NEAR(lines[0]->x2, 3.0, 1e-12);
  EXPECT_NEAR(arcs[0]->cx, 10.0, 1e-12);
  EXPECT_NEAR(arcs[0]->radius, 0.5, 1e-12);
  EXPECT_EQ(arcs[0]->startAngle, 30.0);
  // The block's line of 25.4 mm at (0, 10 in) and (2 in, 10 in).
  EXPECT_NEAR(lines[1]->x2 - lines[1]->x1, 1.0, 1e-12);
  EXPECT_NEAR(lines[1]->y1, 10.0, 1e-12);
  // The second column starts at 0 + 50.8 / 25.4 = 2, so the spacing is scaled once, like any other
  // length.
  EXPECT_NEAR(lines[2]->x1, 2.0, 1e-12);
}

// ---- the drawing ezdxf makes, against ezdxf's world geometry

struct Expected {
  // The meaning of a depends on kind. A line has x1, y1, x2, y2; an arc has its centre, radius,
  // start point and end point; a circle has centre and radius; a text has its position, with the
  // string in text.
  std::string kind;
  double a[8] = {};
  std::string text;
};

// The records of dxf_fixture.py's JSON (a flat list of objects of numbers
// and one text), parsed by hand: keys in the order the script writes them.
std::vector<Expected> ParseExpected(const std::string& json) {
  std::vector<Expected> out;
  std::size_t at = 0;
  // A small scanner, not a JSON parser: it needs exactly the spacing the script writes, and a text
  // must not contain a quote, a closing brace or a colon followed by a blank.
  while ((at = json.find("{\"kind\": \"", at)) != std::string::npos) {
    // Ten characters is the length of the pattern just found, which leaves at on the first letter
    // of the kind.
    at += 10;
    Expected e;
    e.kind = json.substr(at, json.find('"', at) - at);
    const std::size_t end = json.find('}', at);
    int n = 0;
    // Starts the search after the quote that closes the kind, so the kind's own value is not read
    // as a field.
    std::size_t p = json.find(": ", json.find('"', at));
    while (p != std::string::npos && p < end) {
      p += 2;
      if (json[p] == '"') {
        e.text = json.substr(p + 1, json.find('"', p + 1) - p - 1);
      } else if (n < 8) {
        // Conversion stops at the comma or brace after the number. Numbers beyond the eighth are
        // passed over instead of written past the array.
        e.a[n++] = std::strtod(json.c_str() + p, nullptr);
      }
      p = json.find(": ", p);
    }
    out.push_back(e);
    // Goes on from the end of this record, so the next search finds the one after it.
    at = end;
  }
  return out;
}

double AngleRad(double degrees) { return degrees * 3.14159265358979323846 / 180.0; }

class DxfEzdxfFixture : public DxfImportBoard {
 protected:
  // Lets the script write a drawing and the geometry expected from it, imports the drawing, then
  // pairs every record with one built item. The ASSERT macros return from this function only,
  // which suffices because the tests do nothing after calling it.
  void Check(const std::string& option) {
    KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("ezdxf"), "ezdxf (python3-ezdxf)");
    const std::string script = kstv::testing::SourceDir() + "/board/output/tests/support/dxf_fixture.py";
    std::vector<std::string> line{"/usr/bin/python3", script, dir.host("fixture.dxf"), dir.host("expected.json")};
    if (!option.empty()) line.push_back(option);
    std::string out;
    ASSERT_EQ(kstv::testing::RunCapture(line, &out, true, 120000), 0) << out;
    const std::string text = dir.read("fixture.dxf");
    const std::vector<Expected> expected = ParseExpected(dir.read("expected.json"));
    // The fixed count keeps the loop below from passing on nothing if the parser finds no records,
    // or if the script changes what it draws.
    ASSERT_EQ(expected.size(), 26u);
    Read(text);
    EXPECT_EQ(Build({"DRAW", "OUTLINE", "NOTES", "PLACED"}), static_cast<long>(expected.size()));
    EXPECT_TRUE(kept.texts.empty()) << kept.texts[0];
    // These lists are copies of pointers. A matched item is taken off its list but stays in the
    // design, so two equal records need two items.
    auto lines = Items<PCBGraphicLine>();
    auto arcs = Items<PCBGraphicArc>();
    auto texts = Items<PCBTextItem>();
    const double tol = 1e-9;
    for (const Expected& e : expected) {
      SCOPED_TRACE(e.kind + " " + std::to_string(e.a[0]) + " " + std::to_string(e.a[1]));
      bool found = false;
      if (e.kind == "line") {
        for (auto it = lines.begin(); it != lines.end() && !found; ++it) {
          PCBGraphicLine* l = *it;
          // The end points are compared in order, so a line built from end to start does not
          // match.
          if (std::fabs(l->x1 - e.a[0]) < tol && std::fabs(l->y1 - e.a[1]) < tol && std::fabs(l->x2 - e.a[2]) < tol &&
              std::fabs(l->y2 - e.a[3]) < tol) {
            lines.erase(it);
            found = true;
          }
        }
      } else if (e.kind == "arc" || e.kind == "circle") {
        for (auto it = arcs.begin(); it != arcs.end() && !found; ++it) {
          PCBGraphicArc* a = *it;
          if (std::fabs(a->cx - e.a[0]) > tol || std::fabs(a->cy - e.a[1]) > tol ||
              std::fabs(a->radius - e.a[2]) > tol)
            continue;
          if (e.kind == "circle") {
            // A full turn has start and end equal modulo 360; for 0 to 360 this gives 1080 mod 360
            // = 0. Adding 720 keeps the value positive when the end angle is the smaller one.
            found = std::fabs(std::fmod(a->endAngle - a->startAngle + 720.0, 360.0)) < tol;
          } else {
            // Compares end points instead of angles, so 270 and -90 count as the same and the
            // tolerance is a length. Swapped ends do not match, which also checks the direction of
            // the arc.
            const double sx = a->cx + a->radius * std::cos(AngleRad(a->startAngle));
            const double sy = a->cy + a->radius * std::sin(AngleRad(a->startAngle));
            const double ex = a->cx + a->radius * std::cos(AngleRad(a->endAngle));
            const double ey = a->cy + a->radius * std::sin(AngleRad(a->endAngle));
            found = std::fabs(sx - e.a[3]) < tol && std::fabs(sy - e.a[4]) < tol && std::fabs(ex - e.a[5]) < tol &&
                    std::fabs(ey - e.a[6]) < tol;
          }
          if (found) arcs.erase(it);
        }
      } else if (e.kind == "text") {
        for (auto it = texts.begin(); it != texts.end() && !found; ++it) {
          PCBPoint at;
          if ((*it)->GetOrigin(&at) == 1 && std::fabs(at.x - e.a[0]) < tol && std::fabs(at.y - e.a[1]) < tol &&
              e.text == (*it)->GetText()) {
            texts.erase(it);
            found = true;
          }
        }
      }
      EXPECT_TRUE(found);
    }
    // Nothing may be left over: an item that matches no record is an error just as a record
    // without an item is.
    EXPECT_TRUE(lines.empty() && arcs.empty() && texts.empty());
  }

  kstv::testing::TestDir dir;
};

TEST_F(DxfEzdxfFixture, ItemsMatchEzdxfWorldGeometry) { Check(""); }

// $ANGDIR 1 and $ANGBASE 90 in the header change how a drawing program
// shows angles, not what the file stores: ezdxf's end points are the same,
// and so are the items.
TEST_F(DxfEzdxfFixture, HeaderAngleSettingsLeaveTheGeometryAsStored) { Check("angles"); }

}  // namespace dxf_reader_test
