// The photoplot writer: the statements a page's drawing becomes, the
// film's header in its formats, the faults reported once per film, and the
// road of one page file. Every expected film below is worked by hand from
// the drawing and the number format (x.xxxx plus 0.000001, printed
// "%+08.4f", point removed); the D03 and rotation cases are also read back
// by gerbv where a reader's view is the point.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "board/model/apertures.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/cam_settings.h"
#include "board/model/jobs.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "board/output/aperture_collector.h"
#include "board/output/aperture_usage.h"
#include "board/output/output_pass.h"
#include "board/output/photoplot_device.h"
#include "board/output/tests/support/output_doubles.h"
#include "common/filecodes.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/resources/resources.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"

namespace photoplot_device_test {

using Script = OutputScript;

PCBPadRecord Pad(int shape, double width, double height, double angle = 0.0) {
  PCBPadRecord pad;
  pad.shape = shape;
  pad.width = width;
  pad.height = height;
  pad.angle = angle;
  return pad;
}

void Line(PCBCanvas* c, double width, double x1, double y1, double x2, double y2) {
  c->pen.width = width;
  c->DrawLine(x1, y1, x2, y2);
}

void Flash(PCBCanvas* c, const PCBPadRecord& pad, double x, double y) {
  const PCBPoint at{x, y};
  c->DrawPad(&pad, &at);
}

// A design to plot: its CAM settings, aperture definitions and drawing,
// and the job and page a film belongs to.
struct Board {
  explicit Board(kstv::testing::TestDir* d) : dir(d) {}
  // The CAM record's "PP" line, read as a board file gives it.
  void Cam(const char* ppLine) {
    dir->write("work/cam.txt", std::string("*CAM\n") + ppLine + "\n");
    CManagedFile in(CPathName(dir->win("work/cam.txt").c_str()), "r");
    char line[256] = "";
    int code = 0;
    ASSERT_NE(in.ReadLine(line, sizeof line, &code), nullptr);
    int status = 0;
    design.GetCamSettings().ReadRecord(&in, line, sizeof line, &status);
    ASSERT_EQ(status, 0);
  }
  void Define(std::int32_t dCode, int usage, int shape, double height, double width, double angle = 0.0) {
    design.AddAperture(new PCBAperture(dCode, usage, shape, height, width, angle));
  }
  void Add(Script script) { design.GetItems().AddTail(new ScriptItem(std::move(script))); }
  // The design's top and bottom copper layers, named as a board file
  // names them.
  PCBLayer* Top() {
    design.GetLayerTable()->GetTop()->SetName("[Top]");
    return design.GetLayerTable()->GetTop();
  }
  PCBLayer* Bottom() {
    design.GetLayerTable()->GetBottom()->SetName("[Bottom]");
    return design.GetLayerTable()->GetBottom();
  }
  // The page written with only the layers shown displayed; answer gets
  // WritePage's answer.
  std::string Film(const std::vector<PCBLayer*>& shown, const char* name = "film.g01") {
    PCBLayerRestriction only(design.GetLayerTable(), shown);
    PCBPhotoplotDevice device(&design);
    {
      CManagedFile out(CPathName(dir->win("work/film").c_str()), "w");
      answer = device.WritePage(&out, &job.translation, nullptr, &page, &job, name);
      EXPECT_EQ(out.Close(), 0);
    }
    return dir->read("work/film");
  }
  // The film from the end of its layer statement on.
  std::string Body(const std::string& film, const char* layerStatement = "%LN[Top]*%\n") {
    const std::size_t at = film.find(layerStatement);
    if (at == std::string::npos) return "no " + std::string(layerStatement) + " in " + film;
    return film.substr(at + std::strlen(layerStatement));
  }

