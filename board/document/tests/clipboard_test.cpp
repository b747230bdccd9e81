// The board clipboard as other programs meet it: what a copy leaves on the
// desktop's clipboard is read by a second process (and its records counted
// by the independent reader tests/boardfile.py of the model), and what a
// second process puts there is pasted: layers that differ are refused
// whole, records are dispatched by keyword, a footprint the target knows
// is the target's.
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "board/model/removal_collector.h"
#include "board/document/clipboard.h"
#include "board/model/component.h"
#include "board/model/environment.h"
#include "board/model/footprint.h"
#include "board/model/footprint_binding.h"
#include "board/model/fp_pin.h"
#include "board/model/net.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_context.h"
#include "board/model/segment.h"
#include "board/model/text_item.h"
#include "board/render/clipboard_port.h"
#include "board/render/window_canvas.h"
#include "common/managedfile.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/libfiles/library_file.h"
#include "schematic/libfiles/package_def.h"

namespace {
namespace clipboard_test {

std::string Example() { return kstv::testing::SourceDir() + "/examples/boards/two-layer.tza"; }

std::string ReadAll(const std::string& path) {
  std::string text;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char chunk[4096];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, n);
    std::fclose(f);
  }
  return text;
}

// The example board with a second footprint and package no component uses.
std::string ExampleWithSpares() {
  std::string text = ReadAll(Example());
  const std::string spare =
      "*footprint C0603 2 SMT\n@graphics\n@pins\npin 1 -0.03 0 0 SMD smtTop\npin 2 0.03 0 0 SMD smtTop\n"
      "*package CAP\n@types 1\ng CAP C\n@pinout\nt C0603\ng CAP\np P1 1\np P2 2\n";
  const std::size_t at = text.find("*padStacks");
  text.insert(at, spare);
  return text;
}

// A read design of its own layer table.
struct Board {
  Board() {
    ctx.design = &design;
    ctx.layers = design.GetLayerTable();
  }
  int Read(const kstv::testing::TestDir& dir, const std::string& text) {
    dir.write("work/in.tza", text);
    CManagedFile in(CPathName(dir.win("work/in.tza").c_str()), "rb");
    return design.ReadBoardFile(&ctx, &in);
  }
  // The live items whose record begins with word, in list order.
  std::vector<PCBItem*> Items(const char* kind) {
    std::vector<PCBItem*> found;
    PCBLiveWalk walk(design);
    for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next()) {
      const bool net = dynamic_cast<PCBNet*>(item) != nullptr;
      const bool component = dynamic_cast<PCBComponent*>(item) != nullptr;
      if ((std::strcmp(kind, "net") == 0 && net) || (std::strcmp(kind, "component") == 0 && component))
        found.push_back(item);
    }
    return found;
  }
  PCBDesign design;
  PCBItemContext ctx;
};

// Runs body in a second process and answers what it wrote to its pipe.
template <typename Body>
std::string InAnotherProcess(Body body) {
  int pipes[2];
  if (pipe(pipes) != 0) return "<no pipe>";
  fflush(stdout);
  fflush(stderr);
  pid_t child = fork();
  if (child == 0) {
    close(pipes[0]);
    const std::string out = body();
    std::size_t done = 0;
    while (done < out.size()) {
      const ssize_t n = write(pipes[1], out.data() + done, out.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    close(pipes[1]);
    _exit(0);
  }
  close(pipes[1]);
  std::string out;
  char chunk[4096];
  ssize_t n = 0;
  while ((n = read(pipes[0], chunk, sizeof chunk)) > 0) out.append(chunk, static_cast<std::size_t>(n));
  close(pipes[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return out;
}

// Another program puts text on the clipboard as CF_TEXT.
void PutTextFromAnotherProcess(const std::string& text) {
  const std::string answer = InAnotherProcess([&] {
    if (!OpenClipboard(nullptr) || !EmptyClipboard()) return std::string("not open");
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    const bool set = SetClipboardData(CF_TEXT, block) != nullptr;
    return std::string(CloseClipboard() && set ? "set" : "refused");
  });
  ASSERT_EQ(answer, "set");
}

class BoardClipboard : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    DesktopReset();
    kstv::testdriver::ClearMessageBoxLog();
    // A temporary directory of the test's own: what the clipboard leaves
    // there is seen, and no other program's file is taken for it.
    const char* before = std::getenv("TMPDIR");
    savedTmp_ = before != nullptr ? before : "";
    hadTmp_ = before != nullptr;
    mkdir(dir_.host("tmp").c_str(), 0700);
    setenv("TMPDIR", dir_.host("tmp").c_str(), 1);
  }
  void TearDown() override {
    if (window_ != nullptr) DestroyWindow(window_);
    DesktopReset();
    if (hadTmp_)
      setenv("TMPDIR", savedTmp_.c_str(), 1);
    else
      unsetenv("TMPDIR");
  }
  // The names in the test's temporary directory.
  std::vector<std::string> TempFiles() {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir_.host("tmp").c_str())) {
      while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') names.emplace_back(e->d_name);
      closedir(d);
    }
    return names;
  }
  HWND Window() {
    if (window_ == nullptr) {
      WNDCLASS wc{};
      wc.lpfnWndProc = DefWindowProc;
      wc.lpszClassName = "BoardClipboardView";
      RegisterClass(&wc);
      window_ = CreateWindowEx(0, "BoardClipboardView", "view", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                               nullptr);
    }
    return window_;
  }
  // What another program reads of the clipboard, also kept as a file.
  std::string ReadByAnotherProcess() {
    const std::string text = InAnotherProcess([] { return kstv::testdriver::ClipboardText(CF_TEXT); });
    dir_.write("work/clip.tza", text);
    return text;
  }
  // The record counts of the file as the model's independent reader sees it.
  std::string Records(const std::string& rel) {
    std::string out;
    const std::string script = kstv::testing::SourceDir() + "/board/model/tests/boardfile.py";
    kstv::testing::RunCapture({"/usr/bin/python3", script, dir_.host(rel)}, &out, true);
    return out;
  }
  kstv::testing::TestDir dir_;
  HWND window_ = nullptr;
  std::string savedTmp_;
  bool hadTmp_ = false;
};

