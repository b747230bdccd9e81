// The board file commands: Save keeps the old board in BACKUP (compared
// with cmp), writes the board whole or not at all and flattens the undo
// history; Save As proposes a ".tza" name and asks again for a name another
// open board has; the open command offers a newer auto-save file, reads
// the board or the outline, and names the design only after a file it
// read; Browse Forward ECO Log without a log says so.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "board/changeorders/backward_eco_log.h"
#include "board/commands/file_commands.h"
#include "board/commands/netlist_commands.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/component.h"
#include "board/model/connection.h"
#include "board/model/fill_regeneration.h"
#include "board/model/graphic_items.h"
#include "board/model/layer_table.h"
#include "board/model/library_lists.h"
#include "board/model/net.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/tests/support/backup_setting.h"
#include "board/render/window_canvas.h"
#include "common/command_dialogs.h"
#include "common/file_choice_record.h"
#include "common/managedfile.h"
#include "common/mvrecord.h"
#include "common/settings.h"
#include "platform/kernel/files.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"

namespace file_commands_test {

namespace td = kstv::testdriver;

// The window the commands run in: the file dialogs it was asked for, the
// titles it rewrote.
class Window : public PCBToolHost, public CCommandDialogs {
 public:
  void SetStatusText(const char* text) override { status.emplace_back(text != nullptr ? text : ""); }
  CCommandDialogs* GetDialogs() override { return this; }
  void SetCursor(int index) override { cursor = index; }
  void RedrawBoard() override { ++redraws; }
  void UpdateTitle() override { ++titles; }
  PCBDocumentLink* GetDocumentLink() override { return nullptr; }
  HWND GetCanvasWindow() override { return nullptr; }
  void HideTrack() override {}
  void RedrawTrack() override {}
  int RunDialog(const char* templateName, CDialogRecord* record) override {
    auto* choice = static_cast<CFileChoiceRecord*>(record);
    EXPECT_STREQ(templateName, CFileChoiceRecord::kTemplate);
    proposals.push_back(choice->path);
    EXPECT_EQ(choice->kind, 19);
    EXPECT_EQ(choice->titleId, 32232);
    EXPECT_EQ(choice->mode, kFileChoiceSave);
    if (answers.empty()) return 2;
    choice->path = answers.front();
    answers.erase(answers.begin());
    return choice->path.empty() ? 2 : 1;
  }
  std::vector<std::string> status, proposals, answers;
  int cursor = 0, redraws = 0, titles = 0;
};

// Other open board documents, by path.
class OpenBoards : public PCBBoardDocuments {
 public:
  OpenBoards() : m_before(SetBoardDocuments(this)) {}
  ~OpenBoards() override { SetBoardDocuments(m_before); }
  const void* FindBoardDocument(const char* path, const PCBDesign*) override {
    for (const std::string& open : paths)
      if (open == path) return &open;
    return nullptr;
  }
  void ForgetBoardPath(const char* path, const PCBDesign*) override { forgotten.emplace_back(path); }
  std::vector<std::string> paths, forgotten;

 private:
  PCBBoardDocuments* m_before;
};

std::vector<double> LineStarts(PCBDesign& design) {
  std::vector<double> xs;
  PCBLiveWalk walk(design);
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next())
    if (auto* line = dynamic_cast<PCBGraphicLine*>(item); line != nullptr && !item->IsFlagged()) xs.push_back(line->x1);
  return xs;
}

