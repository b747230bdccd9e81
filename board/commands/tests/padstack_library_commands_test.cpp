// The padstack library commands: where the export's file dialog starts
// (LIBPATH's first directory, else the board's working directory) and
// which directory is current afterwards; the footprint editor's close check
// through the export; the load's last step (merge, ids, items bound again,
// fills marked, redraw); the padstack library file's own dialog; and a
// library exported, loaded and applied giving the same bytes back.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "board/commands/padstack_library_commands.h"
#include "board/commands/tests/packaging_support.h"
#include "board/model/area_fill.h"
#include "board/model/attribute_keys.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/document_link.h"
#include "board/model/fp_pin.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/padstack.h"
#include "board/model/padstack_library.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/via.h"
#include "common/file_choice_record.h"
#include "common/msgbox.h"
#include "common/mvrecord.h"
#include "common/settings.h"
#include "platform/kernel/namespace.h"
#include "platform/kernel/strings.h"
#include "platform/testing/testdir.h"

namespace padstack_commands_test {

using packaging_test::ScriptedWindow;

const char kHeader[] = "*Trazelon PadStack Library Version 6.2 - Format 1.1\n";
// No pad lines: its record has none when written back.
const char kVia[] =
    "@padStack VIA20 0.02 0 0 0.005 1 0 0 1\n"
    "description: \n"
    "template: round 0.04 0.04 0.015 45 0.01\n";
const char kSquare[] =
    "@padStack SQ60 0.035 1.5 -2 0.01 0 0.002 0.001 0\n"
    "description: square, both sides\n"
    "template: square 0.06 0.06 0.01 0 0.01\n"
    "onLayer: Component [Top] square 0.06 0.06 0.01 0 0.01\n"
    "onLayer: Solder [Bottom] oval 0.06 0.03 0.01 0 0.01\n";
const char kSquareOlder[] =
    "@padStack sq60 0.04 0 0 0.01 1 0 0 1\n"
    "description: older\n"
    "template: round 0.05 0.05 0.01 45 0.01\n";
const char kNew[] =
    "@padStack NEW1 0.01 0 0 0.005 1 0 0 1\n"
    "description: new\n"
    "template: round 0.03 0.03 0.01 45 0.01\n";

// The texts the board reporter sends, kept instead of sent.
class KeptReports : public CMessageViewerClient {
 public:
  KeptReports() : CMessageViewerClient(nullptr, "h.hlp", nullptr) {
    SetDesign("b.tza", nullptr, FALSE);
    m_previous = BoardDiagReporter().SetViewerClient(this);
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

std::string Cwd() {
  char now[1024] = "";
  GetCurrentDirectory(sizeof now, now);
  return now;
}

std::string Text(unsigned id) {
  char text[256] = "";
  LoadString(nullptr, id, text, sizeof text);
  return text;
}

// A design (working directory: the test's work/ folder, current when it is
// made) and the board view's context onto it.
struct Board {
  Board() {
    view.design = &design;
    view.layers = design.GetLayerTable();
  }
  // The library file at path read into list: the reader's answer.
  int Load(const std::string& path, PCBPadstackTable* list) {
    PadstackLibraryFile library;
    if (library.OpenForReading(path.c_str()) != 0) return -1;
    return library.ReadInto(&view, list);
  }
  PCBDesign design;
  PCBItemContext view;
};

// While it lives, files of this process cannot grow past limit bytes: a
// write beyond fails (the signal that would end the process ignored).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) {
    getrlimit(RLIMIT_FSIZE, &m_saved);
    m_handler = signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = m_saved;
    lowered.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &m_saved);
    signal(SIGXFSZ, m_handler);
  }

 private:
  rlimit m_saved{};
  sighandler_t m_handler;
};

class PadstackCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.write("work/in.psl", std::string(kHeader) + "*padStacks\n" + kSquare + kVia);
    ASSERT_EQ(board_.Load(dir_.win("work/in.psl"), &board_.design.GetPadstackDefinitions()), 2);
    board_.design.SetPadstacksChanged(1);
    // The reader's warnings of the via's missing copper pads.
    reports_.texts.clear();
  }
  void TearDown() override { g_libPath.Set(""); }

  // The export run with the file dialog answering path ("" cancels) after
  // checking its kind, title, mode and proposal and the directory current
  // while it shows.
  void Export(Board& board, const std::string& path, const std::string& start = "") {
    window_.Then(CFileChoiceRecord::kTemplate, [=](CDialogRecord* r) {
      auto* record = static_cast<CFileChoiceRecord*>(r);
      EXPECT_EQ(record->kind, 18);
      EXPECT_EQ(record->titleId, 32253);
      EXPECT_EQ(record->mode, kFileChoiceSave);
      if (!start.empty()) {
        EXPECT_EQ(record->path, start + "\\");
        EXPECT_EQ(Cwd(), start);
      }
      if (path.empty()) return 2;
      record->path = path;
      return 1;
    });
    ExportPadstackLibrary tool(&window_, &board.view);
    EXPECT_EQ(tool.RunState(), -1);
  }

  kstv::testing::TestDir dir_;  // current: its work/ folder
  Board board_;
  ScriptedWindow window_;
  KeptReports reports_;
};

const std::string kExported = std::string(kHeader) + "*padStacks\n" + kSquare + kVia;

TEST_F(PadstackCommands, TheDialogStartsInTheFirstLibraryDirectoryAndTheLibraryIsWrittenFromTheWorkingOne) {
  dir_.write("lib;one/keep.txt", "");
  dir_.write("two/keep.txt", "");
  dir_.write("elsewhere/keep.txt", "");
  const std::string work = dir_.win("work");
  struct Case {
    const char* name;
    std::string libPath;
    std::string start;
  } cases[] = {
      {"no LIBPATH: the working directory", "", work},
      {"a quoted first entry holding ';'", "\"" + dir_.win("lib;one") + "\";" + dir_.win("two"), dir_.win("lib;one")},
      {"the first of two", dir_.win("two") + ";" + dir_.win("lib;one"), dir_.win("two")},
      {"an empty entry first", ";" + dir_.win("two"), dir_.win("two")},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_libPath.Set(c.libPath.c_str());
    ASSERT_TRUE(SetCurrentDirectory(dir_.win("elsewhere").c_str()));
    window_.status.clear();

    // Cancelled: nothing written, the changes unsaved, the proposed
    // directory still current.
    Export(board_, "", c.start);
    EXPECT_EQ(window_.status, std::vector<std::string>{""});
    EXPECT_EQ(Cwd(), c.start);
    EXPECT_EQ(board_.design.ArePadstacksChanged(), 1);

    // Chosen: the working directory current again, the library written.
    const std::string name = "out/lib" + std::to_string(++n) + ".psl";
    dir_.write("out/keep.txt", "");
    Export(board_, dir_.win(name), c.start);
    EXPECT_EQ(Cwd(), work);
    EXPECT_EQ(dir_.read(name), kExported);
    EXPECT_EQ(board_.design.ArePadstacksChanged(), 0);
    board_.design.SetPadstacksChanged(1);
  }
  EXPECT_TRUE(window_.Done());
  EXPECT_TRUE(reports_.texts.empty());
}