TEST_F(BoardClipboard, CopiedTracesGoAsLayersAndNetsWithoutDefinitions) {
  Board board;
  ASSERT_EQ(board.Read(dir_, ReadAll(Example())), 0);
  std::vector<PCBItem*> nets = board.Items("net");
  ASSERT_EQ(nets.size(), 3u);
  PCBItemList list;
  list.AddTail(nets[0]);  // IN: one segment
  list.AddTail(nets[1]);  // OUT: three segments and a via
  {
    PCBClipboard clipboard;
    ASSERT_EQ(clipboard.Copy(&board.design, Window(), &list), 0);
    // Its text went through a fresh file of the temporary directory.
    const std::vector<std::string> made = TempFiles();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].rfind("pcb", 0), 0u) << made[0];
  }
  list.RemoveAll();
  const std::string text = ReadByAnotherProcess();
  // The layer table's sections as the example file holds them, first.
  const std::string file = ReadAll(Example());
  const std::size_t from = file.find("*Layers\n");
  const std::size_t to = file.find("*footprint");
  EXPECT_EQ(text.substr(0, to - from), file.substr(from, to - from));
  EXPECT_EQ(text.find("*footprint"), std::string::npos);
  EXPECT_EQ(text.find("*package"), std::string::npos);
  EXPECT_NE(text.find("*net IN\n"), std::string::npos) << text;
  EXPECT_NE(text.find("*net OUT\n"), std::string::npos) << text;
  EXPECT_EQ(Records("work/clip.tza"),
            "order ok\n*layers 1\n*layers @layer 19\n*layerpairs 1\n*net 2\n*net + 2\n*net @seg 4\n*net @via 1\n");
  // The temporary file went with the clipboard object.
  EXPECT_TRUE(TempFiles().empty());
}

TEST_F(BoardClipboard, WithoutATemporaryDirectoryNoFileOfTheUsersIsWrittenOver) {
  Board board;
  ASSERT_EQ(board.Read(dir_, ReadAll(Example())), 0);
  // No temporary directory to be had, and a file of the user's in the
  // current directory under the name a fixed fallback would take.
  dir_.write("cwd/trazelon.tmp", "the user's notes\n");
  setenv("TMPDIR", dir_.host("nowhere").c_str(), 1);
  char before[4096];
  ASSERT_NE(getcwd(before, sizeof before), nullptr);
  ASSERT_EQ(chdir(dir_.host("cwd").c_str()), 0);
  PCBItemList list;
  list.AddTail(board.Items("net")[0]);
  int rc = -2;
  {
    PCBClipboard clipboard;
    rc = clipboard.Copy(&board.design, Window(), &list);
  }
  list.RemoveAll();
  std::vector<std::string> left;
  if (DIR* d = opendir(".")) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') left.emplace_back(e->d_name);
    closedir(d);
  }
  ASSERT_EQ(chdir(before), 0);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(ReadByAnotherProcess().rfind("*Layers\n", 0), 0u);
  EXPECT_EQ(dir_.read("cwd/trazelon.tmp"), "the user's notes\n");
  EXPECT_EQ(left, std::vector<std::string>{"trazelon.tmp"});
}