// examples/boards/tiny.tza as stored.
std::string TinyBoardText() {
  std::ifstream in(kstv::testing::SourceDir() + "/examples/boards/tiny.tza", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class FileCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    td::ClearMessageBoxLog();
    canvas = std::make_unique<PCBWindowCanvas>(&design, &window);
    canvas->currentLayer = design.GetLayerTable()->GetTop();
  }
  void TearDown() override { td::ClearMessageBoxLog(); }
  // A new step with a line from (x, 0) to (x, 1).
  void AddLine(PCBDesign& into, double x) {
    into.DiscardNewerSteps();
    into.BeginEditStep();
    auto* line = new PCBGraphicLine(x, 0, x, 1, 0.01, into.GetLayerTable()->GetTop());
    into.StampItem(line);
    into.AddToHistory(line);
  }
  // A board file of lines at xs, as the board writer writes it.
  void WriteBoard(const std::string& rel, const std::vector<double>& xs) {
    PCBDesign board;
    for (double x : xs) AddLine(board, x);
    PCBCanvas scratch;
    scratch.design = &board;
    PCBItemContext ctx;
    ctx.design = &board;
    ctx.layers = board.GetLayerTable();
    ctx.canvas = &scratch;
    CManagedFile out(CPathName(dir.win(rel).c_str()), "wt");
    ASSERT_EQ(board.WriteBoardFile(&ctx, &out), 0);
    ASSERT_EQ(out.Close(), 0);
  }
  bool SameFiles(const std::string& a, const std::string& b) {
    std::string out;
    return kstv::testing::RunCapture({"/usr/bin/cmp", dir.host(a), dir.host(b)}, &out, true) == 0;
  }
  std::vector<std::string> Names(const std::string& rel) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.host(rel).c_str())) {
      while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') names.emplace_back(e->d_name);
      closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  // A netlist of one resistor R1 (RES from examples/libraries/layout.plb,
  // footprint AXIAL) with both its pins on net A.
  void WriteNetlistOfR1(const std::string& rel) {
    const std::string library = kstv::testing::SourceDir() + "/examples/libraries/layout.plb";
    dir.write(rel, "*Trazelon Netlist Version 8.0: Format 1.0\n*component RES AXIAL R1\n*net A\n+ R1.1\n+ R1.2\n"
                   "*localLib \"" + library + "\"\n*End\n");
  }
  // The board file at rel read into into: true when it opened and read.
  bool ReadBack(PCBDesign& into, const std::string& rel) {
    PCBCanvas scratch;
    scratch.design = &into;
    return into.GetBoardFile().OpenRead(dir.win(rel).c_str()) == 0 && into.GetBoardFile().Import(&scratch) == 0;
  }
  void Open(const std::string& rel) {
    PCBOpenBoardCommand open(canvas.get(), dir.win(rel).c_str());
    open.RunState();
  }
  // work/tiny.tza (examples/boards/tiny.tza) opened and R2 renamed R9 in
  // one logged step, the board modified.
  void OpenTinyWithR2RenamedR9() {
    dir.write("work/tiny.tza", TinyBoardText());
    Open("work/tiny.tza");
    auto* r2 = dynamic_cast<PCBComponent*>(design.FindComponentByRefdes("R2"));
    ASSERT_NE(r2, nullptr);
    BackwardEcoLog* log = design.GetBackAnnotationLog();
    canvas->DiscardNewerSteps();
    canvas->BeginEditStep();
    log->Begin(&design);
    ASSERT_EQ(log->LogRefdesRename(r2, "R9"), 0);
    log->End(0);
    design.MarkModified();
  }

  kstv::testing::TestDir dir;
  Window window;
  PCBDesign design;
  std::unique_ptr<PCBWindowCanvas> canvas;
};

TEST_F(FileCommands, SaveKeepsTheOldBoardInBackupAndFlattensTheHistory) {
  WriteBoard("work/b.tza", {0.5});
  dir.write("work/before.tza", dir.read("work/b.tza"));
  Open("work/b.tza");
  ASSERT_EQ(LineStarts(design), (std::vector<double>{0.5}));
  ASSERT_EQ(design.GetPath(), dir.win("work/b.tza"));
  EXPECT_EQ(design.IsNewDesign(), 0);
  // The open said what it did and ended with the arrow.
  const std::vector<std::string> said{"Clearing database...", "Reading in data...", ""};
  EXPECT_NE(std::search(window.status.begin(), window.status.end(), said.begin(), said.end()), window.status.end());
  EXPECT_EQ(window.cursor, 0);
  AddLine(design, 0.75);
  AddLine(design, 1.25);
  design.MarkModified();
  ASSERT_EQ(canvas->CanUndo(), 1);
  BackupSetting backup(dir.win("backups"));
  dir.write("backups/keep", "");

  PCBSaveCommand save(canvas.get());
  save.RunState();
  EXPECT_TRUE(td::MessageBoxLog().empty()) << td::MessageBoxLog().front();
  // The old board is in BACKUP byte for byte; the board is the new one.
  EXPECT_TRUE(SameFiles("backups/b.tza", "work/before.tza"));
  PCBDesign reread;
  {
    PCBCanvas scratch;
    scratch.design = &reread;
    ASSERT_EQ(reread.GetBoardFile().OpenRead(dir.win("work/b.tza").c_str()), 0);
    ASSERT_EQ(reread.GetBoardFile().Import(&scratch), 0);
  }
  EXPECT_EQ(LineStarts(reread), (std::vector<double>{0.5, 0.75, 1.25}));
  // Nothing left to undo, nothing left to save, the title rewritten.
  EXPECT_EQ(canvas->CanUndo(), 0);
  for (CPtrDListNode* n = design.GetItems().GetHead(); n != nullptr; n = n->next)
    EXPECT_LE(static_cast<PCBItem*>(n->data)->GetEditLevel(), design.GetEditLevel());
  EXPECT_EQ(design.IsModified(), 0);
  EXPECT_EQ(window.titles, 1);
  EXPECT_TRUE(window.proposals.empty());
  EXPECT_EQ(Names("work"), (std::vector<std::string>{"b.tza", "before.tza"}));
}


