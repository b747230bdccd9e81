// The backward-annotation log over a real board (examples/boards/tiny.tza:
// R1 and R2 of type RES on footprint R0805; net GND joins R1.1 and R2.1,
// NET_0003 joins R1.2 and R2.2). Expected records are read off that file by
// hand; the pin lists are the design's "refdes.pin" lists in item order.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/changeorders/backward_eco_log.h"
#include "board/changeorders/eco_status.h"
#include "board/model/attribute_keys.h"
#include "board/model/component.h"
#include "board/model/environment.h"
#include "board/model/net.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/pin.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"
#include "schematic/changeorders/eco_item.h"

namespace backward_eco_log_test {
namespace {

std::string Tiny() { return kstv::testing::SourceDir() + "/examples/boards/tiny.tza"; }

class BackwardLog : public ::testing::Test {
 protected:
  void SetUp() override {
    canvas_.design = &design_;
    ctx_.design = &design_;
    ctx_.layers = design_.GetLayerTable();
    ctx_.canvas = &canvas_;
    CManagedFile in(CPathName(Tiny().c_str()), "rb");
    ASSERT_EQ(design_.ReadBoardFile(&ctx_, &in), 0);
    log_ = design_.GetBackAnnotationLog();
    ASSERT_NE(log_, nullptr);
    ASSERT_EQ(log_, &design_.GetEnvironment().GetBackwardLog());
    // Reading logged nothing: the file's footprints are all assigned.
    ASSERT_EQ(log_->GetEntryCount(), 0);
    r1_ = static_cast<PCBComponent*>(design_.FindComponentByRefdes("R1"));
    r2_ = static_cast<PCBComponent*>(design_.FindComponentByRefdes("R2"));
    gnd_ = static_cast<PCBNet*>(design_.FindNetByName("GND"));
    net3_ = static_cast<PCBNet*>(design_.FindNetByName("NET_0003"));
    ASSERT_TRUE(r1_ && r2_ && gnd_ && net3_);
    design_.BeginEditStep();
  }
  void TearDown() override { log_->Clear(); }
  // An edit's logging ends as a tool ends: the entries take their items'
  // levels.
  void EndEdit() {
    log_->End(0);
    log_->ResolveLevels();
  }

  // The visible entries' records as "keyword|ref|newref|net|newnet|pin|footprint|attr|value|pins".
  std::vector<std::string> Records() {
    std::vector<std::string> out;
    for (EcoLogEntry* e = log_->First(); e != nullptr; e = log_->Next()) {
      CEcoItem* item = e->GetItem();
      if (item == nullptr) {
        out.push_back("(none)");
        continue;
      }
      std::string text = EcoKeyword(item->kind);
      for (const char* field : {item->GetRef(), item->GetNewRef(), item->GetNet(), item->GetNewNet(), item->GetPin(),
                                item->GetFootprint(), item->GetAttrName(), item->GetAttrValue(), item->GetPinList()})
        text += std::string("|") + (field != nullptr ? field : "");
      out.push_back(text);
    }
    return out;
  }

