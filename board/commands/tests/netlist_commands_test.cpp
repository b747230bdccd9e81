// The Netlist commands: Load reads a netlist into an empty board (or asks
// for the comparison on a board that has parts) and undoes a read that
// failed; Import PADS loads a translation and keeps the ".pad" as the
// board's netlist; Browse hands the chosen netlist to the text editor;
// Write asks for a ".bnl" name when given none and writes the board's own
// netlist there whole or not at all.
#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <iterator>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "board/commands/netlist_commands.h"
#include "board/model/board_file.h"
#include "board/model/graphic_items.h"
#include "board/model/document_link.h"
#include "board/model/layer_table.h"
#include "board/model/library_lists.h"
#include "board/model/pcb_design.h"
#include "board/render/window_canvas.h"
#include "common/command_dialogs.h"
#include "common/file_choice_record.h"
#include "common/mvrecord.h"
#include "common/settings.h"
#include "platform/testing/argv_logger.h"
#include "platform/testing/fuzz_corpus.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"

namespace netlist_commands_test {

namespace td = kstv::testdriver;

// The window the commands run in: the file dialogs it was asked for (each
// answered from answers in turn; none left: Cancel) and the other dialogs'
// templates (each cancelled).
class Window : public PCBToolHost, public CCommandDialogs, public PCBDocumentLink {
 public:
  void SetStatusText(const char*) override {}
  CCommandDialogs* GetDialogs() override { return this; }
  void SetCursor(int) override {}
  void RedrawBoard() override {}
  void UpdateTitle() override {}
  PCBDocumentLink* GetDocumentLink() override { return this; }
  // The comparisons the window was asked for: "mode path".
  int RunNetlistCompare(int mode, const char* path) override {
    compares.push_back(std::to_string(mode) + " " + path);
    return 0;
  }
  std::vector<std::string> compares;
  HWND GetCanvasWindow() override { return nullptr; }
  void HideTrack() override {}
  void RedrawTrack() override {}
  int RunDialog(const char* templateName, CDialogRecord* record) override {
    if (std::string(templateName) != CFileChoiceRecord::kTemplate) {
      others.emplace_back(templateName);
      return 2;
    }
    auto* choice = static_cast<CFileChoiceRecord*>(record);
    asked.push_back({choice->kind, choice->titleId, choice->mode, choice->path});
    if (answers.empty()) return 2;
    choice->path = answers.front();
    answers.erase(answers.begin());
    return 1;
  }
  struct Asked {
    int kind, titleId, mode;
    std::string proposal;
    bool operator==(const Asked&) const = default;
  };
  std::vector<Asked> asked;
  std::vector<std::string> answers, others;
};

// The program's open boards: the paths documents were told to forget.
class OpenBoards : public PCBBoardDocuments {
 public:
  OpenBoards() : m_before(SetBoardDocuments(this)) {}
  ~OpenBoards() override { SetBoardDocuments(m_before); }
  const void* FindBoardDocument(const char*, const PCBDesign*) override { return nullptr; }
  void ForgetBoardPath(const char* path, const PCBDesign*) override { forgotten.emplace_back(path); }
  std::vector<std::string> forgotten;

 private:
  PCBBoardDocuments* m_before;
};

class NetlistCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    td::ClearMessageBoxLog();
    canvas = std::make_unique<PCBWindowCanvas>(&design, &window);
    canvas->currentLayer = design.GetLayerTable()->GetTop();
    editor = g_inkvaretCmd.m_value;
  }
  void TearDown() override {
    td::ClearMessageBoxLog();
    g_inkvaretCmd.Set(editor.c_str());
    g_inkvaretCmd.m_changed = 0;
  }
  // A netlist of R1 (RES of examples/libraries/layout.plb, its footprint
  // AXIAL made up from the pins its nets use) with body's nets.
  void WriteNetlist(const std::string& rel, const std::string& body) {
    const std::string library = kstv::testing::SourceDir() + "/examples/libraries/layout.plb";
    dir.write(rel, "*Trazelon Netlist Version 8.0: Format 1.0\n*component RES AXIAL R1\n" + body + "*localLib \"" +
                       library + "\"\n*End\n");
  }
  void Load(const std::string& rel) {
    PCBLoadNetlistCommand load(canvas.get(), dir.win(rel).c_str());
    load.RunState();
    result = load.GetResult();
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
  std::string Boxes() const {
    std::string all;
    for (const std::string& box : td::MessageBoxLog()) all += box + "\n";
    return all;
  }

  kstv::testing::TestDir dir;
  PCBDesign design;
  Window window;
  std::unique_ptr<PCBWindowCanvas> canvas;
  std::string editor;
  int result = -1;
};