// examples/boards/tiny.tza with R2 renamed R9 in a logged edit: the save
// appends the group to tiny.bco beside the board, the board file says
// changes are pending ("bcostatus"), the log is empty afterwards. A second
// save with nothing logged leaves the backward file as it was.
TEST_F(FileCommands, ASaveAppendsTheLoggedChangesToTheBackwardFileBesideTheBoard) {
  OpenTinyWithR2RenamedR9();
  BackwardEcoLog* log = design.GetBackAnnotationLog();
  BackupSetting backup(dir.win("backups"));
  {
    PCBSaveCommand save(canvas.get());
    save.RunState();
  }
  EXPECT_TRUE(td::MessageBoxLog().empty()) << td::MessageBoxLog().front();
  EXPECT_EQ(log->GetEntryCount(), 0);
  EXPECT_EQ(design.IsModified(), 0);
  const std::string bco = dir.read("work/tiny.bco");
  EXPECT_EQ(bco.rfind("*Kestrava backwardECO\n\n*ECOgroupheader ", 0), 0u) << bco;
  EXPECT_NE(bco.find("\n0\n*refrename "), std::string::npos) << bco;
  EXPECT_EQ(bco.substr(bco.size() - 6), "R2 R9\n") << bco;
  EXPECT_NE(dir.read("work/tiny.tza").find("\nbcostatus d "), std::string::npos);
  design.MarkModified();
  {
    PCBSaveCommand save(canvas.get());
    save.RunState();
  }
  EXPECT_EQ(dir.read("work/tiny.bco"), bco);
}

// The backward file cannot be opened (a folder of its name): the save says
// so with its path, keeps the change in the log and the board modified; a
// change the log could not record is said at a save that works.
TEST_F(FileCommands, ABackwardFileThatCannotBeWrittenIsSaidAndTheChangesKept) {
  OpenTinyWithR2RenamedR9();
  BackwardEcoLog* log = design.GetBackAnnotationLog();
  dir.write("work/tiny.bco/keep", "");
  BackupSetting backup(dir.win("backups"));
  {
    PCBSaveCommand save(canvas.get());
    save.RunState();
  }
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("Cannot open file: "), std::string::npos) << td::MessageBoxLog()[0];
  EXPECT_NE(td::MessageBoxLog()[0].find("tiny.bco"), std::string::npos) << td::MessageBoxLog()[0];
  EXPECT_EQ(log->GetEntryCount(), 1);
  EXPECT_EQ(design.IsModified(), 1);

  // Written at last, with one change that has no record (a designator of
  // 1024 characters).
  td::ClearMessageBoxLog();
  std::remove(dir.host("work/tiny.bco/keep").c_str());
  std::remove(dir.host("work/tiny.bco").c_str());
  const std::string name(1024, 'R');
  auto* r1 = dynamic_cast<PCBComponent*>(design.FindComponentByRefdes("R1"));
  ASSERT_NE(r1, nullptr);
  r1->RefdesAttr()->SetValue(name.c_str());
  log->Begin(&design);
  log->LogRefdesRename(r1, "R3");
  log->End(0);
  {
    PCBSaveCommand save(canvas.get());
    save.RunState();
  }
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("1 board change(s) could not be recorded for the schematic"), std::string::npos)
      << td::MessageBoxLog()[0];
  EXPECT_EQ(log->GetEntryCount(), 0);
  EXPECT_NE(dir.read("work/tiny.bco").find("R2 R9\n"), std::string::npos);
}

TEST_F(FileCommands, ABoardNamedInCapitalsIsSavedInPlace) {
  dir.write("work/B.TZA", "old\n");
  design.SetName(dir.win("work/B.TZA").c_str());
  AddLine(design, 4);
  PCBSaveCommand save(canvas.get());
  save.RunState();
  EXPECT_TRUE(window.proposals.empty());
  PCBDesign reread;
  ASSERT_TRUE(ReadBack(reread, "work/B.TZA"));
  EXPECT_EQ(LineStarts(reread), (std::vector<double>{4}));
}

TEST_F(FileCommands, AFailedBackupOrWriteLeavesTheBoardAsItWasAndModified) {
  // An old board larger than the limit cannot be copied: the save stops.
  std::vector<double> many;
  for (int i = 0; i < 40; ++i) many.push_back(i * 0.1);
  WriteBoard("work/b.tza", many);
  dir.write("work/before.tza", dir.read("work/b.tza"));
  design.SetName(dir.win("work/b.tza").c_str());
  AddLine(design, 9);
  design.MarkModified();
  BackupSetting backup(dir.win("backups"));
  dir.write("backups/keep", "");
  ASSERT_TRUE(kstv::testing::WithFileSizeLimit(1024, [&] {
    PCBSaveCommand save(canvas.get());
    save.RunState();
  }));
  EXPECT_EQ(td::MessageBoxLog(), (std::vector<std::string>{
                                     "Error|Cannot perform backup, abandoning save. Disk may be full. " +
                                     dir.win("work/b.tza")}));
  EXPECT_TRUE(SameFiles("work/b.tza", "work/before.tza"));
  EXPECT_EQ(design.IsModified(), 1);

  // A small old board is copied, the new one stops half-way.
  td::ClearMessageBoxLog();
  dir.write("work/b.tza", "old\n");
  for (double x : many) AddLine(design, x);
  ASSERT_TRUE(kstv::testing::WithFileSizeLimit(1024, [&] {
    PCBSaveCommand save(canvas.get());
    save.RunState();
  }));
  EXPECT_EQ(td::MessageBoxLog(), (std::vector<std::string>{"Error|Unable to write to disk:  check if disk is full " +
                                                           dir.win("work/b.tza")}));
  EXPECT_EQ(dir.read("work/b.tza"), "old\n");
  EXPECT_EQ(design.IsModified(), 1);
  EXPECT_EQ(window.titles, 0);
  EXPECT_EQ(Names("work"), (std::vector<std::string>{"b.tza", "before.tza"}));
}