TEST_F(BoardClipboard, ACopiedComponentBringsEveryFootprintAndPackage) {
  Board board;
  ASSERT_EQ(board.Read(dir_, ExampleWithSpares()), 0);
  std::vector<PCBItem*> components = board.Items("component");
  ASSERT_EQ(components.size(), 3u);
  PCBItemList list;
  list.AddTail(components[0]);
  {
    PCBClipboard clipboard;
    ASSERT_EQ(clipboard.Copy(&board.design, Window(), &list), 0);
  }
  list.RemoveAll();
  const std::string text = ReadByAnotherProcess();
  EXPECT_NE(text.find("*footprint R0805"), std::string::npos) << text;
  EXPECT_NE(text.find("*footprint C0603"), std::string::npos) << text;
  EXPECT_NE(text.find("*package RES"), std::string::npos) << text;
  EXPECT_NE(text.find("*package CAP"), std::string::npos) << text;
  EXPECT_NE(text.find("*component RES R0805 R1 "), std::string::npos) << text;
  EXPECT_EQ(text.find("*net"), std::string::npos) << text;
  EXPECT_EQ(Records("work/clip.tza"),
            "order ok\n*layers 1\n*layers @layer 19\n*layerpairs 1\n*footprint 2\n*footprint pin 4\n*package 2\n"
            "*component 1\n*component @attribute 2\n");
}

// The layer lines of the example (as another board editor of the same
// stack writes them) and the lines that change one.
std::string ExampleLayers() {
  const std::string file = ReadAll(Example());
  const std::size_t from = file.find("*Layers\n");
  return file.substr(from, file.find("*footprint") - from);
}

