// The board file holder: what Import makes of a file by its first line (a
// native board whatever its case, another starred file, an outline of LINE/
// and CIRCLE/CENTER, statements, an empty or missing file), the outline's
// graphics and their one edit step, the open rule that keeps a file of the
// same mode, and the board written beside itself and renamed over: a write
// that fails leaves the old board byte for byte.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "board/model/component.h"
#include "board/model/graphic_items.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_file.h"
#include "board/model/pcb_item_context.h"
#include "board/model/tests/support/keeping_client.h"
#include "common/managedfile.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"

namespace pcb_file_test {

std::string Tiny() { return kstv::testing::SourceDir() + "/examples/boards/tiny.tza"; }

struct Board {
  Board() {
    canvas.design = &design;
    canvas.currentLayer = design.GetLayerTable()->GetCurrent();
    if (canvas.currentLayer == nullptr) canvas.currentLayer = design.GetLayerTable()->GetTop();
  }
  PCBDesign design;
  PCBCanvas canvas;
};

// The live, not superseded items.
std::vector<PCBItem*> Items(PCBDesign& design) {
  std::vector<PCBItem*> items;
  PCBLiveWalk walk(design);
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next())
    if (!item->IsFlagged()) items.push_back(item);
  return items;
}

class PcbFileImport : public ::testing::Test {
 protected:
  // Import of a file holding text: its answer.
  int Import(const std::string& text) {
    dir_.write("work/in.txt", text);
    EXPECT_EQ(board_.design.GetBoardFile().OpenRead(dir_.win("work/in.txt").c_str()), 0);
    return board_.design.GetBoardFile().Import(&board_.canvas);
  }
  kstv::testing::TestDir dir_;
  KeptBoardReports reports_;
  Board board_;
};