TEST_F(FileCommands, ABoardThatCannotBeMadeThereSaysSoAndStaysModified) {
  // No folder: nothing to back up, and no file can be made beside the board.
  design.SetName(dir.win("work/gone/b.tza").c_str());
  AddLine(design, 1);
  design.MarkModified();
  PCBSaveCommand save(canvas.get());
  save.RunState();
  EXPECT_EQ(td::MessageBoxLog(), (std::vector<std::string>{"Error|Cannot open file: " + dir.win("work/gone/b.tza")}));
  EXPECT_EQ(design.IsModified(), 1);
  EXPECT_EQ(window.titles, 0);
  EXPECT_EQ(window.cursor, 0);

  // Save As names the design, then cannot open the file: it ends there.
  td::ClearMessageBoxLog();
  window.answers = {dir.win("work/gone/c")};
  PCBSaveAsCommand saveAs(canvas.get());
  saveAs.RunState();
  EXPECT_EQ(td::MessageBoxLog(), (std::vector<std::string>{"Error|Cannot open file: " + dir.win("work/gone/c.tza")}));
  EXPECT_EQ(design.GetPath(), dir.win("work/gone/c.tza"));
  EXPECT_EQ(design.IsModified(), 1);
  EXPECT_EQ(window.titles, 0);
  EXPECT_FALSE(dir.exists("work/gone"));
}

// The reports that reach the message list, by their text.
class KeptReports : public CMessageViewerClient {
 public:
  KeptReports() : CMessageViewerClient(nullptr, "h.hlp", nullptr), m_previous(BoardDiagReporter().SetViewerClient(this)) {
    SetDesign("b.tza", nullptr, FALSE);
    texts.clear();
  }
  ~KeptReports() override { BoardDiagReporter().SetViewerClient(m_previous); }
  int SendRecord(const char* record) override {
    const std::string text(record);
    const std::size_t at = text.find("TXT~=");
    if (at != std::string::npos) texts.push_back(text.substr(at + 5, text.find('\n', at) - at - 5));
    return 1;
  }
  std::vector<std::string> texts;

 private:
  CMessageViewerClient* m_previous;
};

TEST_F(FileCommands, EachPadstackTheBoardUsesButLacksIsReported) {
  WriteBoard("work/b.tza", {0.5});
  dir.write("work/b.tza", dir.read("work/b.tza") + "*net N\n@via Component Solder 1 1 NOPAD 0 TBP\n");
  KeptReports reports;
  Open("work/b.tza");
  EXPECT_TRUE(td::MessageBoxLog().empty());
  ASSERT_EQ(LineStarts(design), (std::vector<double>{0.5}));
  ASSERT_EQ(reports.texts.size(), 1u);
  EXPECT_EQ(reports.texts[0].rfind("Padstack not present; must be loaded or created: ", 0), 0u) << reports.texts[0];
  EXPECT_NE(reports.texts[0].find("NOPAD"), std::string::npos) << reports.texts[0];

  // Every padstack there: nothing is reported.
  reports.texts.clear();
  WriteBoard("work/c.tza", {0.5});
  Open("work/c.tza");
  EXPECT_TRUE(reports.texts.empty());
}