TEST_F(BoardClipboard, PastedTextIsReadByItsKeywords) {
  const std::string layers = ExampleLayers();
  const std::string body =
      "*line SilkTop 0 0 1 1 0.01 0\n"
      "@fpPin 1 0 0 0 SMD\n"
      "# a comment line\n"
      "*net IN\n@seg Component 0.1 0.1 0.9 0.1 0.012 0 -\n"
      "*unknownRecord 1 2 3\n";
  struct Case {
    const char* what;
    std::string text;
    int result;
    int items;
    bool footprintEditor;  // the target is a footprint library under edit
  };
  std::string otherKind = layers;
  otherKind.replace(otherKind.find("[Bottom] Solder"), 15, "[SilkTop] Solder");
  std::string missing = layers;
  missing.replace(missing.find("SilkBot"), 7, "Silk2nd");
  // The same text as another program of the desktop puts it there, each
  // line ended by a carriage return and a line feed.
  std::string crlf;
  for (char c : layers + body) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  // A footprint pin whose padstack and layers the example has.
  const std::string pin = "@fpPin 0.5 0.25 0 SMD Component Component\n";
  const std::string footprintBody =
      "*line SilkTop 0 0 1 1 0.01 0\n*net IN\n@seg Component 0.1 0.1 0.9 0.1 0.012 0 -\n";
  // A line record cut short after two of its five numbers: the reader's
  // 10258 "Unexpected end of line"; the line before it stays pasted, the
  // one after it is not read.
  const std::string cut = "*line SilkTop 0 0 1 1 0.01 0\n*line SilkTop 0 0\n*line SilkTop 0 0 2 2 0.01 0\n";
  const Case cases[] = {
      {"layers of the target, then a line and a net (the footprint pin skipped on a board)", layers + body, 0, 2,
       false},
      {"the same with carriage returns", crlf, 0, 2, false},
      {"a footprint pin pasted into a footprint under edit", layers + pin + footprintBody, 0, 3, true},
      {"a footprint pin short of its layers, in a footprint", layers + pin + body, 10258, 2, true},
      {"a footprint pin on a board", layers + pin, 0, 0, false},
      {"a record that fails to read", layers + cut, 10258, 1, false},
      {"a layer the target lacks", missing + body, 27026, 0, false},
      {"a layer of the name but another kind", otherKind + body, 27026, 0, false},
      {"another program's text without layers", "hello\tworld\nsecond line\n", 0, 0, false},
      {"an empty line before any layer", "\n@layer [Top] Component SD-- 255 0 0\n*line SilkTop 0 0 1 1 0.01 0\n", -1,
       0, false},
      {"a footprint without its name", layers + "*footprint\n", -1, 0, false},
      {"the layer lines only", layers, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PutTextFromAnotherProcess(c.text);
    Board target;
    ASSERT_EQ(target.Read(dir_, ReadAll(Example())), 0);
    CLibraryFile library;
    if (c.footprintEditor) target.design.SetOpenFootprintLibrary(&library);
    PCBDesign scratch;
    PCBItemList pasted;
    {
      PCBClipboard clipboard;
      EXPECT_EQ(clipboard.Paste(&target.design, Window(), &pasted, &scratch), c.result);
    }
    target.design.SetOpenFootprintLibrary(nullptr);
    EXPECT_EQ(pasted.GetCount(), c.items);
    int pins = 0;
    for (CPtrDListNode* n = pasted.GetHead(); n != nullptr; n = n->next)
      if (dynamic_cast<FPPin*>(static_cast<PCBItem*>(n->data)) != nullptr) ++pins;
    EXPECT_EQ(pins, c.footprintEditor ? 1 : 0);
    // The scratch design has its own layer table back.
    EXPECT_NE(scratch.GetLayerTable(), target.design.GetLayerTable());
    for (CPtrDListNode* n = pasted.GetHead(); n != nullptr; n = n->next) delete static_cast<PCBItem*>(n->data);
    pasted.RemoveAll();
  }
}

TEST_F(BoardClipboard, ACopyPastedIntoAnotherBoardKeepsItsRecordsAndTheTargetsFootprint) {
  // The source's R0805 has pins 0.16 apart; the target's own, 0.08.
  std::string wide = ExampleWithSpares();
  wide.replace(wide.find("pin 1 -0.04 0 0 SMD smtTop"), 26, "pin 1 -0.08 0 0 SMD smtTop");
  wide.replace(wide.find("pin 2 0.04 0 0 SMD smtTop"), 25, "pin 2 0.08 0 0 SMD smtTop");
  Board source;
  ASSERT_EQ(source.Read(dir_, wide), 0);
  PCBItemList list;
  // R1, R2 and the net IN between them, whose connection names both.
  list.AddTail(source.Items("component")[0]);
  list.AddTail(source.Items("component")[1]);
  list.AddTail(source.Items("net")[0]);
  {
    PCBClipboard clipboard;
    ASSERT_EQ(clipboard.Copy(&source.design, Window(), &list), 0);
  }
  list.RemoveAll();
  Board target;
  ASSERT_EQ(target.Read(dir_, ReadAll(Example())), 0);
  PCBDesign scratch;
  PCBItemList pasted;
  {
    PCBClipboard clipboard;
    ASSERT_EQ(clipboard.Paste(&target.design, Window(), &pasted, &scratch), 0);
  }
  ASSERT_EQ(pasted.GetCount(), 3);
  EXPECT_NE(dynamic_cast<PCBComponent*>(static_cast<PCBItem*>(pasted.GetHead()->data)), nullptr);
  EXPECT_NE(dynamic_cast<PCBNet*>(static_cast<PCBItem*>(pasted.GetTail()->data)), nullptr);
  // The pasted components are the paste's, not the scratch design's.
  EXPECT_EQ(scratch.GetItems().GetCount(), 0);
  // Both footprints and both packages reached the scratch design; R0805 is
  // the target's definition (written with the target's pin places), C0603,
  // which the target lacks, the pasted one.
  ASSERT_EQ(scratch.GetFootprints().GetCount(), 2);
  EXPECT_EQ(scratch.GetComponentSources().packages.size(), 2u);
  PCBItemContext ctx;
  ctx.design = &scratch;
  ctx.layers = target.design.GetLayerTable();
  std::string r0805;
  for (CPtrDListNode* n = scratch.GetFootprints().GetHead(); n != nullptr; n = n->next) {
    auto* footprint = static_cast<PCBFootprint*>(n->data);
    CManagedFile out(CPathName(dir_.win("work/fp.tza").c_str()), "wb");
    ASSERT_EQ(footprint->WriteRecord(&ctx, &out), 0);
    out.Close();
    const std::string text = dir_.read("work/fp.tza");
    if (text.rfind("*footprint R0805", 0) == 0) r0805 = text;
  }
  EXPECT_NE(r0805.find("pin 1 -0.04 0 0 SMD"), std::string::npos) << r0805;
  EXPECT_EQ(r0805.find("-0.08"), std::string::npos) << r0805;
  for (CPtrDListNode* n = pasted.GetHead(); n != nullptr; n = n->next) delete static_cast<PCBItem*>(n->data);
  pasted.RemoveAll();
}

TEST_F(BoardClipboard, NothingToHandOverIsNoCopy) {
  Board board;
  ASSERT_EQ(board.Read(dir_, ReadAll(Example())), 0);
  PCBItemList list;
  list.AddTail(board.Items("net")[0]);
  PCBClipboard clipboard;
  // No window to own the clipboard: the text is not there, and the copy
  // says so.
  EXPECT_EQ(clipboard.Copy(&board.design, nullptr, &list), -1);
  EXPECT_EQ(clipboard.Copy(nullptr, Window(), &list), -1);
  list.RemoveAll();
  EXPECT_EQ(kstv::testdriver::ClipboardText(CF_TEXT), "<none>");
  // A block held already is not taken twice; without one nothing goes.
  PCBClipboard other;
  EXPECT_EQ(other.PutOnClipboard(Window()), -1);
  EXPECT_EQ(other.AllocTransfer(0), 0);
  EXPECT_EQ(other.AllocTransfer(16), 0);
  EXPECT_EQ(other.AllocTransfer(16), -1);
  EXPECT_EQ(other.FreeTransfer(), 0);
  EXPECT_EQ(other.FreeTransfer(), 0);
}

TEST_F(BoardClipboard, TheInstalledServiceShowsARefusedCopy) {
  Board board;
  ASSERT_EQ(board.Read(dir_, ReadAll(Example())), 0);
  EXPECT_EQ(GetClipboardPort(), nullptr);
  {
    PCBClipboardService service;
    EXPECT_EQ(GetClipboardPort(), &service);
    PCBItemList list;
    list.AddTail(board.Items("net")[0]);
    // No canvas to copy from: no copy, and the user is told.
    EXPECT_NE(service.PutItems(nullptr, &list), 0);
    list.RemoveAll();
  }
  EXPECT_EQ(GetClipboardPort(), nullptr);
  ASSERT_EQ(kstv::testdriver::MessageBoxLog().size(), 1u);
  EXPECT_EQ(kstv::testdriver::MessageBoxLog()[0], "Kestrava Trazelon|Cannot put the selection on the clipboard.");
  EXPECT_EQ(kstv::testdriver::ClipboardText(CF_TEXT), "<none>");
}

// The process's address space now, in bytes.
unsigned long AddressSpace() {
  unsigned long pages = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%lu", &pages) != 1) pages = 0;
    std::fclose(f);
  }
  return pages * static_cast<unsigned long>(sysconf(_SC_PAGESIZE));
}