// Each reader answer as the load treats it. A pin line without its "."
// (10316) says 27510; a file that is no netlist (1) says nothing of its
// own; either way nothing of the read stays and undo has nothing to go
// back to. A single-pin net (10284, net B here) is dropped and the rest
// loaded, as a clean netlist is: R1 on the board, net A, one step undo
// comes back to and none beyond it.
TEST_F(NetlistCommands, LoadKeepsAWholeReadAndUndoesAFailedOne) {
  const std::string syntax = "Netlist loading aborted because of syntax error(s) in the list.\n"
                             "See Message Viewer for details.";
  struct Case {
    const char* name;
    std::string body;  // empty: no netlist at all
    int result;
    bool loaded;
    const char* box;  // the load's own box, null: none
  } cases[] = {
      {"clean", "*net A\n+ R1.1 R1.2\n", 0, true, nullptr},
      {"single", "*net A\n+ R1.1 R1.2\n*net B\n+ R1.3\n", 10284, true, nullptr},
      {"syntax", "*net A\n+ R1\n", 10316, false, syntax.c_str()},
      {"header", "", 1, false, nullptr},
  };
  for (const Case& c : cases) {
    PCBDesign fresh;
    Window host;
    PCBWindowCanvas on(&fresh, &host);
    const std::string rel = std::string("work/") + c.name + ".nlf";
    if (c.body.empty())
      dir.write(rel, "*component RES AXIAL R1\n");
    else
      WriteNetlist(rel, c.body);
    td::ClearMessageBoxLog();
    PCBLoadNetlistCommand load(&on, dir.win(rel).c_str());
    load.RunState();
    EXPECT_EQ(load.GetResult(), c.result) << c.name;
    EXPECT_EQ(fresh.FindComponentByRefdes("R1") != nullptr, c.loaded) << c.name;
    EXPECT_EQ(fresh.FindNetByName("A") != nullptr, c.loaded) << c.name;
    EXPECT_EQ(fresh.FindNetByName("B"), nullptr) << c.name;
    EXPECT_EQ(fresh.IsEmpty(), c.loaded ? 0 : 1) << c.name;
    EXPECT_FALSE(on.CanUndo()) << c.name;
    EXPECT_EQ(Boxes().find("Netlist loading aborted") != std::string::npos, c.box != nullptr) << c.name << Boxes();
    if (c.box != nullptr) EXPECT_NE(Boxes().find(c.box), std::string::npos) << c.name;
    // The board bears the netlist's name either way, and names it.
    EXPECT_EQ(fresh.GetPath(), dir.win(std::string("work/") + c.name + ".tza")) << c.name;
    EXPECT_EQ(fresh.GetBoardFileState().netlistPath, dir.win(rel)) << c.name;
  }
}

