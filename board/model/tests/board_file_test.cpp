// The board file as a whole: the example board read whole and written
// twice the same (checked with cmp and with an independent reader of the
// record table, boardfile.py), the net-name counter, the netlist line, the
// pending footprint record, bad input, undone steps and the auto-save.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "board/model/board_file.h"
#include "board/model/component.h"
#include "board/model/footprint.h"
#include "board/model/keep_area.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pending_footprints.h"
#include "board/model/pin.h"
#include "board/model/tests/support/keeping_client.h"
#include "board/model/text_item.h"
#include "common/managedfile.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"

namespace board_file_test {

std::string Tool() { return kstv::testing::BinaryDir() + "/bin/kstv-boardtool"; }
std::string Tiny() { return kstv::testing::SourceDir() + "/examples/boards/tiny.tza"; }
std::string Script() { return kstv::testing::SourceDir() + "/board/model/tests/boardfile.py"; }

// A design of its own layer table, with a canvas, as the editor hands them
// to the readers.
struct Board {
  explicit Board(const char* path = nullptr) : design(path) {
    canvas.design = &design;
    ctx.design = &design;
    ctx.layers = design.GetLayerTable();
    ctx.canvas = &canvas;
  }
  PCBDesign design;
  PCBCanvas canvas;
  PCBItemContext ctx;
};

int ReadFile(Board* board, const std::string& path) {
  CManagedFile in(CPathName(path.c_str()), "rb");
  return board->design.ReadBoardFile(&board->ctx, &in);
}

int ReadText(Board* board, const kstv::testing::TestDir& dir, const std::string& text) {
  dir.write("work/in.tza", text);
  return ReadFile(board, dir.win("work/in.tza"));
}

std::string WriteText(Board* board, const kstv::testing::TestDir& dir, int* result = nullptr) {
  {
    CManagedFile out(CPathName(dir.win("work/out.tza").c_str()), "wb");
    const int rc = board->design.WriteBoardFile(&board->ctx, &out);
    if (result != nullptr) *result = rc;
    out.Close();
  }
  return dir.read("work/out.tza");
}

// The live, not superseded items by kind: components, nets, others.
struct Counts {
  int components = 0, nets = 0, others = 0;
};
Counts CountItems(PCBDesign& design) {
  Counts counts;
  PCBLiveWalk walk(design);
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next()) {
    if (item->IsFlagged()) continue;
    if (dynamic_cast<PCBComponent*>(item) != nullptr)
      ++counts.components;
    else if (dynamic_cast<PCBNet*>(item) != nullptr)
      ++counts.nets;
    else
      ++counts.others;
  }
  return counts;
}

// What boardfile.py makes of tiny.tza, worked out from the file by hand:
// every row of the record table in order, with its sub-lines.
const char kTinyRecords[] =
    "order ok\n"
    "header 1\n*maxnameid 1\n*netlistname 1\n*environment 1\n*layers 1\n*layers @layer 20\n*layerpairs 1\n"
    "*footprint 1\n*footprint pin 2\n*pendingnewfps 1\n*package 1\n*padstacks 1\n*padstacks @padstack 2\n"
    "*component 2\n*component @attribute 4\n*line 1\n*arc 1\n*rect 1\n*oblong 1\n*hole 1\n*text 1\n"
    "*text @attribute 1\n*areavoid 1\n*areavoid @seg 2\n*keepin 1\n*keepin @seg 3\n*keepout 1\n*keepout @seg 3\n"
    "*net 2\n*net + 2\n*net @seg 4\n*net @via 1\n*net @areafill 1\n*netrules 1\n*cam 1\n*aperture 1\n*drill 1\n"
    "*job 1\n*drc 1\n";

TEST(BoardFileResave, TheExampleBoardWrittenTwiceGivesTheSameBytesAndKeepsEveryRecord) {
  kstv::testing::TestDir dir;
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({Tool(), "resave", Tiny(), dir.host("work/one.tza")}, &out, true), 0) << out;
  EXPECT_EQ(out, "");
  ASSERT_EQ(
      kstv::testing::RunCapture({Tool(), "resave", dir.host("work/one.tza"), dir.host("work/two.tza")}, &out, true), 0)
      << out;
  EXPECT_EQ(kstv::testing::RunCapture({"/usr/bin/cmp", dir.host("work/one.tza"), dir.host("work/two.tza")}, &out, true),
            0)
      << out;
  const std::string one = dir.read("work/one.tza");
  for (const char* kept :
       {"*component RES R0805 R2 2 1 0 Solder NONE\n", "@areaFill Component 0.01 0.04 45 1 0.012 SOLID -\n",
        "*areaVoid Solder 0\n@seg Solder 0 0 1 0 0.003 0 -\n", "*keepIn BoardSigKeepin 0\n",
        "*keepOut Component 0.005\n@seg Component 0.5 0.5 0.6 0.5 0.01 0 -\n", "*text 0.0125\n@attribute TEXT=tiny board\n",
        "*pendingNewFPs\nR0805 R0805W\n", "*maxNameId 3\n*netlistName \"tiny.nlf\" \n*Environment\noptions ------o-- mil 2 90 0.015\nselFilter ",
        "*CAM\nNCD m-r 3 3 leading\nNCDsymbol dr- 1.5\ntextStyle NCDsymbol 0.06 0.002 0 6 0.01\nPP m5c3 RS274D 2 5 none\n"
        "PRN b-\n*aperture flashed round 0.01 0.01 0 10\n*drill 1 0.03 0 0 A\n*job tiny\ntype print\nflags -\ntranslation\n"
        "repaintStyle - fill onePass\n@page 1\nselFilter psvrfgthkm--e\nlayer [Top]\n*DRC 0.012 0.006 0.008 0.01 0.01 0.01\n"})
    EXPECT_NE(one.find(kept), std::string::npos) << kept;
  // Both the example and the writing hold every row in the table's order.
  for (const std::string& path : {Tiny(), dir.host("work/one.tza")}) {
    ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", Script(), path}, &out, true), 0) << out;
    EXPECT_EQ(out, kTinyRecords) << path;
  }
  // The second example board, a small routed one, writes back as it is.
  const std::string twoLayer = kstv::testing::SourceDir() + "/examples/boards/two-layer.tza";
  ASSERT_EQ(kstv::testing::RunCapture({Tool(), "resave", twoLayer, dir.host("work/routed.tza")}, &out, true), 0)
      << out;
  EXPECT_EQ(kstv::testing::RunCapture({"/usr/bin/cmp", twoLayer, dir.host("work/routed.tza")}, &out, true), 0) << out;
}