TEST_F(PadstackCommands, WithNothingToExportOrNoDialogsNothingIsWritten) {
  // No definitions: the status is cleared, no dialog, no directory change.
  Board empty;
  ASSERT_TRUE(SetCurrentDirectory(dir_.win("tmp").c_str()));
  ExportPadstackLibrary nothing(&window_, &empty.view);
  EXPECT_EQ(nothing.RunState(), -1);
  EXPECT_EQ(window_.status, std::vector<std::string>{""});
  EXPECT_TRUE(window_.shown.empty());
  EXPECT_EQ(Cwd(), dir_.win("tmp"));

  // A window without dialogs: said once, nothing written, still unsaved.
  class NoDialogs : public PCBToolHost {
   public:
    void SetStatusText(const char*) override {}
    CCommandDialogs* GetDialogs() override { return nullptr; }
    void SetCursor(int) override {}
    void RedrawBoard() override {}
    void UpdateTitle() override {}
    PCBDocumentLink* GetDocumentLink() override { return nullptr; }
    HWND GetCanvasWindow() override { return nullptr; }
    void HideTrack() override {}
    void RedrawTrack() override {}
  } noDialogs;
  testing::internal::CaptureStderr();
  ExportPadstackLibrary bare(&noDialogs, &board_.view);
  EXPECT_EQ(bare.RunState(), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Internal error - no viewport\n");
  EXPECT_EQ(board_.design.ArePadstacksChanged(), 1);
  EXPECT_TRUE(reports_.texts.empty());
}

// The footprint editor's document: Yes to "Save padstack changes?" runs
// the export command in the window.
class ExportingDocument : public PCBDocumentLink {
 public:
  ExportingDocument(PCBToolHost* window, PCBItemContext* view) : window(window), view(view) {}
  int RunPadstackSave() override {
    ExportPadstackLibrary tool(window, view);
    tool.RunState();
    return 0;
  }
  int Ask(const char* text, unsigned captionId) override {
    asked.emplace_back(text, captionId);
    return MSGBOX_YES;
  }
  PCBToolHost* window;
  PCBItemContext* view;
  std::vector<std::pair<std::string, unsigned>> asked;
};

TEST_F(PadstackCommands, TheCloseWaitsUnlessTheLibraryWasWrittenWhole) {
  struct Case {
    const char* name;
    std::string answer;  // "" cancels the file dialog
    int fileSizeLimit;   // 0: none
    int closeCancelled;
    int reportsCode;  // 0: nothing reported
  } cases[] = {
      {"written", "work/lib.psl", 0, 0, 0},
      {"dialog cancelled", "", 0, 1, 0},
      {"the write fails", "work/lib.psl", 64, 1, 801},
      {"cannot be made", "work/no such folder/lib.psl", 0, 1, 805},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reports_.texts.clear();
    board_.design.SetPadstacksChanged(1);
    dir_.write("work/lib.psl", "earlier\n");
    const std::string path = c.answer.empty() ? "" : dir_.win(c.answer);
    ExportingDocument document(&window_, &board_.view);
    window_.Then(CFileChoiceRecord::kTemplate, [&](CDialogRecord* r) {
      if (path.empty()) return 2;
      static_cast<CFileChoiceRecord*>(r)->path = path;
      return 1;
    });
    {
      std::unique_ptr<FileSizeLimit> limit;
      if (c.fileSizeLimit) limit = std::make_unique<FileSizeLimit>(c.fileSizeLimit);
      EXPECT_EQ(board_.design.AskSavePadstacks(&document), c.closeCancelled);
    }
    ASSERT_EQ(document.asked.size(), 1u);
    EXPECT_EQ(document.asked[0].first, "Save padstack changes?");
    EXPECT_EQ(document.asked[0].second, 27001u);
    EXPECT_EQ(board_.design.ArePadstacksChanged(), c.closeCancelled);
    EXPECT_EQ(dir_.read("work/lib.psl"), c.closeCancelled ? std::string("earlier\n") : kExported);
    if (c.reportsCode) {
      ASSERT_EQ(reports_.texts.size(), 1u);
      EXPECT_EQ(reports_.texts[0].find(Text(static_cast<unsigned>(c.reportsCode))), 0u) << reports_.texts[0];
      EXPECT_NE(reports_.texts[0].find(path), std::string::npos) << reports_.texts[0];
    } else {
      EXPECT_TRUE(reports_.texts.empty());
    }
  }
  EXPECT_TRUE(window_.Done());
}

// A one-shot tool whose work is the load's last step on picked.
class LoadTool : public PCBTool {
 public:
  LoadTool(PCBToolHost* host, PCBItemContext* view, PCBPadstackTable* picked)
      : PCBTool(host), view(view), picked(picked) {}
  PCBItemContext* view;
  PCBPadstackTable* picked;
  int result = 1;

 protected:
  void Execute() override { result = ApplyLoadedPadstacks(this, view, picked); }
};

// A net of one via on padstack name, at the design's current edit level.
PCBVia* AddNetWithVia(Board& board, const char* net, const char* padstack) {
  PCBLayerTable* layers = board.design.GetLayerTable();
  auto* via = new PCBVia(0.5, 0.5, board.design.PadstackIdByName(padstack), layers->FindByName("Component", 0),
                         layers->FindByName("Solder", 0), 0);
  auto* item = new PCBNet;
  item->SetName(net);
  item->AddVia(via);
  board.design.AddToHistory(item);
  item->BindToDesign(&board.view);
  return via;
}

// An area fill on the top copper, holding copper when copper is set.
PCBAreaFill* AddFill(Board& board, bool copper) {
  const std::vector<PCBPoint> outline = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  auto* fill = new PCBAreaFill(&outline, 0.01, 0.01, board.design.GetLayerTable()->FindByName("Component", 0));
  if (copper) fill->SetCopper(std::make_unique<PCBFillCopper>());
  board.design.AddToHistory(fill);
  return fill;
}

// A net of one area fill holding copper, as a poured plane is held.
PCBAreaFill* AddNetWithFill(Board& board, const char* net) {
  const std::vector<PCBPoint> outline = {{2, 0}, {3, 0}, {3, 1}, {2, 1}};
  auto* fill = new PCBAreaFill(&outline, 0.01, 0.01, board.design.GetLayerTable()->FindByName("Solder", 0));
  fill->SetCopper(std::make_unique<PCBFillCopper>());
  auto* item = new PCBNet;
  item->SetName(net);
  item->AddFill(fill);
  board.design.AddToHistory(item);
  return fill;
}

TEST_F(PadstackCommands, TheLoadedDefinitionsTakeTheirNamesPlacesAndEveryItemFindsThem) {
  PCBDesign& design = board_.design;
  PCBPadstackTable& definitions = design.GetPadstackDefinitions();
  // The registry knows an id the counter does not (as a registry read whole
  // may): new names get ids above it, SQ60 8 and VIA20 9 in table order.
  auto spare = std::make_unique<PCBPadstack>("SPARE");
  spare->id = 7;
  design.GetPadstackTable().Append(std::move(spare));
  ASSERT_EQ(design.ResyncPadstacks(), 0);
  const std::int32_t squareId = design.PadstackIdByName("SQ60");
  ASSERT_EQ(squareId, 8);
  ASSERT_EQ(design.PadstackIdByName("VIA20"), 9);
  PCBVia* live = AddNetWithVia(board_, "GND", "SQ60");
  PCBVia* other = AddNetWithVia(board_, "VCC", "VIA20");
  // Named, not yet defined (registered as 10).
  PCBVia* waiting = AddNetWithVia(board_, "CLK", "NEW1");
  PCBAreaFill* poured = AddFill(board_, true);
  PCBAreaFill* draft = AddFill(board_, false);
  PCBAreaFill* plane = AddNetWithFill(board_, "PWR");
  // Steps taken back: their vias must find the definitions too, and never
  // keep a deleted one.
  const std::int32_t level = design.GetEditLevel();
  design.BeginEditStep();
  PCBVia* undone = AddNetWithVia(board_, "SIG", "SQ60");
  PCBVia* undoneWaiting = AddNetWithVia(board_, "SIG2", "NEW1");
  design.SetEditLevel(level);
  ASSERT_EQ(live->GetPadstackDef(), definitions.At(0));
  ASSERT_EQ(undone->GetPadstackDef(), definitions.At(0));
  ASSERT_EQ(waiting->GetPadstackDef(), nullptr);
  ASSERT_EQ(undoneWaiting->GetPadstackDef(), nullptr);
  const PCBPadstack* via20 = definitions.At(1);
  ASSERT_EQ(other->GetPadstackDef(), via20);

  dir_.write("work/picked.psl", std::string(kHeader) + "*padStacks\n" + kSquareOlder + kNew);
  PCBPadstackTable picked;
  ASSERT_EQ(board_.Load(dir_.win("work/picked.psl"), &picked), 2);
  LoadTool tool(&window_, &board_.view, &picked);
  EXPECT_EQ(tool.RunState(), -1);
  EXPECT_EQ(tool.result, 0);

  // The loaded SQ60 (its own spelling) replaced the board's, after VIA20;
  // NEW1 came last with the id its name was registered under.
  ASSERT_EQ(definitions.Count(), 3);
  EXPECT_EQ(definitions.At(0), via20);
  EXPECT_EQ(definitions.At(1)->GetName(), "sq60");
  EXPECT_EQ(definitions.At(1)->id, squareId);
  EXPECT_DOUBLE_EQ(definitions.At(1)->drillDiameter, 0.04);
  EXPECT_EQ(definitions.At(2)->GetName(), "NEW1");
  EXPECT_EQ(definitions.At(2)->id, 10);
  EXPECT_EQ(design.PadstackIdByName("new1"), 10);
  // Every via, the undone ones too, holds the definition of its id.
  EXPECT_EQ(live->GetPadstackDef(), definitions.At(1));
  EXPECT_EQ(undone->GetPadstackDef(), definitions.At(1));
  EXPECT_EQ(other->GetPadstackDef(), via20);
  EXPECT_EQ(waiting->GetPadstackDef(), definitions.At(2));
  EXPECT_EQ(undoneWaiting->GetPadstackDef(), definitions.At(2));
  // Only the fills that held copper lost it and wait for their generation.
  EXPECT_EQ(poured->Copper(), nullptr);
  EXPECT_EQ(poured->TestState(0, nullptr), 1);
  EXPECT_EQ(draft->TestState(0, nullptr), 0);
  // A net's fill too, and each fill that held copper is counted once.
  EXPECT_EQ(plane->Copper(), nullptr);
  EXPECT_EQ(plane->TestState(0, nullptr), 1);
  plane->SetCopper(std::make_unique<PCBFillCopper>());
  poured->SetCopper(std::make_unique<PCBFillCopper>());
  EXPECT_EQ(design.MarkFillsForPadstackChange(), 2);
  // With the wait cursor, then the one before; one redraw.
  EXPECT_EQ(window_.cursors, (std::vector<int>{1, 0}));
  EXPECT_EQ(window_.redraws, 1);

  // Nothing picked: the step does not run.
  PCBPadstackTable none;
  LoadTool idle(&window_, &board_.view, &none);
  idle.RunState();
  EXPECT_EQ(idle.result, -1);
  EXPECT_EQ(definitions.Count(), 3);
  EXPECT_EQ(window_.redraws, 1);
}

// In the footprint editor too: a pin holds the design's definition of its
// padstack, and after a load the loaded one (its drill and spelling), a
// pin whose padstack was only named finding its new definition too.
TEST_F(PadstackCommands, AFootprintEditorPinTakesTheLoadedDefinition) {
  PCBDesign& design = board_.design;
  PCBPadstackTable& definitions = design.GetPadstackDefinitions();
  ASSERT_EQ(design.ResyncPadstacks(), 0);
  PCBLayerTable* layers = design.GetLayerTable();
  auto* pin = new FPPin(&design, 0.1, 0.2, design.PadstackIdByName("SQ60"), 0.0, layers->FindByName("Component", 0),
                        layers->FindByName("Solder", 0), "1");
  design.AddToHistory(pin);
  // Named, not yet defined: only a binding after the load finds its definition.
  auto* waiting = new FPPin(&design, 0.3, 0.2, design.PadstackIdByName("NEW1"), 0.0,
                            layers->FindByName("Component", 0), layers->FindByName("Solder", 0), "2");
  design.AddToHistory(waiting);
  ASSERT_EQ(waiting->GetPadstackDef(), nullptr);
  ASSERT_EQ(pin->GetPadstackDef(), definitions.At(0));
  EXPECT_DOUBLE_EQ(pin->GetPadstackDef()->drillDiameter, 0.035);
  EXPECT_NE(pin->GetPadstackDef()->GetPads(), nullptr);

  dir_.write("work/picked.psl", std::string(kHeader) + "*padStacks\n" + kSquareOlder + kNew);
  PCBPadstackTable picked;
  ASSERT_EQ(board_.Load(dir_.win("work/picked.psl"), &picked), 2);
  LoadTool tool(&window_, &board_.view, &picked);
  EXPECT_EQ(tool.RunState(), -1);
  ASSERT_EQ(tool.result, 0);
  ASSERT_EQ(definitions.Count(), 3);
  ASSERT_EQ(definitions.At(1)->GetName(), "sq60");
  ASSERT_EQ(definitions.At(2)->GetName(), "NEW1");
  EXPECT_EQ(waiting->GetPadstackDef(), definitions.At(2));
  EXPECT_EQ(pin->GetPadstackDef(), definitions.At(1));
  EXPECT_DOUBLE_EQ(pin->GetPadstackDef()->drillDiameter, 0.04);
  PCBAttribute name(PCBKey::PIN_PADSTACK);
  EXPECT_EQ(pin->GetPropertyIn(&board_.view, &name), 1);
  EXPECT_STREQ(name.GetValue(), "sq60");
}

TEST_F(PadstackCommands, TheLibraryFilesDialogFollowsTheOpenFlagAndKeepsTheChoice) {
  EXPECT_EQ(Text(32221), "PadStack Libraries (*.psl)|*.psl|All Files (*.*)|*.*|");
  EXPECT_EQ(Text(32252), "Load Padstack Library");
  EXPECT_EQ(Text(32253), "Export Padstack Library As");
  struct Case {
    int open;
    std::string answer;  // "" cancels
    int title;
    int mode;
    std::string proposed;
    int result;
    std::string kept;
  } cases[] = {
      {1, dir_.win("work/a.psl"), 32252, kFileChoiceExisting, "", 1, dir_.win("work/a.psl")},
      {0, dir_.win("work/b.psl"), 32253, kFileChoiceSave, dir_.win("work/a.psl"), 1, dir_.win("work/b.psl")},
      {1, "", 32252, kFileChoiceExisting, dir_.win("work/b.psl"), 0, dir_.win("work/b.psl")},
  };
  PadstackLibraryFile library;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    window_.Then(CFileChoiceRecord::kTemplate, [&](CDialogRecord* r) {
      auto* record = static_cast<CFileChoiceRecord*>(r);
      EXPECT_EQ(record->kind, 18);
      EXPECT_EQ(record->titleId, c.title);
      EXPECT_EQ(record->mode, c.mode);
      EXPECT_EQ(record->path, c.proposed);
      if (c.answer.empty()) return 2;
      record->path = c.answer;
      return 1;
    });
    EXPECT_EQ(library.Choose(&window_, c.open), c.result);
    EXPECT_EQ(std::string(library.GetPath().GetFullPath()), c.kept);
  }
  EXPECT_TRUE(window_.Done());
  testing::internal::CaptureStderr();
  EXPECT_EQ(library.Choose(nullptr, 1), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Internal error - no viewport\n");
}

// Export from one board, load and apply into another that holds an older
// SQ60, export again: the bytes the first board wrote, and the first
// board's second export writes them once more.
TEST_F(PadstackCommands, ExportLoadAndApplyRestoreEveryDefinitionTheSameBytesTwice) {
  // As a board holds them: VIA20 has its template's pad on each copper
  // layer (hand-written below), as the loaded one will.
  board_.design.GetPadstackDefinitions().ResolveAll(&board_.view);
  const std::string expected = kExported +
                               "onLayer: Component [Top] round 0.04 0.04 0.015 45 0.01\n"
                               "onLayer: Solder [Bottom] round 0.04 0.04 0.015 45 0.01\n";
  dir_.write("out/keep.txt", "");
  Export(board_, dir_.win("out/first.psl"));
  Export(board_, dir_.win("out/again.psl"));
  EXPECT_EQ(dir_.read("out/first.psl"), expected);
  EXPECT_EQ(dir_.read("out/again.psl"), expected);

  Board second;
  dir_.write("work/older.psl", std::string(kHeader) + "*padStacks\n" + kSquareOlder);
  ASSERT_EQ(second.Load(dir_.win("work/older.psl"), &second.design.GetPadstackDefinitions()), 1);
  ASSERT_EQ(second.design.ResyncPadstacks(), 0);
  PCBVia* via = AddNetWithVia(second, "GND", "SQ60");

  // The load: the file chosen, opened, read, the picked ones applied.
  window_.Then(CFileChoiceRecord::kTemplate, [&](CDialogRecord* r) {
    static_cast<CFileChoiceRecord*>(r)->path = dir_.win("out/first.psl");
    return 1;
  });
  PadstackLibraryFile library;
  ASSERT_EQ(library.Choose(&window_, 1), 1);
  ASSERT_EQ(library.OpenForReading(library.GetPath()), 0);
  PCBPadstackTable picked;
  ASSERT_EQ(library.ReadInto(&second.view, &picked), 2);
  LoadTool tool(&window_, &second.view, &picked);
  tool.RunState();
  ASSERT_EQ(tool.result, 0);
  EXPECT_EQ(via->GetPadstackDef(), second.design.GetPadstackDefinitions().At(0));

  Export(second, dir_.win("out/back.psl"));
  EXPECT_EQ(dir_.read("out/back.psl"), expected);
  EXPECT_TRUE(window_.Done());
}

// The load command: the file dialog for an existing library, shown with
// LIBPATH's first directory current (the working one when LIBPATH names
// none), the working directory current afterwards whatever the answer;
// the chosen file read whole and, when it held a definition, applied.
TEST_F(PadstackCommands, TheLoadCommandReadsTheChosenLibraryWholeAndAppliesItOnlyWhenItHoldsADefinition) {
  dir_.write("lib/keep.txt", "");
  dir_.write("work/header.psl", kHeader);
  dir_.write("work/two.psl", std::string(kHeader) + "*padStacks\n" + kNew + "*padStacks\n" + kSquareOlder);
  const std::string work = dir_.win("work");
  struct Case {
    const char* name;
    std::string libPath;
    std::string answer;  // "" cancels
    std::vector<std::string> names;  // the design's definitions afterwards
    std::vector<int> cursors;
    int redraws;
  } cases[] = {
      {"cancelled", dir_.win("lib"), "", {"SQ60", "VIA20"}, {}, 0},
      {"a file that cannot be opened", "", dir_.win("work/missing.psl"), {"SQ60", "VIA20"}, {}, 0},
      {"a folder in the file's place", "", dir_.win("lib"), {"SQ60", "VIA20"}, {}, 0},
      {"the header alone", dir_.win("lib"), dir_.win("work/header.psl"), {"SQ60", "VIA20"}, {1, 0}, 0},
      // NEW1 added, the older sq60 in SQ60's place (after VIA20).
      {"two blocks, one list", dir_.win("lib"), dir_.win("work/two.psl"), {"VIA20", "NEW1", "sq60"}, {1, 0, 1, 0}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_libPath.Set(c.libPath.c_str());
    ASSERT_TRUE(SetCurrentDirectory(dir_.win("lib").c_str()));
    window_.status.clear();
    window_.cursors.clear();
    window_.redraws = 0;
    const std::string start = c.libPath.empty() ? dir_.win("lib") : c.libPath;
    window_.Then(CFileChoiceRecord::kTemplate, [&](CDialogRecord* r) {
      auto* record = static_cast<CFileChoiceRecord*>(r);
      EXPECT_EQ(record->kind, 18);
      EXPECT_EQ(record->titleId, 32252);
      EXPECT_EQ(record->mode, kFileChoiceExisting);
      EXPECT_EQ(Cwd(), start);
      if (c.answer.empty()) return 2;
      record->path = c.answer;
      return 1;
    });
    PCBLoadPadstacksCommand tool(&window_, &board_.view);
    EXPECT_EQ(tool.RunState(), -1);
    EXPECT_EQ(Cwd(), work);
    EXPECT_EQ(window_.status, std::vector<std::string>{""});
    std::vector<std::string> names;
    PCBPadstackTable& definitions = board_.design.GetPadstackDefinitions();
    for (int i = 0; i < definitions.Count(); ++i) names.push_back(definitions.At(i)->GetName());
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(window_.cursors, c.cursors);
    EXPECT_EQ(window_.redraws, c.redraws);
  }
  EXPECT_TRUE(window_.Done());
  // Nothing said of the cancel, the missing file or the bare header; the
  // record reader's own warnings of the two definitions without pad lines.
  EXPECT_EQ(reports_.texts, (std::vector<std::string>{"Padstack definition has no Top layer values:  NEW1",
                                                      "Padstack definition has no Bottom layer values:  NEW1",
                                                      "Padstack definition has no Top layer values:  sq60",
                                                      "Padstack definition has no Bottom layer values:  sq60"}));
}

// Exported, then loaded by the command into a board without them: the
// second board's export holds the same bytes (cmp decides).
TEST_F(PadstackCommands, ALibraryLoadedIntoABoardWithoutItsPadstacksExportsTheSameBytes) {
  board_.design.GetPadstackDefinitions().ResolveAll(&board_.view);
  dir_.write("out/keep.txt", "");
  Export(board_, dir_.win("out/first.psl"));
  Board second;
  ASSERT_EQ(second.design.GetPadstackDefinitions().Count(), 0);
  window_.ThenFile(18, 32252, kFileChoiceExisting, dir_.win("out/first.psl"));
  PCBLoadPadstacksCommand tool(&window_, &second.view);
  EXPECT_EQ(tool.RunState(), -1);
  ASSERT_EQ(second.design.GetPadstackDefinitions().Count(), 2);
  Export(second, dir_.win("out/second.psl"));
  EXPECT_TRUE(window_.Done());
  std::string out;
  EXPECT_EQ(kstv::testing::RunCapture({kstv::testing::FindTool("cmp"), dir_.host("out/first.psl"),
                                       dir_.host("out/second.psl")},
                                      &out, true),
            0)
      << out;
}

}  // namespace padstack_commands_test
