// The plot clipboard: the selection copied into label blocks (newest
// first) and trace lines, the value table read back with Python's csv
// module, the formats offered, delayed rendering through the owner
// window, the Paste enumeration and the scanner of a display text.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "plot/model/digital_trace.h"
#include "plot/model/plot_memory.h"
#include "plot/tests/label_fixture.h"
#include "plot/window/plot_clipboard.h"
#include "plot/window/plot_list_edit.h"

namespace {
namespace plot_clipboard_test {

using plottest::LabelWindow;
using plottest::MakeTrace;
using plottest::PlotTestWindow;

ClipboardOwner* g_owner = nullptr;
int g_renders = 0;

// The main frame's part: the clipboard messages go to the owner object.
LRESULT CALLBACK_Frame(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (g_owner && m == WM_RENDERFORMAT) {
    ++g_renders;
    g_owner->Render(static_cast<UINT>(w));
    return 0;
  }
  if (g_owner && m == WM_RENDERALLFORMATS) {
    g_owner->RenderAll();
    return 0;
  }
  if (g_owner && m == WM_DESTROYCLIPBOARD) {
    g_owner->Clear();
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

HWND MakeFrame() {
  WNDCLASS wc{};
  wc.lpfnWndProc = CALLBACK_Frame;
  wc.lpszClassName = "PlotClipFrame";
  RegisterClass(&wc);
  return CreateWindow("PlotClipFrame", "frame", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

std::string Read(UINT format) { return kstv::testdriver::ClipboardText(format); }

// The test window's frame and owner, gone with the test.
struct Frame {
  Frame() : hwnd(MakeFrame()), owner(hwnd) {
    g_owner = &owner;
    g_renders = 0;
  }
  ~Frame() {
    g_owner = nullptr;
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
  }
  HWND hwnd;
  ClipboardOwner owner;
};

char* Dup(const char* text) {
  char* copy = static_cast<char*>(std::malloc(std::strlen(text) + 1));
  std::strcpy(copy, text);
  return copy;
}

// Labels A, B, C drawn in that order, a trace V(out), all selected, with
// some that are not copied beside them.
TEST(PlotClipboardCopy, LabelsNewestFirstThenTraceLinesAndPasteGetsThemBack) {
  LabelWindow lw;
  PlotTrace* out = lw.w.AddTrace("V(out)", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
  lw.w.AddTrace("V(in)", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
  // The fixture's plain shift again (adding traces laid the window out).
  plottest::SetAxis(lw.x(), 0, 500, 100, 600);
  plottest::SetAxis(lw.y(), 0, 300, 100, 400);
  out->selected = 1;
  PlotLabel* a = lw.Add(kLabelBox, 10, 20, 30, 40);
  a->selected = 1;
  PlotLabel* b = lw.AddText(50, 60, "hello world");
  b->selected = 1;
  lw.Add(kLabelArrow, 5, 5, 6, 6);  // not selected
  PlotLabel* c = lw.Add(kLabelLine, 1, 2, 3, 4);
  c->selected = 1;
  lw.AddPointMark(7, 7)->selected = 1;  // a point mark is not copied

  Frame f;
  EXPECT_EQ(ClipboardCopySelection(&f.owner), 4);  // three labels and one plot
  EXPECT_TRUE(f.owner.renderPending());
  EXPECT_EQ(g_renders, 0);  // announced only
  EXPECT_TRUE(IsClipboardFormatAvailable(129));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));

  // Device points by the fixture's shift of 100 in x and y; C was drawn
  // last, so its block comes first.
  const std::string expected =
      "BEGIN LABEL\nTYPE LINE\nSTART_POINT 101, 102\nEND_POINT 103, 104\nEND LABEL\n"
      "BEGIN LABEL\nTYPE TEXT\nSTART_POINT 150, 160\nTEXT hello world\nEND LABEL\n"
      "BEGIN LABEL\nTYPE BOX\nSTART_POINT 110, 120\nEND_POINT 130, 140\nEND LABEL\n"
      "trace V(out)\n";
  EXPECT_EQ(Read(129), expected);
  EXPECT_EQ(Read(129), expected);
  EXPECT_EQ(g_renders, 1);  // rendered once, on the first read
  EXPECT_FALSE(f.owner.renderPending());

  // Paste: the labels in turn, then the whole text once, then the end; the
  // walk can start again.
  for (int round = 0; round < 2; ++round) {
    ClipboardPasteCursor cursor;
    std::vector<int> types;
    std::string text;
    while (ClipboardItem* item = f.owner.NextPasteItem(&cursor, 129)) {
      types.push_back(item->type);
      if (item->type == kClipItemText) text = item->text;
    }
    EXPECT_EQ(types, (std::vector<int>{kLabelLine, kLabelText, kLabelBox, kClipItemText}));
    EXPECT_EQ(text, expected);
    EXPECT_FALSE(cursor.started);
  }

  std::vector<LabelItem> labels;
  std::vector<std::string> traces;
  ClipboardPasteScan(expected.c_str(), &labels, &traces);
  ASSERT_EQ(labels.size(), 3u);
  EXPECT_EQ(labels[0].type, kLabelLine);
  EXPECT_EQ(labels[1].text, "hello world");
  EXPECT_EQ(labels[2].endY, 140);
  EXPECT_EQ(traces, (std::vector<std::string>{"V(out)"}));
}

TEST(PlotClipboardCopy, DigitalTracesAloneOfferOnlyTheDisplayText) {
  PlotTestWindow w(480, 320, {0, 1, 2, 3});
  w.AddTrace("V(a)", {0, 1, 0, 1});  // not selected
  Plot& p = w.plot();
  p.digital = new DigitalArea(nullptr);
  auto* d = static_cast<DigitalTrace*>(PlotAlloc(sizeof(DigitalTrace)));
  d->definition = PlotStrDup("CLK & A");
  d->selected = 1;
  p.digital->traces[p.digital->traceCount++] = d;

  Frame f;
  EXPECT_EQ(ClipboardCopySelection(&f.owner), 1);
  EXPECT_TRUE(IsClipboardFormatAvailable(129));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_EQ(Read(129), "trace CLK & A\n");
  ASSERT_EQ(ClipboardOwner::Items().size(), 1u);
  const ClipboardItem& item = *ClipboardOwner::Items()[0];
  EXPECT_EQ(item.type, kClipItemPlot);
  EXPECT_EQ(item.sourceAxis, (std::vector<int>{3}));
  EXPECT_EQ(item.sourceIndex, (std::vector<int>{0}));
}

TEST(PlotClipboardCopy, DataOutlivesTheFrameAndAnotherCopyClearsTheItems) {
  PlotTestWindow w(480, 320, {0, 1});
  w.AddTrace("V(a)", {2.5, -1})->selected = 1;
  const std::string table = std::string(17, ' ') + "Time\t" + std::string(17, ' ') + "V(a)\r\n" +
                            std::string(20, ' ') + "0\t" + std::string(18, ' ') + "2.5\r\n" + std::string(20, ' ') +
                            "1\t" + std::string(19, ' ') + "-1\r\n\r\n";
  {
    Frame f;
    ASSERT_EQ(ClipboardCopySelection(&f.owner), 1);
    EXPECT_EQ(ClipboardOwner::DataText(), table);
    // Another window empties the clipboard: the owner lets its items go.
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "PlotClipOther";
    RegisterClass(&wc);
    HWND other = CreateWindow("PlotClipOther", "o", WS_OVERLAPPED, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(OpenClipboard(other));
    EmptyClipboard();
    CloseClipboard();
    EXPECT_TRUE(ClipboardOwner::Items().empty());
    DestroyWindow(other);
  }
  {
    Frame f;
    ASSERT_EQ(ClipboardCopySelection(&f.owner), 1);
    DestroyWindow(f.hwnd);  // renders both formats before it goes
  }
  EXPECT_EQ(Read(129), "trace V(a)\n");
  EXPECT_EQ(Read(CF_TEXT), table);
}

// Plots 0 and 1 share an x axis, plot 2 has one of its own; one trace of
// each is selected. The group of 0 and 1 gives one plot item, whose table
// has one Time column and both traces; plot 2 gives a second table. The
// fields worked by hand: names and values right-aligned to 21 characters,
// tab-separated, CRLF lines, an empty line after each table.
TEST(PlotClipboardCopy, OneTablePerGroupOfPlotsSharingAnXAxis) {
  PlotTestWindow w(640, 480, {0, 1});
  w.AddTrace("V(a)", {2.5, -1})->selected = 1;
  w.AddTrace("V(z)", {9, 9});  // not selected
  ASSERT_EQ(PlotWindowAddPlot(w.plot().xAxis, w.plot().xVariable, 0, kPlotAnalog, 1, 0), 1);
  auto* ownX = new PlotAxis(nullptr);
  ownX->rangeMode = kRangeAuto;
  ASSERT_EQ(PlotWindowAddPlot(ownX, MakeTrace("Time", {0, 2}), 0, kPlotAnalog, 1, 1), 1);
  ASSERT_EQ(w.data.plotCount, 3);
  ASSERT_EQ(w.data.plots[1]->xAxis, w.data.plots[0]->xAxis);
  ASSERT_NE(w.data.plots[2]->xAxis, w.data.plots[0]->xAxis);
  for (int i : {1, 2}) {
    PlotAxis& y = *w.data.plots[i]->yAxes[0];
    ASSERT_GT(y.traceSlots, 0);
    PlotTrace* t = MakeTrace(i == 1 ? "V(b)" : "V(c)", i == 1 ? std::vector<double>{4, 0.125} : std::vector<double>{7, 8});
    t->selected = 1;
    y.traces[y.traceCount++] = t;
  }

  Frame f;
  EXPECT_EQ(ClipboardCopySelection(&f.owner), 2);
  const auto pad = [](int n, const char* text) { return std::string(static_cast<std::size_t>(n), ' ') + text; };
  const std::string expected = pad(17, "Time\t") + pad(17, "V(a)\t") + pad(17, "V(b)\r\n") +  //
                               pad(20, "0\t") + pad(18, "2.5\t") + pad(20, "4\r\n") +          //
                               pad(20, "1\t") + pad(19, "-1\t") + pad(16, "0.125\r\n") + "\r\n" +
                               pad(17, "Time\t") + pad(17, "V(c)\r\n") +  //
                               pad(20, "0\t") + pad(20, "7\r\n") +        //
                               pad(20, "2\t") + pad(20, "8\r\n") + "\r\n";
  EXPECT_EQ(Read(CF_TEXT), expected);
  EXPECT_EQ(Read(129), "trace V(a)\ntrace V(b)\ntrace V(c)\n");
  // Each copied trace keeps where it came from.
  ASSERT_EQ(ClipboardOwner::Items().size(), 2u);
  const ClipboardItem& group = *ClipboardOwner::Items()[0];
  EXPECT_EQ(group.sourcePlot, (std::vector<int>{0, 1}));
  EXPECT_EQ(group.sourceIndex, (std::vector<int>{0, 0}));
  EXPECT_EQ(ClipboardOwner::Items()[1]->sourcePlot, std::vector<int>{2});
}

// The value table of unnamed runs, a long label and awkward numbers, read
// back with Python's csv module: tab-separated, CRLF lines, fields padded
// to 21 characters (30 and 70 for headers that long), values equal to the
// traces' values.
TEST(PlotClipboardValues, TableReadBackWithPythonCsv) {
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("python3").empty(), "python3");
  const std::vector<double> x = {0, 0.5, 1.25, 1e-9};
  const std::vector<std::vector<double>> values = {
      {1.0 / 3, -2.5e7, 123456.789, 0}, {1e-12, 2, -0.1, 7}, {42, 1e30, -1e-30, 3.141592653589793}, {5, 6, 7, 8},
      {-1.5e-300, 9, 10, 11}};
  PlotTestWindow w(480, 320, x);
  // The last name is 70 characters long: its column is as wide.
  const std::string longName = "avg(" + std::string(62, 'v') + "(o))";
  const char* texts[] = {"", "", "V(out)", "I(R1)", longName.c_str()};
  for (std::size_t i = 0; i < values.size(); ++i) w.AddTrace(texts[i], values[i])->selected = 1;
  PlotTrace* labelled = w.plot().yAxes[0]->traces[3];
  labelled->label = Dup("abcdefghijklmnopqrstuvwxyz0123");  // 30 characters, wins over the text

  Frame f;
  ASSERT_EQ(ClipboardCopySelection(&f.owner), 1);
  kstv::testing::TestDir dir;
  dir.write("table.txt", Read(CF_TEXT));
  std::ostringstream script;
  script.precision(17);
  script << "import csv\n"
            "raw = open(r'" << dir.host("table.txt") << "', 'rb').read()\n"
            "assert raw.count(b'\\n') == raw.count(b'\\r\\n'), 'LF without CR'\n"
            "assert raw.endswith(b'\\r\\n\\r\\n'), 'no empty line after the table'\n"
            "rows = list(csv.reader(open(r'" << dir.host("table.txt") << "', newline=''), delimiter='\\t'))\n"
            "assert rows[-1] == [], rows[-1]\n"
            "rows = rows[:-1]\n"
            "names = ['Time', 'V(out)@1', 'V(out)@2', 'V(out)@3', 'abcdefghijklmnopqrstuvwxyz0123', '"
         << longName << "']\n"
            "widths = [21, 21, 21, 21, 30, 70]\n"
            "assert [c.strip() for c in rows[0]] == names, rows[0]\n"
            "cols = [[";
  for (double v : x) script << v << ",";
  script << "]";
  for (const auto& column : values) {
    script << ",[";
    for (double v : column) script << v << ",";
    script << "]";
  }
  script << "]\n"
            "assert len(rows) == 1 + len(cols[0]), len(rows)\n"
            "for r in rows:\n"
            "  assert [len(c) for c in r] == widths, r\n"
            "for i, r in enumerate(rows[1:]):\n"
            "  got = [float(c) for c in r]\n"
            "  want = [c[i] for c in cols]\n"
            "  assert all(abs(g - v) <= 1e-14 * abs(v) for g, v in zip(got, want)), (got, want)\n"
            "print('OK')\n";
  dir.write("check.py", script.str());
  std::string out;
  EXPECT_EQ(kstv::testing::RunCapture({kstv::testing::FindTool("python3"), dir.host("check.py")}, &out), 0) << out;
  EXPECT_EQ(out, "OK\n");
}

TEST(PlotClipboardValues, FourierPlotOf1024PointsGives513Lines) {
  std::vector<double> x(1024), y(1024);
  for (int i = 0; i < 1024; ++i) x[static_cast<std::size_t>(i)] = i * 10.0, y[static_cast<std::size_t>(i)] = i;
  PlotTestWindow w(480, 320, x);
  w.AddTrace("V(out)", y)->selected = 1;
  w.plot().xAxis->xMode = kXModeFourier;
  Frame f;
  ASSERT_EQ(ClipboardCopySelection(&f.owner), 1);
  const std::string text = ClipboardOwner::DataText();
  std::size_t lines = 0;
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++lines;
  EXPECT_EQ(lines, 1u + 513u + 1u);  // header, values 0 .. 512, the empty line
  EXPECT_NE(text.find("5120\t"), std::string::npos);  // x of index 512
  EXPECT_EQ(text.find("5130\t"), std::string::npos);  // index 513 is not written
}

// A trace with fewer values than the x variable (one not yet evaluated to
// the end) gets blank fields where it has none, never what lies beyond
// its values.
TEST(PlotClipboardValues, AShortTraceLeavesItsMissingFieldsBlank) {
  PlotTestWindow w(480, 320, {0, 1, 2});
  PlotTrace* t = w.AddTrace("V(a)", {4, 5, 6});
  t->selected = 1;
  t->pointCount = 2;
  Frame f;
  ASSERT_EQ(ClipboardCopySelection(&f.owner), 1);
  const std::string pad20(20, ' ');
  EXPECT_EQ(ClipboardOwner::DataText(), std::string(17, ' ') + "Time\t" + std::string(17, ' ') + "V(a)\r\n" + pad20 +
                                            "0\t" + pad20 + "4\r\n" + pad20 + "1\t" + pad20 + "5\r\n" + pad20 + "2\t" +
                                            std::string(21, ' ') + "\r\n\r\n");
}

// Each value is written as C's printf writes "%*.15g\t": values where the
// shortest form, the exponent form or the padding are easy to get wrong,
// compared with the C library's own formatting of them.
TEST(PlotClipboardValues, ValuesAreWrittenAsPrintfWritesThem) {
  const std::vector<double> values = {0.1, -0.0, 1e15, 1e16, 123456789012345678.0, 1.5e-5, 1e-4,
                                      -1.23456789012346e-308, 5e-324, 1.0 / 3, 2.5e300, 1e21};
  std::vector<double> x(values.size());
  for (std::size_t i = 0; i < x.size(); ++i) x[i] = static_cast<double>(i);
  PlotTestWindow w(480, 320, x);
  w.AddTrace("V(a)", values)->selected = 1;
  Frame f;
  ASSERT_EQ(ClipboardCopySelection(&f.owner), 1);
  std::string expected = std::string(17, ' ') + "Time\t" + std::string(17, ' ') + "V(a)\r\n";
  for (std::size_t i = 0; i < values.size(); ++i) {
    char line[128];
    std::snprintf(line, sizeof line, "%21.15g\t%21.15g\r\n", x[i], values[i]);
    expected += line;
  }
  EXPECT_EQ(ClipboardOwner::DataText(), expected + "\r\n");
}

// The scanner: blocks of unknown kinds and blocks without an end are
// skipped or end at the text's end; trace lines in any case; a block's
// reader never looks into the next block.
TEST(PlotClipboardPaste, ScannerSkipsUnknownKindsAndKeepsBlocksApart) {
  const char* text =
      "trace V(1)\r\n"
      "BEGIN LABEL\r\nTYPE SPIRAL\r\nSTART_POINT 1, 2\r\nEND LABEL\r\n"
      "BEGIN LABEL\nSTART_POINT 3, 4\nEND LABEL\n"  // no TYPE line: must not take the next block's
      "BEGIN LABEL\nTYPE arrow\nSTART_POINT 5, 6\nEND_POINT 7, 8\nEND LABEL\n"
      "TRACE   I(R1)\n"
      "Trace\n"
      "BEGIN LABEL\nTYPE TEXT\nSTART_POINT 9, 10\nTEXT trace in a label\n";
  std::vector<LabelItem> labels;
  std::vector<std::string> traces;
  ClipboardPasteScan(text, &labels, &traces);
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(labels[0].type, kLabelArrow);
  EXPECT_EQ(labels[0].startX, 5);
  EXPECT_EQ(labels[0].endY, 8);
  EXPECT_EQ(labels[1].type, kLabelText);
  EXPECT_EQ(labels[1].text, "trace in a label");
  EXPECT_EQ(traces, (std::vector<std::string>{"V(1)", "I(R1)"}));
}

}  // namespace plot_clipboard_test
}  // namespace