TEST(BoardFileResave, AFileThatReadsWithAFaultIsNotWritten) {
  // The record the reader left out would be lost from the new file: the
  // target stays as it was and the fault is told.
  kstv::testing::TestDir dir;
  dir.write("work/bad.tza", "*maxNameId\n*net LONE\n+ R1.1\n");
  dir.write("work/out.tza", "earlier\n");
  std::string out;
  EXPECT_EQ(
      kstv::testing::RunCapture({Tool(), "resave", dir.host("work/bad.tza"), dir.host("work/out.tza")}, &out, true), 2);
  EXPECT_NE(out.find("kstv-boardtool: Unexpected end of line during file readin"), std::string::npos) << out;
  EXPECT_NE(out.find("kstv-boardtool: Error during file readin ("), std::string::npos) << out;
  EXPECT_EQ(dir.read("work/out.tza"), "earlier\n");
  EXPECT_EQ(kstv::testing::RunCapture({Tool(), "resave", dir.host("work/missing.tza"), dir.host("work/o.tza")}, &out,
                                      true),
            2);
  EXPECT_FALSE(dir.exists("work/o.tza"));
}

TEST(BoardFile, TheExampleBoardReadsWhole) {
  KeptBoardReports reports;
  Board board;
  ASSERT_EQ(ReadFile(&board, Tiny()), 0);
  EXPECT_TRUE(reports.client.Texts().empty()) << reports.client.Texts()[0];
  const Counts counts = CountItems(board.design);
  EXPECT_EQ(counts.components, 2);
  EXPECT_EQ(counts.nets, 2);
  EXPECT_EQ(counts.others, 9);  // line, arc, rect, oblong, hole, text, void, keep-in, keep-out
  auto* r1 = dynamic_cast<PCBComponent*>(board.design.FindComponentByRefdes("R1"));
  auto* r2 = dynamic_cast<PCBComponent*>(board.design.FindComponentByRefdes("R2"));
  ASSERT_NE(r1, nullptr);
  ASSERT_NE(r2, nullptr);
  EXPECT_EQ(r1->IsMirrored(), 0);
  EXPECT_EQ(r2->IsMirrored(), 1);
  // Every item read is one step's.
  PCBLiveWalk walk(board.design);
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next())
    EXPECT_EQ(item->GetEditLevel(), board.design.GetEditLevel());
  // The layers stand at distinct orders.
  std::vector<int> orders;
  PCBLayerTable* table = board.design.GetLayerTable();
  for (int i = 0; i < table->GetListCount(); ++i) orders.push_back(table->GetListAt(i)->GetOrder());
  for (std::size_t i = 0; i < orders.size(); ++i) EXPECT_EQ(orders[i], static_cast<int>(i) + 1);
  EXPECT_EQ(board.design.GetPendingFootprints().GetCount(), 1);
  const std::string beside = kstv::testing::SourceDir() + "/examples/boards/tiny.nlf";
  EXPECT_EQ(board.design.GetBoardFileState().netlistPath, static_cast<const char*>(CPathName(beside.c_str()).GetFullPath()));
}

TEST(BoardFile, TheMaxNameIdIsTheNetNameCounterAndItemIdsAreDrawnAfresh) {
  // The file's counter is 3 and it holds NET_0003: the next automatic name
  // is NET_0004, never one the board already has.
  Board board;
  ASSERT_EQ(ReadFile(&board, Tiny()), 0);
  EXPECT_EQ(board.design.GetNetNameCounter(), 3);
  EXPECT_EQ(board.design.NewNetName(), "NET_0004");
  EXPECT_EQ(board.design.FindNetByName("NET_0004"), nullptr);
  // The nets' ids come from the design's own counter, each its own.
  std::vector<std::int32_t> ids;
  PCBLiveWalk walk(board.design);
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next())
    if (dynamic_cast<PCBNet*>(item) != nullptr) ids.push_back(item->GetNetId());
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_GT(ids[0], 0);
  EXPECT_GT(ids[1], 0);
  EXPECT_NE(ids[0], ids[1]);
  // The counter written is the net-name counter as it then stands.
  kstv::testing::TestDir dir;
  EXPECT_NE(WriteText(&board, dir).find("*maxNameId 4\n"), std::string::npos);
}

