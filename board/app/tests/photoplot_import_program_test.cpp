// File, Photoplot, Import Graphics through the program's own road,
// headless: the pages kstv-boardtool plot writes for the example board read
// back into a new board's graphics layer, then checked against independent
// tools. gerbv draws each page and kstv-boardtool render draws the imported
// layer at one origin, window and resolution; binarised, the pixels that
// one picture paints and the other does not paint within a pixel are under
// 0.5 percent of the painted pixels. The pixels that differ at all stay
// under 2 percent: the board window draws a pad as an odd number of pixels
// about the pixel of its centre, a pixel wider than the film's pad at some
// edges (page 1, with eight rectangular pads, differs in about 1.4 percent
// at 400 dots per inch, page 2 in about 0.2). The number of items is
// the number of flashes and draws in the page, counted by
// board/output/tests/support/photoplot_compare.py from the file's text.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "board/app/tests/trazelon_program.h"
#include "board/app/window_lookup.h"
#include "board/document/pcb_doc.h"
#include "board/model/graphic_items.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "platform/kernel/namespace.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

using namespace trazelon_program;

namespace {
namespace photoplot_import_program_test {

namespace td = kstv::testdriver;

constexpr UINT kFileNew = 57600;
constexpr UINT kFileOpen = 57601;
constexpr UINT kSaveAs = 57604;
constexpr UINT kUndo = 57643;
constexpr UINT kImportGraphics = 32900;

std::string Tool() { return kstv::testing::BinaryDir() + "/bin/kstv-boardtool"; }
std::string Compare() { return kstv::testing::SourceDir() + "/board/output/tests/support/photoplot_compare.py"; }

class PhotoplotImport : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DISPLAY", "headless", 1);
    python_ = kstv::testing::FindTool("python3");
    gerbv_ = kstv::testing::FindTool("gerbv");
    KSTV_REQUIRE_TOOL(!python_.empty(), "python3 (python3)");
    KSTV_REQUIRE_TOOL(!gerbv_.empty(), "gerbv (gerbv)");
    PrepareDesktop(dir_);
    bool started = false;
    app_ = StartProgram({}, &started);
    ASSERT_TRUE(started);
  }
  void TearDown() override { ReleaseDesktop(app_); }

  void Send(UINT command) {
    app_->MainFrame()->SendMessage(WM_COMMAND, command, 0);
    td::RunUntilIdle();
  }
  PCBDesign* Design() {
    PCBDoc* doc = GetActiveBoardDoc();
    return doc != nullptr ? doc->GetDesign() : nullptr;
  }
  // A new board whose current layer is its first that takes graphics.
  std::string NewBoardOnGraphicsLayer() {
    Send(kFileNew);
    PCBDesign* design = Design();
    if (design == nullptr) return "";
    PCBLayerTable* layers = design->GetLayerTable();
    for (int i = 0; i < layers->GetCount(); ++i) {
      PCBLayer* layer = layers->GetAt(i);
      if (layer != nullptr && layer->CheckPlacement(1, 0) != 0) {
        layers->SetCurrent(layer);
        return layer->GetName();
      }
    }
    return "";
  }
  void Import(const std::string& path) {
    td::CommonDialogAnswer answer;
    answer.files.push_back(path);
    td::QueueCommonDialogAnswer(answer);
    Send(kImportGraphics);
  }
  void SaveAs(const std::string& path) {
    td::CommonDialogAnswer answer;
    answer.files.push_back(path);
    td::QueueCommonDialogAnswer(answer);
    Send(kSaveAs);
  }
  // The live graphic items of the active board.
  int LiveGraphics() {
    PCBDesign* design = Design();
    int count = 0;
    for (CPtrDListNode* n = design->GetItems().GetHead(); n != nullptr; n = n->next) {
      auto* item = dynamic_cast<PCBGraphicItem*>(static_cast<PCBItem*>(n->data));
      if (item != nullptr && !item->IsFlagged() && item->GetEditLevel() <= design->GetEditLevel()) ++count;
    }
    return count;
  }
  std::vector<std::string> Plot(const std::string& board, const std::string& outDir) {
    std::string out;
    EXPECT_EQ(kstv::testing::RunCapture({Tool(), "plot", dir_.host(board), "Films", dir_.host(outDir)}, &out, true),
              0)
        << out;
    return {outDir + "/two-layer.g01", outDir + "/two-layer.g02"};
  }
  int Counted(const std::string& page) {
    std::string out;
    EXPECT_EQ(kstv::testing::RunCapture({python_, Compare(), "count", dir_.host(page)}, &out, true), 0) << out;
    return std::atoi(out.c_str());
  }

