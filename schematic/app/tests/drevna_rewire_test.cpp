// Rewiring a labelled wire in the running program: the design is opened
// from a file holding one wire of one segment, (100,100)-(200,100) with the
// net label IN, Draw > Rewire is chosen by its command id and the view is
// clicked at the client pixels of page points. The design is saved and the
// file read back by a small Python reader of the wire records (not the
// program's reader): each wire with its own label and each of its segments,
// ends in ascending order, with the labels it shows.
//
// The gestures (the pick at (190,100) is nearer the end (200,100), which
// moves; (100,100) stays):
// - a click at (200,150) and a double click there: the new piece
//   (200,100)-(200,150) from the old end, and the rest of the picked
//   segment from its fixed end to where the pieces stopped,
//   (100,100)-(200,150);
// - a click at (200,150), then a click at the fixed end (100,100), which
//   ends the rewire: from (200,150) the larger movement is across, so the L
//   runs across to (100,150) and up to (100,100); the rest of the picked
//   segment has no length left and goes.
// Either way the pieces make one wire, and the label IN the rewired
// segment's wire had is the new wire's, shown on one of its segments: the
// first piece the rewire fixed, (200,100)-(200,150), which the label was
// carried over to. Undo brings the file back as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/main_frame.h"
#include "schematic/app/tests/drevna_program.h"
#include "schematic/design/schematic_list.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/output_device.h"
#include "schematic/objects/tests/support/design_text.h"
#include "schematic/sheets/page.h"
#include "schematic/view/drevna_view.h"
#include "schematic/view/page_edit_context.h"

