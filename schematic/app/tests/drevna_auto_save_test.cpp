// The auto-save clock of the running program and the offer of a recovery
// copy when a design is opened. The minute ticks are driven by handing the
// auto-save window its timer message directly, so nothing waits on a clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/fsquery.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "platform/desktop/desktop.h"
#include "platform/framework/doctemplate.h"
#include "platform/kernel/files.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/auto_save_window.h"
#include "schematic/app/drevna_doc.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/symbol_documents.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/libfiles/package_library.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/sch_object.h"
#include "schematic/objects/tests/support/design_text.h"
#include "schematic/sheets/page.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/symedit/symbol_edit_context.h"
#include "schematic/view/drevna_view.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace drevna_auto_save_test {

namespace td = kstv::testdriver;

constexpr char kLaterAutosave[] = "An autosave file with a later date exists.Replace existing file?    ";

class DrevnaAutoSave : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    DesktopReset();
    dir_.write("windows/kstv.ini",
               "[Tornvik]\nAUTOSAVE=3\n[KESTRAVA]\nBACKUP=" + dir_.win("backup") + "\n");
    dir_.write("backup/keep", "");
    demo_ = drevna_program::ExampleDesignText("demo.sch");
    threePages_ = drevna_program::ExampleDesignText("three_pages.sch");
    ASSERT_FALSE(demo_.empty());
    ASSERT_FALSE(threePages_.empty());
    dir_.write("work/demo.sch", demo_);
    dir_.write("work/three_pages.sch", threePages_);
    td::ClearMessageBoxLog();
  }
  void TearDown() override {
    drevna_program::StopProgram(app_);
    app_ = nullptr;
    DesktopReset();
    unsetenv("KSTV_DESKTOP");
  }
  bool Start(const std::vector<std::string>& files = {}) {
    bool started = false;
    std::vector<std::string> words{"/i", dir_.win("windows/kstv.ini")};
    words.insert(words.end(), files.begin(), files.end());
    app_ = drevna_program::StartProgram(words, &started);
    return started;
  }
  CTimerWindow* Timer() const {
    return app_ && app_->mainFrame ? dynamic_cast<CTimerWindow*>(app_->mainFrame->m_autoSaveWindow) : nullptr;
  }
  // One minute as the window system would report it.
  void Tick() { SendMessage(Timer()->hwnd, WM_TIMER, CTimerWindow::kTimerId, 0); }
  CSchematic* Design(const std::string& rel) {
    return GetSchematicList()->FindByName(dir_.win(rel).c_str(), nullptr);
  }
  std::string Read(const std::string& rel) {
    std::ifstream in(dir_.host(rel), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool Exists(const std::string& rel) { return PathIsFile(dir_.win(rel).c_str()) == 1; }

  kstv::testing::TestDir dir_;
  CDrevnaApp* app_ = nullptr;
  std::string demo_, threePages_;
};

TEST_F(DrevnaAutoSave, TheMainFrameStartsItsWindowWithTheIntervalOfTheIniFile) {
  ASSERT_TRUE(Start());
  ASSERT_NE(Timer(), nullptr);
  EXPECT_EQ(Timer()->GetInterval(), 3);
  EXPECT_EQ(Timer()->GetTimerId(), CTimerWindow::kTimerId);
  EXPECT_EQ(app_->GetAutoSaveInterval(), 3);
  // Another timer's message is not the auto-save's.
  EXPECT_EQ(Timer()->OnTimer(7), -1);
  EXPECT_EQ(Timer()->GetTickCount(), 0);
}

TEST_F(DrevnaAutoSave, EveryThirdTickWritesTheRecoveryCopyOfTheChangedDesignOnly) {
  ASSERT_TRUE(Start({dir_.win("work/demo.sch")}));
  ASSERT_NE(app_->OpenFileInSchematicWindow(dir_.win("work/three_pages.sch").c_str(), nullptr), nullptr);
  td::RunUntilIdle();
  CSchematic* changed = Design("work/demo.sch");
  CSchematic* unchanged = Design("work/three_pages.sch");
  ASSERT_NE(changed, nullptr);
  ASSERT_NE(unchanged, nullptr);
  changed->MarkNeedsSave();

  Tick();
  Tick();
  EXPECT_FALSE(Exists("work/demo.scv"));
  Tick();  // the third minute
  ASSERT_TRUE(Exists("work/demo.scv"));
  EXPECT_FALSE(Exists("work/three_pages.scv"));
  // The design file itself is untouched and the design still waits for a
  // real save.
  EXPECT_EQ(Read("work/demo.sch"), demo_);
  EXPECT_TRUE(changed->NeedsSave());
  EXPECT_FALSE(unchanged->NeedsSave());
  // The copy is the whole design: opened as a design of its own it has
  // the pages of demo.sch.
  dir_.write("work/copy.sch", Read("work/demo.scv"));
  ASSERT_NE(app_->OpenFileInSchematicWindow(dir_.win("work/copy.sch").c_str(), nullptr), nullptr);
  td::RunUntilIdle();
  ASSERT_NE(Design("work/copy.sch"), nullptr);
  EXPECT_EQ(Design("work/copy.sch")->GetPageCount(), changed->GetPageCount());

  // The next copy comes three ticks later, not before.
  ASSERT_EQ(PathDeleteFile(dir_.win("work/demo.scv").c_str()), 0);
  changed->MarkNeedsSave();
  Tick();
  Tick();
  EXPECT_FALSE(Exists("work/demo.scv"));
  Tick();
  EXPECT_TRUE(Exists("work/demo.scv"));
}

TEST_F(DrevnaAutoSave, IntervalZeroStopsTheTimerAndNoFurtherCopyIsWritten) {
  ASSERT_TRUE(Start({dir_.win("work/demo.sch")}));
  CSchematic* design = Design("work/demo.sch");
  ASSERT_NE(design, nullptr);
  design->MarkNeedsSave();
  Tick();
  EXPECT_EQ(app_->SetAutoSave(0), 0);
  EXPECT_EQ(app_->GetAutoSaveInterval(), 0);
  EXPECT_EQ(Timer()->GetTimerId(), 0u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Timer()->OnTimer(CTimerWindow::kTimerId), -1);
  EXPECT_FALSE(Exists("work/demo.scv"));
  // Started again, the count begins anew.
  EXPECT_EQ(app_->SetAutoSave(1), 0);
  Tick();
  EXPECT_TRUE(Exists("work/demo.scv"));
}

// The recovery copy is three_pages.sch's text, so which file the design
// ends up with is plain from its bytes.
class DrevnaRecovery : public DrevnaAutoSave {
 protected:
  void PutNewerCopy() {
    dir_.write("work/demo.scv", threePages_);
    const long now = PathGetFileTime(dir_.win("work/demo.scv").c_str(), 1);
    ASSERT_EQ(PathSetFileTime(dir_.win("work/demo.sch").c_str(), 1, now - 600), 0);
  }
  CDocument* Open(const std::string& rel) {
    CDocument* doc = app_->OpenFileInSchematicWindow(dir_.win(rel).c_str(), nullptr);
    td::RunUntilIdle();
    return doc;
  }
};

TEST_F(DrevnaRecovery, YesBacksTheDesignUpAndTakesTheNewerCopy) {
  PutNewerCopy();
  ASSERT_TRUE(Start());
  td::QueueMessageBoxAnswer(IDYES);
  Open("work/demo.sch");
  ASSERT_FALSE(td::MessageBoxLog().empty());
  EXPECT_EQ(td::MessageBoxLog().front(), dir_.win("work/demo.sch") + "|" + kLaterAutosave);
  EXPECT_EQ(Read("work/demo.sch"), threePages_);
  EXPECT_EQ(Read("backup/demo.sch"), demo_);
  EXPECT_FALSE(Exists("work/demo.scv"));
  CSchematic* design = Design("work/demo.sch");
  ASSERT_NE(design, nullptr);
  EXPECT_EQ(design->GetPageCount(), 3);
}

TEST_F(DrevnaRecovery, NoKeepsTheDesignFileAndDropsTheCopy) {
  PutNewerCopy();
  ASSERT_TRUE(Start());
  td::QueueMessageBoxAnswer(IDNO);
  Open("work/demo.sch");
  EXPECT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_EQ(Read("work/demo.sch"), demo_);
  EXPECT_FALSE(Exists("work/demo.scv"));
  EXPECT_FALSE(Exists("backup/demo.sch"));
  EXPECT_NE(Design("work/demo.sch"), nullptr);
}

TEST_F(DrevnaRecovery, CancelStopsTheOpeningAndLeavesBothFiles) {
  PutNewerCopy();
  ASSERT_TRUE(Start());
  td::QueueMessageBoxAnswer(IDCANCEL);
  Open("work/demo.sch");
  EXPECT_EQ(Design("work/demo.sch"), nullptr);
  EXPECT_EQ(Read("work/demo.sch"), demo_);
  EXPECT_EQ(Read("work/demo.scv"), threePages_);
}

TEST_F(DrevnaRecovery, ACopyThatCannotBeOpenedIsReportedAndTheDesignStaysAsItWas) {
  PutNewerCopy();
  ASSERT_TRUE(SetFileAttributes(dir_.win("work/demo.scv").c_str(), FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(Start());
  td::QueueMessageBoxAnswer(IDYES);
  Open("work/demo.sch");
  ASSERT_EQ(td::MessageBoxLog().size(), 2u);
  EXPECT_NE(td::MessageBoxLog()[1].find("Cannot open file: " + dir_.win("work/demo.scv")), std::string::npos)
      << td::MessageBoxLog()[1];
  EXPECT_EQ(Read("work/demo.sch"), demo_);
  EXPECT_EQ(Read("work/demo.scv"), threePages_);
  // The opening stopped.
  EXPECT_EQ(Design("work/demo.sch"), nullptr);
}

TEST_F(DrevnaRecovery, AnOlderCopyIsIgnoredAndLeftOnDisk) {
  dir_.write("work/demo.scv", threePages_);
  const long now = PathGetFileTime(dir_.win("work/demo.sch").c_str(), 1);
  ASSERT_EQ(PathSetFileTime(dir_.win("work/demo.scv").c_str(), 1, now - 600), 0);
  ASSERT_TRUE(Start());
  Open("work/demo.sch");
  EXPECT_TRUE(td::MessageBoxLog().empty());
  EXPECT_EQ(Read("work/demo.sch"), demo_);
  EXPECT_EQ(Read("work/demo.scv"), threePages_);
}

// A copy the disk stops part way (the file size limit of the process lets
// the 838-byte backup of demo.sch through, not the 4 kB copy) is
// reported; the design stays byte for byte as it was and opens, the
// recovery copy stays, and nothing is left beside them.
TEST_F(DrevnaRecovery, ACopyTheDiskStopsPartWayLeavesTheDesignAsItWas) {
  PutNewerCopy();
  const std::string copy = threePages_ + std::string(4096, '\n');
  dir_.write("work/demo.scv", copy);
  const long now = PathGetFileTime(dir_.win("work/demo.scv").c_str(), 1);
  ASSERT_EQ(PathSetFileTime(dir_.win("work/demo.sch").c_str(), 1, now - 600), 0);
  ASSERT_TRUE(Start());
  td::QueueMessageBoxAnswer(IDYES);
  ASSERT_TRUE(kstv::testing::WithFileSizeLimit(2048, [&] { Open("work/demo.sch"); }));
  ASSERT_EQ(td::MessageBoxLog().size(), 2u);
  EXPECT_EQ(Read("work/demo.sch"), demo_);
  EXPECT_EQ(Read("work/demo.scv"), copy);
  EXPECT_EQ(Read("backup/demo.sch"), demo_);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir_.host("work"))) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"demo.sch", "demo.scv", "three_pages.sch"}));
  EXPECT_NE(Design("work/demo.sch"), nullptr);
}