TEST(BoardFile, TheNetlistLineNamesTheNetlistBesideTheBoard) {
  const std::string longName(150, 'n');
  struct Case {
    std::string line;      // the file's line
    std::string path;      // the path read, after the board's folder
    int type;              // netlist type read
    std::string written;   // the line written
  } cases[] = {
      {"*netlistName \"my net.nlf\"", "my net.nlf", 0, "*netlistName \"my net.nlf\" \n"},
      {"*netlistName \"other.asc\" pads", "other.asc", 1, "*netlistName \"other.asc\" PADS\n"},
      {"*netlistName plain.nlf", "plain.nlf", 0, "*netlistName \"plain.nlf\" \n"},
      {"*netlistName", "", 0, "*netlistName \n"},
      // Cut to 99 characters with its quotes, so that the type still reads.
      {"*netlistName " + longName + " PADS", longName, 1,
       "*netlistName \"" + longName.substr(0, 97) + "\" PADS\n"},
  };
  for (const Case& c : cases) {
    kstv::testing::TestDir dir;
    Board board;
    ASSERT_EQ(ReadText(&board, dir, c.line + "\n"), 0) << c.line;
    const PCBBoardFileState& state = board.design.GetBoardFileState();
    EXPECT_EQ(state.netlistPath, c.path.empty() ? "" : dir.win("work/" + c.path)) << c.line;
    EXPECT_EQ(state.netlistType, c.type) << c.line;
    const std::string written = WriteText(&board, dir);
    EXPECT_NE(written.find("*maxNameId 0\n" + c.written), std::string::npos) << written;
  }
}

TEST(BoardFile, ThePendingFootprintRecord) {
  struct Case {
    const char* text;
    int pairs;
    const char* written;  // the record as written back
    int reports;          // 10330 reported
  } cases[] = {
      {"# no record\n", 0, "", 0},  // an empty list, written as none
      {"*pendingNewFPs\nR0805 R0805W extra\n", 1, "*pendingNewFPs\nR0805 R0805W\n", 0},
      {"*pendingNewFPs\nA B\na C\n", 2, "*pendingNewFPs\nA B\na C\n", 0},
      {"*pendingNewFPs\nA B\nlonely\nC D\n", 1, "*pendingNewFPs\nA B\n", 1},
  };
  for (const Case& c : cases) {
    KeptBoardReports reports;
    kstv::testing::TestDir dir;
    Board board;
    const int read = ReadText(&board, dir, c.text);
    EXPECT_EQ(read, c.reports != 0 ? 1 : 0) << c.text;
    EXPECT_EQ(board.design.GetPendingFootprints().GetCount(), c.pairs) << c.text;
    const std::string written = WriteText(&board, dir);
    if (*c.written != '\0')
      EXPECT_NE(written.find(c.written), std::string::npos) << written;
    else
      EXPECT_EQ(written.find("*pendingNewFPs"), std::string::npos) << written;
    ASSERT_EQ(static_cast<int>(reports.client.Texts().size()), c.reports) << c.text;
    if (c.reports != 0) {
      EXPECT_NE(reports.client.Texts()[0].find("*pendingNewFPs : syntax error:  lonely"), std::string::npos)
          << reports.client.Texts()[0];
    }
  }
}

// A board part, two components and a net between them.
const char kParts[] =
    "*footprint R0805 2 SMT\n@refdes 4\ndisplay  [SilkTop] SilkTop 0 0.1 0 0 0.05 0.01 1 1 0.5\n"
    "@comptype 8\ndisplay  [AssyDrwTop] AssemblyTop 0 -0.1 0 0 0.05 0.01 1 1 0.5\n"
    "@pins\npin 1 -0.04 0 0 SMD smtTop\npin 2 0.04 0 0 SMD smtTop\n"
    "*package RES\n@types 1\ng RES A\n@pinout\nt R0805\ng RES\np P1 1\np P2 2\n";
const char kItems[] =
    "*component RES R0805 R1 1 1 0 Component NONE\n"
    "*component RES R0805 R2 2 1 0 Solder NONE\n"
    "*net N1\n+ R1.1 R2.1\n";