  PCBDesign design_;
  PCBCanvas canvas_;
  PCBItemContext ctx_;
  BackwardEcoLog* log_ = nullptr;
  PCBComponent* r1_ = nullptr;
  PCBComponent* r2_ = nullptr;
  PCBNet* gnd_ = nullptr;
  PCBNet* net3_ = nullptr;
};

// One row per logging operation: what it answers and the record it keeps
// (fields in the order of Records()).
TEST_F(BackwardLog, EachOperationKeepsItsRecordWithTheBoardsValues) {
  struct Case {
    const char* what;
    std::function<int()> log;
    const char* record;
  };
  PCBNetTerminal* r1pin1 = r1_->FindPinByNumber("1");
  ASSERT_NE(r1pin1, nullptr);
  const std::vector<Case> cases = {
      {"rename R2", [&] { return log_->LogRefdesRename(r2_, "R9"); }, "*refrename|R2|R9|||||||"},
      {"rename GND", [&] { return log_->LogNetRename(gnd_, "0V"); }, "*netrename|||GND|0V|||||R1.1,R2.1"},
      {"add R1", [&] { return log_->LogComponentAdded(r1_); }, "*addcomp|R1|||||R0805|||"},
      {"delete R1", [&] { return log_->LogComponentDeleted(r1_, r1_); }, "*delcomp|R1||||||||"},
      {"pin in", [&] { return log_->LogPinAdded(gnd_, r1_, r1pin1); }, "*addpintonet|R1||GND||1||||R1.1,R2.1"},
      {"pin out", [&] { return log_->LogPinRemoved(gnd_, r1_, r1pin1, gnd_); },
       "*delpinfromnet|R1||GND||1||||R1.1,R2.1"},
      {"footprint", [&] { return log_->LogFootprintChange(r1_, "AX400"); }, "*footprintchange|R1|||||R0805|||"},
      {"value in", [&] { return log_->LogComponentAttrAdded(r1_, "VALUE", "10k"); },
       "*addattrtocomp|R1||||||VALUE|10k|"},
      {"value out", [&] { return log_->LogComponentAttrDeleted(r1_, "TOLERANCE"); },
       "*delattrfromcomp|R1||||||TOLERANCE||"},
      {"value now", [&] { return log_->LogComponentAttrChanged(r1_, "VALUE", "22k"); },
       "*changecompattrval|R1||||||VALUE|22k|"},
      {"net in", [&] { return log_->LogNetAdded(net3_); }, "*addnet|||NET_0003||||||"},
      {"in step", [&] { return log_->LogSynchronized(); }, "*synchronized|||||||||"},
  };
  for (const Case& c : cases) {
    log_->Clear();
    log_->Begin(&design_);
    EXPECT_EQ(c.log(), 0) << c.what;
    EXPECT_EQ(log_->End(0), 1) << c.what;
    log_->ResolveLevels();
    EXPECT_EQ(Records(), std::vector<std::string>{c.record}) << c.what;
    // The item's number is the entry's level until the log is written.
    ASSERT_NE(log_->First(), nullptr);
    EXPECT_EQ(log_->First()->GetItem()->stamp, log_->First()->GetLevel()) << c.what;
  }
  // "*addcomp" carries the type and the footprint as well.
  log_->Clear();
  log_->Begin(&design_);
  log_->LogComponentAdded(r2_);
  EndEdit();
  EXPECT_STREQ(log_->First()->GetItem()->GetPartType(), "RES");
  EXPECT_STREQ(log_->First()->GetItem()->GetFootprint(), "R0805");
}

TEST_F(BackwardLog, OffOrSuppressedRecordsNothingButTheSynchronizedMark) {
  // Not begun: 0 and nothing kept.
  EXPECT_EQ(log_->LogRefdesRename(r2_, "R9"), 0);
  EXPECT_EQ(log_->GetEntryCount(), 0);
  EXPECT_EQ(log_->End(0), 0);
  // Missing arguments: 1, nothing kept.
  log_->Begin(&design_);
  EXPECT_EQ(log_->LogRefdesRename(nullptr, "R9"), 1);
  EXPECT_EQ(log_->LogPinAdded(gnd_, r1_, nullptr), 1);
  EXPECT_EQ(log_->LogPinRemoved(gnd_, r1_, r1_->FindPinByNumber("1"), nullptr), 1);
  EXPECT_EQ(log_->GetEntryCount(), 0);
  // A net without pins is no rename: 1.
  PCBNet bare;
  bare.SetName("LOOSE");
  EXPECT_EQ(log_->LogNetRename(&bare, "X"), 1);
  EXPECT_EQ(log_->GetEntryCount(), 0);
  // Suppressed (a forward change order applied): only the mark.
  log_->SetSuppressed(1);
  EXPECT_EQ(log_->LogRefdesRename(r2_, "R9"), 0);
  EXPECT_EQ(log_->LogSynchronized(), 0);
  EXPECT_EQ(log_->End(1), 0);
  log_->SetSuppressed(0);
  EXPECT_EQ(Records(), std::vector<std::string>{"*synchronized|||||||||"});
  // A designator of 1024 characters builds no item: the entry is kept
  // without one and counted.
  log_->Clear();
  const std::string name(1024, 'R');
  r1_->RefdesAttr()->SetValue(name.c_str());
  log_->Begin(&design_);
  EXPECT_EQ(log_->LogRefdesRename(r1_, "R3"), 0);
  EndEdit();
  EXPECT_EQ(Records(), std::vector<std::string>{"(none)"});
  EXPECT_EQ(log_->CountPending(), 1);
  EXPECT_EQ(log_->CountChanges(), 1);
  EXPECT_EQ(log_->CountUnrecorded(), 1);
}

TEST_F(BackwardLog, UndoHidesAndANewEditDropsExactlyTheEntriesAboveTheLevel) {
  const std::uint32_t base = static_cast<std::uint32_t>(design_.GetEditLevel());
  const char* names[] = {"R5", "R6", "R7"};
  for (const char* n : names) {
    // The edit's new version of R1 is stamped with the step.
    design_.StampItem(r1_);
    log_->Begin(&design_);
    log_->LogComponentAttrAdded(r1_, "VALUE", n);
    EndEdit();
    design_.BeginEditStep();
  }
  // Levels base, base+1, base+2; the design stands at base+3.
  EXPECT_EQ(log_->CountChanges(), 3);
  EXPECT_EQ(log_->HasEntryAtLevel(base + 2), 1);
  EXPECT_EQ(log_->HasEntryAtNextLevel(base + 1), 1);
  EXPECT_EQ(log_->HasEntryAtNextLevel(base + 2), 0);
  // Two undos: the entry of base+2 is hidden, not gone.
  design_.StepBackEditLevel();
  design_.StepBackEditLevel();
  EXPECT_EQ(log_->CountChanges(), 2);
  EXPECT_EQ(log_->GetEntryCount(), 3);
  // A new edit here discards what lies above the level.
  log_->DiscardAbove(static_cast<std::uint32_t>(design_.GetEditLevel()));
  EXPECT_EQ(log_->GetEntryCount(), 2);
  design_.StampItem(r1_);
  log_->Begin(&design_);
  log_->LogComponentAttrAdded(r1_, "VALUE", "R8");
  EndEdit();
  std::vector<std::string> values;
  for (EcoLogEntry* e = log_->First(); e != nullptr; e = log_->Next()) values.push_back(e->GetItem()->GetAttrValue());
  EXPECT_EQ(values, (std::vector<std::string>{"R5", "R6", "R8"}));
}

TEST_F(BackwardLog, InStepRightAfterTheMarkAndNotAfterALaterChange) {
  EXPECT_EQ(log_->IsInStep(), 0);  // empty
  log_->Begin(&design_);
  log_->LogRefdesRename(r2_, "R9");
  EndEdit();
  EXPECT_EQ(log_->IsInStep(), 0);
  log_->LogSynchronized();
  EXPECT_EQ(log_->IsInStep(), 1);
  EXPECT_EQ(log_->CountPending(), 2);
  EXPECT_EQ(log_->CountChanges(), 1);
  design_.BeginEditStep();
  log_->Begin(&design_);
  log_->LogNetAdded(net3_);
  EndEdit();
  EXPECT_EQ(log_->IsInStep(), 0);
  // Undo back to the mark's level: in step again.
  design_.StepBackEditLevel();
  EXPECT_EQ(log_->IsInStep(), 1);
}

TEST_F(BackwardLog, AFootprintIsTracedBackThroughItsChanges) {
  // R1 went A to B, then B to C: the component's FOOTPRINT is what each
  // change logs as its new footprint, so the test sets it before each.
  struct Step {
    const char* now;
    const char* before;
  };
  struct Case {
    std::vector<Step> steps;
    const char* from;
    const char* traced;
  } cases[] = {
      {{{"B", "A"}, {"C", "B"}}, "C", "A"},
      {{{"B", "NONE"}, {"C", "B"}}, "C", "B"},  // B had no footprint before it
      {{{"B", "A"}, {"C", "B"}}, "c", "A"},     // case ignored
      {{{"B", "A"}}, "D", "D"},
  };
  for (const Case& c : cases) {
    log_->Clear();
    for (const Step& s : c.steps) {
      // The item takes the component's FOOTPRINT value (R0805 here); each
      // step's new footprint is put into the item as that value would be.
      log_->Begin(&design_);
      log_->LogFootprintChange(r1_, s.before);
      EndEdit();
      EcoLogEntry* last = nullptr;
      for (EcoLogEntry* e = log_->First(); e != nullptr; e = log_->Next()) last = e;
      ASSERT_NE(last, nullptr);
      last->GetItem()->SetFootprint(s.now);
    }
    std::string out;
    log_->TraceFootprintBack(c.from, &out);
    EXPECT_EQ(out, c.traced) << c.from;
  }
}

TEST_F(BackwardLog, AMergeLogsRemovalsUpToTheAbsorbedPinsAndAdditionsForAll) {
  // GND (two pins) goes into NET_0003, which survives: three pins are told
  // as moved (one more than GND had), so two removals from GND and three
  // additions to NET_0003, after the removals.
  log_->Begin(&design_);
  EXPECT_EQ(log_->BeginNetMerge(net3_, net3_, gnd_), 0);
  EXPECT_EQ(log_->NotePinMoved(r1_->FindPinByNumber("1")), 1);  // no component noted
  log_->NoteComponent(r1_, r1_);
  EXPECT_EQ(log_->NotePinMoved(r1_->FindPinByNumber("1")), 0);
  log_->NoteComponent(r2_, r2_);
  EXPECT_EQ(log_->NotePinMoved(r2_->FindPinByNumber("1")), 0);
  EXPECT_EQ(log_->NotePinMoved(r2_->FindPinByNumber("2")), 0);
  log_->NoteComponent(nullptr, nullptr);
  EXPECT_EQ(log_->EndNetMerge(), 0);
  EndEdit();
  EXPECT_EQ(Records(), (std::vector<std::string>{
                           "*delpinfromnet|R1||GND||1||||R1.1,R2.1",
                           "*delpinfromnet|R2||GND||1||||R1.1,R2.1",
                           "*addpintonet|R1||NET_0003||1||||R1.2,R2.2",
                           "*addpintonet|R2||NET_0003||1||||R1.2,R2.2",
                           "*addpintonet|R2||NET_0003||2||||R1.2,R2.2",
                       }));
  // After the merge nothing of it is kept: a pin moved now is no merge's.
  EXPECT_EQ(log_->NotePinMoved(r1_->FindPinByNumber("1")), 0);
}

// The backward file of board.tza after a rename of R2 to R9, as the save
// writes it.
TEST_F(BackwardLog, TheSaveAppendsOneGroupPerSaveUnderOneFirstLine) {
  kstv::testing::TestDir dir;
  dir.write("work/board.tza", "");
  const std::string board = dir.win("work/board.tza");
  log_->SetFilePath(board.c_str());
  EXPECT_EQ(log_->GetFilePath(), dir.win("work/board.bco"));
  // An empty log writes nothing: no file.
  EXPECT_EQ(log_->WriteBackwardFile(&design_, nullptr), 0);
  EXPECT_FALSE(dir.exists("work/board.bco"));
  log_->Begin(&design_);
  log_->LogRefdesRename(r2_, "R9");
  EndEdit();
  ASSERT_EQ(log_->WriteBackwardFile(&design_, nullptr), 0);
  // Written: the entry went to the file.
  EXPECT_EQ(log_->GetEntryCount(), 0);
  design_.BeginEditStep();
  log_->Begin(&design_);
  log_->LogNetAdded(net3_);
  EndEdit();
  ASSERT_EQ(log_->WriteBackwardFile(&design_, nullptr), 0);
  const std::string text = dir.read("work/board.bco");
  // Line by line: the first line once, then per group an empty line, the
  // header with the write's time, the forward stamp (0: no netlist brought
  // in yet), the records with the same time.
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end == std::string::npos ? text.size() : end + 1;
  }
  ASSERT_EQ(lines.size(), 11u) << text;
  EXPECT_EQ(lines[0], "*Kestrava backwardECO");
  EXPECT_EQ(lines[1], "");
  unsigned long t1 = 0, r1 = 0, t3 = 0, a1 = 0;
  EXPECT_EQ(std::sscanf(lines[2].c_str(), "*ECOgroupheader %lu", &t1), 1) << lines[2];
  EXPECT_EQ(lines[3], "0");
  EXPECT_EQ(std::sscanf(lines[4].c_str(), "*refrename %lu", &r1), 1) << lines[4];
  EXPECT_EQ(lines[5], "R2 R9");
  EXPECT_EQ(lines[6], "");
  EXPECT_EQ(std::sscanf(lines[7].c_str(), "*ECOgroupheader %lu", &t3), 1) << lines[7];
  EXPECT_EQ(lines[8], "0");
  EXPECT_EQ(std::sscanf(lines[9].c_str(), "*addnet %lu", &a1), 1) << lines[9];
  EXPECT_EQ(lines[10], "NET_0003");
  EXPECT_EQ(t1, r1);
  EXPECT_EQ(t3, a1);
  EXPECT_GT(t1, 1700000000ul);  // the time of the write, not the level
}

TEST_F(BackwardLog, AFileThatDoesNotOpenIsReportedAndTheLogKept) {
  kstv::testing::TestDir dir;
  // The backward file's folder does not exist.
  const std::string board = dir.win("gone/board.tza");
  log_->SetFilePath(board.c_str());
  log_->Begin(&design_);
  log_->LogRefdesRename(r2_, "R9");
  EndEdit();
  EXPECT_EQ(log_->WriteBackwardFile(&design_, nullptr), 805);
  EXPECT_EQ(Records(), std::vector<std::string>{"*refrename|R2|R9|||||||"});
  // Without a document or a path: 1.
  EXPECT_EQ(log_->WriteBackwardFile(nullptr, nullptr), 1);
  log_->SetFilePath("");
  EXPECT_EQ(log_->WriteBackwardFile(&design_, nullptr), 1);
  // A file given is written and left open.
  dir.write("work/given.bco", "");
  CManagedFile given(CPathName(dir.win("work/given.bco").c_str()), "a");
  EXPECT_EQ(log_->WriteBackwardFile(&design_, &given), 0);
  EXPECT_EQ(given.Printf("%s\n", "*still open"), 0);
  given.Suspend();
  const std::string text = dir.read("work/given.bco");
  EXPECT_EQ(text.rfind("*Kestrava backwardECO\n\n*ECOgroupheader ", 0), 0u) << text;
  EXPECT_NE(text.find("R2 R9\n*still open\n"), std::string::npos) << text;
}

TEST_F(BackwardLog, TheStatusLineIsWrittenOnlyWhileChangesArePending) {
  kstv::testing::TestDir dir;
  // What the status writes before the section's next line.
  auto statusOf = [&]() {
    {
      CManagedFile out(CPathName(dir.win("work/env.txt").c_str()), "wb");
      EXPECT_EQ(log_->WriteStatus(&design_, &out), 0);
      out.Printf("%s\n", "*next");
    }
    std::string text = dir.read("work/env.txt");
    return text.substr(0, text.size() - 6);
  };
  EXPECT_EQ(log_->WriteStatus(&design_, nullptr), 1);
  EXPECT_EQ(statusOf(), "");  // no change, no status
  design_.StampItem(r2_);  // the rename's version of R2, of this step
  log_->Begin(&design_);
  log_->LogRefdesRename(r2_, "R9");
  EndEdit();
  const std::string pending = statusOf();
  long seconds = 0;
  int level = -1;
  char date[64];
  ASSERT_EQ(std::sscanf(pending.c_str(), "bcostatus d %63[^;];%ld e %d", date, &seconds, &level), 3) << pending;
  EXPECT_GT(seconds, 1700000000l);
  EXPECT_EQ(level, 0);
  // An undo that hides the change: no line (nothing was handed on).
  design_.StepBackEditLevel();
  EXPECT_EQ(statusOf(), "");
  EXPECT_EQ(log_->GetStatus(), nullptr);
  design_.BeginEditStep();
  // Handed to the backward file: the status keeps the group's time and the
  // line stays while the schematic has not taken it.
  dir.write("work/board.bco", "");
  {
    CManagedFile bco(CPathName(dir.win("work/board.bco").c_str()), "a");
    ASSERT_EQ(log_->WriteBackwardFile(&design_, &bco), 0);
  }
  ASSERT_NE(log_->GetStatus(), nullptr);
  const std::int32_t handed = log_->GetStatus()->GetTime();
  EXPECT_GT(handed, 1700000000);
  const std::string kept = statusOf();
  ASSERT_EQ(std::sscanf(kept.c_str(), "bcostatus d %63[^;];%ld e %d", date, &seconds, &level), 3) << kept;
  EXPECT_EQ(seconds, handed);
  // In step right after the mark: no line, and the time goes to 0.
  log_->LogSynchronized();
  EXPECT_EQ(statusOf(), "");
  EXPECT_EQ(log_->GetStatus()->GetTime(), 0);

  // A line read replaces the status; a line without its level is ignored.
  dir.write("work/in.txt", "bcostatus d 103:03:10:18:40:00;1050000000 e 4\nnext\n");
  {
    CManagedFile in(CPathName(dir.win("work/in.txt").c_str()), "rb");
    char line[256];
    int error = 0;
    ASSERT_NE(in.ReadLine(line, sizeof line, &error), nullptr);
    char* next = log_->ReadStatus(&design_, &in, line, sizeof line, &error);
    ASSERT_NE(next, nullptr);
    EXPECT_STREQ(next, "next");
    EXPECT_EQ(log_->GetStatus()->GetTime(), 1050000000);
    EXPECT_EQ(log_->GetStatus()->GetLevel(), 4);
    // Without an error out nothing happens; without a document: error 1.
    EXPECT_EQ(log_->ReadStatus(&design_, &in, line, sizeof line, nullptr), line);
    error = 0;
    EXPECT_EQ(log_->ReadStatus(nullptr, &in, line, sizeof line, &error), line);
    EXPECT_EQ(error, 1);
  }
  log_->ResetStatusTime();
  EXPECT_EQ(log_->GetStatus()->GetTime(), 0);
}

// A save with nothing to hand on makes no status: a change made after it
// and undone leaves the board file without a "bcostatus" line.
TEST_F(BackwardLog, ASaveWithNothingToWriteLeavesNoStatusLine) {
  kstv::testing::TestDir dir;
  dir.write("work/board.bco", "");
  {
    CManagedFile bco(CPathName(dir.win("work/board.bco").c_str()), "a");
    ASSERT_EQ(log_->WriteBackwardFile(&design_, &bco), 0);
  }
  EXPECT_EQ(log_->GetStatus(), nullptr);
  design_.StampItem(r2_);
  log_->Begin(&design_);
  log_->LogRefdesRename(r2_, "R9");
  EndEdit();
  design_.StepBackEditLevel();
  {
    CManagedFile out(CPathName(dir.win("work/env.txt").c_str()), "wb");
    EXPECT_EQ(log_->WriteStatus(&design_, &out), 0);
    out.Printf("%s\n", "*next");
  }
  EXPECT_EQ(dir.read("work/env.txt"), "*next\n");
  EXPECT_EQ(dir.read("work/board.bco"), "");
}

}  // namespace
}  // namespace backward_eco_log_test
