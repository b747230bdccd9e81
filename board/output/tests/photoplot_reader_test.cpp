// The photoplot reader over bytes in memory: the numbers of each format, the
// aperture and macro definitions, draws, arcs and flashes, and what bad
// input gives. Expected values are worked out by hand from the file texts
// (the arithmetic is in the comments).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "board/model/apertures.h"
#include "board/model/cam_settings.h"
#include "board/model/graphic_items.h"
#include "board/model/layer_table.h"
#include "board/model/pad_shape.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/output/photoplot_reader.h"
#include "board/output/tests/support/output_doubles.h"
#include "common/ptrlist.h"
#include "platform/testing/testdir.h"

namespace photoplot_reader_test {

struct Board {
  PCBLayerTable table{0, 1};
  PCBDesign design;
  PCBCanvas canvas;
  Board() {
    design.SetLayerTable(&table);
    canvas.design = &design;
  }
  PCBLayer* Target() { return table.GetAt(0); }
};

class PhotoplotReaderTest : public ::testing::Test {
 protected:
  // Reads text into a fresh board; the items made.
  std::vector<PCBGraphicItem*> Read(const std::string& text) {
    board = std::make_unique<Board>();
    if (prepare) prepare(board->design);
    reader = std::make_unique<PhotoplotReader>(&board->design, board->Target(), &board->canvas);
    PhotoplotMemorySource source(text.data(), text.size());
    reader->Read(&source);
    std::vector<PCBGraphicItem*> items;
    for (CPtrDListNode* n = board->design.GetItems().GetHead(); n != nullptr; n = n->next)
      items.push_back(static_cast<PCBGraphicItem*>(static_cast<PCBItem*>(n->data)));
    return items;
  }
  int Count(const std::string& text) const {
    return static_cast<int>(std::count(kept.texts.begin(), kept.texts.end(), text));
  }
  bool Has(const std::string& part) const {
    for (const std::string& t : kept.texts)
      if (t.find(part) != std::string::npos) return true;
    return false;
  }