TEST(BoardFile, BadInputIsReportedItsRecordLeftOutAndTheRestRead) {
  // The long line's text ends where the reader's buffer does, so that its
  // rest, split off, would begin a record of its own.
  const std::string textRecord = "*text 0.0125\n@attribute TEXT=b\ndisplay  [Top] Component 1 2 6 0 0.21 0.01 0 0 0\n";
  const std::string longLine =
      "*text 0.01\n@attribute TEXT=" + std::string(1023 - 16, 'x') + "*net FAKE\n+ R1.2 R2.2\n";
  struct Case {
    const char* what;
    std::string text;
    int result;
    int components, nets, others;
    const char* report;  // a text one report holds ("" none)
  } cases[] = {
      {"no header", std::string(kParts) + kItems, 0, 2, 1, 0, ""},
      {"another version", std::string("*Trazelon ASCII File Version 9.1 - Format 7\n") + kParts + kItems, 0, 2, 1, 0,
       ""},
      {"comments and empty lines", std::string("# c\n\n") + kParts + "\n# inside\n" + kItems + "#\n", 0, 2, 1, 0, ""},
      {"unknown record", std::string(kParts) + "*frobnicate 1\nline 2\n@seg Component 0 0 1 0 0.01 0 -\n" + kItems, 0,
       2, 1, 0, ""},
      {"footprint without name", std::string("*footprint\n@pins\npin 1 0 0 0 SMD smtTop\n") + kParts + kItems, 1, 2,
       1, 0, "Unexpected end of line during file readin"},
      {"counter without number", std::string("*maxNameId\n") + kParts + kItems, 1, 2, 1, 0,
       "Unexpected end of line during file readin"},
      {"counter not a number", std::string("*maxNameId many\n") + kParts + kItems, 1, 2, 1, 0,
       "Unexpected end of line during file readin"},
      {"component head without its reference",
       std::string(kParts) + kItems + "*component NOPKG NOFP\n@attribute REFDES=R9\n", 1, 2, 1, 0,
       "Unexpected end of line during file readin"},
      {"bad text", std::string(kParts) + kItems + "*text\n@attribute TEXT=a\n" + textRecord, 1, 2, 1,
       1, ""},
      {"single-pin net", std::string(kParts) + kItems + "*net LONE\n+ R1.2\n", 1, 2, 1, 0,
       "Single pin net found during file readin: "},
      {"over-long line", std::string(kParts) + kItems + longLine + textRecord, 1, 2, 1, 1,
       "Error during file readin"},
      {"nets first", std::string("*net N1\n+ R1.1 R2.1\n") + kParts, 1, 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    KeptBoardReports reports;
    kstv::testing::TestDir dir;
    Board board;
    EXPECT_EQ(ReadText(&board, dir, c.text), c.result) << c.what;
    const Counts counts = CountItems(board.design);
    EXPECT_EQ(counts.components, c.components) << c.what;
    EXPECT_EQ(counts.nets, c.nets) << c.what;
    EXPECT_EQ(counts.others, c.others) << c.what;
    EXPECT_EQ(board.design.FindNetByName("FAKE"), nullptr) << c.what;
    if (*c.report != '\0') {
      bool found = false;
      for (const std::string& text : reports.client.Texts()) found = found || text.find(c.report) != std::string::npos;
      EXPECT_TRUE(found) << c.what;
    }
    if (c.result == 0) EXPECT_TRUE(reports.client.Texts().empty()) << c.what << ": " << reports.client.Texts()[0];
  }
}

// A bad record after a component is reported in its own name, not the
// component's: each kind's record sets the report's context before it is
// read.
TEST(BoardFile, ABadRecordIsReportedInItsOwnNameNotThePreviousRecords) {
  const char* const bad[] = {"*line Component\n", "*arc Component\n",    "*keepOut\n", "*keepIn\n",
                             "*areaVoid\n",       "*rect Component\n",   "*oblong Component\n"};
  for (const char* record : bad) {
    KeptBoardReports reports;
    kstv::testing::TestDir dir;
    Board board;
    const std::string text = std::string(kParts) +
                             "*component RES R0805 R1 1 1 0 Component NONE\n"
                             "*component RES R0805 R2 2 1 0 Solder NONE\n" +
                             record + "*net N1\n+ R1.1 R2.1\n";
    EXPECT_EQ(ReadText(&board, dir, text), 1) << record;
    EXPECT_EQ(CountItems(board.design).components, 2) << record;
    ASSERT_FALSE(reports.client.Texts().empty()) << record;
    for (const std::string& report : reports.client.Texts())
      EXPECT_EQ(report.find("R2"), std::string::npos) << record << ": " << report;
  }
}

// Each component record that fails goes into the read's error list with
// its code and the line it stopped on; the next read starts a list of its
// own.
TEST(BoardFile, AFailedComponentEntersItsCodeAndLineInTheReadsErrorList) {
  KeptBoardReports reports;
  kstv::testing::TestDir dir;
  Board board;
  const std::string text = std::string(kParts) +
                           "*component RES R0805\n@attribute VALUE=1\n"
                           "*component RES R0805 R3 1 1 0 Component NONE\n   \n" +
                           kItems;
  EXPECT_EQ(ReadText(&board, dir, text), 1);
  EXPECT_EQ(CountItems(board.design).components, 2);
  const auto& errors = board.design.GetReadErrors();
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].code, 10258);
  EXPECT_EQ(errors[0].line, "@attribute VALUE=1");
  EXPECT_EQ(errors[1].code, 10258);
  EXPECT_EQ(errors[1].line, "   ");

  Board again;
  EXPECT_EQ(ReadText(&again, dir, std::string(kParts) + kItems), 0);
  EXPECT_TRUE(again.design.GetReadErrors().empty());
}

// A "*hole" record that cannot be read is reported with its line under
// its own context (never the component's before it), enters its code and
// line in the read's error list, and is dropped; the rest reads on.
TEST(BoardFile, AFailedHoleIsReportedWithItsLineAndTheRestRead) {
  struct Case {
    const char* hole;
    int code;
    const char* text;  // the message's own text
  } cases[] = {
      {"*hole Component Nowhere 1 2 0.125 0.02", 10256, "Layers could not be found for hole"},
      {"*hole Component Solder 1 2", 10258, "Unexpected end of line during file readin"},
      {"*hole Component", 10258, "Unexpected end of line during file readin"},
  };
  for (const Case& c : cases) {
    KeptBoardReports reports;
    kstv::testing::TestDir dir;
    Board board;
    const std::string text = std::string(kParts) + "*component RES R0805 R1 1 1 0 Component NONE\n" + c.hole +
                             "\n*hole Component Solder 3 4 0.1 0\n"
                             "*component RES R0805 R2 2 1 0 Solder NONE\n*net N1\n+ R1.1 R2.1\n";
    EXPECT_EQ(ReadText(&board, dir, text), 1) << c.hole;
    const Counts counts = CountItems(board.design);
    EXPECT_EQ(counts.components, 2) << c.hole;
    EXPECT_EQ(counts.nets, 1) << c.hole;
    EXPECT_EQ(counts.others, 1) << c.hole;  // the good hole after it
    const auto& errors = board.design.GetReadErrors();
    ASSERT_EQ(errors.size(), 1u) << c.hole;
    EXPECT_EQ(errors[0].code, c.code) << c.hole;
    EXPECT_EQ(errors[0].line, c.hole);
    std::vector<std::string> named;
    for (const std::string& report : reports.client.Texts()) {
      EXPECT_EQ(report.find("R1"), std::string::npos) << c.hole << ": " << report;
      if (report.find(c.hole) != std::string::npos) named.push_back(report);
    }
    ASSERT_EQ(named.size(), 1u) << c.hole;
    EXPECT_NE(named[0].find(c.text), std::string::npos) << named[0];
  }
}

