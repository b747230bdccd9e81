// The padstack table against a board: resolving a definition's pads onto
// the board's layers (spare user-layer pads kept and given back), the via
// test, merging, ordering by name, and the "*padStacks" section as the
// board file reader reads and writes it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/model/board_diag_reporter.h"
#include "board/model/layer_table.h"
#include "board/model/padstack.h"
#include "board/model/pcb_item_context.h"
#include "board/model/tests/support/keeping_client.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"

namespace padstack_table_test {

// A board whose layers are read from a "*Layers" section text.
class LayeredBoard {
 public:
  explicit LayeredBoard(const std::string& layers) : table(0, 1) {
    // The context points into this same object, so a board must stay where it was built and
    // outlive every use of its ctx; a copy's context would still point at the first board's table.
    ctx.layers = &table;
    dir.write("work/layers.tza", layers);
    CManagedFile file(CPathName(dir.win("work/layers.tza").c_str()), "rb");
    char line[256];
    int code = 0;
    int status = 0;
    // The section's first line is read here and handed over, because ReadSection expects its
    // caller to have consumed that line already and goes on from the file's position. The size
    // passed with it is that of this buffer.
    char* at = file.ReadLine(line, sizeof line, &code);
    table.ReadSection(&ctx, &file, at, sizeof line, &status);
    // A fatal assertion cannot be used in a constructor, so a failed read does not stop the test
    // here. The tests that depend on the exact stack check CopperNames with ASSERT_EQ afterwards.
    EXPECT_EQ(status, 0);
  }
  // The names of the signal, [Top] and [Bottom] layers in list order.
  std::vector<std::string> CopperNames() const {
    std::vector<std::string> names;
    for (int i = 0; i < table.GetListCount(); ++i) {
      const PCBLayer* layer = table.GetListAt(i);
      if (layer->IsSignal()) names.push_back(layer->GetName());
    }
    return names;
  }
  kstv::testing::TestDir dir;
  PCBLayerTable table;
  PCBItemContext ctx;
};

// The outer layers are called Front and Back on purpose. A pad saved for "Top" with the top kind
// can then reach Front by its kind alone, while a user-layer pad such as Inner1 has to match by
// name.
const char kThreeLayers[] =
    "*Layers\n@layer [Top] Front SD-- 1 2 3\n@layer [UserLayer] Inner1 SD-- 4 5 6\n"
    "@layer [Bottom] Back SD-- 7 8 9\n";

// Clearance, orientation and spoke width keep the defaults of a new pad shape. The caller owns the
// pad until AddPad takes the pointer.
std::unique_ptr<PCBPadShape> Pad(std::int32_t kind, const char* layer, std::int32_t shape, double w, double h) {
  auto pad = std::make_unique<PCBPadShape>();
  pad->layerKind.Set(kind);
  pad->SetLayerName(layer);
  pad->shape.Set(shape);
  pad->width = w;
  pad->height = h;
  return pad;
}

// The values are copied out of the pad, so a view stays valid after a later ResolveLayers rebuilds
// or drops the list it came from.
struct PadView {
  std::string layer;
  std::int32_t kind;
  std::int32_t shape;
  double width;
};

// A padstack without pads has a null list rather than an empty one; both come out here as an empty
// vector.
std::vector<PadView> Pads(const PCBPadShapeList* list) {
  std::vector<PadView> out;
  for (int i = 0; list != nullptr && i < list->Count(); ++i) {
    const PCBPadShape* p = list->At(i);
    out.push_back({p->GetLayerName(), p->layerKind.Get(), p->shape.Get(), p->width});
  }
  return out;
}

void ExpectPads(const PCBPadShapeList* list, const std::vector<PadView>& want) {
  std::vector<PadView> got = Pads(list);
  // The sizes must match before the loop indexes both vectors. ASSERT leaves just this helper, so
  // the calling test still runs on after a mismatch.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].layer, want[i].layer) << i;
    EXPECT_EQ(got[i].kind, want[i].kind) << i;
    EXPECT_EQ(got[i].shape, want[i].shape) << i;
    EXPECT_DOUBLE_EQ(got[i].width, want[i].width) << i;
  }
}