TEST_F(BoardClipboard, ACopyWithoutMemoryForItsBlockFailsAndLeavesTheClipboard) {
  Board board;
  ASSERT_EQ(board.Read(dir_, ReadAll(Example())), 0);
  PutTextFromAnotherProcess("what was there");
  // One board line written 400,000 times: about 12 MB of text, whose block
  // cannot be had within 4 MB more address space.
  PCBItem* line = nullptr;
  PCBLiveWalk walk(board.design);
  for (PCBItem* item = walk.First(); item != nullptr && line == nullptr; item = walk.Next())
    if (dynamic_cast<PCBNet*>(item) == nullptr && dynamic_cast<PCBComponent*>(item) == nullptr) line = item;
  ASSERT_NE(line, nullptr);
  PCBItemList list;
  for (int i = 0; i < 400000; ++i) list.AddTail(line);
  HWND window = Window();
  const std::string answer = InAnotherProcess([&] {
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = AddressSpace() + 4UL * 1024 * 1024;
    if (setrlimit(RLIMIT_AS, &limit) != 0) return std::string("no limit");
    PCBClipboard clipboard;
    const int rc = clipboard.Copy(&board.design, window, &list);
    return std::to_string(rc);
  });
  list.RemoveAll();
  EXPECT_EQ(answer, "-1");
  EXPECT_EQ(kstv::testdriver::ClipboardText(CF_TEXT), "what was there");
}


// The example board with spares and a board text.
std::string ExampleWithText() {
  std::string text = ExampleWithSpares();
  text.insert(text.find("*net IN"), "*text 0.0125\n@attribute TEXT=hello\ndisplay  [Top] Component 1 1.8 6 0 0.05 0.01 0 0 0\n");
  return text;
}

// The current items of a kind ("net", "component", "text") of a design.
int LiveCount(PCBDesign& design, const char* kind) {
  int count = 0;
  PCBLiveWalk walk(design);
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next()) {
    if (item->IsFlagged()) continue;
    const bool net = dynamic_cast<PCBNet*>(item) != nullptr;
    const bool component = dynamic_cast<PCBComponent*>(item) != nullptr;
    const bool text = dynamic_cast<PCBTextItem*>(item) != nullptr;
    if ((std::strcmp(kind, "net") == 0 && net) || (std::strcmp(kind, "component") == 0 && component) ||
        (std::strcmp(kind, "text") == 0 && text))
      ++count;
  }
  return count;
}