  KeptTexts kept;
  std::unique_ptr<Board> board;
  std::unique_ptr<PhotoplotReader> reader;
  std::function<void(PCBDesign&)> prepare;
};

constexpr double kEps = 1e-9;

TEST_F(PhotoplotReaderTest, CoordinatesFollowTheFormatAndUnits) {
  struct Row {
    const char* header;
    const char* digits;
    double expected;
  } rows[] = {
      // 2.4, leading omitted: the last four digits are the fraction.
      {"%FSLAX24Y24*%", "15000", 1.5},
      {"%FSLAX24Y24*%", "15", 0.0015},
      // 2.4, trailing omitted: the first two digits are the whole inches.
      {"%FSTAX24Y24*%", "15000", 15.0},
      {"%FSTAX24Y24*%", "15", 15.0},
      {"%FSTAX24Y24*%", "0046", 0.46},
      // An explicit point wherever it stands.
      {"%FSDAX24Y24*%", "1.25", 1.25},
      // 2.4 and millimetres in one block: 254000 is 25.4 mm, one inch.
      {"%FSLAX24Y24*MOMM*%", "254000", 1.0},
      // 2.5 "n.m" form, leading omitted.
      {"%FSLAX2.5Y2.5*%", "-50000", -0.5},
  };
  for (const Row& row : rows) {
    const std::vector<PCBGraphicItem*> items =
        Read(std::string(row.header) + "%ADD10C,0.01*%D10*X" + row.digits + "Y0D03*M02*");
    ASSERT_EQ(items.size(), 1u) << row.header << row.digits;
    auto* flash = dynamic_cast<PCBGraphicOblong*>(items[0]);
    ASSERT_NE(flash, nullptr);
    EXPECT_NEAR(flash->cx, row.expected, kEps) << row.header << row.digits;
  }
}

TEST_F(PhotoplotReaderTest, DrawsLinesAndArcsAndFlashesApertures) {
  const std::vector<PCBGraphicItem*> items = Read(
      "%FSLAX24Y24*%%MOIN*%\n"
      "%ADD10C,0.01*%\n%ADD11R,0.04X0.05*%\n%ADD12O,0.06X0.02*%\n"
      "D10*X0Y0D02*X10000D01*\n"
      // Counter-clockwise from (1,0) to (0,1) about (0,0).
      "G75*G03X0Y10000I-10000J0D01*\n"
      // Clockwise from (0,1) back to (1,0): the same arc, start and end
      // swapped so that it runs counter-clockwise.
      "G02X10000Y0I0J-10000D01*G01*\n"
      "D11*X20000Y20000D03*D12*X30000D03*M02*\n");
  ASSERT_EQ(items.size(), 5u);
  auto* line = dynamic_cast<PCBGraphicLine*>(items[0]);
  ASSERT_NE(line, nullptr);
  EXPECT_NEAR(line->x2, 1.0, kEps);
  EXPECT_NEAR(line->width, 0.01, kEps);
  for (int k : {1, 2}) {
    auto* arc = dynamic_cast<PCBGraphicArc*>(items[k]);
    ASSERT_NE(arc, nullptr);
    EXPECT_NEAR(arc->cx, 0.0, kEps);
    EXPECT_NEAR(arc->cy, 0.0, kEps);
    EXPECT_NEAR(arc->radius, 1.0, kEps);
    EXPECT_NEAR(arc->startAngle, 0.0, kEps);
    EXPECT_NEAR(arc->endAngle, 90.0, kEps);
  }
  auto* rect = dynamic_cast<PCBGraphicRect*>(items[3]);
  ASSERT_NE(rect, nullptr);
  EXPECT_NEAR(rect->cx, 2.0, kEps);
  EXPECT_NEAR(rect->cy, 2.0, kEps);
  EXPECT_TRUE(rect->filled);
  auto* oblong = dynamic_cast<PCBGraphicOblong*>(items[4]);
  ASSERT_NE(oblong, nullptr);
  EXPECT_NEAR(oblong->cx, 3.0, kEps);
  EXPECT_NEAR(oblong->boxWidth, 0.06, kEps);
  EXPECT_NEAR(oblong->boxHeight, 0.02, kEps);
  EXPECT_TRUE(kept.texts.empty());
}

// Single-quadrant offsets carry no signs: the centre is the one of the four
// sign pairs with both ends at one distance and a sweep of a quarter turn at
// most.
TEST_F(PhotoplotReaderTest, SingleQuadrantArcsFindTheirCentreWhateverTheSigns) {
  struct Row {
    const char* arc;
    double cx, cy, start, end;
  } rows[] = {
      // From (1,1) counter-clockwise to (0.5,1.5): the centre (0.5,1) lies
      // at I = -0.5, written 0.5.
      {"X10000Y10000D02*G03X5000Y15000I5000J0D01*", 0.5, 1.0, 0.0, 90.0},
      // The same with signs written: read as unsigned all the same.
      {"X10000Y10000D02*G03X5000Y15000I-5000J0D01*", 0.5, 1.0, 0.0, 90.0},
      // From (0.5,1.5) clockwise to (0,1): centre (0,1.5), I = -0.5
      // written 0.5; the item runs counter-clockwise from (0,1) at 270
      // degrees to (0.5,1.5) at 0.
      {"X5000Y15000D02*G02X0Y10000I5000J0D01*", 0.0, 1.5, 270.0, 0.0},
      // Clockwise from (0,1) to (1,0) about (0,0): J = -1 written 1.
      {"X0Y10000D02*G02X10000Y0I0J10000D01*", 0.0, 0.0, 0.0, 90.0},
  };
  for (const Row& row : rows) {
    const std::vector<PCBGraphicItem*> items =
        Read(std::string("%FSLAX24Y24*%%ADD10C,0.01*%D10*G74*") + row.arc + "M02*");
    ASSERT_EQ(items.size(), 1u) << row.arc;
    auto* arc = dynamic_cast<PCBGraphicArc*>(items[0]);
    ASSERT_NE(arc, nullptr) << row.arc;
    EXPECT_NEAR(arc->cx, row.cx, kEps) << row.arc;
    EXPECT_NEAR(arc->cy, row.cy, kEps) << row.arc;
    EXPECT_NEAR(arc->startAngle, row.start, 1e-6) << row.arc;
    EXPECT_NEAR(arc->endAngle, row.end, 1e-6) << row.arc;
  }
}

TEST_F(PhotoplotReaderTest, MacroPrimitivesBecomeItemsAtTheFlash) {
  const std::vector<PCBGraphicItem*> items = Read(
      "%FSLAX24Y24*%\n"
      "%AMBOX*0 a comment*\n1,1,0.1,0,0*\n20,1,0.02,-0.1,0,0.1,0*\n20,1,0.02,0,-0.1,0,0.1*\n"
      "20,1,0.02,0,0,0.1,0.1*\n21,1,0.2,0.1,0.3,0,45*%\n"
      "%ADD20BOX*%%ADD21box*%\nD21*X10000Y20000D03*M02*");
  // The second definition names the macro again (case aside): a copy with
  // D21 was appended, and D21 flashes its five items.
  ASSERT_EQ(reader->GetMacros().size(), 2u);
  EXPECT_EQ(reader->GetMacros()[0]->dCode, 20);
  EXPECT_EQ(reader->GetMacros()[1]->dCode, 21);
  ASSERT_EQ(items.size(), 5u);
  auto* circle = dynamic_cast<PCBGraphicOblong*>(items[0]);
  ASSERT_NE(circle, nullptr);
  EXPECT_NEAR(circle->cx, 1.0, kEps);
  EXPECT_NEAR(circle->cy, 2.0, kEps);
  EXPECT_NEAR(circle->boxWidth, 0.1, kEps);
  struct Box {
    double cx, cy, w, h, angle;
  } boxes[] = {
      // Horizontal: the X distance by the line width.
      {1.0, 2.0, 0.2, 0.02, 0.0},
      // Vertical: the line width by the Y distance.
      {1.0, 2.0, 0.02, 0.2, 0.0},
      // Slanted: its length sqrt(0.02) by the width, at 45 degrees.
      {1.05, 2.05, std::sqrt(0.02), 0.02, 45.0},
      // Centre line 0.2 by 0.1 at (0.3, 0) turned 45 degrees.
      {1.3, 2.0, 0.2, 0.1, 45.0},
  };
  for (int k = 0; k < 4; ++k) {
    auto* rect = dynamic_cast<PCBGraphicRect*>(items[static_cast<std::size_t>(k + 1)]);
    ASSERT_NE(rect, nullptr) << k;
    const Box& b = boxes[k];
    EXPECT_NEAR(rect->cx, b.cx, kEps) << k;
    EXPECT_NEAR(rect->cy, b.cy, kEps) << k;
    // A rectangle keeps its angle below 90: a quarter turn exchanges the
    // sides.
    const bool same = std::fabs(rect->boxWidth - b.w) < 1e-9 && std::fabs(rect->boxHeight - b.h) < 1e-9;
    const bool turned = std::fabs(rect->boxWidth - b.h) < 1e-9 && std::fabs(rect->boxHeight - b.w) < 1e-9;
    EXPECT_TRUE(same || turned) << k << " " << rect->boxWidth << "x" << rect->boxHeight;
    EXPECT_NEAR(std::fmod(rect->angle, 90.0), std::fmod(b.angle, 90.0), 1e-6) << k;
  }
  EXPECT_TRUE(kept.texts.empty());
}

// The fixture of the unsupported definitions (tests/data/unsupported.gbr):
// a polygon aperture, an outline and a polygon primitive, a definition
// naming "M1,2", an undefined D11, then incremental coordinates.
TEST_F(PhotoplotReaderTest, UnsupportedDefinitionsAreToldAndIncrementalStops) {
  std::ifstream in(kstv::testing::SourceDir() + "/board/output/tests/data/unsupported.gbr", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(text.empty());
  const std::vector<PCBGraphicItem*> items = Read(text);
  EXPECT_TRUE(Has("Polygonal Apertures not supported, using a round aperture. AD - Aperture Definition"));
  EXPECT_TRUE(Has("Unsupported primitive type '4' in primitive '2' of macro 'M1' - primitive ignored"));
  EXPECT_TRUE(Has("Unsupported primitive type '5' in primitive '3' of macro 'M1' - intepreted as a circle"));
  EXPECT_TRUE(Has("D Code has no macro named:  M1,2"));
  EXPECT_EQ(Count("No aperture defined for D Code D11"), 1);
  EXPECT_EQ(Count("No aperture is selected - ignoring data "), 1);
  EXPECT_TRUE(Has("Incremental coordinates not supported"));
  EXPECT_TRUE(Has("File read-in aborted"));
  EXPECT_TRUE(reader->Stopped());
  // The polygon's round flash at (1,1), then the macro's circle and the
  // polygon primitive's circle at (3,0); nothing after G91.
  ASSERT_EQ(items.size(), 3u);
  auto* first = dynamic_cast<PCBGraphicOblong*>(items[0]);
  ASSERT_NE(first, nullptr);
  EXPECT_NEAR(first->cx, 1.0, kEps);
  EXPECT_NEAR(first->boxWidth, 0.05, kEps);
  for (std::size_t k : {1u, 2u}) EXPECT_NEAR(static_cast<PCBGraphicBox*>(items[k])->cx, 3.0, kEps);
}

TEST_F(PhotoplotReaderTest, BoardAperturesServeAPlainFile) {
  // No parameter blocks: the board's format (2.4 trailing) and apertures.
  prepare = [](PCBDesign& design) {
    design.GetCamSettings().photoplotZeroSuppression.Set(3);
    PCBApertureList list;
    list.Append(new PCBAperture(10, PCB_APERTURE_BOTH, PCB_PAD_ROUND, 0.02, 0.02, 0.0));
    list.Append(new PCBAperture(0, PCB_APERTURE_BOTH, PCB_PAD_SQUARE, 0.03, 0.03, 0.0));
    design.SetApertureList(&list);
  };
  const std::vector<PCBGraphicItem*> items = Read("X01Y01D03*D10*X01Y01D03*D11*X02D03*M02*");
  // Before any selection the flash is dropped (told once); D10 flashes the
  // board's round aperture; D11 falls back on D0's square, untold.
  ASSERT_EQ(items.size(), 2u);
  EXPECT_NE(dynamic_cast<PCBGraphicOblong*>(items[0]), nullptr);
  auto* square = dynamic_cast<PCBGraphicRect*>(items[1]);
  ASSERT_NE(square, nullptr);
  EXPECT_NEAR(square->cx, 2.0, kEps);
  EXPECT_EQ(Count("No aperture is selected - ignoring data "), 1);
  EXPECT_FALSE(Has("No aperture defined"));
  // The board's table is the reader's to change, never the design's.
  EXPECT_EQ(board->design.GetApertureList()->GetCount(), 2);
}

TEST_F(PhotoplotReaderTest, FormatStatementErrorsStopTheImport) {
  struct Row {
    const char* header;
    const char* text;
  } rows[] = {
      {"%FSQAX24Y24*%", "Invalid specifier for zero omission - must be 'L', 'T' or 'D' FS - Format Statement"},
      {"%FSLIX24Y24*%", "Incremental coordinates not supported FS - Format Statement"},
      {"%FSLBX24Y24*%", "Invalid coordinate notation - must be 'A' (Absolute) FS - Format Statement"},
      {"%FSLAX64Y64*%", "Invalid numeric format specifier FS - Format Statement"},
      {"%FSLAX24Y35*%", "Numeric formats must be the same for all axes. FS - Format Statement"},
  };
  for (const Row& row : rows) {
    kept.texts.clear();
    const std::vector<PCBGraphicItem*> items =
        Read(std::string("%ADD10C,0.01*%D10*X1Y1D03*") + row.header + "X2Y2D03*M02*");
    EXPECT_EQ(items.size(), 1u) << row.header;
    EXPECT_TRUE(reader->Stopped()) << row.header;
    EXPECT_TRUE(Has(row.text)) << row.header;
    EXPECT_TRUE(Has("File read-in aborted")) << row.header;
  }
}

TEST_F(PhotoplotReaderTest, BadBytesAndRunsAreToldAndBounded) {
  struct Row {
    std::string text;
    std::string told;  // a part of one message; empty: none expected
    std::size_t items;
  } rows[] = {
      // Line ends of either form and a NUL between blocks.
      {"%FSLAX24Y24*%\r\n%ADD10C,0.01*%\rD10*X1Y1D03*\r\n", "", 1},
      {std::string("%FSLAX24Y24*%%ADD10C,0.01*%D10*", 32) + '\0' + "X1Y1D03*", "Unrecognized character", 1},
      // 0xFF ends the input: the flash after it is never read.
      {"%FSLAX24Y24*%%ADD10C,0.01*%D10*X1Y1D03*\xff" "X2Y2D03*", "", 1},
      // The end inside a parameter block.
      {"%FSLAX24Y24*%%ADD10C,0.01*%D10*X1Y1D03*%ADD11C", "Unexpected end of file", 1},
      // A run of 200 digits: cut, told once.
      {"%FSLAX24Y24*%%ADD10C,0.01*%D10*X" + std::string(200, '1') + "Y0D03*",
       "Too many digits in number - ignoring extra digits", 1},
      // A D code of 40 digits saturates and is no code.
      {"%FSLAX24Y24*%%ADD10C,0.01*%D10*D" + std::string(40, '9') + "*X1D03*", "Unrecognized D Code D2147483647", 1},
      {"%FSLAX24Y24*%%ADD10C,0.01*%D10*X1.2.3Y1D03*", "Extra decimal point found 1.2", 1},
      // A macro name of 300 letters is kept to 99.
      {"%AM" + std::string(300, 'A') + "*1,1,0.1,0,0*%%ADD10" + std::string(98, 'A') + "*%D10*X1D03*",
       "D Code has no macro named", 0},
      {"%FSLAX24Y24*%%ADD10C,0.01*%D10*G55*M05*X1D03*", "Unrecognized G Code G55", 1},
  };
  for (const Row& row : rows) {
    kept.texts.clear();
    const std::vector<PCBGraphicItem*> items = Read(row.text);
    EXPECT_EQ(items.size(), row.items) << row.text.substr(0, 60);
    if (row.told.empty())
      EXPECT_TRUE(kept.texts.empty()) << row.text.substr(0, 60) << " " << (kept.texts.empty() ? "" : kept.texts[0]);
    else
      EXPECT_TRUE(Has(row.told)) << row.text.substr(0, 60);
  }
  ASSERT_EQ(reader->GetMacros().size(), 0u);
}

TEST_F(PhotoplotReaderTest, ParameterMessagesTellWhatIsPassedOver) {
  struct Row {
    const char* block;
    const char* told;
    int times;
  } rows[] = {
      {"%MOXX*%", "Invalid data units in mass parameter - must be 'IN' or 'MM' MO - Mode (data units)", 1},
      {"%MO*%", "Unexpected end of command MO - Mode (data units)", 1},
      {"%ICAB*%", "Invalid input code in mass parameter - must be 'AS' (ASCII) IC - Input Code", 1},
      {"%IPPOS*SRX2Y2*%", "Ignoring Mass Parameter IP - Image Polarity", 1},
      {"%SCX*%", "Ignoring Mass Parameter SCC - Single Step Mode", 1},
      {"%QQ1*%", "Unrecognized command \"QQ\"", 1},
      {"%1AB*%", "Unrecognized character \"1\"", 1},
      {"M05*", "Ignoring M Code M05", 1},
      {"%AM1X*1,1,0.1,0,0*%", "Unexpected end of command AM - Aperture Macro", 1},
      {"%AMQ*1,0,0.1,0,0*%", "Unsupported On/Off code '0' in primitive '1' of macro 'Q' - primitive ignored", 1},
      {"%AMQ*21,1,0.1*%", "Unsupported syntax in primitive '1' of macro 'Q' - primitive ignored", 1},
      {"%ADD5C,0.1*%", "Invalid D Code must be zero or in range 10-999 AD - Aperture Definition", 1},
      {"%ADC,0.1*%", "D Code missing from aperture definition. AD - Aperture Definition", 1},
      {"%ADD10C,0*%", "Missing diameter in aperture - definition ignored. AD - Aperture Definition", 1},
      {"%ADD10R,-1X1*%", "Missing width in aperture - definition ignored. AD - Aperture Definition", 1},
      {"%ADD10R,0.1X0*%", "Missing height in aperture - using width. AD - Aperture Definition", 1},
      {"%ADD10C,0.1X0.05*%", "Aperture holes not supported, ignoring hole specification AD - Aperture Definition", 1},
      {"%ADD10*%", "Unexpected end of command AD - Aperture Definition", 1},
      {"%ADD10,*%", "Only standard aperture are supported - definition ignored. AD - Aperture Definition", 1},
      {"%FS*%", "Unexpected end of command FS - Format Statement", 1},
      // A macro drawing: its flash is its item, its draw a 1 mil line (told
      // once for the D code).
      {"%AMQ*1,1,0.1,0,0*%%ADD10Q*%", "Attempting to draw with aperture defined by a macro - using 1 mil round "
                                      "aperture D10", 1},
  };
  for (const Row& row : rows) {
    kept.texts.clear();
    const std::vector<PCBGraphicItem*> items = Read(std::string("%FSLAX24Y24*%%ADD10C,0.01*%") + row.block +
                                                    "G04 a comment*D10*X1Y1D03*X2Y2D01*X3D01*M02*");
    int times = 0;
    for (const std::string& t : kept.texts)
      if (t.find(row.told) != std::string::npos) ++times;
    EXPECT_EQ(times, row.times) << row.block;
    // The flash and the two draws, whatever was passed over.
    EXPECT_EQ(items.size(), 3u) << row.block;
  }
}

// The end of the file inside a parameter block is told once, whichever
// command it cuts; what the file made before stays.
TEST_F(PhotoplotReaderTest, AnEndInsideAParameterBlockIsToldOnce) {
  const char* cuts[] = {"%ADD11C,0.02*", "%AMQ*1,1,0.1,0,0*", "%AMQ*1,1,0.1", "%FSLA", "%MOMM*IP"};
  for (const char* cut : cuts) {
    kept.texts.clear();
    const std::vector<PCBGraphicItem*> items =
        Read(std::string("%FSLAX24Y24*%%ADD10C,0.01*%D10*X1Y1D03*") + cut);
    EXPECT_EQ(items.size(), 1u) << cut;
    EXPECT_EQ(Count("Unexpected end of file "), 1) << cut;
  }
}

}  // namespace photoplot_reader_test