  kstv::testing::TestDir* dir;
  PCBDesign design;
  PCBJob job;
  PCBJobPage page;
  int answer = -2;
};

class PhotoplotDevice : public ::testing::Test {
 protected:
  kstv::testing::TestDir dir;
  Board board{&dir};
};

// Two lines sharing an end, a pad at the second end and an arc: the first
// element moves with D02 before its D code, the joined line writes no move
// and only its changed Y, the flash at the current point is a bare D03,
// the arc is a 360-degree arc from its start with I/J to the centre.
void TinyDesign(PCBCanvas* c) {
  Line(c, 0.012, 1.0, 1.0, 1.5, 1.0);
  Line(c, 0.012, 1.5, 1.0, 1.5, 1.25);
  Flash(c, Pad(1, 0.04, 0.04), 1.5, 1.25);
  c->pen.width = 0.012;
  c->DrawArc(1.0, 0.5, 0.25, 0.0, 90.0);
}

TEST_F(PhotoplotDevice, ATinyDesignBecomesDrawsMovesFlashesAndAnArc) {
  board.Cam("PP ---3 RS274X 2 4 none");
  board.Define(10, 2, 1, 0.012, 0.012);
  board.Define(11, 1, 1, 0.04, 0.04);
  board.Add(TinyDesign);
  board.page.number = 1;
  EXPECT_EQ(board.Film({board.Top()}),
            "%ICAS*%\n%MOIN*%\n%FSLAX24Y24*%\n%INfilm.g01*%\n"
            "%ADD10C,0.012*%\n%ADD11C,0.04*%\n"
            "%LN[Top]*%\n"
            "D02*\nD10*\nX010000Y010000*\nX015000D01*\nY012500*\n"
            "D02*\nD11*\nD03*\n"
            // Start (1.25, 0.5), end (1.0, 0.75), centre - start = (-0.25, 0).
            "D02*\nD10*\nX012500Y005000*\nG75*\nG03I-002500J000000X010000Y007500D01*\nG74*G01*\n"
            "D02M02*\n");
  EXPECT_EQ(board.answer, 0);
}

// The line "PP ---- RS274D 3 5 leading": RS-274-D, 3.5 digits with leading
// zeros dropped, no comment block: the film is the body alone, and the
// RS-274X film of the same drawing is exactly its statements before it. A
// page showing two layers is named by its number.
TEST_F(PhotoplotDevice, AnRS274DPageIsItsRS274XPageBehindTheHeader) {
  board.Define(10, 2, 1, 0.012, 0.012);
  board.Define(11, 1, 1, 0.04, 0.04);
  board.Add(TinyDesign);
  board.page.number = 2;
  board.Cam("PP ---- RS274D 3 5 leading");
  EXPECT_EQ(board.design.GetCamSettings().flags & PCB_CAM_PP_G75, PCB_CAM_PP_G75);
  // 1.0 -> "+001.00000" -> "100000"; 0.5 -> "50000"; 0 keeps one "0".
  const std::string body =
      "D02*\nD10*\nX100000Y100000*\nX150000D01*\nY125000*\n"
      "D02*\nD11*\nD03*\n"
      "D02*\nD10*\nX125000Y50000*\nG75*\nG03I-25000J0X100000Y75000D01*\nG74*G01*\n"
      "D02M02*\n";
  const std::vector<PCBLayer*> both = {board.Top(), board.Bottom()};
  EXPECT_EQ(board.Film(both), body);
  board.Cam("PP ---- RS274X 3 5 leading");
  EXPECT_EQ(board.Film(both), "%ICAS*%\n%MOIN*%\n%FSLAX35Y35*%\n%INfilm.g01*%\n%ADD10C,0.012*%\n%ADD11C,0.04*%\n"
                              "%LNPage2*%\n" +
                                  body);
}

// Readers keep D03 as the current operation, so after a flash a move and a
// draw both name theirs: a draw on from the flash with a "both" aperture
// stays a draw (D01), and a move to the next flash stays a move (D02).
TEST_F(PhotoplotDevice, AfterAFlashTheNextMoveAndDrawNameTheirDCode) {
  board.Cam("PP ---3 RS274X 2 4 none");
  board.Define(10, 3, 1, 0.04, 0.04);
  board.Add([](PCBCanvas* c) {
    Flash(c, Pad(1, 0.04, 0.04), 1.0, 1.0);
    Line(c, 0.04, 1.0, 1.0, 2.0, 1.0);
    Flash(c, Pad(1, 0.04, 0.04), 2.0, 1.0);
    Flash(c, Pad(1, 0.04, 0.04), 3.0, 1.0);
    Line(c, 0.04, 3.0, 1.0, 3.0, 2.0);
  });
  EXPECT_EQ(board.Body(board.Film({board.Top()})),
            "D02*\nD10*\nX010000Y010000*\nD03*\n"
            "X020000D01*\nD03*\n"
            "X030000D02*\nD03*\n"
            "Y020000D01*\n"
            "D02M02*\n");

  // gerbv reads three flashes and two draws (its export restates every
  // operation with its D code).
  const std::string gerbv = kstv::testing::FindTool("gerbv");
  KSTV_REQUIRE_TOOL(!gerbv.empty(), "gerbv");
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({gerbv, "-x", "rs274x", "-o", dir.host("work/back.gbr"), dir.host("work/film")},
                                      &out, true, 60000),
            0)
      << out;
  EXPECT_EQ(out, "");
  std::istringstream back(dir.read("work/back.gbr"));
  int flashes = 0, draws = 0;
  for (std::string line; std::getline(back, line);) {
    if (line.find("D03*") != std::string::npos) ++flashes;
    if (line.find("D01*") != std::string::npos) ++draws;
  }
  EXPECT_EQ(flashes, 3);
  EXPECT_EQ(draws, 2);
}