TEST_F(FileCommands, SaveAsProposesATzaNameAndRefusesAnotherOpenBoardsName) {
  struct Case {
    const char* path;
    const char* proposal;
  };
  for (const Case& c : {Case{"C:\\w\\b.nlf", "C:\\w\\b.nlf.tza"}, Case{"C:\\w\\b.TZA", "C:\\w\\b.TZA"},
                        Case{"C:\\w.x\\b", "C:\\w.x\\b.tza"}, Case{"", ".tza"}})
    EXPECT_EQ(SaveAsProposal(c.path), c.proposal) << c.path;

  // A design named after a netlist: Save goes to Save As.
  design.SetName(dir.win("work/b.nlf").c_str());
  dir.write("work/b.nlf", "netlist\n");
  AddLine(design, 2);
  OpenBoards open;
  open.paths.push_back(dir.win("work/other.tza"));
  window.answers = {dir.win("work/other"), dir.win("work/mine")};
  PCBSaveCommand save(canvas.get());
  save.RunState();
  EXPECT_EQ(window.proposals,
            (std::vector<std::string>{dir.win("work/b.nlf.tza"), dir.win("work/other.tza")}));
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("The filename you chose is already in use by another design that is\n"
                                        "currently open in the layout editor. Choose a different name."),
            std::string::npos);
  EXPECT_EQ(design.GetPath(), dir.win("work/mine.tza"));
  EXPECT_EQ(dir.read("work/b.nlf"), "netlist\n");
  PCBDesign reread;
  ASSERT_TRUE(ReadBack(reread, "work/mine.tza"));
  EXPECT_EQ(LineStarts(reread), (std::vector<double>{2}));
  EXPECT_EQ(window.titles, 1);

  // Cancelled: nothing is written.
  window.answers.clear();
  PCBSaveAsCommand again(canvas.get());
  again.RunState();
  EXPECT_EQ(Names("work"), (std::vector<std::string>{"b.nlf", "mine.tza"}));
}

// A netlist loaded into an empty board takes the name of the board beside
// it (x.nlf: x.tza), though no board file was read or written under that
// name. When x.tza is another board, a Save in place would replace it: the
// board goes to Save As, proposing x.tza, whose dialog asks before it
// replaces a file. Cancelled, x.tza is byte for byte the other board (cmp)
// and BACKUP holds nothing; under a name of its own the board is written
// there and from then on saved in place.
TEST_F(FileCommands, ANetlistsBoardIsFirstSavedThroughSaveAs) {
  WriteBoard("work/x.tza", {0.5});
  dir.write("work/other.tza", dir.read("work/x.tza"));
  WriteNetlistOfR1("work/x.nlf");
  BackupSetting backup(dir.win("backups"));
  dir.write("backups/keep", "");
  PCBLoadNetlistCommand load(canvas.get(), dir.win("work/x.nlf").c_str());
  load.RunState();
  ASSERT_NE(design.FindComponentByRefdes("R1"), nullptr);
  ASSERT_EQ(design.GetPath(), dir.win("work/x.tza"));

  PCBSaveCommand save(canvas.get());
  save.RunState();
  EXPECT_EQ(window.proposals, (std::vector<std::string>{dir.win("work/x.tza")}));
  EXPECT_TRUE(SameFiles("work/x.tza", "work/other.tza"));
  EXPECT_EQ(Names("backups"), (std::vector<std::string>{"keep"}));

  window.proposals.clear();
  window.answers = {dir.win("work/mine")};
  PCBSaveCommand named(canvas.get());
  named.RunState();
  EXPECT_EQ(window.proposals, (std::vector<std::string>{dir.win("work/x.tza")}));
  EXPECT_EQ(design.GetPath(), dir.win("work/mine.tza"));
  EXPECT_TRUE(SameFiles("work/x.tza", "work/other.tza"));
  PCBDesign reread;
  ASSERT_TRUE(ReadBack(reread, "work/mine.tza"));
  EXPECT_NE(reread.FindComponentByRefdes("R1"), nullptr);
  window.proposals.clear();
  PCBSaveCommand again(canvas.get());
  again.RunState();
  EXPECT_TRUE(window.proposals.empty());
  EXPECT_EQ(Names("backups"), (std::vector<std::string>{"keep", "mine.tza"}));
}

// The netlist is read with the program's libraries at hand: a board
// without padstacks takes those of LIB1 of "TRAZELON PADSTACKS" (here the
// one square pad SQ60) before the read, so the padstacks its footprints
// use are looked for there.
TEST_F(FileCommands, ANetlistIsReadWithTheLibrariesPadstacks) {
  struct LibraryPath {
    std::string saved = g_libPath.m_value;
    explicit LibraryPath(const std::string& path) { g_libPath.Set(path.c_str()); }
    ~LibraryPath() {
      PCBLibraryLists::ReleaseSharedLibraries();
      g_libPath.Set(saved.c_str());
    }
  } libraryPath(dir.win("work/libs"));
  dir.write("windows/kstv.ini", "[TRAZELON PADSTACKS]\nLIB1=pads.psl\n");
  dir.write("work/libs/pads.psl",
            "*Trazelon PadStack Library Version 6.2 - Format 1.1\n*padStacks\n"
            "@padStack SQ60 0.035 1.5 -2 0.01 0 0.002 0.001 0\ndescription: square\n"
            "template: square 0.06 0.06 0.01 0 0.01\n"
            "onLayer: Component [Top] square 0.06 0.06 0.01 0 0.01\n"
            "onLayer: Solder [Bottom] square 0.06 0.06 0.01 0 0.01\n");
  WriteNetlistOfR1("work/x.nlf");
  ASSERT_FALSE(design.HasPadstacks());
  PCBLoadNetlistCommand load(canvas.get(), dir.win("work/x.nlf").c_str());
  load.RunState();
  EXPECT_NE(design.FindComponentByRefdes("R1"), nullptr);
  ASSERT_EQ(design.GetPadstackDefinitions().Count(), 1);
  EXPECT_EQ(std::string(design.GetPadstackDefinitions().At(0)->GetName()), "SQ60");
}