// A graphic line of a footprint (hole, arc, line, centroid) that cannot be
// read is reported with its line under the footprint's own context and
// enters the read's errors, as a board hole does; the footprint keeps its
// other graphics and pins and the components stay bound to it (before, the
// whole footprint went and the components were given one made up from their
// pins). The codes are the items' own: an arc short of its eight words and
// a centroid of three words are 10152, a line of fewer than eight words
// 10258.
TEST(BoardFile, AFailedFootprintGraphicLineIsReportedWithItsLineAndTheFootprintKept) {
  struct Case {
    const char* record;  // the graphic line that fails
    int code;
    const char* text;  // the message's own text
  } cases[] = {
      {"hole [Top] [Nowhere] 1 2 0.125 0.02", 10256, "Layers could not be found for hole"},
      {"hole [Top] [Bottom] 1 2", 10258, "Unexpected end of line during file readin"},
      {"hole [Top]", 10258, "Unexpected end of line during file readin"},
      {"arc [SilkTop] 1 2 0.5 0 90", 10152, "Error during footprint readin."},
      {"line [SilkTop] 0 0 1 0 0.01", 10258, "Unexpected end of line during file readin"},
      {"centroid [SilkTop] 1", 10152, "Error during footprint readin."},
  };
  for (const Case& c : cases) {
    KeptBoardReports reports;
    kstv::testing::TestDir dir;
    Board board;
    const std::string text =
        std::string("*footprint R0805 2 SMT\n@refdes 4\ndisplay  [SilkTop] SilkTop 0 0.1 0 0 0.05 0.01 1 1 0.5\n"
                    "@comptype 8\ndisplay  [AssyDrwTop] AssemblyTop 0 -0.1 0 0 0.05 0.01 1 1 0.5\n@graphics\n") +
        c.record +
        "\nhole [Top] [Bottom] 3 4 0.1 0\n@pins\npin 1 -0.04 0 0 SMD smtTop\npin 2 0.04 0 0 SMD smtTop\n"
        "*package RES\n@types 1\ng RES A\n@pinout\nt R0805\ng RES\np P1 1\np P2 2\n" +
        kItems;
    EXPECT_EQ(ReadText(&board, dir, text), 1) << c.record;
    int error = 0;
    PCBFootprint* footprint = board.design.FindFootprint("R0805", &error);
    ASSERT_NE(footprint, nullptr) << c.record;
    EXPECT_EQ(footprint->synthesized, 0) << c.record;
    EXPECT_EQ(footprint->Graphics().size(), 1u) << c.record;  // the good hole after it
    EXPECT_EQ(footprint->Pins()->GetCount(), 2) << c.record;
    const Counts counts = CountItems(board.design);
    EXPECT_EQ(counts.components, 2) << c.record;
    EXPECT_EQ(counts.nets, 1) << c.record;
    const auto& errors = board.design.GetReadErrors();
    ASSERT_EQ(errors.size(), 1u) << c.record;
    EXPECT_EQ(errors[0].code, c.code) << c.record;
    EXPECT_EQ(errors[0].line, c.record);
    std::vector<std::string> named;
    for (const std::string& report : reports.client.Texts())
      if (report.find(c.record) != std::string::npos) named.push_back(report);
    ASSERT_EQ(named.size(), 1u) << c.record;
    EXPECT_NE(named[0].find(c.text), std::string::npos) << named[0];
    EXPECT_NE(named[0].find("*footprint"), std::string::npos) << named[0];
  }
}