// A line whose end is the current point is drawn from that end; G54 heads
// every aperture change; a metric film writes millimetres; thermal spokes
// flash beside their pad.
TEST_F(PhotoplotDevice, FormatSettingsAndElementsGiveTheirStatements) {
  struct Case {
    const char* pp;
    double padSize;
    Script script;
    const char* want;  // the film from the layer statement's end on
  };
  PCBPadRecord thermal = Pad(1, 0.06, 0.06);
  thermal.gap = 0.01;
  thermal.spokeWidth = 0.01;
  thermal.spokeMask = 0x5;
  // Spoke bits without a spoke width are no spokes, as the pad draws them.
  PCBPadRecord bare = thermal;
  bare.spokeWidth = 0.0;
  const Case cases[] = {
      {"PP ---3 RS274X 2 4 none", 0.04,
       [](PCBCanvas* c) {
         Line(c, 0.012, 1.0, 1.0, 2.0, 1.0);
         Line(c, 0.012, 3.0, 3.0, 2.0, 1.0);
       },
       "D02*\nD10*\nX010000Y010000*\nX020000D01*\nX030000Y030000*\nD02M02*\n"},
      {"PP -5-3 RS274X 2 4 none", 0.04,
       [](PCBCanvas* c) {
         Line(c, 0.012, 1.0, 1.0, 2.0, 1.0);
         Flash(c, Pad(1, 0.04, 0.04), 2.0, 1.0);
       },
       "D02*\nG54D10*\nX010000Y010000*\nX020000D01*\nD02*\nG54D11*\nD03*\nD02M02*\n"},
      // 1 in: "+25.4000" -> "254"; 0.5 in: "+12.7000" -> "127"; 2 in: "508".
      {"PP m--3 RS274X 2 4 trailing", 0.04, [](PCBCanvas* c) { Line(c, 0.012, 1.0, 0.5, 2.0, 0.5); },
       "D02*\nD10*\nX254Y127*\nX508D01*\nD02M02*\n"},
      // Spoke length 0.01 + 0.01 + 0.002 = 0.022; spoke 0 at 0 degrees,
      // spoke 2 at 90 (a 0.01 x 0.022 rectangle then), each centred
      // 0.022/2 + 0.06/2 - 0.01 = 0.031 from the pad's centre.
      {"PP ---3 RS274X 2 4 none", 0.06, [thermal](PCBCanvas* c) { Flash(c, thermal, 1.0, 1.0); },
       "D02*\nD11*\nX010000Y010000*\nD03*\nD02*\nD12*\nX010310*\nD03*\nD02*\nD13*\nX010000Y010310*\nD03*\n"
       "D02M02*\n"},
      {"PP ---3 RS274X 2 4 none", 0.06, [bare](PCBCanvas* c) { Flash(c, bare, 1.0, 1.0); },
       "D02*\nD11*\nX010000Y010000*\nD03*\nD02M02*\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pp);
    Board each(&dir);
    each.Define(10, 2, 1, 0.012, 0.012);
    each.Define(11, 1, 1, c.padSize, c.padSize);
    each.Define(12, 1, 4, 0.01, 0.022);
    each.Define(13, 1, 4, 0.022, 0.01);
    each.Add(c.script);
    each.Cam(c.pp);
    EXPECT_EQ(each.Body(each.Film({each.Top()})), c.want);
  }
}

// With its comment block a film tells its name, settings and page in G04
// lines; a "*" or "%" in the file or a layer name would end the statement
// early, so each becomes "_" wherever a statement carries the name. A
// metric film's preamble selects millimetres (G71).
TEST_F(PhotoplotDevice, NamesInStatementsCannotEndThem) {
  board.Cam("PP m-c3 RS274X 2 4 none");
  board.Define(10, 2, 1, 0.012, 0.012);
  board.Add([](PCBCanvas* c) { Line(c, 0.012, 1.0, 1.0, 2.0, 1.0); });
  PCBLayer* top = board.Top();
  top->SetName("[T*p%]");
  board.page.layers = {"[T*p%]"};
  board.page.number = 1;
  const std::string film = board.Film({top}, "C:\\films\\a*b%c.g01");
  EXPECT_EQ(film.rfind("G04*\nG04 a_b_c.g01 written on ", 0), 0u) << film;
  EXPECT_NE(film.find("G04 Positioning: *\nG04    (all positioning is already factored into the plot data) *\nG04*\n"),
            std::string::npos)
      << film;
  EXPECT_NE(film.find("[T_p_]"), std::string::npos) << film;
  EXPECT_NE(film.find("%ICAS*%\n%MOMM*%\n%FSLAX24Y24*%\n%INa_b_c.g01*%\n%ADD10C,0.3048*%\nG71*\nG90*\nG01*\n%LN[T_p_]*%\n"),
            std::string::npos)
      << film;
  std::istringstream lines(film);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("G04", 0) != 0) continue;
    // Each comment is "G04*" or "G04 <text> *": no other "*" or "%".
    EXPECT_EQ(line.find_first_of("*%"), line.size() - 1) << line;
  }
}