TEST_F(FileCommands, ANewerAutoSaveFileIsOfferedAndReadUnderTheBoardsName) {
  WriteBoard("work/b.tza", {1});
  WriteBoard("work/b.tzv", {1, 2});
  const std::string question = "Auto saved file is newer. Retrieve auto saved file?";
  struct Case {
    std::int64_t boardTime, autoSaveTime;
    int answer;  // 0: no question
    std::vector<double> read;
    int modified;
  };
  const Case cases[] = {
      {1000, 2000, IDNO, {1}, 0},
      {1000, 2000, IDYES, {1, 2}, 1},
      {2000, 1000, 0, {1}, 0},
      {2000, 2000, 0, {1}, 0},
  };
  for (const Case& c : cases) {
    td::ClearMessageBoxLog();
    ASSERT_EQ(kutime(dir.win("work/b.tza").c_str(), c.boardTime, c.boardTime), 0);
    ASSERT_EQ(kutime(dir.win("work/b.tzv").c_str(), c.autoSaveTime, c.autoSaveTime), 0);
    PCBDesign fresh(dir.win("work/b.tza").c_str());
    Window host;
    PCBWindowCanvas on(&fresh, &host);
    if (c.answer != 0) td::QueueMessageBoxAnswer(c.answer);
    PCBOpenBoardCommand open(&on, dir.win("work/b.tza").c_str());
    open.RunState();
    if (c.answer != 0) {
      EXPECT_EQ(td::MessageBoxLog(), (std::vector<std::string>{dir.win("work/b.tzv") + "|" + question}));
    } else {
      EXPECT_TRUE(td::MessageBoxLog().empty());
    }
    EXPECT_EQ(LineStarts(fresh), c.read);
    // The board's name, never the safety copy's.
    EXPECT_EQ(fresh.GetPath(), dir.win("work/b.tza"));
    EXPECT_EQ(fresh.IsModified(), c.modified);
    EXPECT_TRUE(dir.exists("work/b.tzv"));
  }
  EXPECT_EQ(AutoSaveIsNewer("", ".tzv"), 0);
  EXPECT_EQ(AutoSaveIsNewer(dir.win("work/b.tza"), ""), 0);
}

// examples/boards/cam-demo.tza with GND joined only through its pour on
// Solder (x 2 to 2.8, y 0.2 to 1.1): its traces taken out, U1.1 (at 0.7,
// 1.2, outside the pour) left out of it and a test point J3 added at (2.2,
// 0.9) inside it beside J1 at (2.4, 0.6). As read, the fill has no copper
// and the line J1.1-J3.1 is drawn; the open pours the fill, so the line is
// routed, and it does so without an edit step or a modified mark.
TEST_F(FileCommands, AnOpenedBoardHasItsFillsPouredAndItsLinesRoutedThroughThemWithoutAStep) {
  std::ifstream in(kstv::testing::SourceDir() + "/examples/boards/cam-demo.tza", std::ios::binary);
  std::stringstream read;
  read << in.rdbuf();
  std::string text = read.str();
  const std::string traces =
      "*net GND\n+ U1.1 J1.1\n@seg Solder 0.7 1.2 0.7 0.95 0.02 0 -\n@seg Solder 0.7 0.95 2.4 0.95 0.02 0 -\n"
      "@seg Solder 2.4 0.95 2.4 0.6 0.02 0 -\n";
  const std::string firstLine = "*line BoardOutline 0 0 3 0";
  ASSERT_NE(text.find(traces), std::string::npos);
  ASSERT_NE(text.find(firstLine), std::string::npos);
  text.replace(text.find(traces), traces.size(), "*net GND\n+ J1.1 J3.1\n");
  text.insert(text.find(firstLine),
              "*component TP1 TH1 J3 2.2 0.9 0 Component NONE\n@attribute REFDES=J3\n"
              "display  [SilkTop] SilkTop 0 0.1 0 0 0.05 0.008 0 0 0.5\n@attribute TYPE_NAME=TP1\n"
              "display  [AssyDrwTop] AssemblyTop 0 -0.1 0 0 0.05 0.008 0 0 0.5\n");
  dir.write("work/pour.tza", text);

  // The line and the fill's copper of the GND net of a board.
  auto line = [](PCBDesign& board) -> PCBConnection* {
    PCBNet* gnd = board.FindNetByName("GND") != nullptr ? board.FindNetByName("GND")->GetNet() : nullptr;
    if (gnd == nullptr || gnd->Connections() == nullptr || gnd->Connections()->Items()->GetCount() != 1) return nullptr;
    return static_cast<PCBConnection*>(gnd->Connections()->Items()->GetHead()->data);
  };
  auto stale = [](PCBDesign& board) {
    PCBNet* gnd = board.FindNetByName("GND")->GetNet();
    if (gnd->Fills() == nullptr || gnd->Fills()->Count() != 1) return -1;
    auto* fill = dynamic_cast<PCBFillRegeneration*>(static_cast<PCBItem*>(gnd->Fills()->Items()->GetHead()->data));
    return fill != nullptr ? fill->NeedsRegeneration() : -1;
  };
  // The file alone, read without the open.
  PCBDesign asRead;
  ASSERT_TRUE(ReadBack(asRead, "work/pour.tza"));
  ASSERT_NE(line(asRead), nullptr);
  EXPECT_EQ(line(asRead)->shown, 1);
  EXPECT_EQ(stale(asRead), 1);

  Open("work/pour.tza");
  EXPECT_TRUE(td::MessageBoxLog().empty());
  ASSERT_EQ(design.GetPath(), dir.win("work/pour.tza"));
  ASSERT_NE(line(design), nullptr);
  EXPECT_EQ(line(design)->shown, 0);
  EXPECT_EQ(stale(design), 0);
  EXPECT_EQ(design.IsModified(), 0);
  // The one step the open begins after the read, and nothing to undo.
  EXPECT_EQ(design.GetEditLevel(), asRead.GetEditLevel() + 1);
  EXPECT_EQ(canvas->CanUndo(), 0);
  for (CPtrDListNode* n = design.GetItems().GetHead(); n != nullptr; n = n->next)
    EXPECT_LE(static_cast<PCBItem*>(n->data)->GetEditLevel(), design.GetEditLevel());
}