TEST(PadstackTable, ResolvingGivesEveryCopperLayerAPadAndKeepsAsideUserPadsTheBoardLacks) {
  LayeredBoard board(kThreeLayers);
  ASSERT_EQ(board.CopperNames(), (std::vector<std::string>{"Front", "Inner1", "Back"}));
  PCBPadstack ps("P1");
  // The pads are added in an order unlike the board's, with the unknown layer first, so the
  // expected Front, Inner1, Back shows that resolving puts the list into board order.
  ps.AddPad(Pad(PCB_KIND_USER, "Ghost", PCB_PAD_SQUARE, 0.07, 0.07));
  ps.AddPad(Pad(PCB_KIND_USER, "Inner1", PCB_PAD_OVAL, 0.05, 0.03));
  ps.AddPad(Pad(PCB_KIND_TOP, "Top", PCB_PAD_SQUARE, 0.06, 0.06));
  EXPECT_EQ(ps.ResolveLayers(&board.ctx), 1);
  // The bottom layer has no pad of its own: the template (round 0.04).
  ExpectPads(ps.GetPads(), {{"Front", PCB_KIND_TOP, PCB_PAD_SQUARE, 0.06},
                            {"Inner1", PCB_KIND_USER, PCB_PAD_OVAL, 0.05},
                            {"Back", PCB_KIND_BOTTOM, PCB_PAD_ROUND, 0.04}});
  ExpectPads(ps.GetSparePads(), {{"Ghost", PCB_KIND_USER, PCB_PAD_SQUARE, 0.07}});
  // Resolving again changes nothing.
  EXPECT_EQ(ps.ResolveLayers(&board.ctx), 1);
  // A second pass must find the pads made by the first, including the one filled in for Back, and
  // not add them again: three layers, still three pads.
  EXPECT_EQ(Pads(ps.GetPads()).size(), 3u);
  ASSERT_NE(ps.GetSparePads(), nullptr);

  // The board gets the layer: the spare pad comes back and the spare list
  // goes.
  LayeredBoard wider(
      "*Layers\n@layer [Top] Front SD-- 1 2 3\n@layer [UserLayer] Inner1 SD-- 4 5 6\n"
      "@layer [UserLayer] Ghost SD-- 4 5 6\n@layer [Bottom] Back SD-- 7 8 9\n");
  ASSERT_EQ(wider.CopperNames(), (std::vector<std::string>{"Front", "Inner1", "Ghost", "Back"}));
  // The same padstack moves to another board with the results of the first resolving in it. Ghost
  // is matched by name and lands between Inner1 and Back, with the 0.07 width it was first given
  // and not the template's 0.04.
  EXPECT_EQ(ps.ResolveLayers(&wider.ctx), 1);
  ExpectPads(ps.GetPads(), {{"Front", PCB_KIND_TOP, PCB_PAD_SQUARE, 0.06},
                            {"Inner1", PCB_KIND_USER, PCB_PAD_OVAL, 0.05},
                            {"Ghost", PCB_KIND_USER, PCB_PAD_SQUARE, 0.07},
                            {"Back", PCB_KIND_BOTTOM, PCB_PAD_ROUND, 0.04}});
  EXPECT_EQ(ps.GetSparePads(), nullptr);

  PCBPadstack bare("P2");
  // A missing context and a context without a layer table both give -1. The padstack is still
  // usable afterwards, as the successful call on the same object shows.
  EXPECT_EQ(bare.ResolveLayers(nullptr), -1);
  PCBItemContext noLayers;
  EXPECT_EQ(bare.ResolveLayers(&noLayers), -1);
  EXPECT_EQ(bare.ResolveLayers(&board.ctx), 1);  // no pads: all from the template
  ExpectPads(bare.GetPads(), {{"Front", PCB_KIND_TOP, PCB_PAD_ROUND, 0.04},
                              {"Inner1", PCB_KIND_USER, PCB_PAD_ROUND, 0.04},
                              {"Back", PCB_KIND_BOTTOM, PCB_PAD_ROUND, 0.04}});
}