// R1's footprint AXIAL is found in examples/libraries/footprints_board.flb
// (LIB1 of "TRAZELON FOOTPRINTS" along LIBPATH), whose AXIAL has pins 1
// and 2; the net names pin 3: the reader answers 10269, 27248 is said, and
// nothing of the read stays.
TEST_F(NetlistCommands, APinTheFootprintLacksUndoesTheLoadWith27248) {
  struct LibraryPath {
    std::string saved = g_libPath.m_value;
    explicit LibraryPath(const std::string& path) { g_libPath.Set(path.c_str()); }
    ~LibraryPath() {
      PCBLibraryLists::ReleaseSharedLibraries();
      g_libPath.Set(saved.c_str());
    }
  } libraryPath(dir.win("work/libs"));
  dir.write("windows/kstv.ini", "[TRAZELON FOOTPRINTS]\nLIB1=board.flb\n");
  std::ifstream flb(kstv::testing::SourceDir() + "/examples/libraries/footprints_board.flb", std::ios::binary);
  dir.write("work/libs/board.flb", std::string(std::istreambuf_iterator<char>(flb), {}));
  WriteNetlist("work/u.nlf", "*net A\n+ R1.1 R1.3\n");
  Load("work/u.nlf");
  EXPECT_EQ(result, 10269) << Boxes();
  EXPECT_NE(Boxes().find("Failed to read in netlist because of pin errors.\nPlease review error messages in the "
                         "Message Viewer.\nTry again when you have them resolved."),
            std::string::npos)
      << Boxes();
  EXPECT_EQ(design.IsEmpty(), 1);
  EXPECT_EQ(design.FindComponentByRefdes("R1"), nullptr);
  EXPECT_FALSE(canvas->CanUndo());
}

// A file that does not open is said with its path, and the board stays
// empty; a netlist loaded into an empty board takes the board's name from
// its document; a board that has parts is not read over: its window is
// asked for the interactive comparison with the loaded netlist (no dialog
// here), and the netlist becomes the board's.
TEST_F(NetlistCommands, LoadSaysAMissingFileAndComparesABoardWithParts) {
  Load("work/none.nlf");
  EXPECT_EQ(result, 1);
  EXPECT_EQ(td::MessageBoxLog(), (std::vector<std::string>{"Error|Cannot open file: " + dir.win("work/none.nlf")}));
  EXPECT_EQ(design.IsEmpty(), 1);

  // The empty board was a.tza's: that document forgets the name.
  design.SetName(dir.win("work/a.tza").c_str());
  OpenBoards open;
  WriteNetlist("work/x.nlf", "*net A\n+ R1.1 R1.2\n");
  Load("work/x.nlf");
  ASSERT_NE(design.FindComponentByRefdes("R1"), nullptr);
  EXPECT_TRUE(window.others.empty());
  EXPECT_EQ(open.forgotten, (std::vector<std::string>{dir.win("work/a.tza")}));
  WriteNetlist("work/y.nlf", "*net A\n+ R1.1 R1.2\n*net C\n+ R1.1\n");
  Load("work/y.nlf");
  EXPECT_EQ(result, -1);
  EXPECT_TRUE(window.others.empty());
  EXPECT_EQ(window.compares, std::vector<std::string>{"0 " + dir.win("work/y.nlf")});
  EXPECT_NE(design.FindComponentByRefdes("R1"), nullptr);
  EXPECT_EQ(design.FindNetByName("C"), nullptr);
  EXPECT_EQ(design.GetBoardFileState().netlistPath, dir.win("work/y.nlf"));
}

// A board that holds only an outline has no parts to compare: the netlist
// is read into it (no comparison dialog), and a read that fails takes back
// only what it read, the outline staying as it was.
TEST_F(NetlistCommands, AnOutlineAloneIsNoReasonToCompareAndSurvivesAFailedRead) {
  struct Case {
    const char* name;
    const char* nets;
    int result;
    bool loaded;
  } cases[] = {
      {"clean", "*net A\n+ R1.1 R1.2\n", 0, true},
      {"syntax", "*net A\n+ R1\n", 10316, false},
  };
  for (const Case& c : cases) {
    PCBDesign fresh;
    Window host;
    PCBWindowCanvas on(&fresh, &host);
    fresh.DiscardNewerSteps();
    fresh.BeginEditStep();
    auto* outline = new PCBGraphicLine(0, 0, 2, 0, 0.01, fresh.GetLayerTable()->GetTop());
    fresh.StampItem(outline);
    fresh.AddToHistory(outline);
    const std::string rel = std::string("outline/") + c.name + ".nlf";
    WriteNetlist(rel, c.nets);
    td::ClearMessageBoxLog();
    PCBLoadNetlistCommand load(&on, dir.win(rel).c_str());
    load.RunState();
    EXPECT_EQ(load.GetResult(), c.result) << c.name;
    EXPECT_TRUE(host.others.empty()) << c.name;
    EXPECT_EQ(fresh.FindComponentByRefdes("R1") != nullptr, c.loaded) << c.name;
    EXPECT_EQ(fresh.FindNetByName("A") != nullptr, c.loaded) << c.name;
    int lines = 0;
    PCBLiveWalk walk(fresh);
    for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next())
      if (item == outline && !item->IsFlagged()) ++lines;
    EXPECT_EQ(lines, 1) << c.name;
  }
}