TEST(BoardFile, AFootprintNoRecordDefinesIsMadeFromItsPinsBeforeTheComponentsAreRead) {
  // R9 names a package and a footprint the file does not define; the nets
  // give R9 the pins 1 and 3 (in that order). Whether R9 is the file's
  // first component (its head line is the one the reader holds when it
  // resolves) or a later one, it is read with a footprint made of those
  // pins, one report names the footprint, and the records after it read
  // whole.
  const std::string r9 = "*component NOPKG NOFP R9 0 0 0 Component NONE\n@attribute REFDES=R9\n";
  const std::string nets = "*net N1\n+ R1.1 R2.1\n*net N2\n+ R9.1 R1.2\n+ R9.3\n";
  const std::string r1 = "*component RES R0805 R1 1 1 0 Component NONE\n@attribute Note=kept\n";
  const std::string r2 = "*component RES R0805 R2 2 1 0 Solder NONE\n";
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"first component", std::string(kParts) + r9 + r1 + r2 + nets},
      {"later component", std::string(kParts) + r1 + r9 + r2 + nets},
      {"last component", std::string(kParts) + r1 + r2 + r9 + nets},
  };
  for (const Case& c : cases) {
    KeptBoardReports reports;
    kstv::testing::TestDir dir;
    Board board;
    EXPECT_EQ(ReadText(&board, dir, c.text), 0) << c.what;
    const Counts counts = CountItems(board.design);
    EXPECT_EQ(counts.components, 3) << c.what;
    EXPECT_EQ(counts.nets, 2) << c.what;
    auto* r9read = dynamic_cast<PCBComponent*>(board.design.FindComponentByRefdes("R9"));
    PCBFootprint* footprint = r9read != nullptr ? r9read->GetFootprint() : nullptr;
    if (footprint == nullptr) {
      ADD_FAILURE() << c.what << ": R9 without a footprint";
      continue;
    }
    EXPECT_STREQ(footprint->GetFootprintName(), "NOFP") << c.what;
    EXPECT_EQ(footprint->synthesized, 1) << c.what;
    std::vector<std::string> pinNames;
    for (CPtrDListNode* node = footprint->Pins()->GetHead(); node != nullptr; node = node->next)
      pinNames.emplace_back(static_cast<PCBPin*>(node->data)->GetName());
    EXPECT_EQ(pinNames, (std::vector<std::string>{"1", "3"})) << c.what;
    PCBItemList pins;
    EXPECT_EQ(board.design.CollectNetPins(board.design.FindNetByName("N2"), &pins), 0) << c.what;
    EXPECT_EQ(pins.GetCount(), 3) << c.what;  // R9.1, R1.2, R9.3
    auto* r1read = dynamic_cast<PCBComponent*>(board.design.FindComponentByRefdes("R1"));
    const PCBAttribute* note =
        r1read != nullptr && r1read->Attributes() != nullptr ? r1read->Attributes()->FindByName("Note") : nullptr;
    EXPECT_STREQ(note != nullptr ? note->GetValue() : "(none)", "kept") << c.what;
    EXPECT_EQ(reports.client.Texts(), (std::vector<std::string>{"Cannot find specified footprint: NOFP."})) << c.what;
  }
}

TEST(BoardFile, AFailedComponentHandsOnTheNextRecordWhole) {
  // Each failed component stands just before R1, which carries an attribute
  // of its own and is joined by N1: R1 must come through whole.
  const std::string next = "*component RES R0805 R1 1 1 0 Component NONE\n@attribute Note=kept\n"
                           "*component RES R0805 R2 2 1 0 Solder NONE\n*net N1\n+ R1.1 R2.1\n";
  struct Case {
    const char* what;
    const char* failed;  // the failed record
    const char* report;  // a text one report holds
  } cases[] = {
      {"head line cut short", "*component RES R0805\n", "Unexpected end of line during file readin"},
      {"last attribute without a name", "*component RES R0805 R9 0 0 0 Component NONE\n@attribute =x\n",
       "@attribute : syntax error: "},
      {"pin attribute without a name",
       "*component RES R0805 R9 0 0 0 Component NONE\n@pinAttributes\n@attribute =x\n",
       "@attribute : syntax error: "},
      // A blank line where the attributes stand is the record's own: it
      // goes with it, and the next record still reads.
      {"blank line after the head", "*component RES R0805 R9 0 0 0 Component NONE\n  \n",
       "Unexpected end of line during file readin"},
  };
  for (const Case& c : cases) {
    KeptBoardReports reports;
    kstv::testing::TestDir dir;
    Board board;
    EXPECT_EQ(ReadText(&board, dir, std::string(kParts) + c.failed + next), 1) << c.what;
    EXPECT_EQ(board.design.FindComponentByRefdes("R9"), nullptr) << c.what;
    const Counts counts = CountItems(board.design);
    EXPECT_EQ(counts.components, 2) << c.what;
    EXPECT_EQ(counts.nets, 1) << c.what;
    auto* r1 = dynamic_cast<PCBComponent*>(board.design.FindComponentByRefdes("R1"));
    if (r1 == nullptr) {
      ADD_FAILURE() << c.what << ": R1 lost";
      continue;
    }
    const PCBAttribute* note = r1->Attributes() != nullptr ? r1->Attributes()->FindByName("Note") : nullptr;
    EXPECT_STREQ(note != nullptr ? note->GetValue() : "(none)", "kept") << c.what;
    PCBItem* n1 = board.design.FindNetByName("N1");
    PCBItemList pins;
    EXPECT_EQ(board.design.CollectNetPins(n1, &pins), 0) << c.what;
    EXPECT_EQ(pins.GetCount(), 2) << c.what;  // R1.1 and R2.1
    bool found = false;
    for (const std::string& text : reports.client.Texts()) found = found || text.find(c.report) != std::string::npos;
    EXPECT_TRUE(found) << c.what << ": " << (reports.client.Texts().empty() ? "" : reports.client.Texts()[0]);
    // The file writes back with R1 and its attribute, and without R9.
    const std::string written = WriteText(&board, dir);
    EXPECT_NE(written.find("*component RES R0805 R1 1 1 0 Component NONE\n"), std::string::npos) << written;
    EXPECT_NE(written.find("@attribute Note=kept\n"), std::string::npos) << written;
    EXPECT_EQ(written.find("R9"), std::string::npos) << written;
  }
}