TEST(PadstackTable, OnlyADrilledPadstackWithRoundEvenPadsServesAsVia) {
  LayeredBoard board(kThreeLayers);
  // The first case is the fit one, and every later case changes one value of it. A drill of 5e-7
  // lies within the 1e-6 tolerance and counts as no drill, yet a height just 1e-7 above the width
  // already makes the pad uneven, so the two comparisons must not share a tolerance.
  struct Case {
    const char* what;
    double drill;
    std::int32_t innerShape;
    double innerW, innerH;
    int unfit;
  } cases[] = {
      {"round and even everywhere", 0.02, PCB_PAD_ROUND, 0.05, 0.05, 0},
      {"no drill", 0.0, PCB_PAD_ROUND, 0.05, 0.05, 1},
      {"drill within 1e-6 of none", 5e-7, PCB_PAD_ROUND, 0.05, 0.05, 1},
      {"an oval inner pad", 0.02, PCB_PAD_OVAL, 0.05, 0.05, 1},
      {"a square inner pad", 0.02, PCB_PAD_SQUARE, 0.05, 0.05, 1},
      {"a round pad higher than wide", 0.02, PCB_PAD_ROUND, 0.05, 0.0500001, 1},
  };
  for (const Case& c : cases) {
    PCBPadstack ps("V");
    ps.drillDiameter = c.drill;
    ps.AddPad(Pad(PCB_KIND_USER, "Inner1", c.innerShape, c.innerW, c.innerH));
    // Resolving must come before the via test: it gives Front and Back their pads from the
    // template, round 0.04 by 0.04, so that the drill and the inner pad alone decide the outcome.
    ASSERT_EQ(ps.ResolveLayers(&board.ctx), 1);
    EXPECT_EQ(ps.IsUnfitForVia(&board.ctx), c.unfit) << c.what;
  }
}

TEST(PadstackTable, MergingReplacesADefinitionOfTheSameNameWhateverItsCase) {
  LayeredBoard board(kThreeLayers);
  PCBPadstackTable mine;
  mine.Append(std::make_unique<PCBPadstack>("VIA20"))->drillDiameter = 0.02;
  mine.Append(std::make_unique<PCBPadstack>("P1"));
  PCBPadstackTable theirs;
  theirs.Append(std::make_unique<PCBPadstack>("via20"))->drillDiameter = 0.03;
  theirs.Append(std::make_unique<PCBPadstack>("P2"));
  // The replaced definition is removed and its successor appended, not put in its place. VIA20 and
  // P1 merged with via20 and P2 therefore give P1, via20, P2, and an index held across a merge may
  // name another definition.
  EXPECT_EQ(mine.Merge(&theirs, &board.ctx), 0);
  ASSERT_EQ(mine.Count(), 3);
  EXPECT_EQ(mine.At(0)->GetName(), "P1");
  EXPECT_EQ(mine.At(1)->GetName(), "via20");
  EXPECT_DOUBLE_EQ(mine.At(1)->drillDiameter, 0.03);
  EXPECT_EQ(mine.At(2)->GetName(), "P2");
  // The merged ones are copies, resolved onto the board.
  EXPECT_NE(mine.At(1), theirs.At(0));
  EXPECT_EQ(Pads(mine.At(1)->GetPads()).size(), 3u);
  // Resolving was done on the copies, so the source table is left without pads.
  EXPECT_EQ(theirs.At(0)->GetPads(), nullptr);
  EXPECT_EQ(mine.Merge(nullptr, &board.ctx), -1);
  EXPECT_EQ(mine.Merge(&theirs, nullptr), -1);
  PCBItemContext noLayers;
  EXPECT_EQ(mine.Merge(&theirs, &noLayers), -1);

  // The result counts the definitions whose ResolveLayers returned something other than zero.
  // Three successes give 3, and so do the three failures of a context without layers, so this
  // number does not tell whether resolving worked.
  EXPECT_EQ(mine.ResolveAll(&board.ctx), 3);
  EXPECT_EQ(mine.ResolveAll(&noLayers), 3);  // -1 is not zero
}