// The segments of the current nets of a design.
int LiveSegments(PCBDesign& design) {
  int count = 0;
  PCBLiveWalk walk(design);
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next())
    if (auto* net = dynamic_cast<PCBNet*>(item); net != nullptr && !item->IsFlagged()) count += net->Segments()->Count();
  return count;
}

// A board window's canvas over a read board that counts what it draws.
struct CountingCanvas : PCBWindowCanvas {
  CountingCanvas(PCBDesign* design, HWND owner) : PCBWindowCanvas(design, nullptr) { window = owner; }
  int DrawItem(PCBItem* item) override {
    drawn.push_back(item);
    return PCBWindowCanvas::DrawItem(item);
  }
  void Select(PCBItem* item) {
    item->SetSelected(1);
    selection->AddTail(item);
  }
  void Deselect() {
    for (CPtrDListNode* n = selection->GetHead(); n != nullptr; n = n->next)
      static_cast<PCBItem*>(n->data)->SetSelected(0);
    selection->RemoveAll();
  }
  std::vector<PCBItem*> drawn;
};

// The "@seg" lines of a text, as their four end numbers.
std::vector<std::vector<double>> SegEnds(const std::string& text) {
  std::vector<std::vector<double>> ends;
  for (std::size_t at = text.find("@seg "); at != std::string::npos; at = text.find("@seg ", at + 1)) {
    char layer[64];
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (std::sscanf(text.c_str() + at, "@seg %63s %lf %lf %lf %lf", layer, &x1, &y1, &x2, &y2) == 5)
      ends.push_back({x1, y1, x2, y2});
  }
  return ends;
}