TEST_F(DrevnaRecovery, ACopyWithoutItsDesignBecomesTheDesignWithoutABackup) {
  ASSERT_EQ(PathDeleteFile(dir_.win("work/demo.sch").c_str()), 0);
  dir_.write("work/demo.scv", threePages_);
  ASSERT_TRUE(Start());
  td::QueueMessageBoxAnswer(IDYES);
  Open("work/demo.sch");
  EXPECT_EQ(Read("work/demo.sch"), threePages_);
  EXPECT_FALSE(Exists("backup/demo.sch"));
  EXPECT_FALSE(Exists("work/demo.scv"));
}

// A folder where the library's file would be: the copy is written beside
// it and only the rename is refused, so the failure is said with the
// folder's name and the check answers that the opening goes on (0); the
// folder and the copy stay, and no temporary is left.
TEST_F(DrevnaRecovery, AFolderInTheFilesPlaceRefusesOnlyTheRenameAndTheOpeningGoesOn) {
  ASSERT_TRUE(Start({dir_.win("work/demo.sch")}));
  CEditWindow* window = app_->GetActiveSchematicView()->GetEditWindow();
  ASSERT_NE(window, nullptr);
  dir_.write("work/parts.slb/keep", "");
  dir_.write("work/parts.slv", "new symbols\n");
  const std::string folder = dir_.win("work/parts.slb");
  td::ClearMessageBoxLog();
  td::QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(window->CheckLibraryAutosave(folder.c_str(), ".slv", nullptr, nullptr), 0);
  ASSERT_EQ(td::MessageBoxLog().size(), 2u);
  EXPECT_EQ(td::MessageBoxLog()[0], folder + "|" + kLaterAutosave);
  EXPECT_NE(td::MessageBoxLog()[1].find("Cannot open file: " + folder), std::string::npos) << td::MessageBoxLog()[1];
  EXPECT_EQ(Read("work/parts.slv"), "new symbols\n");
  EXPECT_EQ(Read("work/parts.slb/keep"), "");
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir_.host("work"))) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"demo.sch", "parts.slb", "parts.slv", "three_pages.sch"}));
}