TEST_F(FileCommands, AFileThatIsNotReadNamesNoDesign) {
  struct Case {
    const char* name;
    const char* text;  // null: no file
    std::string message;
  };
  const Case cases[] = {
      {"none.tza", nullptr, "Cannot open file: "},
      {"empty.tza", "", "Cannot open file: "},
      {"foreign.tza", "*PADS-PCB\nLINE/0,0,1,1\n", "Invalid format: "},
      {"words.tza", "no statements\n", "Invalid format: "},
  };
  for (const Case& c : cases) {
    td::ClearMessageBoxLog();
    const std::string rel = std::string("work/") + c.name;
    if (c.text != nullptr) dir.write(rel, c.text);
    PCBDesign fresh(dir.win(rel).c_str());
    Window host;
    PCBWindowCanvas on(&fresh, &host);
    PCBOpenBoardCommand open(&on, dir.win(rel).c_str());
    open.RunState();
    EXPECT_EQ(td::MessageBoxLog(), (std::vector<std::string>{"Error|" + c.message + dir.win(rel)})) << c.name;
    EXPECT_TRUE(LineStarts(fresh).empty());
    // New again: Save goes to Save As, which asks for a name.
    EXPECT_EQ(fresh.IsNewDesign(), 1) << c.name;
    PCBSaveCommand save(&on);
    save.RunState();
    EXPECT_EQ(host.proposals.size(), 1u) << c.name;
    if (c.text != nullptr) {
      EXPECT_EQ(dir.read(rel), c.text);
    } else {
      EXPECT_FALSE(dir.exists(rel));
    }
  }
  // A board the reader fails on: what it read goes again, its user layer
  // "Mid" too (the table is a new design's again), no box is shown (the
  // reader's messages are the message list's), the design is new.
  {
    td::ClearMessageBoxLog();
    WriteBoard("work/bad.tza", {3});
    std::string text = dir.read("work/bad.tza");
    const std::size_t layers = text.find("*Layers\n");
    ASSERT_NE(layers, std::string::npos);
    text.insert(layers + 8, "@layer [UserLayer] Mid SD-v 3 4 5\n");
    dir.write("work/good.tza", text);
    dir.write("work/bad.tza", text + "*line NoSuchLayer 0 0 1 1 0.01 0\n");
    {
      // Read whole, the board keeps the layer its file brings.
      PCBDesign good(dir.win("work/good.tza").c_str());
      Window host;
      PCBWindowCanvas on(&good, &host);
      PCBOpenBoardCommand open(&on, dir.win("work/good.tza").c_str());
      open.RunState();
      EXPECT_NE(good.GetLayerTable()->FindByName("Mid", 0), nullptr);
    }
    const int defaultLayers = PCBDesign().GetLayerTable()->GetListCount();
    PCBDesign fresh(dir.win("work/bad.tza").c_str());
    Window host;
    PCBWindowCanvas on(&fresh, &host);
    PCBOpenBoardCommand open(&on, dir.win("work/bad.tza").c_str());
    open.RunState();
    EXPECT_TRUE(td::MessageBoxLog().empty());
    EXPECT_TRUE(LineStarts(fresh).empty());
    EXPECT_EQ(fresh.GetItems().GetCount(), 0);
    EXPECT_EQ(fresh.GetEditLevel(), 0);
    EXPECT_EQ(fresh.IsNewDesign(), 1);
    EXPECT_EQ(fresh.GetLayerTable()->FindByName("Mid", 0), nullptr);
    EXPECT_EQ(fresh.GetLayerTable()->GetListCount(), defaultLayers);
    EXPECT_EQ(fresh.GetLayerTable()->GetSnapshotCount(), 1);
  }
  // An outline opens as its lines, under its name, on the window's
  // current layer, which the open's new layer table gives it again (the
  // top layer), not the layer of the table before.
  dir.write("work/outline.txt", "LINE/0,0,1.5,2.5\n");
  Open("work/outline.txt");
  EXPECT_EQ(LineStarts(design), (std::vector<double>{0}));
  EXPECT_EQ(design.GetPath(), dir.win("work/outline.txt"));
  EXPECT_EQ(canvas->currentLayer, design.GetLayerTable()->GetTop());
  PCBLiveWalk walk(design);
  ASSERT_NE(walk.First(), nullptr);
  EXPECT_EQ(walk.First()->GetLayer(), design.GetLayerTable()->GetTop());
}