TEST_F(BoardClipboard, TheWindowsCopyPutsTracesComponentsAndTextsOnTheClipboard) {
  Board board;
  ASSERT_EQ(board.Read(dir_, ExampleWithText()), 0);
  const std::int32_t read = board.design.GetEditLevel();
  CountingCanvas canvas(&board.design, Window());
  PCBClipboardService service;
  std::vector<PCBItem*> nets = board.Items("net");
  ASSERT_EQ(nets.size(), 3u);
  // Traces: the nets IN and OUT, selected whole.
  canvas.Select(nets[0]);
  canvas.Select(nets[1]);
  ASSERT_EQ(canvas.CopySelection(), 0);
  std::string text = ReadByAnotherProcess();
  EXPECT_EQ(text.rfind("*Layers\n", 0), 0u) << text;
  EXPECT_EQ(text.find("*footprint"), std::string::npos) << text;
  EXPECT_EQ(text.find("*package"), std::string::npos) << text;
  EXPECT_NE(text.find("*net IN\n+ R1.2 R2.1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("*net OUT\n+ R2.2 R3.1\n"), std::string::npos) << text;
  EXPECT_EQ(Records("work/clip.tza"),
            "order ok\n*layers 1\n*layers @layer 19\n*layerpairs 1\n*net 2\n*net + 2\n*net @seg 4\n*net @via 1\n");
  // The copies went to the origin together (each end moved by the same
  // amount from the board's 0.54 0.5 1.46 0.5 and 1.54 0.5 1.7 0.5 ...),
  // the board's own traces stayed where they are.
  const std::vector<std::vector<double>> ends = SegEnds(text);
  ASSERT_EQ(ends.size(), 4u);
  const double dx = 0.54 - ends[0][0];
  const double dy = 0.5 - ends[0][1];
  EXPECT_GT(dx, 0.0);
  EXPECT_GT(dy, 0.0);
  const std::vector<std::vector<double>> board_ends = {
      {0.54, 0.5, 1.46, 0.5}, {1.54, 0.5, 1.7, 0.5}, {1.7, 0.5, 1.7, 1.46}, {1.7, 1.46, 1.5, 1.46}};
  for (std::size_t i = 0; i < ends.size(); ++i)
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(ends[i][k] + (k % 2 == 0 ? dx : dy), board_ends[i][k], 1e-9) << i;
  auto* in = static_cast<PCBNet*>(nets[0]);
  EXPECT_EQ(in->Segments()->First()->x1, 0.54);
  EXPECT_EQ(board.design.GetEditLevel(), read);
  EXPECT_EQ(board.design.GetEnvironment().GetClipboardItems().GetCount(), 0);
  EXPECT_EQ(canvas.selection->GetCount(), 2);

  // Only some of a net's traces: those go, the rest of the net does not.
  canvas.Deselect();
  static_cast<PCBNet*>(nets[1])->Segments()->First()->SetSelected(1);
  canvas.selection->AddTail(nets[1]);
  ASSERT_EQ(canvas.CopySelection(), 0);
  text = ReadByAnotherProcess();
  EXPECT_EQ(Records("work/clip.tza"), "order ok\n*layers 1\n*layers @layer 19\n*layerpairs 1\n*net 1\n*net @seg 1\n");

  // A component and a board text: every footprint and package go first.
  canvas.Deselect();
  canvas.Select(board.Items("component")[0]);
  PCBItem* label = nullptr;
  PCBLiveWalk walk(board.design);
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next())
    if (dynamic_cast<PCBTextItem*>(item) != nullptr) label = item;
  ASSERT_NE(label, nullptr);
  canvas.Select(label);
  ASSERT_EQ(canvas.CopySelection(), 0);
  text = ReadByAnotherProcess();
  EXPECT_NE(text.find("*footprint R0805"), std::string::npos) << text;
  EXPECT_NE(text.find("*footprint C0603"), std::string::npos) << text;
  EXPECT_NE(text.find("*package RES"), std::string::npos) << text;
  EXPECT_NE(text.find("*package CAP"), std::string::npos) << text;
  EXPECT_NE(text.find("*component RES R0805 R1 "), std::string::npos) << text;
  EXPECT_NE(text.find("@attribute TEXT=hello"), std::string::npos) << text;
  EXPECT_EQ(text.find("*net"), std::string::npos) << text;
  EXPECT_EQ(Records("work/clip.tza"),
            "order ok\n*layers 1\n*layers @layer 19\n*layerpairs 1\n*footprint 2\n*footprint pin 4\n*package 2\n"
            "*component 1\n*component @attribute 2\n*text 1\n*text @attribute 1\n");
  canvas.Deselect();
}

TEST_F(BoardClipboard, TheWindowsCutTakesItemsOffTheBoardOntoTheClipboard) {
  Board board;
  ASSERT_EQ(board.Read(dir_, ExampleWithText()), 0);
  const std::int32_t read = board.design.GetEditLevel();
  CountingCanvas canvas(&board.design, Window());
  PCBClipboardService service;
  // The net IN, the component R3 and the text (which its own removal keeps
  // on the board while it has a display).
  canvas.Select(board.Items("net")[0]);
  canvas.Select(board.Items("component")[2]);
  PCBLiveWalk walk(board.design);
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next())
    if (dynamic_cast<PCBTextItem*>(item) != nullptr) canvas.Select(item);
  ASSERT_EQ(canvas.selection->GetCount(), 3);
  PCBRemovalCollector value;
  board.design.PrepareRemoval(&canvas, canvas.selection, &value, nullptr, 0);
  ASSERT_EQ(canvas.CutSelection(&value), 0);
  const std::string text = ReadByAnotherProcess();
  EXPECT_NE(text.find("*net IN\n"), std::string::npos) << text;
  EXPECT_NE(text.find("*component RES R0805 R3 "), std::string::npos) << text;
  EXPECT_NE(text.find("@attribute TEXT=hello"), std::string::npos) << text;
  EXPECT_EQ(Records("work/clip.tza"),
            "order ok\n*layers 1\n*layers @layer 19\n*layerpairs 1\n*footprint 2\n*footprint pin 4\n*package 2\n"
            "*component 1\n*component @attribute 2\n*text 1\n*text @attribute 1\n*net 1\n*net + 1\n*net @seg 1\n");
  // Off the board in one step: the net keeps its connection, without its
  // trace; the undo brings them back.
  EXPECT_EQ(board.design.GetEditLevel(), read + 1);
  EXPECT_EQ(LiveCount(board.design, "net"), 3);
  EXPECT_EQ(LiveCount(board.design, "component"), 2);
  EXPECT_EQ(LiveSegments(board.design), 6);
  EXPECT_EQ(board.design.GetEnvironment().GetClipboardItems().GetCount(), 0);
  canvas.Deselect();
  canvas.Undo();
  EXPECT_EQ(board.design.GetEditLevel(), read);
  EXPECT_EQ(LiveCount(board.design, "net"), 3);
  EXPECT_EQ(LiveCount(board.design, "component"), 3);
  EXPECT_EQ(LiveCount(board.design, "text"), 1);
  EXPECT_EQ(LiveSegments(board.design), 7);
}

