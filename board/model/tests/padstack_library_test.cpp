// Padstack libraries: the file the export writes (header, then the
// "*padStacks" section in the design's order), the reader's first-word
// rules, the round trip export - load - merge, and the padstacks-changed
// flag, which only a whole write clears.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "board/model/document_link.h"
#include "board/model/padstack.h"
#include "board/model/padstack_library.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/model/tests/support/keeping_client.h"
#include "common/managedfile.h"
#include "common/msgbox.h"
#include "platform/testing/testdir.h"

namespace padstack_library_test {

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
const char kSquareChanged[] =
    "@padStack sq60 0.04 0 0 0.01 1 0 0 1\n"
    "description: loaded\n"
    "template: round 0.05 0.05 0.01 45 0.01\n"
    "onLayer: Component [Top] round 0.05 0.05 0.01 45 0.01\n"
    "onLayer: Solder [Bottom] round 0.05 0.05 0.01 45 0.01\n";

// A design with the board's default layers and a view onto it.
struct Board {
  Board() {
    view.design = &design;
    view.layers = design.GetLayerTable();
  }
  // The library text at name read into list: the reader's answer.
  int Load(const std::string& name, PCBPadstackTable* list, int* status = nullptr) {
    PadstackLibraryFile library;
    if (library.OpenForReading(dir.win(name).c_str()) != 0) return -1;
    return library.ReadInto(&view, list, nullptr, status);
  }
  std::vector<std::string> Names(PCBPadstackTable& list) {
    std::vector<std::string> names;
    for (int i = 0; i < list.Count(); ++i) names.push_back(list.At(i)->GetName());
    return names;
  }
  kstv::testing::TestDir dir;
  PCBDesign design;
  PCBItemContext view;
};

TEST(PadstackLibrary, TheExportWritesTheHeaderAndTheSectionInTableOrderTheSameEachTime) {
  KeptBoardReports reports;
  Board board;
  board.dir.write("work/in.psl", std::string(kHeader) + "*padStacks\n" + kSquare + kVia);
  ASSERT_EQ(board.Load("work/in.psl", &board.design.GetPadstackDefinitions()), 2);
  board.design.SetPadstacksChanged(1);
  ASSERT_EQ(ExportPadstackLibraryTo(&board.view, board.dir.win("work/a.psl").c_str()), 0);
  EXPECT_EQ(board.design.ArePadstacksChanged(), 0);
  ASSERT_EQ(ExportPadstackLibraryTo(&board.view, board.dir.win("work/b.psl").c_str()), 0);
  // Hand-written: the header line, "*padStacks", the records as read; the
  // via without pads has no "onLayer:" line.
  const std::string expected = std::string(kHeader) + "*padStacks\n" + kSquare + kVia;
  EXPECT_EQ(board.dir.read("work/a.psl"), expected);
  EXPECT_EQ(board.dir.read("work/b.psl"), expected);

  // A design without definitions writes nothing.
  Board empty;
  EXPECT_EQ(ExportPadstackLibraryTo(&empty.view, empty.dir.win("work/none.psl").c_str()), -1);
  EXPECT_FALSE(std::filesystem::exists(empty.dir.host("work/none.psl")));
}

TEST(PadstackLibrary, TheFirstWordOfEachLineDecides) {
  struct Case {
    const char* name;
    std::string text;
    int before;  // definitions already in the list
    int count;
    std::vector<std::string> names;
  } cases[] = {
      {"the whole header", std::string(kHeader) + "*padStacks\n" + kVia, 0, 1, {"VIA20"}},
      {"the first word alone", std::string("*Trazelon\n*padStacks\n") + kVia, 0, 1, {"VIA20"}},
      {"case aside, then a blank line", std::string("*TRAZELON PadStack\n\n*padStacks\n") + kVia, 0, 1, {"VIA20"}},
      {"CRLF line ends", "*Trazelon PadStack\r\n*padStacks\r\n@padStack VIA20 0.02 0 0 0.005 1 0 0 1\r\n"
                         "description: \r\ntemplate: round 0.04 0.04 0.015 45 0.01\r\n",
       0, 1, {"VIA20"}},
      {"two blocks, one list", std::string(kHeader) + "*padStacks\n" + kVia + "*padStacks\n" + kSquare, 0, 2,
       {"VIA20", "SQ60"}},
      // A line of blanks is an empty line.
      {"a line of blanks", std::string(kHeader) + " \t \r\n*padStacks\n" + kVia, 0, 1, {"VIA20"}},
      {"another first line", std::string("*padstack library\n") + "*padStacks\n" + kVia, 1, 1, {"OLD"}},
      {"no section", std::string(kHeader), 0, 0, {}},
      {"a comment line ends it", std::string(kHeader) + "# kept pads\n*padStacks\n" + kVia, 0, 0, {}},
      {"a word after the section ends it", std::string(kHeader) + "*padStacks\n" + kVia + "*end\n*padStacks\n" + kSquare,
       0, 1, {"VIA20"}},
      // Over the buffer, yet one line: its continuation is not read as the
      // next line (which would end the library).
      {"a long header line", "*Trazelon " + std::string(3000, 'x') + "\n*padStacks\n" + kVia, 0, 1, {"VIA20"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeptBoardReports reports;
    Board board;
    board.dir.write("work/lib.psl", c.text);
    PCBPadstackTable list;
    if (c.before) list.Append(std::make_unique<PCBPadstack>("OLD"));
    EXPECT_EQ(board.Load("work/lib.psl", &list), c.count);
    EXPECT_EQ(board.Names(list), c.names);
  }

  // Missing arguments or an unusable file answer 0.
  Board board;
  PadstackLibraryFile library;
  EXPECT_EQ(library.OpenForReading(board.dir.win("work/missing.psl").c_str()), 1);
  PCBPadstackTable list;
  EXPECT_EQ(library.ReadInto(&board.view, &list), 0);
  EXPECT_EQ(library.ReadInto(nullptr, &list), 0);
  EXPECT_EQ(library.ReadInto(&board.view, nullptr), 0);

  // A file the table suspended is read all the same (it reopens).
  board.dir.write("work/lib.psl", std::string(kHeader) + "*padStacks\n" + kVia);
  ASSERT_EQ(library.OpenForReading(board.dir.win("work/lib.psl").c_str()), 0);
  ASSERT_EQ(library.GetFile()->Suspend(), 0);
  EXPECT_EQ(library.ReadInto(&board.view, &list), 1);
}

TEST(PadstackLibrary, ExportLoadAndMergeRestoreEveryDefinition) {
  KeptBoardReports reports;
  Board first;
  first.dir.write("work/in.psl", std::string(kHeader) + "*padStacks\n" + kVia + kSquare);
  PCBPadstackTable& table = first.design.GetPadstackDefinitions();
  ASSERT_EQ(first.Load("work/in.psl", &table), 2);
  table.ResolveAll(&first.view);  // as a board holds them: a pad on each copper layer
  const std::string path = first.dir.win("work/out.psl");
  ASSERT_EQ(ExportPadstackLibraryTo(&first.view, path.c_str()), 0);
  const std::string exported = first.dir.read("work/out.psl");

  // Into a board that holds an older SQ60 (case aside): the loaded one takes
  // its place, and the board's table writes what was exported.
  Board second;
  second.dir.write("work/old.psl", std::string(kHeader) + "*padStacks\n" + kSquareChanged);
  ASSERT_EQ(second.Load("work/old.psl", &second.design.GetPadstackDefinitions()), 1);
  PCBPadstackTable loaded;
  PadstackLibraryFile library;
  ASSERT_EQ(library.OpenForReading(path.c_str()), 0);
  ASSERT_EQ(library.ReadInto(&second.view, &loaded), 2);
  ASSERT_EQ(second.design.GetPadstackDefinitions().Merge(&loaded, &second.view), 0);
  ASSERT_EQ(ExportPadstackLibraryTo(&second.view, second.dir.win("work/back.psl").c_str()), 0);
  EXPECT_EQ(second.dir.read("work/back.psl"), exported);
}

// The footprint editor's document: its padstack save runs the export to
// the path the user chose.
class ExportingDocument : public PCBDocumentLink {
 public:
  ExportingDocument(PCBItemContext* view, std::string path) : view(view), path(std::move(path)) {}
  int RunPadstackSave() override {
    result = ExportPadstackLibraryTo(view, path.c_str());
    return 0;
  }
  int Ask(const char*, unsigned) override { return MSGBOX_YES; }
  PCBItemContext* view;
  std::string path;
  int result = 0;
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

TEST(PadstackLibrary, OnlyAWholeWriteClearsTheChangedFlagSoAFailedSaveKeepsTheCloseWaiting) {
  struct Case {
    const char* target;
    int fileSizeLimit;  // 0: none
    int result;
    int changedAfter;
    int closeCancelled;
    int reports;
  } cases[] = {
      {"work/lib.psl", 0, 0, 0, 0, 0},
      {"work/lib.psl", 64, 801, 1, 1, 1},                // the write fails: told, the earlier file kept
      {"work/no such folder/lib.psl", 0, 805, 1, 1, 1},  // cannot be made: told, nothing lost
      {"work", 0, 805, 1, 1, 1},                         // a folder in the file's place
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    KeptBoardReports reports;
    Board board;
    board.dir.write("work/in.psl", std::string(kHeader) + "*padStacks\n" + kSquare);
    ASSERT_EQ(board.Load("work/in.psl", &board.design.GetPadstackDefinitions()), 1);
    reports.client.Clear();
    board.design.SetPadstacksChanged(1);
    const std::string path = board.dir.win(c.target);
    ExportingDocument document(&board.view, path);
    board.dir.write("work/lib.psl", "earlier\n");
    {
      std::unique_ptr<FileSizeLimit> limit;
      if (c.fileSizeLimit) limit = std::make_unique<FileSizeLimit>(c.fileSizeLimit);
      EXPECT_EQ(board.design.AskSavePadstacks(&document), c.closeCancelled);
    }
    EXPECT_EQ(document.result, c.result);
    EXPECT_EQ(board.design.ArePadstacksChanged(), c.changedAfter);
    ASSERT_EQ(static_cast<int>(reports.client.Texts().size()), c.reports);
    if (c.reports) {
      EXPECT_NE(reports.client.Texts()[0].find(path), std::string::npos) << reports.client.Texts()[0];
    }
    EXPECT_EQ(board.dir.read("work/lib.psl"),
              c.result == 0 ? std::string(kHeader) + "*padStacks\n" + kSquare : std::string("earlier\n"));
  }
}

}  // namespace padstack_library_test