// The design's message viewer connection: each record as its command word
// and design.
class ViewerRecords : public CMessageViewerClient {
 public:
  explicit ViewerRecords(std::vector<std::string>* sent) : CMessageViewerClient(nullptr, "h.hlp", nullptr), m_sent(sent) {}
  int SendRecord(const char* record) override {
    m_sent->push_back(Field(record, "CMD") + " " + Field(record, "DES"));
    return 1;
  }
  bool IsViewerRunning() override { return true; }

 private:
  static std::string Field(const std::string& record, const std::string& key) {
    const std::size_t at = record.find(key + "~=");
    if (at == std::string::npos) return "";
    const std::size_t from = at + key.size() + 2;
    return record.substr(from, record.find('\n', from) - from);
  }
  std::vector<std::string>* m_sent;
};

TEST_F(FileCommands, TheMessageViewerFollowsTheBoardsName) {
  const std::string set = MwWordText(MW_SET_DESIGN), end = MwWordText(MW_END_DESIGN), top = MwWordText(MW_ON_TOP);
  std::vector<std::string> sent;
  auto client = std::make_unique<ViewerRecords>(&sent);
  client->SetDesign(dir.win("work/a.tza").c_str(), nullptr, FALSE);
  design.SetMessageViewerClient(std::move(client));
  design.SetName(dir.win("work/a.tza").c_str());
  WriteBoard("work/b.tza", {0.5});
  sent.clear();
  // Another board: the old design ends and the new one begins.
  Open("work/b.tza");
  EXPECT_EQ(sent, (std::vector<std::string>{end + " " + dir.win("work/a.tza"), set + " " + dir.win("work/b.tza")}));
  // The same board again: the viewer hears nothing.
  sent.clear();
  Open("work/b.tza");
  EXPECT_TRUE(sent.empty());
  // A board the reader fails on brings the viewer to the top.
  dir.write("work/bad.tza", dir.read("work/b.tza") + "*line NoSuchLayer 0 0 1 1 0.01 0\n");
  sent.clear();
  Open("work/bad.tza");
  // (the reader's own message on the way)
  const std::string display = MwWordText(MW_DISPLAY);
  EXPECT_EQ(sent, (std::vector<std::string>{end + " " + dir.win("work/b.tza"), set + " " + dir.win("work/bad.tza"),
                                            display + " " + dir.win("work/bad.tza"), top + " " + dir.win("work/bad.tza")}));
  // Save As under another name gives the viewer the new name.
  Open("work/b.tza");
  sent.clear();
  window.answers = {dir.win("work/c")};
  PCBSaveAsCommand saveAs(canvas.get());
  saveAs.RunState();
  EXPECT_EQ(sent, (std::vector<std::string>{set + " " + dir.win("work/c.tza")}));
  EXPECT_TRUE(dir.exists("work/c.tza"));
}

TEST_F(FileCommands, BrowseEcoLogOfAnUnnamedBoardSaysThereIsNone) {
  design.SetName(dir.win("work/b.tza").c_str());
  design.SetNewDesign(1);
  PCBBrowseEcoLogCommand browse(canvas.get());
  browse.RunState();
  EXPECT_EQ(td::MessageBoxLog(), (std::vector<std::string>{"Tools/Browse Forward ECO Log|Error:  No forward ECO log "
                                                           "exists. \"" +
                                                           dir.win("work/b.flg") + "\""}));
}

}  // namespace file_commands_test