  // gerbv's picture of film and render's of board's layer in window (x0,
  // y0, width, height in inches, dots per inch): the pixels one paints and
  // the other does not paint within a pixel stay under 0.5 percent of the
  // painted ones, and those that differ at all under strictShare.
  void ExpectSamePicture(const std::string& board, const std::string& layer, const std::string& film,
                         const std::vector<std::string>& window, const std::string& label, double strictShare) {
    const std::string mine = dir_.host("work/mine-" + label + ".png");
    const std::string theirs = dir_.host("work/gerbv-" + label + ".png");
    std::vector<std::string> render{Tool(), "render", dir_.host(board), layer};
    render.insert(render.end(), window.begin(), window.end());
    render.push_back(mine);
    std::string out;
    ASSERT_EQ(kstv::testing::RunCapture(render, &out, true), 0) << out;
    ASSERT_EQ(kstv::testing::RunCapture({gerbv_, "-x", "png", "-o", theirs, "-O", window[0] + "x" + window[1], "-W",
                                         window[2] + "x" + window[3], "-D", window[4], "-B", "0", "-b", "#000000",
                                         "-f", "#FFFFFFFF", film},
                                        &out, true),
              0)
        << out;
    ASSERT_EQ(kstv::testing::RunCapture({python_, Compare(), "pixels", mine, theirs}, &out, true), 0) << out;
    std::istringstream read(out);
    std::string word;
    long painted = 0, differ = 0, beyond = 0;
    read >> word >> painted >> word >> differ >> word >> beyond;
    EXPECT_GT(painted, 5000) << out;
    EXPECT_LT(static_cast<double>(beyond), 0.005 * static_cast<double>(painted)) << out;
    EXPECT_LT(static_cast<double>(differ), strictShare * static_cast<double>(painted)) << out;
  }

  kstv::testing::TestDir dir_;
  PCBApp* app_ = nullptr;
  std::string python_;
  std::string gerbv_;
};

// The window both pictures show: the board's outline (0 .. 2 inches) with a
// tenth of an inch about it, at 400 dots per inch (the page's line widths,
// 0.01 and 0.012 inch, then come out at whole pixels or near).
const std::vector<std::string> kWindow{"-0.1", "-0.1", "2.2", "2.2", "400"};

TEST_F(PhotoplotImport, EachPageOfTheExampleReadsBackAsItsPicture) {
  dir_.write("work/two-layer.tza", ExampleBoardText("two-layer.tza"));
  dir_.write("work/films/.keep", "");
  const std::vector<std::string> pages = Plot("work/two-layer.tza", "work/films");
  int page = 0;
  for (const std::string& film : pages) {
    ++page;
    SCOPED_TRACE(film);
    const std::string layer = NewBoardOnGraphicsLayer();
    ASSERT_FALSE(layer.empty());
    const int before = LiveGraphics();
    Import(dir_.win(film));
    const int made = LiveGraphics() - before;
    EXPECT_EQ(made, Counted(film));
    const std::string board = "work/imported" + std::to_string(page) + ".tza";
    SaveAs(dir_.win(board));

    ExpectSamePicture(board, layer, dir_.host(film), kWindow, "page" + std::to_string(page), 0.02);
  }
}

TEST_F(PhotoplotImport, APlainPageReadsWithTheBoardsOwnFormatAndApertures) {
  // The same board plotting RS-274-D: no parameter blocks, so the board's
  // 2.4 trailing format and its aperture table say what the page means.
  // The table is the one the extended page defines (its %AD lines), so
  // that both pages are written with the same D codes.
  std::string text = ExampleBoardText("two-layer.tza");
  const std::size_t job = text.find("*job Films");
  ASSERT_NE(job, std::string::npos);
  text.insert(job,
              "*aperture both round 0.01 0.01 0 10\n*aperture both rectangular 0.04 0.05 0 11\n"
              "*aperture both rectangular 0.05 0.04 0 12\n*aperture both round 0.04 0.04 0 13\n"
              "*aperture both round 0.012 0.012 0 14\n*aperture both round 0.0001 0.0001 0 15\n");
  dir_.write("work/x/two-layer.tza", text);
  dir_.write("work/x/films/.keep", "");
  const std::size_t at = text.find("PP -5c3 RS274X");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 14, "PP -5c3 RS274D");
  dir_.write("work/d/two-layer.tza", text);
  dir_.write("work/d/films/.keep", "");
  const std::vector<std::string> plain = Plot("work/d/two-layer.tza", "work/d/films");
  const std::vector<std::string> extended = Plot("work/x/two-layer.tza", "work/x/films");
  ASSERT_EQ(dir_.read(plain[0]).find("%FS"), std::string::npos);

  td::CommonDialogAnswer open;
  open.files.push_back(dir_.win("work/d/two-layer.tza"));
  td::QueueCommonDialogAnswer(open);
  Send(kFileOpen);
  ASSERT_NE(Design(), nullptr);
  Design()->GetLayerTable()->SetCurrentByName("BoardOutline");
  const int before = LiveGraphics();
  Import(dir_.win(plain[0]));
  const int made = LiveGraphics() - before;
  EXPECT_EQ(made, Counted(plain[0]));
  EXPECT_EQ(made, Counted(extended[0]));
  // One Undo takes the whole import back.
  Send(kUndo);
  EXPECT_EQ(LiveGraphics(), before);
}