TEST(PadstackTable, SortingOrdersByNameWithoutRegardToCase) {
  PCBPadstackTable table;
  // Gap 3 turns b A c a2 B1 C0 a into a A c a2 B1 C0 b: the last "a" jumps over "b" and "a2" to
  // the front, past the "A" that it equals. Gap 1 then finishes the order. Equal names can thus
  // change places, and a stable sort would give A before a and fail here.
  for (const char* name : {"b", "A", "c", "a2", "B1", "C0", "a"}) table.Append(std::make_unique<PCBPadstack>(name));
  table.SortByName();
  // Worked by hand through the gaps 3 and 1: "a" meets "A" as equal and
  // stays before it.
  std::vector<std::string> names;
  for (int i = 0; i < table.Count(); ++i) names.push_back(table.At(i)->GetName());
  EXPECT_EQ(names, (std::vector<std::string>{"a", "A", "a2", "b", "B1", "c", "C0"}));
  PCBPadstackTable empty;
  empty.SortByName();
  EXPECT_EQ(empty.Count(), 0);
}

// Section text goes through real files in a test directory of its own, and the diagnostics raised
// on the way are kept in reports_. They pile up over a whole test unless cleared.
class PadstackSection : public ::testing::Test {
 protected:
  // Reads text's first line as the section line; *rest gets the line that
  // ended it ("<eof>" at the end of the file).
  int Read(PCBPadstackTable* table, const std::string& text, std::string* rest) {
    dir_.write("work/in.tza", text);
    CManagedFile file(CPathName(dir_.win("work/in.tza").c_str()), "rb");
    char line[256];
    int code = 0;
    char* first = file.ReadLine(line, sizeof line, &code);
    // Starting from -1 shows that ReadSection sets the status itself, on success too.
    int status = -1;
    PCBItemContext ctx;
    // The returned line may lie in the local buffer, so its text is copied into *rest before the
    // function returns.
    char* next = table->ReadSection(&ctx, &file, first, sizeof line, &status);
    *rest = next != nullptr ? next : "<eof>";
    return status;
  }
  std::string Write(const PCBPadstackTable& table) {
    PCBItemContext ctx;
    {
      CManagedFile out(CPathName(dir_.win("work/out.tza").c_str()), "wb");
      EXPECT_EQ(table.WriteSection(&ctx, &out), 0);
      // The file is closed, with its result checked, before the text is read back; otherwise
      // buffered output could be missing from the comparison.
      EXPECT_EQ(out.Close(), 0);
    }
    return dir_.read("work/out.tza");
  }
  // The reports that were errors (not the warnings of missing parts).
  int Errors() const {
    // A report counts once even if it holds both phrases, so the number is that of reports and not
    // of matches.
    int n = 0;
    for (const std::string& t : reports_.client.Texts())
      if (t.find("syntax error") != std::string::npos || t.find("readin") != std::string::npos) ++n;
    return n;
  }

  kstv::testing::TestDir dir_;
  KeptBoardReports reports_;
};

// These are the values of a newly made padstack. The blank after "description:" belongs to the
// text, since the writer puts it there for an empty description too.
const char kFirst[] =
    "@padStack VIA20 0.005 0 0 0.005 1 0 0 1\n"
    "description: \n"
    "template: round 0.04 0.04 0.015 45 0.01\n";
// The header values differ from a new padstack's defaults, so a field that is dropped or reset in
// reading shows up when the record is written again.
const char kThird[] =
    "@padStack SQ60 0.035 1.5 -2 0.01 0 0.002 0.001 0\n"
    "description: square, both sides\n"
    "template: square 0.06 0.06 0.01 0 0.01\n"
    "onLayer: Top [Top] square 0.06 0.06 0.01 0 0.01\n"
    "onLayer: Bottom [Bottom] square 0.06 0.06 0.01 0 0.01\n";