// The faults a film meets are told once per film, whatever their count:
// an element no definition serves is left out (10167), a coordinate beyond
// the digits is clamped to the largest they hold (10168). A device without
// definitions or a page without a file writes nothing (-1).
TEST_F(PhotoplotDevice, FaultsAreToldOncePerFilm) {
  board.Cam("PP ---3 RS274X 2 4 none");
  board.Define(10, 2, 1, 0.012, 0.012);
  board.Add([](PCBCanvas* c) {
    Line(c, 0.02, 1.0, 1.0, 2.0, 1.0);
    Line(c, 0.03, 1.0, 1.0, 2.0, 1.0);
    Line(c, 0.012, 150.0, 1.0, 160.0, 1.0);
  });
  KeptTexts kept;
  EXPECT_EQ(board.Body(board.Film({board.Top()})), "D02*\nD10*\nX999999Y010000*\nD01*\nD02M02*\n");
  ASSERT_EQ(kept.texts.size(), 2u);
  EXPECT_EQ(kept.texts[0].rfind("Not all apertures are defined - some data will not be processed", 0), 0u);
  EXPECT_EQ(kept.texts[1].rfind("Numeric overflow - need to increase integer digits in Format Dialog", 0), 0u);
  // The next film tells them again.
  board.Film({board.Top()});
  EXPECT_EQ(kept.texts.size(), 4u);

  PCBDesign bare;
  PCBPhotoplotDevice device(&bare);
  CManagedFile out(CPathName(dir.win("work/none").c_str()), "w");
  PCBPlacement transform;
  EXPECT_EQ(device.WritePage(&out, &transform, nullptr, nullptr, nullptr), -1);
  PCBPhotoplotDevice defined(&board.design);
  EXPECT_EQ(defined.WritePage(nullptr, &transform, nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(defined.WritePage(&out, nullptr, nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(out.Close(), 0);
  EXPECT_EQ(dir.read("work/none"), "");
}

// A job turned by 90 degrees turns each pad's angle with its place, so
// the rectangle 0.1 wide and 0.05 high at (1, 0) stands 0.05 wide and 0.1
// high at (0, 1) on the film: the definition that serves it (assigned as
// the photoplot command assigns it, turned by the job's angle) is already
// the film's, and is written as it is, not turned a second time. gerbv's
// picture of the film shows the pad standing.
TEST_F(PhotoplotDevice, ARotatedJobDefinesItsAperturesAsTheFilmShowsThem) {
  board.Cam("PP ---3 RS274X 2 4 none");
  board.job.translation.a = 90.0;
  board.Add([](PCBCanvas* c) { Flash(c, Pad(4, 0.1, 0.05), 1.0, 0.0); });
  {
    PCBApertureCollector collector(&board.design);
    PCBApertureUsageList usages;
    collector.Collect(&usages);
    PCBApertureList definitions;
    AssignMissingApertures(&usages, &definitions, board.job.translation.a);
    collector.SetDesignApertures(&definitions);
    usages.DeleteAll();
  }
  const std::string film = board.Film({board.Top()});
  EXPECT_NE(film.find("%ADD10R,0.05X0.1*%\n"), std::string::npos) << film;
  // The turn leaves x a hair below 0 (the cosine of 90 degrees in
  // doubles), which the nudge away from zero prints as "-00.0000".
  EXPECT_EQ(board.Body(film), "D02*\nD10*\nX-000000Y010000*\nD03*\nD02M02*\n");

  // A 0.2 in square window about (0, 1) at 100 dots per inch, white on
  // black: column c is x = -0.1 + c / 100, row r is y = 1.1 - r / 100.
  const std::string gerbv = kstv::testing::FindTool("gerbv");
  KSTV_REQUIRE_TOOL(!gerbv.empty(), "gerbv");
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({gerbv, "-x", "png", "-D", "100", "-O", "-0.1x0.9", "-W", "0.2x0.2", "-b",
                                       "#000000", "-f", "#FFFFFFFF", "-o", dir.host("work/film.png"),
                                       dir.host("work/film")},
                                      &out, true, 60000),
            0)
      << out;
  const std::string png = dir.read("work/film.png");
  ImagePixels picture;
  ASSERT_TRUE(DecodePng(png.data(), png.size(), &picture));
  auto lit = [&](int column, int row) {
    return (picture.pixels[static_cast<std::size_t>(row * picture.width + column)] & 0xFFu) > 128 ? 1 : 0;
  };
  ASSERT_GE(picture.width, 20);
  ASSERT_GE(picture.height, 20);
  // 0.04 above and below the centre is copper (the pad is 0.1 high), 0.04
  // left and right is not (it is 0.05 wide).
  EXPECT_EQ(lit(10, 10), 1);
  EXPECT_EQ(lit(10, 6), 1);
  EXPECT_EQ(lit(10, 14), 1);
  EXPECT_EQ(lit(6, 10), 0);
  EXPECT_EQ(lit(14, 10), 0);
}

// In measure mode the device only measures what the items draw: the film
// gets its frame and no element.
TEST_F(PhotoplotDevice, MeasureModeWritesNoElement) {
  board.Cam("PP ---3 RS274X 2 4 none");
  board.Define(10, 2, 1, 0.012, 0.012);
  board.Add(TinyDesign);
  PCBLayerRestriction only(board.design.GetLayerTable(), {board.Top()});
  PCBPhotoplotDevice device(&board.design);
  device.measureMode = 1;
  {
    CManagedFile out(CPathName(dir.win("work/film").c_str()), "w");
    EXPECT_EQ(device.WritePage(&out, &board.job.translation, nullptr, &board.page, &board.job, "m.g01"), 0);
    EXPECT_EQ(out.Close(), 0);
  }
  EXPECT_EQ(board.Body(dir.read("work/film")), "D02M02*\n");
  EXPECT_EQ(device.HasMeasured(), 1);
}

// A full device refuses the film: the first failed write is the answer.
TEST_F(PhotoplotDevice, AFailedWriteIsTheAnswer) {
  board.Cam("PP --c3 RS274X 2 4 none");
  board.Define(10, 2, 1, 0.012, 0.012);
  board.Add(TinyDesign);
  PCBPhotoplotDevice device(&board.design);
  CManagedFile full(CPathName("/dev/full"), "w");
  const int answer = device.WritePage(&full, &board.job.translation, nullptr, &board.page, &board.job, "f.g01");
  EXPECT_EQ(answer, FILE_ERR_DISK_FULL);
  EXPECT_EQ(full.Close(), FILE_ERR_DISK_FULL);
}

// One page file: the page's layers alone are shown while it is written
// (never the rule-check layer or the ratsnest, even when the page names
// them), every layer's flags come back after, and the film takes its name
// only when whole: a folder that does not exist gets nothing (805).
TEST_F(PhotoplotDevice, APageFileShowsItsLayersAndAppearsOnlyWhole) {
  board.Cam("PP ---3 RS274X 2 4 none");
  board.Define(10, 2, 1, 0.012, 0.012);
  board.Add([](PCBCanvas* c) { Line(c, 0.012, 1.0, 1.0, 2.0, 1.0); });
  PCBLayerTable* table = board.design.GetLayerTable();
  PCBLayer* top = board.Top();
  PCBLayer* bottom = board.Bottom();
  table->GetDrcLayer()->SetName("Marks");
  table->GetRatsnest()->SetName("Rats");
  top->Flag(PCB_LAYER_CLEAR, PCB_LFLAG_DISPLAYED);
  bottom->Flag(PCB_LAYER_SET, PCB_LFLAG_DISPLAYED);
  board.page.layers = {"[Top]", "Marks", "Rats"};
  board.page.number = 7;

  const std::string path = dir.win("work/films/board.g07");
  dir.write("work/films/keep", "");
  ASSERT_EQ(WritePhotoplotPage(&board.design, &board.job, &board.page, path.c_str()), 0);
  const std::string film = dir.read("work/films/board.g07");
  EXPECT_NE(film.find("%INboard.g07*%\n"), std::string::npos) << film;
  EXPECT_EQ(board.Body(film), "D02*\nD10*\nX010000Y010000*\nX020000D01*\nD02M02*\n");
  EXPECT_EQ(top->IsDisplayed(), 0);
  EXPECT_EQ(bottom->IsDisplayed(), 1);
  std::string listing;
  ASSERT_EQ(kstv::testing::RunCapture({"/bin/ls", "-A", dir.host("work/films")}, &listing), 0);
  EXPECT_EQ(listing, "board.g07\nkeep\n");

  const std::string lost = dir.win("work/none/board.g07");
  EXPECT_EQ(WritePhotoplotPage(&board.design, &board.job, &board.page, lost.c_str()), FILE_ERR_CANNOT_OPEN);
  EXPECT_FALSE(dir.exists("work/none"));
  EXPECT_EQ(WritePhotoplotPage(nullptr, &board.job, &board.page, path.c_str()), -1);
}

// kstv-boardtool plot: each page of the job becomes "<board>.g<nn>" in the
// folder given, its path printed; a job the board lacks, or a job of
// another type, is refused (2) and nothing is written.
TEST_F(PhotoplotDevice, ThePlotCommandWritesEveryPageOfAPhotoplotJob) {
  std::ifstream in(kstv::testing::SourceDir() + "/examples/boards/tiny.tza", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string board = text.str();
  const std::string job =
      "*job Films\ntype photoPlot\nflags -\ntranslation\n@page 3\nselFilter psv-fgthkm--e\nlayer Component\n"
      "@page 104\nselFilter psv-fgthkm--e\nlayer Solder\n";
  board.insert(board.find("*DRC "), job);
  dir.write("work/tiny.tza", board);
  dir.write("work/films/keep", "");
  const std::string tool = kstv::testing::BinaryDir() + "/bin/kstv-boardtool";
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({tool, "plot", dir.host("work/tiny.tza"), "Films", dir.host("work/films")}, &out),
            0);
  // Page 104: one hundred past "g" is "h", and 104 modulo 100 is 04.
  EXPECT_EQ(out, dir.host("work/films") + "/tiny.g03\n" + dir.host("work/films") + "/tiny.h04\n");
  // The board's RS-274-D setting: no format statements, G71 for its metric
  // units, and the comment block names the film.
  const std::string film = dir.read("work/films/tiny.g03");
  EXPECT_EQ(film.rfind("G04*\nG04 tiny.g03 written on ", 0), 0u) << film;
  EXPECT_NE(film.find("G71*\nG90*\nG01*\n"), std::string::npos) << film;
  EXPECT_EQ(film.find("%FS"), std::string::npos) << film;
  EXPECT_EQ(film.substr(film.size() - 8), "D02M02*\n");

  // A board without aperture definitions or drawing still gets its film.
  dir.write("work/empty.tza",
            "*Trazelon ASCII File Version 6.2 - Format 1.0\n" + job.substr(0, job.find("@page 104")));
  ASSERT_EQ(kstv::testing::RunCapture({tool, "plot", dir.host("work/empty.tza"), "Films", dir.host("work/films")}, &out),
            0);
  const std::string empty = dir.read("work/films/empty.g03");
  EXPECT_EQ(empty.substr(empty.size() - 8), "D02M02*\n") << empty;

  for (const char* other : {"tiny", "Nothing"}) {
    SCOPED_TRACE(other);
    EXPECT_EQ(kstv::testing::RunCapture({tool, "plot", dir.host("work/tiny.tza"), other, dir.host("work/none")}, &out,
                                        true),
              2);
    EXPECT_NE(out.find(other), std::string::npos) << out;
    EXPECT_FALSE(dir.exists("work/none"));
  }
}

}  // namespace photoplot_device_test