std::string Fixture(const std::string& name) {
  return kstv::testing::SourceDir() + "/board/output/tests/data/" + name;
}

// A film written by hand (tests/data/arcs_and_macros.gbr): millimetres in
// 2.5 with leading zeros omitted; a rectangle, an oblong and a macro of a
// circle, a vector line and a centre line flashed; a line, two arcs of 360
// degree interpolation and two single-quadrant arcs whose unsigned offsets
// point away from their centres (the first about (5, 10) mm from I = 5, the
// second about (0, 15) mm). gerbv's picture of it and the imported layer's
// agree as the pages do.
TEST_F(PhotoplotImport, AFilmWrittenByHandReadsBackAsItsPicture) {
  const std::string layer = NewBoardOnGraphicsLayer();
  ASSERT_FALSE(layer.empty());
  Import(Fixture("arcs_and_macros.gbr"));
  // Three flashes, the macro's of three items; one line and four arcs.
  EXPECT_EQ(LiveGraphics(), 10);
  SaveAs(dir_.win("work/film.tza"));
  // The arcs' edges fall on other pixels in the two pictures here and
  // there (about 7 percent of the painted pixels differ), so the pixels
  // beyond a pixel's reach carry the check; the share that differs at all
  // stays under 10 percent, which a picture moved by one pixel either way
  // exceeds (about 13 percent, measured by shifting gerbv's picture).
  ExpectSamePicture("work/film.tza", layer, Fixture("arcs_and_macros.gbr"), {"-0.1", "-0.1", "1.3", "1.3", "400"},
                    "film", 0.10);
}

// tests/data/unsupported.gbr stops at its G91: the three items made before
// stay, in one edit step that one Undo takes back whole.
TEST_F(PhotoplotImport, ItemsBeforeAStopStayAndOneUndoRemovesThem) {
  ASSERT_FALSE(NewBoardOnGraphicsLayer().empty());
  const int before = LiveGraphics();
  Import(Fixture("unsupported.gbr"));
  EXPECT_EQ(LiveGraphics() - before, 3);
  Send(kUndo);
  EXPECT_EQ(LiveGraphics(), before);
}

// The photoplot reader's fuzz corpus (board/output/tests/
// photoplot_reader_corpus: broken statements, odd edges, pages cut short)
// through Import Graphics: each file leaves at most one edit step, and one
// Undo takes the board back to what it held.
TEST_F(PhotoplotImport, TheReadersCorpusLeavesAtMostOneStepThatOneUndoTakesBack) {
  ASSERT_FALSE(NewBoardOnGraphicsLayer().empty());
  const std::string corpus = kstv::testing::SourceDir() + "/board/output/tests/photoplot_reader_corpus";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    SCOPED_TRACE(entry.path().filename().string());
    ++files;
    const int before = LiveGraphics();
    const std::int32_t level = Design()->GetEditLevel();
    Import(NameFromHostPath(entry.path().string()));
    const std::int32_t steps = Design()->GetEditLevel() - level;
    EXPECT_GE(steps, 0);
    EXPECT_LE(steps, 1);
    if (steps == 1) Send(kUndo);
    EXPECT_EQ(LiveGraphics(), before);
    EXPECT_EQ(Design()->GetEditLevel(), level);
  }
  EXPECT_GE(files, 6);
}

// The example board opens on its top copper, which takes no graphics: the
// layer's own refusal shows and nothing is imported.
TEST_F(PhotoplotImport, ASignalLayerRefusesTheImportBeforeAnyFileIsAsked) {
  dir_.write("work/two-layer.tza", ExampleBoardText("two-layer.tza"));
  td::CommonDialogAnswer open;
  open.files.push_back(dir_.win("work/two-layer.tza"));
  td::QueueCommonDialogAnswer(open);
  Send(kFileOpen);
  ASSERT_NE(Design(), nullptr);
  ASSERT_STREQ(Design()->GetLayerTable()->GetCurrent()->GetName(), "Component");
  const int before = LiveGraphics();
  td::ClearMessageBoxLog();
  Send(kImportGraphics);
  EXPECT_TRUE(MessageBoxShown("Graphics object may not be placed on a signal layer.")) << "no refusal shown";
  EXPECT_EQ(LiveGraphics(), before);
}

}  // namespace photoplot_import_program_test
}  // namespace