TEST(BoardFile, KeepAreasStandInListOrderAmongTheOtherItems) {
  // The example with its keep-out moved before the board outline and a
  // keep-in without a layer before the hole: the keep-out writes back where
  // it was read, the bad keep-in goes with its lines, and the hole still
  // reads.
  kstv::testing::TestDir dir;
  std::ifstream in(Tiny(), std::ios::binary);
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  auto cut = [&text](const std::string& what) {
    const std::size_t at = text.find(what);
    if (at != std::string::npos) text.erase(at, what.size());
    return at != std::string::npos;
  };
  const std::string keepOut =
      "*keepOut Component 0.005\n@seg Component 0.5 0.5 0.6 0.5 0.01 0 -\n"
      "@seg Component 0.6 0.5 0.6 0.6 0.01 0 -\n@seg Component 0.6 0.6 0.5 0.5 0.01 0 -\n";
  ASSERT_TRUE(cut(keepOut));
  ASSERT_TRUE(cut("# The design settings (connections re-optimised after each edit), as the\n"
                  "# editor writes them; the manufacturing records are kept as written.\n"));
  text.insert(text.find("*line BoardOutline"), keepOut);
  const std::string expected = text;
  const std::string badKeepIn = "*keepIn\n@seg BoardSigKeepin 0 0 3 0 0.01 0 -\n";
  text.insert(text.find("*hole Component"), badKeepIn);
  KeptBoardReports reports;
  Board board;
  EXPECT_EQ(ReadText(&board, dir, text), 1);
  EXPECT_EQ(CountItems(board.design).others, 9);  // the example's nine
  ASSERT_EQ(reports.client.Texts().size(), 1u);
  EXPECT_NE(reports.client.Texts()[0].find("Unexpected end of line during file readin"), std::string::npos)
      << reports.client.Texts()[0];
  EXPECT_EQ(WriteText(&board, dir), expected);
}

TEST(BoardFile, AFileErrorIsAnsweredByItsOwnCode) {
  // The file layer's code as it is: joined with the record flag it would
  // read as another code (802 would become 803).
  kstv::testing::TestDir dir;
  dir.write("work/in.tza", std::string(kParts) + kItems);
  struct Case {
    const char* what;
    std::string path;
    const char* mode;
    int result;
  } cases[] = {
      {"opened for writing", dir.win("work/in.tza"), "ab", 802},
      {"missing", dir.win("work/none.tza"), "rb", 809},
  };
  for (const Case& c : cases) {
    Board board;
    CManagedFile in(CPathName(c.path.c_str()), c.mode);
    EXPECT_EQ(board.design.ReadBoardFile(&board.ctx, &in), c.result) << c.what;
    EXPECT_EQ(CountItems(board.design).components, 0) << c.what;
  }
}

TEST(BoardFile, AClosedBoardFreesVersionsThatStillShareWithTheirOriginals) {
  // An edit's new version borrows its original's members until the history
  // is compacted; a board closed before that frees each member once.
  struct Case {
    const char* what;
    std::function<PCBItem*(PCBDesign&)> find;
  } cases[] = {
      {"component", [](PCBDesign& d) { return d.FindComponentByRefdes("R1"); }},
      {"net", [](PCBDesign& d) { return d.FindNetByName("GND"); }},
      {"keep-out",
       [](PCBDesign& d) -> PCBItem* {
         PCBLiveWalk walk(d);
         for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next())
           if (dynamic_cast<PCBKeepout*>(item) != nullptr) return item;
         return nullptr;
       }},
  };
  for (const Case& c : cases) {
    auto board = std::make_unique<Board>();
    CManagedFile in(CPathName(Tiny().c_str()), "rb");
    ASSERT_EQ(board->design.ReadBoardFile(&board->ctx, &in), 0) << c.what;
    PCBItem* original = c.find(board->design);
    ASSERT_NE(original, nullptr) << c.what;
    board->design.BeginEditStep();
    PCBItem* version = original->Clone();
    version->SetLink(original);
    original->SetFlagged();
    board->design.StampItem(version);
    board->design.AddToHistory(version);
    board.reset();  // the test binary lives on: nothing freed twice or read after its free
  }
}

TEST(BoardFile, AnUndoneStepIsNotWritten) {
  kstv::testing::TestDir dir;
  Board board;
  ASSERT_EQ(ReadText(&board, dir, std::string(kParts) + kItems), 0);
  const std::int32_t read = board.design.GetEditLevel();
  board.design.DiscardNewerSteps();
  board.design.BeginEditStep();
  auto* text = new PCBTextItem(0.5, 0.5, "later", nullptr, board.design.GetLayerTable()->GetTop(), &board.design);
  board.design.StampItem(text);
  board.design.AddToHistory(text);
  EXPECT_NE(WriteText(&board, dir).find("TEXT=later"), std::string::npos);
  board.design.SetEditLevel(read);
  const std::string undone = WriteText(&board, dir);
  EXPECT_EQ(undone.find("TEXT=later"), std::string::npos) << undone;
  EXPECT_NE(undone.find("*net N1\n"), std::string::npos) << undone;
}

// The names of the files in a folder.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') names.emplace_back(e->d_name);
    closedir(d);
  }
  return names;
}