// A library and its package library with newer recovery copies, offered
// together (the window's own check; the libraries are not open).
TEST_F(DrevnaRecovery, NewerLibraryCopiesAreOfferedTogetherYesTakesBothAndNoDropsBoth) {
  ASSERT_TRUE(Start({dir_.win("work/demo.sch")}));
  CEditWindow* window = app_->GetActiveSchematicView()->GetEditWindow();
  ASSERT_NE(window, nullptr);
  const std::string symbols = dir_.win("work/parts.slb"), packages = dir_.win("work/parts.plb");
  auto put = [&]() {
    dir_.write("work/parts.slb", "old symbols\n");
    dir_.write("work/parts.plb", "old packages\n");
    dir_.write("work/parts.slv", "new symbols\n");
    dir_.write("work/parts.plv", "new packages\n");
    const long now = PathGetFileTime(dir_.win("work/parts.slv").c_str(), 1);
    ASSERT_EQ(PathSetFileTime(symbols.c_str(), 1, now - 600), 0);
    ASSERT_EQ(PathSetFileTime(packages.c_str(), 1, now - 600), 0);
  };
  put();
  td::ClearMessageBoxLog();
  td::QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(window->CheckLibraryAutosave(symbols.c_str(), ".slv", packages.c_str(), ".plv"), 0);
  // One question, with the symbol library as its caption.
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_EQ(td::MessageBoxLog()[0], symbols + "|" + kLaterAutosave);
  EXPECT_EQ(Read("work/parts.slb"), "new symbols\n");
  EXPECT_EQ(Read("work/parts.plb"), "new packages\n");
  EXPECT_FALSE(Exists("work/parts.slv"));
  EXPECT_FALSE(Exists("work/parts.plv"));
  EXPECT_EQ(Read("backup/parts.slb"), "old symbols\n");

  put();
  td::QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(window->CheckLibraryAutosave(symbols.c_str(), ".slv", packages.c_str(), ".plv"), 0);
  EXPECT_EQ(Read("work/parts.slb"), "old symbols\n");
  EXPECT_FALSE(Exists("work/parts.slv"));
  EXPECT_FALSE(Exists("work/parts.plv"));

  put();
  td::QueueMessageBoxAnswer(IDCANCEL);
  EXPECT_EQ(window->CheckLibraryAutosave(symbols.c_str(), ".slv", packages.c_str(), ".plv"), 1);
  EXPECT_TRUE(Exists("work/parts.slv"));

  // A symbol copy older than its library does not hide a newer package
  // copy: the two are offered; Yes takes the package copy and leaves the
  // older symbol copy where it is.
  put();
  const long now = PathGetFileTime(dir_.win("work/parts.plv").c_str(), 1);
  ASSERT_EQ(PathSetFileTime(dir_.win("work/parts.slv").c_str(), 1, now - 1200), 0);
  td::ClearMessageBoxLog();
  td::QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(window->CheckLibraryAutosave(symbols.c_str(), ".slv", packages.c_str(), ".plv"), 0);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_EQ(td::MessageBoxLog()[0], symbols + "|" + kLaterAutosave);
  EXPECT_EQ(Read("work/parts.slb"), "old symbols\n");
  EXPECT_EQ(Read("work/parts.plb"), "new packages\n");
  EXPECT_EQ(Read("work/parts.slv"), "new symbols\n");
  EXPECT_FALSE(Exists("work/parts.plv"));
}