TEST_F(PadstackSection, ABrokenDefinitionIsReportedOnceAndTheOnesAfterItStillRead) {
  PCBPadstackTable table;
  std::string rest;
  // BROKEN's template line has four numbers after the shape where five are needed. The rest of
  // that record, its onLayer line included, is passed over without a second report, and reading
  // resumes at the next "@padStack".
  int status = Read(&table,
                    std::string("*padStacks\n") + kFirst +
                        "@padStack BROKEN 0.01 0 0 0.005 1 0 0 1\n"
                        "description: the template line lacks its spoke width\n"
                        "template: round 0.04 0.04 0.015 45\n"
                        "onLayer: Top [Top] round 0.04 0.04 0.015 45 0.01\n" +
                        kThird + "*end\n",
                    &rest);
  // The status keeps the failure although the last definition read well, so a nonzero status does
  // not mean an empty table: VIA20 and SQ60 are both there.
  EXPECT_EQ(status, 10322);
  EXPECT_EQ(rest, "*end");
  ASSERT_EQ(table.Count(), 2);
  EXPECT_EQ(table.At(0)->GetName(), "VIA20");
  EXPECT_EQ(table.At(0)->GetDescription(), "");  // the empty description a new padstack is written with
  EXPECT_EQ(table.At(1)->GetName(), "SQ60");
  EXPECT_EQ(Errors(), 1);
  // The writing holds the two good records alone and no "*end" line; the writer adds no closing
  // keyword.
  EXPECT_EQ(Write(table), std::string("*padStacks\n") + kFirst + kThird);
}

TEST_F(PadstackSection, ANewPadstackReadsBackEqual) {
  PCBPadstackTable table;
  table.Append(std::make_unique<PCBPadstack>("NEW"));
  std::string written = Write(table);
  EXPECT_EQ(written,
            "*padStacks\n@padStack NEW 0.005 0 0 0.005 1 0 0 1\ndescription: \n"
            "template: round 0.04 0.04 0.015 45 0.01\n");
  PCBPadstackTable back;
  std::string rest;
  EXPECT_EQ(Read(&back, written, &rest), 0);
  // Since the writer closes a section with nothing, reading one back runs to the end of the file,
  // and that is no error.
  EXPECT_EQ(rest, "<eof>");
  ASSERT_EQ(back.Count(), 1);
  EXPECT_EQ(Write(back), written);
  EXPECT_EQ(Errors(), 0);
}

TEST_F(PadstackSection, TheSectionEndsAtAnotherKeywordOrABlankLine) {
  // The reader accepts some gaps and refuses others. X in the second case lacks the last header
  // number and its description line and still reads with status 0, while the header "X 0.1" is an
  // error that costs that record alone. The blank line differs again: it ends the section, so the
  // good record behind it stays unread and its header comes back as the next line.
  struct Case {
    const char* what;
    std::string text;
    int status;
    const char* rest;
    int count;
    int errors;
  } cases[] = {
      {"another section", std::string("*padStacks\n") + kFirst + "*Layers\n", 0, "*Layers", 1, 0},
      {"a keyword in any case starts a record",
       std::string("*padStacks\n@PADSTACK X 0.005 0 0 0.005 1 0 0\ntemplate: round 0.04 0.04 0.015 45 0.01\n*end\n"),
       0, "*end", 1, 0},
      {"a line of blanks is a fault that ends the section", std::string("*padStacks\n") + kFirst + " \t \n" + kThird,
       10322,
       "@padStack SQ60 0.035 1.5 -2 0.01 0 0.002 0.001 0", 1, 1},
      {"a header without its fields", std::string("*padStacks\n@padStack X 0.1\n") + kThird, 10322,
       "<eof>", 1, 1},
      {"an empty section at the end of the file", "*padStacks\n", 0, "<eof>", 0, 0},
  };
  for (const Case& c : cases) {
    // The kept reports outlive a case, so without this each count would include the errors of the
    // cases before it.
    reports_.client.Clear();
    PCBPadstackTable table;
    std::string rest;
    EXPECT_EQ(Read(&table, c.text, &rest), c.status) << c.what;
    EXPECT_EQ(rest, c.rest) << c.what;
    EXPECT_EQ(table.Count(), c.count) << c.what;
    EXPECT_EQ(Errors(), c.errors) << c.what;
  }
  PCBPadstackTable table;
  EXPECT_EQ(table.WriteSection(nullptr, nullptr), -1);
}

}  // namespace padstack_table_test
