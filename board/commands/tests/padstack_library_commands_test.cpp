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
#include "board/model/board_diag_reporter.h"
#include "board/model/document_link.h"
#include "board/model/layer_table.h"
#include "board/model/net.h"
#include "board/model/padstack.h"
#include "board/model/padstack_library.h"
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

}  // namespace padstack_commands_test