// A port symbol with a description to tell its versions apart.
std::string DescribedPort(const std::string& description) {
  return "*symbol P\nd " + description + "\n@type h 8.0\n@pins\np 2 0 0 hln 100 1 n 0 0 h\n" +
         "a 0 u 0 0 0 10 hln 100 ERC=i\n@graphics 20 10 0 0 12\n";
}

// A configured library the program has loaded, taken from its newer
// recovery copy: it is read again and the open design's port follows the
// recovered definition. A copy of the port on the clipboard still holds
// the old library object's symbol, so that object stays until the copy
// goes (the auto-copy name the test gives it is a file its deletion
// removes).
TEST_F(DrevnaRecovery, ALoadedLibraryTakenFromItsCopyIsReadAgainAndTheOldObjectWaitsForTheClipboard) {
  dir_.write("windows/kstv.ini", "[Tornvik]\nAUTOSAVE=3\n[KESTRAVA]\nBACKUP=" + dir_.win("backup") +
                                     "\nLIBPATH=" + dir_.win("libs") + "\n[PART LIBS]\nLIB1=parts.slb\n");
  dir_.write("libs/parts.slb", LibraryText({{"P", DescribedPort("interface port")}}));
  dir_.write("work/ports.sch", DesignFileText({PortPage(1, PortRecord(1, "P", 100, 100, nullptr))}, 2));
  ASSERT_TRUE(Start({dir_.win("work/ports.sch")}));
  const std::string path = dir_.win("libs/parts.slb");
  CLibraryFile* before = GetSymbolLibraryRegistry()->FindByPath(path.c_str());
  ASSERT_NE(before, nullptr);
  dir_.write("work/old-parts.slv", "witness\n");
  before->autoCopyPath = dir_.win("work/old-parts.slv").c_str();
  CDrevnaView* view = app_->GetActiveSchematicView();
  ASSERT_NE(view, nullptr);
  CPageEditContext* context = view->GetPageContext();
  ASSERT_NE(context, nullptr);
  ASSERT_NE(context->currentPage, nullptr);
  CPtrDListNode* first = context->currentPage->GetPortList()->GetHead();
  ASSERT_NE(first, nullptr);
  auto* port = static_cast<CSchObject*>(first->data);
  ASSERT_STREQ(port->GetSymbol()->GetDescription(), "interface port");
  context->selection.Add(port, 0);
  app_->mainFrame->SendMessage(WM_COMMAND, 57634, 0);  // Edit > Copy
  td::RunUntilIdle();
  ASSERT_EQ(GetProgramClipboard().Objects().size(), 1u);

  dir_.write("libs/parts.slv", LibraryText({{"P", DescribedPort("recovered port")}}));
  const long now = PathGetFileTime(dir_.win("libs/parts.slv").c_str(), 1);
  ASSERT_EQ(PathSetFileTime(path.c_str(), 1, now - 600), 0);
  td::ClearMessageBoxLog();
  td::QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(view->GetEditWindow()->CheckLibraryAutosave(path.c_str(), ".slv", dir_.win("libs/parts.plb").c_str(),
                                                        ".plv"),
            0);
  td::RunUntilIdle();
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_EQ(td::MessageBoxLog()[0], path + "|" + kLaterAutosave);
  CLibraryFile* after = GetSymbolLibraryRegistry()->FindByPath(path.c_str());
  ASSERT_NE(after, nullptr);
  EXPECT_NE(after, before);
  first = context->currentPage->GetPortList()->GetHead();
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(static_cast<CSchObject*>(first->data)->GetSymbol()->GetDescription(), "recovered port");
  ASSERT_TRUE(Exists("work/old-parts.slv")) << "the old library went while the clipboard holds its symbol";
  EXPECT_STREQ(GetProgramClipboard().Objects().front()->GetSymbol()->GetDescription(), "interface port");
  // Without the copy nothing holds the old object: it goes at the latest
  // with the program.
  GetProgramClipboard().Clear();
  drevna_program::StopProgram(app_);
  app_ = nullptr;
  EXPECT_FALSE(Exists("work/old-parts.slv"));
}