// The design's message viewer connection: the command word and design of
// each change of design and each bring-to-top it sent.
class ViewerWords : public CMessageViewerClient {
 public:
  ViewerWords() : CMessageViewerClient(nullptr, "h.hlp", nullptr) {}
  int SendRecord(const char* record) override {
    const std::string text = record;
    const std::string command = Field(text, "CMD");
    if (command == MwWordText(MW_END_DESIGN) || command == MwWordText(MW_SET_DESIGN) ||
        command == MwWordText(MW_ON_TOP))
      sent.push_back(command + " " + Field(text, "DES"));
    return 1;
  }
  bool IsViewerRunning() override { return true; }
  std::vector<std::string> sent;

 private:
  static std::string Field(const std::string& record, const std::string& key) {
    const std::size_t at = record.find(key + "~=");
    if (at == std::string::npos) return "";
    const std::size_t from = at + key.size() + 2;
    return record.substr(from, record.find('\n', from) - from);
  }
};

// The board takes the netlist's name: the viewer hears the old design end
// and the new one begin, then comes to the top with what the read said: a
// dropped single-pin net, a syntax error, or (the whole read too) the
// padstack "none" of R1's made-up footprint, which no library holds.
TEST_F(NetlistCommands, TheViewerHearsOfTheNewBoardAndComesUpWithWhatTheReadSaid) {
  const std::string set = MwWordText(MW_SET_DESIGN), end = MwWordText(MW_END_DESIGN), top = MwWordText(MW_ON_TOP);
  struct Case {
    const char* name;
    const char* nets;
  } cases[] = {
      {"whole", "*net A\n+ R1.1 R1.2\n"},
      {"single", "*net A\n+ R1.1 R1.2\n*net B\n+ R1.3\n"},
      {"syntax", "*net A\n+ R1\n"},
  };
  for (const Case& c : cases) {
    PCBDesign fresh;
    Window host;
    PCBWindowCanvas on(&fresh, &host);
    auto client = std::make_unique<ViewerWords>();
    ViewerWords* viewer = client.get();
    client->SetDesign(dir.win("viewer/old.tza").c_str(), nullptr, FALSE);
    fresh.SetMessageViewerClient(std::move(client));
    fresh.SetName(dir.win("viewer/old.tza").c_str());
    viewer->sent.clear();
    const std::string rel = std::string("viewer/") + c.name + ".nlf";
    WriteNetlist(rel, c.nets);
    PCBLoadNetlistCommand load(&on, dir.win(rel).c_str());
    load.RunState();
    const std::string board = dir.win(std::string("viewer/") + c.name + ".tza");
    EXPECT_EQ(viewer->sent,
              (std::vector<std::string>{end + " " + dir.win("viewer/old.tza"), set + " " + board, top + " " + board}))
        << c.name;
  }
}