TEST(BoardFile, AutoSaveWritesBesideAndRecordsTheLevelOnlyOnSuccess) {
  kstv::testing::TestDir dir;
  std::string tiny;
  {
    kstv::testing::TestDir source;
    ASSERT_EQ(kstv::testing::RunCapture({"/bin/cat", Tiny()}, &tiny), 0);
  }
  dir.write("work/b/board.tza", tiny);
  Board board(dir.win("work/b/board.tza").c_str());
  ASSERT_EQ(ReadFile(&board, dir.win("work/b/board.tza")), 0);
  EXPECT_EQ(board.design.AutoSavePath(), dir.win("work/b/board.tzv"));
  const std::string whole = WriteText(&board, dir);

  ASSERT_EQ(board.design.AutoSave(&board.ctx), 0);
  EXPECT_EQ(dir.read("work/b/board.tzv"), whole);
  // Nothing changed since: nothing is written.
  ASSERT_EQ(board.design.RemoveAutoSaveFile(), 0);
  EXPECT_FALSE(dir.exists("work/b/board.tzv"));
  EXPECT_EQ(board.design.AutoSave(&board.ctx), 0);
  EXPECT_FALSE(dir.exists("work/b/board.tzv"));

  // A change, and a write that fails under a file-size limit: the old
  // auto-save stays whole, no temporary is left, the level is not taken.
  dir.write("work/b/board.tzv", "earlier\n");
  board.design.BeginEditStep();
  int failed = 0;
  ASSERT_TRUE(kstv::testing::WithFileSizeLimit(200, [&] { failed = board.design.AutoSave(&board.ctx); }));
  EXPECT_NE(failed, 0);
  EXPECT_EQ(dir.read("work/b/board.tzv"), "earlier\n");
  std::vector<std::string> files = FilesIn(dir.host("work/b"));
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"board.tza", "board.tzv"}));
  // The next tick tries again.
  ASSERT_EQ(board.design.AutoSave(&board.ctx), 0);
  EXPECT_EQ(dir.read("work/b/board.tzv"), whole);
  ASSERT_EQ(board.design.RemoveAutoSaveFile(), 0);
  EXPECT_FALSE(dir.exists("work/b/board.tzv"));
}

TEST(BoardFile, AnUndoAndANewEditBetweenAutoSavesStillSave) {
  // The level comes back to where it was, yet the board is another one:
  // the second auto-save must write it.
  kstv::testing::TestDir dir;
  std::string tiny;
  ASSERT_EQ(kstv::testing::RunCapture({"/bin/cat", Tiny()}, &tiny), 0);
  dir.write("work/b/board.tza", tiny);
  Board board(dir.win("work/b/board.tza").c_str());
  ASSERT_EQ(ReadFile(&board, dir.win("work/b/board.tza")), 0);
  PCBDesign& design = board.design;
  design.DiscardNewerSteps();
  design.BeginEditStep();
  auto* first = new PCBTextItem(0.5, 0.5, "first", nullptr, design.GetLayerTable()->GetTop(), &design);
  design.StampItem(first);
  design.AddToHistory(first);
  const std::int32_t level = design.GetEditLevel();
  ASSERT_EQ(design.AutoSave(&board.ctx), 0);
  EXPECT_NE(dir.read("work/b/board.tzv").find("TEXT=first"), std::string::npos);

  const std::uint64_t before = design.GetChangeCount();
  design.StepBackEditLevel();  // undo
  design.DiscardNewerSteps();  // the new edit
  design.BeginEditStep();
  auto* second = new PCBTextItem(0.5, 0.5, "second", nullptr, design.GetLayerTable()->GetTop(), &design);
  design.StampItem(second);
  design.AddToHistory(second);
  EXPECT_EQ(design.GetEditLevel(), level);
  EXPECT_EQ(design.GetChangeCount(), before + 2);
  ASSERT_EQ(design.AutoSave(&board.ctx), 0);
  const std::string saved = dir.read("work/b/board.tzv");
  EXPECT_EQ(saved.find("TEXT=first"), std::string::npos) << saved;
  EXPECT_NE(saved.find("TEXT=second"), std::string::npos) << saved;
}

TEST(BoardFile, TheChangeCountRisesWithEveryStepBegunOrTakenBack) {
  Board board;
  PCBDesign& design = board.design;
  struct Case {
    const char* what;
    void (*act)(PCBDesign&);
    std::int32_t level;
    std::uint64_t count;
  };
  // From a fresh design (level 0, count 0), one act after the other.
  const Case cases[] = {
      {"back at level 0 does nothing", [](PCBDesign& d) { d.StepBackEditLevel(); }, 0, 0},
      {"an edit", [](PCBDesign& d) { d.BeginEditStep(); }, 1, 1},
      {"another edit", [](PCBDesign& d) { d.BeginEditStep(); }, 2, 2},
      {"undo", [](PCBDesign& d) { d.StepBackEditLevel(); }, 1, 3},
      {"redo", [](PCBDesign& d) { d.BeginEditStep(); }, 2, 4},
      {"undo twice", [](PCBDesign& d) { d.StepBackEditLevel(); d.StepBackEditLevel(); }, 0, 6},
      {"discarding the undone steps", [](PCBDesign& d) { d.DiscardNewerSteps(); }, 0, 6},
  };
  for (const Case& c : cases) {
    c.act(design);
    EXPECT_EQ(design.GetEditLevel(), c.level) << c.what;
    EXPECT_EQ(design.GetChangeCount(), c.count) << c.what;
  }
}

TEST(BoardFile, AFailingWriteIsAnswered) {
  // The writer's answer tells a write the file layer could not finish,
  // also when every line still fitted the stream's buffer.
  kstv::testing::TestDir dir;
  Board board;
  ASSERT_EQ(ReadText(&board, dir, std::string(kParts) + kItems), 0);
  int result = 0;
  ASSERT_TRUE(kstv::testing::WithFileSizeLimit(100, [&] { WriteText(&board, dir, &result); }));
  EXPECT_NE(result, 0);
}

}  // namespace board_file_test