// A library file of the examples, as it is.
std::string ExampleLibraryText(const std::string& name) {
  std::ifstream in(kstv::testing::SourceDir() + "/examples/libraries/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Symbol windows on libraries of the examples. Their recovery copies are
// read back by a reader of this test's own (Python, from the layout the
// library files have: a header line, "@index", one "symloc <location>
// <offset> <length>[ b]" line per entry, then the bodies, offsets counted
// from the first): each entry of the copy is compared with the entry of
// the same location in the library file.
class DrevnaSymbolAutoSave : public DrevnaAutoSave {
 protected:
  CSymView* OpenLibrary(const std::string& rel) {
    CDocument* doc = app_->OpenDocumentFile(dir_.win(rel).c_str());
    td::RunUntilIdle();
    auto* symbols = dynamic_cast<CSymDoc*>(doc);
    return symbols ? symbols->GetSymbolView() : nullptr;
  }
  // One line per entry of the copy, in its order: "<location> <b or ->
  // SAME" when the library has the same entry with the same body, else
  // "<location> <b or -> CHANGED <body, line ends as \n>". *ok false when
  // the reader failed (its output in *lines).
  std::vector<std::string> CompareCopy(const std::string& library, const std::string& copy, bool* ok) {
    const std::string python = kstv::testing::FindTool("python3");
    dir_.write("work/compare_copy.py",
               "import sys\n"
               "def entries(path):\n"
               "    data = open(path, 'rb').read().decode('latin-1')\n"
               "    lines = data.split('\\n')\n"
               "    assert lines[0].startswith('*version '), lines[0]\n"
               "    assert lines[1] == '@index', lines[1]\n"
               "    index = []\n"
               "    at = len(lines[0]) + 1 + len(lines[1]) + 1\n"
               "    for line in lines[2:]:\n"
               "        if not line.startswith('symloc '):\n"
               "            break\n"
               "        words = line.split()\n"
               "        index.append((words[1], int(words[2]), int(words[3]), 'b' if words[4:] == ['b'] else '-'))\n"
               "        at += len(line) + 1\n"
               "    bodies = data[at:]\n"
               "    assert len(bodies) == sum(e[2] for e in index), (len(bodies), index)\n"
               "    return [(loc, flag, bodies[off:off + n]) for loc, off, n, flag in index]\n"
               "old = {(loc, flag): body for loc, flag, body in entries(sys.argv[1])}\n"
               "for loc, flag, body in entries(sys.argv[2]):\n"
               "    if old.get((loc, flag)) == body:\n"
               "        print(loc, flag, 'SAME')\n"
               "    else:\n"
               "        print(loc, flag, 'CHANGED', body.replace('\\n', '\\\\n'))\n");
    std::string out;
    *ok = !python.empty() && kstv::testing::RunCapture({python, dir_.host("work/compare_copy.py"), dir_.host(library),
                                                         dir_.host(copy)},
                                                        &out, true) == 0;
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
      lines.push_back(out.substr(start, end - start));
    if (start < out.size()) lines.push_back(out.substr(start));
    return lines;
  }
};

// The symbol editor holds one library at a time: a library opened and
// left alone writes no copy; one whose symbol is edited in place writes
// its copy at the third minute; one with a new symbol drawn and a package
// changed writes the copies of both its libraries. The library files stay
// as they were and the changes still wait for a save; a library closed
// without saving takes its copy along.
TEST_F(DrevnaSymbolAutoSave, AChangedLibraryWritesItsCopiesAtTheIntervalAndAnUnchangedOneDoesNot) {
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("python3").empty(), "python3");
  const std::string symbols = ExampleLibraryText("symbols.slb");
  const std::string layoutSymbols = ExampleLibraryText("layout.slb");
  const std::string layoutPackages = ExampleLibraryText("layout.plb");
  ASSERT_FALSE(symbols.empty() || layoutSymbols.empty() || layoutPackages.empty());
  dir_.write("work/edited.slb", symbols);
  dir_.write("work/untouched.slb", symbols);
  dir_.write("work/layout.slb", layoutSymbols);
  dir_.write("work/layout.plb", layoutPackages);
  ASSERT_TRUE(Start());

  ASSERT_NE(OpenLibrary("work/untouched.slb"), nullptr);
  for (int i = 0; i < 3; ++i) Tick();
  EXPECT_FALSE(Exists("work/untouched.slv"));
  EXPECT_FALSE(Exists("work/untouched.plv"));

  // R1 of edited.slb, edited where the library holds it.
  CSymView* edited = OpenLibrary("work/edited.slb");
  ASSERT_NE(edited, nullptr);
  CSymEditContext* context = edited->GetContext();
  CSymbol* resistor = nullptr;
  ASSERT_EQ(context->symbolLibrary->FindEntry("R1", &resistor), 0);
  context->DeleteOwnedSymbol();
  context->symbol = resistor;
  context->ownsSymbol = false;
  resistor->SetDescription("Resistor edited in place");
  resistor->SetModified();
  Tick();
  Tick();
  EXPECT_FALSE(Exists("work/edited.slv"));
  Tick();  // the third minute
  ASSERT_TRUE(Exists("work/edited.slv"));
  EXPECT_FALSE(Exists("work/edited.plv"));
  EXPECT_EQ(Read("work/edited.slb"), symbols);
  EXPECT_EQ(resistor->GetState(), CSymbol::kChanged);
  // Every entry of the library (the aliases, RSMD's base and FILTER's
  // block mark kept), R1 with its new description, the others byte for
  // byte.
  bool ok = false;
  std::vector<std::string> copy = CompareCopy("work/edited.slb", "work/edited.slv", &ok);
  ASSERT_TRUE(ok) << (copy.empty() ? "" : copy.back());
  ASSERT_EQ(copy.size(), 4u);
  EXPECT_EQ(copy[0].rfind("R1,RES,RESISTOR - CHANGED *symbol R1\\nd Resistor edited in place\\n", 0), 0u)
      << copy[0];
  EXPECT_EQ(copy[1], "CAP,C - SAME");
  EXPECT_EQ(copy[2], "RSMD:R1 - SAME");
  EXPECT_EQ(copy[3], "FILTER b SAME");

  // The next library: R1's changes are not saved, and the copy goes with
  // the library it was made of.
  td::QueueMessageBoxAnswer(IDNO);
  CSymView* layout = OpenLibrary("work/layout.slb");
  ASSERT_NE(layout, nullptr);
  EXPECT_FALSE(Exists("work/edited.slv"));
  EXPECT_EQ(Read("work/edited.slb"), symbols);

  // The new symbol NEWPART drawn in layout.slb, and its package 7400
  // changed.
  CSymEditContext* drawn = layout->GetContext();
  ASSERT_NE(drawn->symbol, nullptr);
  drawn->symbol->SetName("NEWPART");
  drawn->symbol->SetDescription("Drawn in the window");
  drawn->symbol->SetModified();
  ASSERT_NE(drawn->packageLibrary, nullptr);
  CPackageDef* package = nullptr;
  int loadedNow = 0;
  ASSERT_EQ(drawn->packageLibrary->GetPackage("7400", &package, &loadedNow), 0);
  package->SetModified();
  for (int i = 0; i < 3; ++i) Tick();
  ASSERT_TRUE(Exists("work/layout.slv"));
  ASSERT_TRUE(Exists("work/layout.plv"));
  EXPECT_EQ(Read("work/layout.slb"), layoutSymbols);
  EXPECT_EQ(Read("work/layout.plb"), layoutPackages);
  // The drawn symbol after the library's own; both packages, 7400 written
  // from the changed package (its text, not the file's bytes).
  copy = CompareCopy("work/layout.slb", "work/layout.slv", &ok);
  ASSERT_TRUE(ok) << (copy.empty() ? "" : copy.back());
  ASSERT_EQ(copy.size(), 3u);
  EXPECT_EQ(copy[0], "7400 - SAME");
  EXPECT_EQ(copy[1], "RES - SAME");
  EXPECT_EQ(copy[2].rfind("NEWPART - CHANGED *symbol NEWPART\\nd Drawn in the window\\n", 0), 0u) << copy[2];
  copy = CompareCopy("work/layout.plb", "work/layout.plv", &ok);
  ASSERT_TRUE(ok) << (copy.empty() ? "" : copy.back());
  ASSERT_EQ(copy.size(), 2u);
  EXPECT_EQ(copy[0].rfind("7400 - ", 0), 0u) << copy[0];
  EXPECT_NE(copy[0].find("*package 7400"), std::string::npos) << copy[0];
  EXPECT_EQ(copy[1], "RES - SAME");
  drawn->symbol->SetState(CSymbol::kRead);
  package->state = CLibraryObject::kRead;
  drawn->packageLibrary->modified = 0;
}

// A copy that cannot be written (an old read-only one is in the way): the
// user is told, the old copy and the library stay as they were.
TEST_F(DrevnaSymbolAutoSave, ACopyThatCannotBeWrittenIsReportedAndNothingIsReplaced) {
  const std::string symbols = ExampleLibraryText("symbols.slb");
  dir_.write("work/edited.slb", symbols);
  dir_.write("work/edited.slv", "kept\n");
  const long now = PathGetFileTime(dir_.win("work/edited.slb").c_str(), 1);
  ASSERT_EQ(PathSetFileTime(dir_.win("work/edited.slv").c_str(), 1, now - 600), 0);
  ASSERT_TRUE(SetFileAttributes(dir_.win("work/edited.slv").c_str(), FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(Start());
  CSymView* view = OpenLibrary("work/edited.slb");
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(td::MessageBoxLog().empty()) << "an older copy is not offered: " << td::MessageBoxLog().front();
  CSymbol* symbol = view->GetContext()->symbol;
  ASSERT_NE(symbol, nullptr);
  symbol->SetName("NEWPART");
  symbol->SetModified();
  for (int i = 0; i < 3; ++i) Tick();
  // The warning is the code's own text, as the schematics' copies give it.
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_EQ(td::MessageBoxLog()[0], "Error|Cannot open file: ");
  EXPECT_EQ(Read("work/edited.slv"), "kept\n");
  EXPECT_EQ(Read("work/edited.slb"), symbols);
  EXPECT_EQ(symbol->GetState(), CSymbol::kChanged);
  symbol->SetState(CSymbol::kRead);
}

// A library saved under another name writes its next copy beside the new
// name, where opening that library looks for it; the copy beside the old
// name goes.
TEST_F(DrevnaSymbolAutoSave, AfterSaveAsTheCopyLiesBesideTheNewName) {
  const std::string symbols = ExampleLibraryText("symbols.slb");
  dir_.write("work/edited.slb", symbols);
  ASSERT_TRUE(Start());
  CSymView* view = OpenLibrary("work/edited.slb");
  ASSERT_NE(view, nullptr);
  CSymbol* symbol = view->GetContext()->symbol;
  ASSERT_NE(symbol, nullptr);
  symbol->SetName("NEWPART");
  symbol->SetModified();
  for (int i = 0; i < 3; ++i) Tick();
  ASSERT_TRUE(Exists("work/edited.slv"));

  td::CommonDialogAnswer renamed;
  renamed.files = {dir_.win("work/renamed.slb")};
  td::QueueCommonDialogAnswer(renamed);
  td::QueueMessageBoxAnswer(IDNO);  // not added to the configured libraries
  app_->mainFrame->SendMessage(WM_COMMAND, 32880, 0);  // Save As
  td::RunUntilIdle();
  ASSERT_TRUE(Exists("work/renamed.slb"));
  EXPECT_EQ(Read("work/edited.slb"), symbols);

  symbol = view->GetContext()->symbol;
  ASSERT_NE(symbol, nullptr);
  symbol->SetDescription("changed after the save");
  symbol->SetModified();
  for (int i = 0; i < 3; ++i) Tick();
  EXPECT_TRUE(Exists("work/renamed.slv"));
  EXPECT_FALSE(Exists("work/edited.slv"));
  symbol->SetState(CSymbol::kRead);
}

// Opening a library whose recovery copy is newer in the symbol editor:
// the offer, with the library as its caption; Yes backs the library up and
// opens what was recovered, No drops the copy and opens the file, Cancel
// opens nothing and leaves both. Each answer on a library of its own.
TEST_F(DrevnaRecovery, TheSymbolEditorOffersANewerCopyOfTheLibraryItOpens) {
  const std::string file = LibraryText({{"OLD", PortSymbol("OLD", 'i')}});
  const std::string recovered = LibraryText({{"NEW", PortSymbol("NEW", 'o')}});
  ASSERT_TRUE(Start());
  const struct {
    const char* name;
    int answer;
    bool opened;
    const char* entry;           // the entry the opened library has
    const std::string* onDisk;   // the library file afterwards
    bool copyKept, backedUp;
  } cases[] = {
      {"yes", IDYES, true, "NEW", &recovered, false, true},
      {"no", IDNO, true, "OLD", &file, false, false},
      {"cancel", IDCANCEL, false, nullptr, &file, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string library = std::string("work/") + c.name + ".slb";
    const std::string copy = std::string("work/") + c.name + ".slv";
    dir_.write(library, file);
    dir_.write(copy, recovered);
    const long now = PathGetFileTime(dir_.win(copy).c_str(), 1);
    ASSERT_EQ(PathSetFileTime(dir_.win(library).c_str(), 1, now - 600), 0);
    td::ClearMessageBoxLog();
    td::QueueMessageBoxAnswer(c.answer);
    auto* doc = dynamic_cast<CSymDoc*>(app_->OpenDocumentFile(dir_.win(library).c_str()));
    td::RunUntilIdle();
    ASSERT_FALSE(td::MessageBoxLog().empty());
    EXPECT_EQ(td::MessageBoxLog().front(), dir_.win(library) + "|" + kLaterAutosave);
    EXPECT_EQ(doc != nullptr, c.opened);
    if (c.opened) {
      ASSERT_NE(doc, nullptr);
      CSymbolLibrary* open = doc->GetSymbolLibrary();
      ASSERT_NE(open, nullptr);
      EXPECT_NE(open->GetIndex()->FindEntry(c.entry), nullptr);
      EXPECT_EQ(open->GetIndex()->GetTotal(), 1);
    }
    EXPECT_EQ(Read(library), *c.onDisk);
    EXPECT_EQ(Exists(copy), c.copyKept);
    EXPECT_EQ(Exists(std::string("backup/") + c.name + ".slb"), c.backedUp);
    if (c.backedUp) {
      EXPECT_EQ(Read(std::string("backup/") + c.name + ".slb"), file);
    }
  }
}

// A page window opened on a file with a newer recovery copy (as Find and
// cross-probing open one) offers the copy too; Cancel there stops the
// opening with the offer as the only box: the code it answers has no text
// of its own to show.
TEST_F(DrevnaRecovery, CancelInAPageWindowsOfferShowsNoFurtherBox) {
  PutNewerCopy();
  ASSERT_TRUE(Start());
  td::ClearMessageBoxLog();
  td::QueueMessageBoxAnswer(IDCANCEL);
  CPageEditContext context(nullptr);
  context.pageNumber = 1;
  const CPathName path(dir_.win("work/demo.sch").c_str());
  app_->OpenPageWindow(&context, &path, nullptr, nullptr);
  td::RunUntilIdle();
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_EQ(td::MessageBoxLog().front(), dir_.win("work/demo.sch") + "|" + kLaterAutosave);
  EXPECT_EQ(Design("work/demo.sch"), nullptr);
  EXPECT_EQ(Read("work/demo.sch"), demo_);
  EXPECT_EQ(Read("work/demo.scv"), threePages_);
}

}  // namespace drevna_auto_save_test
}  // namespace