// Import PADS proposes the design's ".pad", loads the translation (R1 and
// R2 on net N1, as the PADS text gives them) and leaves the board named
// after the ".pad" with the ".pad" as its PADS netlist; the temporary
// translation is gone. Cancel, a file that does not open and a
// translation that stopped change nothing.
TEST_F(NetlistCommands, ImportPadsLoadsTheTranslationUnderThePadsName) {
  design.SetName(dir.win("work/board.tza").c_str());
  dir.write("work/in/parts.pad",
            "*PADS-PCB*\n*PART*\nR1 RES@AXIAL\nR2 RES@AXIAL\n*NET*\n*SIGNAL* N1\nR1.1 R2.1\n*END*\n");
  {
    PCBImportPadsCommand cancelled(canvas.get());
    cancelled.RunState();
  }
  window.answers = {dir.win("work/in/none.pad")};
  {
    PCBImportPadsCommand missing(canvas.get());
    missing.RunState();
  }
  EXPECT_EQ(td::MessageBoxLog(), (std::vector<std::string>{"Error|Cannot open file: " + dir.win("work/in/none.pad")}));
  EXPECT_EQ(design.IsEmpty(), 1);
  EXPECT_EQ(design.GetPath(), dir.win("work/board.tza"));

  // A part line without its type (1071) stops the translation after R3
  // was written: nothing of it is loaded (the board stays empty, without
  // R3), and no temporary is left.
  dir.write("work/in/bad.pad", "*PADS-PCB*\n*PART*\nR3 RES@AXIAL\nR4\n*END*\n");
  window.answers = {dir.win("work/in/bad.pad")};
  {
    PCBImportPadsCommand bad(canvas.get());
    bad.RunState();
  }
  EXPECT_EQ(design.IsEmpty(), 1);
  EXPECT_EQ(design.GetBoardFileState().netlistPath, "");
  EXPECT_EQ(Names("work/in"), (std::vector<std::string>{"bad.pad", "parts.pad"}));

  window.answers = {dir.win("work/in/parts.pad")};
  PCBImportPadsCommand import(canvas.get());
  import.RunState();
  const Window::Asked pads{20, 32251, kFileChoiceExisting, dir.win("work/board.pad")};
  EXPECT_EQ(window.asked, (std::vector<Window::Asked>{pads, pads, pads, pads}));
  EXPECT_NE(design.FindComponentByRefdes("R1"), nullptr) << Boxes();
  EXPECT_NE(design.FindComponentByRefdes("R2"), nullptr);
  EXPECT_NE(design.FindNetByName("N1"), nullptr);
  EXPECT_EQ(design.GetPath(), dir.win("work/in/parts.tza"));
  EXPECT_EQ(design.GetBoardFileState().netlistPath, dir.win("work/in/parts.pad"));
  EXPECT_EQ(design.GetBoardFileState().netlistType, 1);
  EXPECT_EQ(Names("work/in"), (std::vector<std::string>{"bad.pad", "parts.pad"}));

}

// Browse offers every netlist kind under "Load Netlist", proposing the
// design's ".nlf", and hands the chosen file to the text editor (the
// argument logger stands in for it: the path, blank and all, is one
// argument); without an editor 10197 is said.
TEST_F(NetlistCommands, BrowseOpensTheChosenNetlistInTheTextEditor) {
  design.SetName(dir.win("work/my nets/b.tza").c_str());
  const std::string netlist = dir.win("work/my nets/b.nlf");
  dir.write("work/my nets/b.nlf", "netlist\n");
  g_inkvaretCmd.Set("");
  window.answers = {netlist};
  {
    PCBBrowseNetlistCommand browse(canvas.get());
    browse.RunState();
  }
  EXPECT_EQ(window.asked, (std::vector<Window::Asked>{{13, 32250, kFileChoiceExisting, netlist}}));
  EXPECT_NE(Boxes().find("Can't open file because no text editor is specified."), std::string::npos) << Boxes();

  ArgvLogger argv;
  ASSERT_TRUE(argv.Available()) << "python3 is needed: " << argv.python;
  argv.Make(dir);
  g_inkvaretCmd.Set(argv.Command("").c_str());
  window.answers = {netlist};
  PCBBrowseNetlistCommand browse(canvas.get());
  browse.RunState();
  const std::vector<std::string> runs = argv.WaitForRuns(1);
  ASSERT_EQ(runs.size(), 1u);
  // JSON escapes each '\'.
  std::string escaped;
  for (char c : netlist) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
  EXPECT_EQ(runs[0], "[\"" + escaped + "\"]");
}