TEST_F(PcbFileImport, TheFirstLineDecidesWhatIsRead) {
  // A native header in capitals is a native board: the same items as the
  // board reader gives for the file as it is.
  std::ifstream in(Tiny(), std::ios::binary);
  const std::string tiny((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(tiny.rfind("*Trazelon ASCII File", 0), 0u);
  std::string upper = tiny;
  std::transform(upper.begin(), upper.begin() + static_cast<long>(upper.find('\n')), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  EXPECT_EQ(Import(upper), 0);
  int components = 0, nets = 0;
  for (PCBItem* item : Items(board_.design)) {
    components += dynamic_cast<PCBComponent*>(item) != nullptr;
    nets += dynamic_cast<PCBNet*>(item) != nullptr;
  }
  // tiny.tza holds two "*component" and two "*net" records.
  EXPECT_EQ(components, 2);
  EXPECT_EQ(nets, 2);
}

// A canvas that counts the pads drawn on it.
class CountingCanvas : public PCBCanvas {
 public:
  int DrawPad(const PCBPadRecord*, const PCBPoint*) override { return ++pads; }
  int DrawLine(double, double, double, double) override { return 1; }
  int DrawArc(double, double, double, double, double) override { return 1; }
  int DrawCircle(double, double, double) override { return 1; }
  int pads = 0;
};

// Reads tiny.tza into board through the holder and returns: whatever the
// read bound its items to must outlive it.
void ImportTiny(Board* board) {
  ASSERT_EQ(board->design.GetBoardFile().OpenRead(Tiny().c_str()), 0);
  ASSERT_EQ(board->design.GetBoardFile().Import(&board->canvas), 0);
}

// Overwrites the stack below the caller's frame.
void Scribble() {
  volatile char junk[16384];
  for (std::size_t i = 0; i < sizeof junk; ++i) junk[i] = static_cast<char>(0xA5);
}

TEST_F(PcbFileImport, TheNetsReadStillDrawOnceTheReadReturned) {
  ImportTiny(&board_);
  Scribble();
  CountingCanvas canvas;
  canvas.design = &board_.design;
  int nets = 0;
  for (PCBItem* item : Items(board_.design)) {
    if (dynamic_cast<PCBNet*>(item) == nullptr) continue;
    ++nets;
    item->Draw(&canvas, nullptr);
  }
  EXPECT_EQ(nets, 2);
  // tiny.tza's GND net has one via.
  EXPECT_GE(canvas.pads, 1);
}

TEST_F(PcbFileImport, WhatIsNoBoardAndNoOutlineReadsNothingAndSaysSo) {
  struct Case {
    const char* text;
    int answer;
  };
  const Case cases[] = {
      {"*PADS-PCB\nLINE/0,0,1,1\n", PCB_FILE_INVALID_FORMAT},  // foreign starred file: not even its statements
      {"", PCB_FILE_CANNOT_OPEN},                              // empty
      {"\n\n# only a remark\n\x1a\n", PCB_FILE_CANNOT_OPEN},    // nothing but skipped lines
      {"some text\nno statement here\n", PCB_FILE_INVALID_FORMAT},
      {"CIRCLE/CENTER,1,1\n", PCB_FILE_INVALID_FORMAT},        // no radius: no circle
      {"LINE/1,2,3\nLINE/1\n", PCB_FILE_INVALID_FORMAT},       // a comma missing
      {"LINE/1e999,0,1,1\n", PCB_FILE_INVALID_FORMAT},         // no length
  };
  for (const Case& c : cases) {
    Board fresh;
    const std::int32_t level = fresh.design.GetEditLevel();
    dir_.write("work/in.txt", c.text);
    ASSERT_EQ(fresh.design.GetBoardFile().OpenRead(dir_.win("work/in.txt").c_str()), 0);
    EXPECT_EQ(fresh.design.GetBoardFile().Import(&fresh.canvas), c.answer) << c.text;
    EXPECT_TRUE(Items(fresh.design).empty()) << c.text;
    EXPECT_EQ(fresh.design.GetEditLevel(), level) << "no edit step: " << c.text;
  }
}

TEST_F(PcbFileImport, AMissingFileCannotBeOpenedAndImportsNothing) {
  PCBFile& file = board_.design.GetBoardFile();
  EXPECT_EQ(file.OpenRead(dir_.win("work/none.txt").c_str()), 1);
  EXPECT_EQ(file.Import(&board_.canvas), PCB_FILE_CANNOT_OPEN);
  EXPECT_EQ(file.ReadBoard(&board_.canvas), 1);
  EXPECT_EQ(file.ReadNetlist(&board_.canvas), 1);
  EXPECT_EQ(file.ReadOutline(&board_.canvas), 0);
  EXPECT_TRUE(Items(board_.design).empty());
}

TEST_F(PcbFileImport, OutlineStatementsBecomeLinesAndArcsInOneEditStep) {
  const std::int32_t before = board_.design.GetEditLevel();
  // The first line continues past its 198 characters as a line of its own,
  // whose statement counts; CRLF and LF lines alike.
  const std::string longLine = std::string(198, 'x') + "LINE/5,6,7,8\n";
  EXPECT_EQ(Import("LINE/0,0,1.5,2.5\r\n"
                   "  CIRCLE/CENTER,1,1, RADIUS,0.25\r\n"
                   "CIRCLE/CENTER,1,1\n"
                   "PT SPLINE/3,4, 5 ,6 trailing, more\n"
                   "CIRCLE/CENTER,-2,.5,RADIUS,1,GOANG,30,ENDANG,90\n"
                   "LINE/9,9\n"
                   "CIRCLE/CENTER,0,0,RADIUS,0\n" +
                   longLine),
            0);
  const std::vector<PCBItem*> items = Items(board_.design);
  ASSERT_EQ(items.size(), 5u);
  struct LineCase {
    int index;
    double x1, y1, x2, y2;
  };
  for (const LineCase& c : {LineCase{0, 0, 0, 1.5, 2.5}, LineCase{2, 3, 4, 5, 6}, LineCase{4, 5, 6, 7, 8}}) {
    auto* line = dynamic_cast<PCBGraphicLine*>(items[static_cast<std::size_t>(c.index)]);
    ASSERT_NE(line, nullptr) << c.index;
    EXPECT_EQ(line->x1, c.x1);
    EXPECT_EQ(line->y1, c.y1);
    EXPECT_EQ(line->x2, c.x2);
    EXPECT_EQ(line->y2, c.y2);
  }
  struct ArcCase {
    int index;
    double cx, cy, r, start, end;
  };
  for (const ArcCase& c : {ArcCase{1, 1, 1, 0.25, 0, 360}, ArcCase{3, -2, 0.5, 1, 30, 90}}) {
    auto* arc = dynamic_cast<PCBGraphicArc*>(items[static_cast<std::size_t>(c.index)]);
    ASSERT_NE(arc, nullptr) << c.index;
    EXPECT_EQ(arc->cx, c.cx);
    EXPECT_EQ(arc->cy, c.cy);
    EXPECT_EQ(arc->radius, c.r);
    EXPECT_EQ(arc->startAngle, c.start);
    EXPECT_EQ(arc->endAngle, c.end);
  }
  for (PCBItem* item : items) {
    auto* graphic = dynamic_cast<PCBGraphicItem*>(item);
    ASSERT_NE(graphic, nullptr);
    EXPECT_EQ(graphic->width, 0.01);
    EXPECT_EQ(graphic->layer, board_.canvas.currentLayer);
    // One step: each stamped with the one level above the start.
    EXPECT_EQ(item->GetEditLevel(), before + 1);
  }
  EXPECT_EQ(board_.design.GetEditLevel(), before + 1);
}

TEST_F(PcbFileImport, AnOutlineDropsTheUndoneStepsFirst) {
  // A step made and undone: the outline's step takes its place.
  board_.design.BeginEditStep();
  auto* undone = new PCBGraphicLine(0, 0, 1, 1, 0.01, board_.canvas.currentLayer);
  board_.design.StampItem(undone);
  board_.design.AddToHistory(undone);
  const std::int32_t top = board_.design.GetEditLevel();
  board_.design.SetEditLevel(top - 1);
  EXPECT_EQ(Import("LINE/2,2,3,3\n"), 0);
  const std::vector<PCBItem*> all = [&] {
    std::vector<PCBItem*> v;
    for (CPtrDListNode* n = board_.design.GetItems().GetHead(); n != nullptr; n = n->next)
      v.push_back(static_cast<PCBItem*>(n->data));
    return v;
  }();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(static_cast<PCBGraphicLine*>(all[0])->x1, 2.0);
  EXPECT_EQ(all[0]->GetEditLevel(), top);
}

TEST_F(PcbFileImport, WithoutTheCanvassLayerTheOutlineGoesOnTheBoardsCurrentLayer) {
  // A window's canvas names no layer of its own: the board's current one.
  Board window;
  window.canvas.currentLayer = nullptr;
  PCBLayerTable* layers = window.design.GetLayerTable();
  PCBLayer* bottom = layers->GetBottom();
  ASSERT_NE(bottom, nullptr);
  layers->SetCurrent(bottom);
  dir_.write("work/in.txt", "LINE/0,0,1.5,2.5\n");
  ASSERT_EQ(window.design.GetBoardFile().OpenRead(dir_.win("work/in.txt").c_str()), 0);
  EXPECT_EQ(window.design.GetBoardFile().Import(&window.canvas), 0);
  const std::vector<PCBItem*> items = Items(window.design);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(dynamic_cast<PCBGraphicItem*>(items[0])->layer, bottom);

  // No layer current anywhere: nothing is made, no step opened.
  Board none;
  none.canvas.currentLayer = nullptr;
  none.design.GetLayerTable()->SetCurrent(nullptr);
  ASSERT_EQ(none.design.GetLayerTable()->GetCurrent(), nullptr);
  const std::int32_t level = none.design.GetEditLevel();
  ASSERT_EQ(none.design.GetBoardFile().OpenRead(dir_.win("work/in.txt").c_str()), 0);
  EXPECT_EQ(none.design.GetBoardFile().Import(&none.canvas), PCB_FILE_INVALID_FORMAT);
  EXPECT_TRUE(Items(none.design).empty());
  EXPECT_EQ(none.design.GetEditLevel(), level);
}

TEST(PcbFileOpen, AFileOfTheSameModeStaysAndAnotherModeMakesAFreshOne) {
  kstv::testing::TestDir dir;
  dir.write("work/a.txt", "a\n");
  dir.write("work/b.txt", "b\n");
  PCBFile file;
  ASSERT_EQ(file.OpenRead(dir.win("work/a.txt").c_str()), 0);
  CManagedFile* first = file.GetFile();
  // Same mode: the file object stays, its path not compared.
  EXPECT_EQ(file.OpenRead(dir.win("work/b.txt").c_str()), 0);
  EXPECT_EQ(file.GetFile(), first);
  char line[8];
  ASSERT_NE(file.GetFile()->ReadLine(line, sizeof line), nullptr);
  EXPECT_STREQ(line, "a");
  // Closed, the next open is of the new path.
  file.Close();
  EXPECT_EQ(file.GetFile(), nullptr);
  EXPECT_EQ(file.OpenRead(dir.win("work/b.txt").c_str()), 0);
  ASSERT_NE(file.GetFile()->ReadLine(line, sizeof line), nullptr);
  EXPECT_STREQ(line, "b");
  EXPECT_EQ(file.Open(dir.win("work/b.txt").c_str(), "rb"), 0);
  EXPECT_STREQ(file.GetFile()->m_mode, "rb");
}

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') names.emplace_back(e->d_name);
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(PcbFileWrite, TheBoardIsReplacedWholeOrNotAtAll) {
  kstv::testing::TestDir dir;
  KeptBoardReports reports;
  Board board;
  dir.write("work/b.tza", "LINE/0,0,1,1\nLINE/1,1,2,0\n");
  PCBFile& file = board.design.GetBoardFile();
  ASSERT_EQ(file.OpenRead(dir.win("work/b.tza").c_str()), 0);
  ASSERT_EQ(file.Import(&board.canvas), 0);
  file.Close();

  // What the board writer gives for the design, written on its own.
  {
    CManagedFile out(CPathName(dir.win("work/expected.tza").c_str()), "wt");
    PCBItemContext ctx;
    ctx.design = &board.design;
    ctx.layers = board.design.GetLayerTable();
    ctx.canvas = &board.canvas;
    ASSERT_EQ(board.design.WriteBoardFile(&ctx, &out), 0);
    ASSERT_EQ(out.Close(), 0);
  }
  const std::string expected = dir.read("work/expected.tza");
  ASSERT_GT(expected.size(), 1000u);

  // Opened for writing, the board is untouched until the write is done.
  ASSERT_EQ(file.OpenWrite(dir.win("work/b.tza").c_str()), 0);
  EXPECT_EQ(dir.read("work/b.tza"), "LINE/0,0,1,1\nLINE/1,1,2,0\n");
  EXPECT_EQ(file.WriteBoard(&board.canvas), 0);
  EXPECT_EQ(file.GetFile(), nullptr);
  EXPECT_EQ(dir.read("work/b.tza"), expected);
  EXPECT_EQ(Names(dir.host("work")), (std::vector<std::string>{"b.tza", "expected.tza"}));

  // A write the disk stops half-way: the board as it was, nothing beside it.
  dir.write("work/b.tza", "old board\n");
  ASSERT_EQ(file.OpenWrite(dir.win("work/b.tza").c_str()), 0);
  int written = 0;
  ASSERT_TRUE(kstv::testing::WithFileSizeLimit(512, [&] { written = file.WriteBoard(&board.canvas); }));
  EXPECT_NE(written, 0);
  EXPECT_EQ(dir.read("work/b.tza"), "old board\n");
  EXPECT_EQ(Names(dir.host("work")), (std::vector<std::string>{"b.tza", "expected.tza"}));

  // Nothing opened for writing: nothing written.
  EXPECT_EQ(file.WriteBoard(&board.canvas), 1);
  // A replacement given up leaves nothing either.
  ASSERT_EQ(file.OpenWrite(dir.win("work/b.tza").c_str()), 0);
  file.Close();
  EXPECT_EQ(Names(dir.host("work")), (std::vector<std::string>{"b.tza", "expected.tza"}));
  // No folder to write into.
  EXPECT_EQ(file.OpenWrite(dir.win("work/none/b.tza").c_str()), 1);
}

}  // namespace pcb_file_test