namespace {
namespace drevna_rewire_test {

namespace td = kstv::testdriver;

constexpr UINT kSave = 57603;
constexpr UINT kUndo = 57643;
constexpr UINT kRewire = 4615;

// The wire records of a design file: "w <id>" starts a wire, the "a" lines
// that follow it before its first "s" line are the wire's own attributes,
// "s x1 y1 x2 y2 id" is a segment and the "a" lines after it are the
// segment's; only the lines of the "@conn" sections count. Printed: "wire LABEL=..." (or "wire -"), then one line per
// segment "(x1,y1)-(x2,y2) LABEL=..." (or " -"), segments sorted.
constexpr char kReader[] =
    "import re, sys\n"
    "lines = open(sys.argv[1], 'rb').read().decode('latin-1').split('\\n')\n"
    "wires = []\n"
    "section = ''\n"
    "for line in lines:\n"
    "    words = line.split()\n"
    "    if not words:\n"
    "        continue\n"
    "    if words[0].startswith('@') or words[0].startswith('*'):\n"
    "        section = words[0]\n"
    "    elif section != '@conn':\n"
    "        continue\n"
    "    elif words[0] == 'w':\n"
    "        wires.append({'labels': [], 'segments': []})\n"
    "    elif words[0] == 's' and wires:\n"
    "        a = (int(words[1]), int(words[2])); b = (int(words[3]), int(words[4]))\n"
    "        a, b = min(a, b), max(a, b)\n"
    "        wires[-1]['segments'].append(['(%d,%d)-(%d,%d)' % (a + b), []])\n"
    "    elif words[0] == 'a' and wires:\n"
    "        m = re.search(r' LABEL=(.*)$', line)\n"
    "        if not m:\n"
    "            continue\n"
    "        w = wires[-1]\n"
    "        (w['segments'][-1][1] if w['segments'] else w['labels']).append(m.group(1))\n"
    "for w in wires:\n"
    "    print('wire ' + (' '.join('LABEL=' + v for v in w['labels']) or '-'))\n"
    "    for text, labels in sorted(w['segments']):\n"
    "        print(text + ' ' + (' '.join('LABEL=' + v for v in labels) or '-'))\n";

class DrevnaRewire : public ::testing::Test {
 protected:
  void SetUp() override {
    drevna_program::PrepareDesktop(dir, "[Tornvik]\n");
    const std::string block =
        "*page 1 0 0 0 iA\n@conn\nw 4\na 0 s 3 0 150 96 hln 100 LABEL=IN\ns 100 100 200 100 5\n"
        "a 0 s 3 0 150 96 hln 100 LABEL=IN\n";
    dir.write("work/rewire.sch", DesignFileText({block}, 10));
    dir.write("work/read.py", kReader);
    ASSERT_EQ(Read(), (std::vector<std::string>{"wire LABEL=IN", "(100,100)-(200,100) LABEL=IN"}));
    bool started = false;
    app = drevna_program::StartProgram({"rewire.sch"}, &started);
    ASSERT_TRUE(started);
    CDrevnaView* view = app->GetActiveSchematicView();
    ASSERT_NE(view, nullptr);
    context = view->GetPageContext();
    ASSERT_NE(context, nullptr);
    ASSERT_NE(context->currentPage, nullptr);
  }
  void TearDown() override {
    drevna_program::ReleaseDesktop(app);
    DestroySchematicList();
    DestroySymbolLibraryRegistry();
  }
  void Choose(UINT command) {
    app->mainFrame->SendMessage(WM_COMMAND, command, 0);
    td::RunUntilIdle();
  }
  CSchPoint Device(CSchPoint p) {
    CEditWindow* window = app->GetActiveSchematicView()->GetEditWindow();
    window->BeginDrawing();
    window->GetOutputDevice()->LogicalToDevice(&p);
    window->EndDrawing();
    return p;
  }
  // The pointer moved to page point p and the left button clicked there
  // (twice, the second a double click, when twice).
  void ClickAt(CSchPoint p, bool twice = false) {
    p = Device(p);
    HWND h = app->GetActiveSchematicView()->m_hWnd;
    const LPARAM at = MAKELPARAM(p.x, p.y);
    SendMessage(h, WM_MOUSEMOVE, 0, at);
    SendMessage(h, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessage(h, WM_LBUTTONUP, 0, at);
    if (twice) {
      SendMessage(h, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
      SendMessage(h, WM_LBUTTONUP, 0, at);
    }
    td::RunUntilIdle();
  }
  // The reader's account of the design file, one entry per line.
  std::vector<std::string> Read() {
    std::string out;
    const std::string python = kstv::testing::FindTool("python3");
    EXPECT_FALSE(python.empty()) << "python3 is not installed";
    if (python.empty()) return {};
    EXPECT_EQ(kstv::testing::RunCapture({python, dir.host("work/read.py"), dir.host("work/rewire.sch")}, &out, true),
              0)
        << out;
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
      lines.push_back(out.substr(start, end - start));
    return lines;
  }

  kstv::testing::TestDir dir;
  CDrevnaApp* app = nullptr;
  CPageEditContext* context = nullptr;
};

TEST_F(DrevnaRewire, TheRewiredSegmentsNetLabelIsSavedOnTheNewPieces) {
  const struct {
    const char* what;
    bool endAtFixedEnd;
    std::vector<std::string> saved;
  } cases[] = {
      {"ended by a double click",
       false,
       {"wire LABEL=IN", "(100,100)-(200,150) -", "(200,100)-(200,150) LABEL=IN"}},
      {"ended on the fixed end",
       true,
       {"wire LABEL=IN", "(100,100)-(100,150) -", "(100,150)-(200,150) -", "(200,100)-(200,150) LABEL=IN"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (&c != &cases[0]) {
      // Each gesture starts from the file as it was.
      TearDown();
      SetUp();
    }
    Choose(kRewire);
    ASSERT_EQ(context->mode, 4);
    ClickAt(CSchPoint(190, 100));
    ASSERT_EQ(context->mode, 5);
    ClickAt(CSchPoint(200, 150));
    if (c.endAtFixedEnd)
      ClickAt(CSchPoint(100, 100));
    else
      ClickAt(CSchPoint(200, 150), true);
    EXPECT_EQ(context->mode, 1);
    Choose(kSave);
    EXPECT_EQ(Read(), c.saved);
    // The rewire, the label carried over with it, is one undo step.
    Choose(kUndo);
    Choose(kSave);
    EXPECT_EQ(Read(), (std::vector<std::string>{"wire LABEL=IN", "(100,100)-(200,100) LABEL=IN"}));
  }
}

// The design's window closed in mid-rewire, a piece already fixed, the
// question whether to save answered No: the window goes with the design
// (whose page goes first, then the window's controller with the rewire's
// open step, which is freed without touching the page), and the file is
// as it was. Run under valgrind, the step is no longer reported lost.
TEST_F(DrevnaRewire, TheWindowClosedInMidRewireLeavesTheFileAsItWas) {
  Choose(kRewire);
  ClickAt(CSchPoint(190, 100));
  ClickAt(CSchPoint(200, 150));
  ASSERT_EQ(context->mode, 5);
  CMDIChildWnd* child = app->mainFrame->MDIGetActive();
  ASSERT_NE(child, nullptr);
  td::QueueMessageBoxAnswer(IDNO);
  child->SendMessage(WM_CLOSE, 0, 0);
  td::RunUntilIdle();
  EXPECT_EQ(app->GetActiveSchematicView(), nullptr) << "the window did not close";
  EXPECT_EQ(GetSchematicList()->GetCount(), 0) << "the design is still open";
  EXPECT_EQ(Read(), (std::vector<std::string>{"wire LABEL=IN", "(100,100)-(200,100) LABEL=IN"}));
}

}  // namespace drevna_rewire_test
}  // namespace