TEST_F(BoardClipboard, TheWindowsPastePlacesNetsAndComponentsOfTheTargetsDefinitions) {
  // Copied from one board: R1, R2 and the net IN between them.
  {
    Board source;
    ASSERT_EQ(source.Read(dir_, ExampleWithSpares()), 0);
    CountingCanvas canvas(&source.design, Window());
    PCBClipboardService service;
    canvas.Select(source.Items("component")[0]);
    canvas.Select(source.Items("component")[1]);
    canvas.Select(source.Items("net")[0]);
    ASSERT_EQ(canvas.CopySelection(), 0);
    canvas.Deselect();
  }
  // Pasted into another, which has R0805 and RES of its own.
  Board target;
  ASSERT_EQ(target.Read(dir_, ReadAll(Example())), 0);
  const std::int32_t read = target.design.GetEditLevel();
  CountingCanvas canvas(&target.design, Window());
  PCBItemList& list = target.design.GetEnvironment().GetClipboardItems();
  {
    PCBDesign scratch;
    {
      PCBClipboard clipboard;
      ASSERT_EQ(clipboard.Paste(&target.design, Window(), &list, &scratch), 0);
    }
    ASSERT_EQ(list.GetCount(), 3);
    canvas.DiscardNewerSteps();
    canvas.BeginEditStep();
    EXPECT_EQ(canvas.PasteItems(3.0, 0.25), 0);
    // The paste's own material goes: the copies on the board hold nothing of it.
    for (CPtrDListNode* n = list.GetHead(); n != nullptr; n = n->next) delete static_cast<PCBItem*>(n->data);
    list.RemoveAll();
  }
  ASSERT_EQ(canvas.selection->GetCount(), 3);
  EXPECT_EQ(canvas.drawn.size(), 3u);
  EXPECT_EQ(LiveCount(target.design, "component"), 5);
  EXPECT_EQ(LiveCount(target.design, "net"), 4);
  int error = 0;
  PCBFootprint* r0805 = target.design.FindFootprint("R0805", &error);
  ASSERT_NE(r0805, nullptr);
  std::vector<PCBComponent*> pasted;
  PCBNet* net = nullptr;
  for (CPtrDListNode* n = canvas.selection->GetHead(); n != nullptr; n = n->next) {
    auto* item = static_cast<PCBItem*>(n->data);
    EXPECT_EQ(item->GetEditLevel(), read + 1);
    EXPECT_EQ(canvas.drawn[pasted.size() + (net != nullptr ? 1 : 0)], item);
    if (auto* component = dynamic_cast<PCBComponent*>(item)) pasted.push_back(component);
    if (auto* found = dynamic_cast<PCBNet*>(item)) net = found;
  }
  ASSERT_EQ(pasted.size(), 2u);
  ASSERT_NE(net, nullptr);
  for (PCBComponent* component : pasted) {
    ASSERT_NE(component->GetBinding(), nullptr);
    EXPECT_EQ(component->GetBinding()->GetFootprint(), r0805);
  }
  // R1 and R2 stand 1 apart as they did; the trace between them went with
  // them, 0.04 from each one's origin (its pads at -0.04 and 0.04); the
  // clipboard's text carries six figures.
  const double* r1 = pasted[0]->GetPlacement();
  const double* r2 = pasted[1]->GetPlacement();
  EXPECT_NEAR(r2[0] - r1[0], 1.0, 1e-6);
  EXPECT_NEAR(r2[1] - r1[1], 0.0, 1e-6);
  PCBSegment* trace = net->Segments()->First();
  ASSERT_NE(trace, nullptr);
  EXPECT_NEAR(trace->x1 - r1[0], 0.04, 1e-6);
  EXPECT_NEAR(trace->x2 - r2[0], -0.04, 1e-6);
  EXPECT_NEAR(trace->y1 - r1[1], 0.0, 1e-6);
  // The board as written holds them.
  {
    CManagedFile out(CPathName(dir_.win("work/pasted.tza").c_str()), "wb");
    ASSERT_EQ(target.design.WriteBoardFile(&target.ctx, &out), 0);
    out.Close();
  }
  const std::string written = Records("work/pasted.tza");
  EXPECT_NE(written.find("\n*component 5\n"), std::string::npos) << written;
  EXPECT_NE(written.find("\n*net 4\n"), std::string::npos) << written;
  EXPECT_NE(written.find("\n*footprint 1\n"), std::string::npos) << written;
  // The undo takes the paste back.
  canvas.Deselect();
  canvas.Undo();
  EXPECT_EQ(target.design.GetEditLevel(), read);
  EXPECT_EQ(LiveCount(target.design, "component"), 3);
  EXPECT_EQ(LiveCount(target.design, "net"), 3);
}

}  // namespace clipboard_test
}  // namespace