// Write without a path proposes the design's name with ".bnl" (a nameless
// ".bnl" in the design's folder when it has no name), under "Write
// Trazelon Netlist As"; the file holds the board's netlist: the
// extraction's header line, R1's record, net A with both pins, "*end".
// Cancel writes nothing; a folder that does not exist says 805 without
// a name.
TEST_F(NetlistCommands, WriteAsksForABnlNameAndWritesTheBoardsNetlist) {
  WriteNetlist("work/x.nlf", "*net A\n+ R1.1 R1.2\n");
  Load("work/x.nlf");
  ASSERT_EQ(result, 0);
  design.SetName("");
  design.SetWorkingDirectory(dir.host("work"));
  {
    PCBWriteNetlistCommand cancelled(canvas.get(), nullptr);
    cancelled.RunState();
    EXPECT_EQ(cancelled.GetResult(), -1);
  }
  design.SetName(dir.win("work/x.tza").c_str());
  window.answers = {dir.win("work/out.bnl")};
  PCBWriteNetlistCommand write(canvas.get(), nullptr);
  write.RunState();
  EXPECT_EQ(write.GetResult(), 0) << Boxes();
  const std::vector<Window::Asked> asked = {{14, 32256, kFileChoiceSave, dir.win("work") + "\\.bnl"},
                                            {14, 32256, kFileChoiceSave, dir.win("work/x.bnl")}};
  EXPECT_EQ(window.asked, asked);
  const std::string text = dir.read("work/out.bnl");
  EXPECT_EQ(text.rfind("*Trazelon netlist extracted from", 0), 0u) << text;
  EXPECT_NE(text.find("*component RES AXIAL R1"), std::string::npos) << text;
  EXPECT_NE(text.find("*net A"), std::string::npos) << text;
  EXPECT_NE(text.find("R1.1"), std::string::npos) << text;
  EXPECT_NE(text.find("R1.2"), std::string::npos) << text;
  EXPECT_EQ(text.substr(text.size() - 5), "*end\n");
  EXPECT_EQ(Names("work"), (std::vector<std::string>{"out.bnl", "x.nlf"}));

  td::ClearMessageBoxLog();
  PCBWriteNetlistCommand nowhere(canvas.get(), dir.win("work/none/out.bnl").c_str());
  nowhere.RunState();
  EXPECT_EQ(nowhere.GetResult(), 805);
  EXPECT_EQ(td::MessageBoxLog(), (std::vector<std::string>{"Error|Cannot open file: "}));
  EXPECT_TRUE(window.asked.size() == 2u);
}

// The netlist reader's fuzz corpus through Load: each input runs to its
// end, and what it leaves is at most one step undo can take back.
int LoadOne(const std::uint8_t* data, std::size_t size) {
  static kstv::testing::TestDir dir;
  dir.write("work/fuzz.nlf", std::string(reinterpret_cast<const char*>(data), size));
  PCBDesign design;
  Window window;
  PCBWindowCanvas canvas(&design, &window);
  canvas.currentLayer = design.GetLayerTable()->GetTop();
  {
    PCBLoadNetlistCommand load(&canvas, dir.win("work/fuzz.nlf").c_str());
    load.RunState();
  }
  if (canvas.CanUndo()) canvas.Undo();
  return canvas.CanUndo() ? 1 : 0;
}

TEST(NetlistLoadCorpus, EachInputEndsWithAtMostOneUndoStep) {
  td::ClearMessageBoxLog();
  kstv::testing::ReplayFuzzCorpus("board/model/tests/netlist_corpus", 6, LoadOne);
  td::ClearMessageBoxLog();
}

}  // namespace netlist_commands_test
