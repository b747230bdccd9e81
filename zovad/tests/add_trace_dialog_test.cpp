// The add-trace dialog: natural order, wildcard filter, insertion and
// caret rules, the received-text conversion, replay and recording, and the
// dialog driven on the screen of the test desktop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/textops.h"
#include "common/vlist.h"
#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/testing/xvfb.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "zovad/commands/command_language.h"
#include "zovad/dialogs/add_trace_dialog.h"
#include "plot/tests/test_host.h"
#include "zovad/app/current_document.h"
#include "zovad/tests/trace_fixture.h"
#include "zovad/tests/virtual_screen.h"
#include "zovad/tests/dialog_replay_fixture.h"

namespace {
namespace add_trace_dialog_test {

namespace td = kstv::testdriver;

TEST(AddTraceNames, NaturalOrderKindsAndPatterns) {
  // Digit runs by value, letters without case, '$' after the letters.
  struct Order {
    const char* a;
    const char* b;
  } before[] = {{"V(2)", "V(10)"}, {"v(9)", "V(10)"}, {"a", "B"},       {"Z", "$A"},
                {"V(007)", "V(8)"}, {"V(1)", "V(1)x"}, {"x1y2", "X1y10"}, {"zz", "$"}};
  for (const Order& o : before) {
    EXPECT_LT(NaturalCompare(o.a, o.b), 0) << o.a << " " << o.b;
    EXPECT_GT(NaturalCompare(o.b, o.a), 0) << o.a << " " << o.b;
  }
  EXPECT_EQ(NaturalCompare("V(OUT)", "v(out)"), 0);

  // The filter's patterns on output names (common's wildcard match).
  struct Match {
    const char* pattern;
    const char* name;
    bool match;
  } matches[] = {{"V(*", "V(1)", true}, {"V(*", "I(R1)", false}, {"v(*", "V(OUT)", true}, {"*(X*.*", "V(X1.N2)", true}};
  for (const Match& m : matches) EXPECT_EQ(WildcardMatch(m.pattern, m.name) != 0, m.match) << m.pattern << " " << m.name;

  // The shapes of voltage, current, noise and subcircuit-internal names.
  struct Kind {
    const char* name;
    int kinds;
  } kinds[] = {{"V(1)", kTraceKindVoltages},   {"VDB(1)", kTraceKindVoltages}, {"VABC(1)", 0},
               {"I(R1)", kTraceKindCurrents},  {"IB(Q1)", kTraceKindCurrents}, {"IXX(Q1)", 0},
               {"NTOT(R1)", kTraceKindNoise},  {"NRD(x)", kTraceKindNoise},  {"NO(x)", 0},
               {"X1.N2", kTraceKindSubcircuit}, {"V(X1.N2)", kTraceKindVoltages | kTraceKindSubcircuit},
               {"V(X1)", kTraceKindVoltages},  {"TIME", 0}};
  for (const Kind& k : kinds) EXPECT_EQ(OutputNameKinds(k.name), k.kinds) << k.name;

  // Call forms of function and macro entries.
  struct Form {
    const char* entry;
    const char* form;
  } forms[] = {{"PWR( , )", "PWR(,)"}, {"SIN( )", "SIN()"}, {"f(a,b) = a*b", "f(,)"},
               {"g = 2*V(1)", "g"},     {"+", "+"},         {"()", "()"},
               {"rise(1,lev)", "rise(,)"}, {"{}", "{}"}};
  for (const Form& f : forms) EXPECT_EQ(TraceFunctionForm(f.entry), f.form) << f.entry;
}

TEST(AddTraceNames, InsertionSpacingAndCaret) {
  // PWR, then a, then b (worked by hand from the insertion rules): the
  // caret after "(", after ",", after ")".
  TraceInsertion r = TraceInsertText("", 0, 0, "PWR(,)", true, false);
  ASSERT_TRUE(r.made);
  EXPECT_EQ(r.expression, "PWR(,)");
  EXPECT_EQ(r.caret, 4);
  r = TraceInsertText(r.expression, r.caret, r.caret, "a", false, false);
  EXPECT_EQ(r.expression, "PWR(a,)");
  EXPECT_EQ(r.caret, 6);
  r = TraceInsertText(r.expression, r.caret, r.caret, "b", false, true);
  EXPECT_EQ(r.expression, "PWR(a, b)");
  EXPECT_EQ(r.caret, 9);

  // out then in: one blank between; '@' joins without one; a selection is
  // replaced; a digital group puts the caret after '{'.
  r = TraceInsertText("out", 3, 3, "in", false, true);
  EXPECT_EQ(r.expression, "out in");
  EXPECT_EQ(TraceInsertText("V(1)", 4, 4, "@", true, false).expression, "V(1)@");
  EXPECT_EQ(TraceInsertText("V(1)+V(2)", 0, 4, "V(3)", false, false).expression, "V(3)+V(2)");
  r = TraceInsertText("", 0, 0, "{}", true, false);
  EXPECT_EQ(r.caret, 1);
  // An operator without a parenthesis of its own leaves the caret behind
  // it, not inside a parenthesis of the text already there.
  r = TraceInsertText("(x)", 0, 0, "+", true, false);
  ASSERT_TRUE(r.made);
  EXPECT_EQ(r.caret, static_cast<int>(r.expression.find('+')) + 1) << r.expression;

  // Nothing is inserted when the expression would reach 2000 characters.
  const std::string full(1995, 'x');
  EXPECT_FALSE(TraceInsertText(full, 0, 0, "V(12)", false, false).made);
  EXPECT_TRUE(TraceInsertText(full, 0, 0, "V(1)", false, false).made);
}

// A document with analog names (and a digital signal CLK with its alias)
// current, and a host that records its boxes.
class AddTraceDialog : public dialog_replay_fixture::DialogReplayTest<> {
 protected:
  AddTraceDialog() : hand({Section()}) {
    hand.doc.sections[0]->digitalNames.push_back({"CLK", "CLOCK"});
    hand.doc.digitalTable.push_back(DigitalVariable{&hand.doc.sections[0]->digitalNames[0], 0, 0});
    SetCurrentDocument(&hand.doc);
  }
  ~AddTraceDialog() override { SetCurrentDocument(nullptr); }
  static tracetest::HandSection Section() {
    tracetest::HandSection s;
    s.x = {0, 1};
    for (const char* name : {"V(1)", "V(10)", "V(2)", "I(R1)", "$G", "a", "b", "out", "V(X1.N2)"})
      s.columns.push_back({{name}, {0, 1}, {}});
    s.columns.back().names.push_back("V(INNER)");
    return s;
  }

  tracetest::HandDocument hand;
};

TEST_F(AddTraceDialog, ListsSortFilterAndSearch) {
  int kinds = kTraceKindAnalog | kTraceKindDigital | kTraceKindVoltages | kTraceKindCurrents;
  CAddTraceDlg dlg(&kinds, 0, nullptr, nullptr);
  dlg.GatherVariables();
  // The natural order worked by hand: letters without case, digit runs by
  // value, "$" last; the subcircuit voltage is left out (bit 4 clear).
  const std::vector<std::string> sorted = {"a",    "b",    "CLK",   "I(R1)", "out",
                                           "TIME", "V(1)", "V(2)",  "V(10)", "$G"};
  EXPECT_EQ(dlg.variables, sorted);
  EXPECT_EQ(dlg.ListStateText(), "Full List");
  EXPECT_EQ(dlg.ListCountText(), "10 variables listed");

  dlg.ApplyPattern("V(*");
  ASSERT_EQ(dlg.shownVariables.size(), 3u);
  EXPECT_EQ(dlg.ListStateText(), "Partial List - V(*");
  EXPECT_EQ(dlg.ListCountText(), "3 variables listed");
  dlg.ApplyPattern("nothing*");
  EXPECT_EQ(dlg.ListCountText(), "0 variables listed");
  dlg.ApplyPattern("*");
  EXPECT_EQ(dlg.ListStateText(), "Full List");

  // v(1 finds V(1) before V(10), from the current entry on, wrapping.
  EXPECT_EQ(dlg.variables[static_cast<std::size_t>(dlg.shownVariables[static_cast<std::size_t>(dlg.IncrementalFind("v(1", 0))])], "V(1)");
  EXPECT_EQ(dlg.IncrementalFind("a", 5), 0);
  EXPECT_EQ(dlg.IncrementalFind("zz", 0), -1);

  // Aliases and subcircuit names with their bits; digital names alone.
  kinds = kTraceKindAnalog | kTraceKindVoltages | kTraceKindAliases | kTraceKindSubcircuit;
  dlg.GatherVariables();
  EXPECT_NE(std::find(dlg.variables.begin(), dlg.variables.end(), "V(INNER)"), dlg.variables.end());
  EXPECT_NE(std::find(dlg.variables.begin(), dlg.variables.end(), "V(X1.N2)"), dlg.variables.end());
  CAddTraceDlg digital(&kinds, kTraceKindAnalog, nullptr, nullptr);
  kinds = kTraceKindAnalog | kTraceKindDigital | kTraceKindAliases;
  digital.GatherVariables();
  EXPECT_EQ(digital.variables, (std::vector<std::string>{"CLK", "CLOCK"}));
}

TEST_F(AddTraceDialog, ReceivedTextsAreConverted) {
  struct Case {
    const char* text;
    const char* converted;
  } cases[] = {{"out@2", "V(out)@2"},         {"a+b", "V(a+b)"},      {"V(out)", "V(out)"},
               {"out", "V(out)"},             {"out;lab;red", "V(out);lab;red"},
               {"clk x!y", "clk V(x)!V(y)"},  {"CLOCK@1", "CLOCK@1"}, {"clk;name", "clk     "},
               {"\"a b\" c", "V(\"a b\") V(c)"}, {"{a b}", "{a b}"}};
  for (const Case& c : cases) {
    std::string out;
    ASSERT_TRUE(ConvertReceivedExpression(c.text, &out)) << c.text;
    EXPECT_EQ(out, c.converted) << c.text;
  }
  // n one-letter words become n times "V(a)" with n - 1 blanks: 5n - 1
  // characters, so 400 words fill the 1999 characters and 401 are refused.
  std::string words;
  for (int i = 0; i < 401; ++i) words += i ? " a" : "a";
  std::string out = "kept";
  EXPECT_FALSE(ConvertReceivedExpression(words.c_str(), &out));
  EXPECT_EQ(out, "kept");
  words.resize(words.size() - 2);
  EXPECT_TRUE(ConvertReceivedExpression(words.c_str(), &out));
  EXPECT_EQ(out.size(), 1999u);
}

TEST_F(AddTraceDialog, ReplayAndRecord) {
  ASSERT_EQ(StartCommandLog(dir.win("work/rec.cmd").c_str()), 1);
  int kinds = kTraceKindAnalog;
  char expression[kTraceExpressionRoom];

  // A received text is converted, then recorded as the dialog would write it.
  Lines("out@2\nOK\nview fit");
  CAddTraceDlg received(&kinds, 0, nullptr, nullptr);
  ASSERT_EQ(received.DoModal(nullptr), 1);
  EXPECT_STREQ(received.GetExpression(expression), "V(out)@2");
  EXPECT_EQ(Next(), "view fit");

  // From a command file the line is taken as it is.
  Lines("out@2\nok");
  g_playback.running = source.get();
  CAddTraceDlg fromFile(&kinds, 0, nullptr, nullptr);
  ASSERT_EQ(fromFile.DoModal(nullptr), 1);
  EXPECT_STREQ(fromFile.GetExpression(expression), "out@2");
  g_playback.running = nullptr;

  // Cancel reads no expression and records "Cancel".
  Lines("Cancel\nV(1)");
  CAddTraceDlg cancelled(&kinds, 0, "V(2)", nullptr);
  EXPECT_EQ(cancelled.DoModal(nullptr), 2);
  EXPECT_STREQ(cancelled.expression, "V(2)");
  EXPECT_EQ(Next(), "V(1)");

  // A second expression line is out of sync: the warning, the line put back.
  Lines("V(1)\nV(2)\nOK");
  CAddTraceDlg twice(&kinds, 0, nullptr, nullptr);
  EXPECT_EQ(twice.DoModal(nullptr), 0);
  EXPECT_EQ(host.boxes, (std::vector<std::string>{
                            "Warning!|Command file has gotten out of sync on:\nV(2)\nTry to continue processing it?"}));
  EXPECT_EQ(Next(), "V(2)");

  // A received text too long once converted is refused with a message.
  host.boxes.clear();
  std::string words;
  for (int i = 0; i < 401; ++i) words += i ? " a" : "a";
  Lines((words + "\nOK").c_str());
  CAddTraceDlg tooLong(&kinds, 0, nullptr, nullptr);
  EXPECT_EQ(tooLong.DoModal(nullptr), 1);
  EXPECT_STREQ(tooLong.expression, "");
  EXPECT_EQ(host.boxes, (std::vector<std::string>{
                            "|The converted trace expression would be longer than 1999 characters and is not used."}));

  g_playback.active = nullptr;
  StopCommandLog();
  const std::vector<std::string> lines = kstv::testing::ReadLines(dir.host("work/rec.cmd"));
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()),
            (std::vector<std::string>{"V(out)@2", "OK", "out@2", "OK", "Cancel"}));
}

// The window: texts read from the controls, clicks sent as the lists send
// them.
struct Window {
  HWND h;
  CAddTraceDlg* dlg;
  std::string Text(int id) const {
    char text[kTraceExpressionRoom];
    GetDlgItemText(h, id, text, sizeof text);
    return text;
  }
  int Caret() const {
    const LRESULT sel = SendDlgItemMessage(h, kAddTraceExpression, EM_GETSEL, 0, 0);
    return HIWORD(sel);
  }
  void Pick(int list, int index) const {
    dlg->SetVListCurSel(list, index);
    SendMessage(h, WM_COMMAND, MAKEWPARAM(list, LBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(h, list)));
  }
  int Variable(const char* name) const {
    for (std::size_t i = 0; i < dlg->shownVariables.size(); ++i)
      if (dlg->variables[static_cast<std::size_t>(dlg->shownVariables[i])] == name) return static_cast<int>(i);
    return -1;
  }
  int Function(const char* entry) const {
    for (std::size_t i = 0; i < dlg->functions.size(); ++i)
      if (dlg->functions[i] == entry) return static_cast<int>(i);
    return -1;
  }
  std::string Current() const {
    const int i = static_cast<int>(SendDlgItemMessage(h, kAddTraceVariables, kVListGetCurSel, 0, 0));
    return i < 0 ? "<none>" : dlg->variables[static_cast<std::size_t>(dlg->shownVariables[static_cast<std::size_t>(i)])];
  }
};

TEST_F(AddTraceDialog, ComposedOnTheScreen) {
  ASSERT_EQ(StartCommandLog(dir.win("work/rec.cmd").c_str()), 1);
  int kinds = kTraceKindAnalog | kTraceKindVoltages | kTraceKindCurrents;
  CAddTraceDlg dlg(&kinds, kTraceKindDigital, nullptr, nullptr);
  std::vector<std::string> seen;
  std::vector<int> carets;
  td::QueueDialogScript([&](HWND h) {
    const Window w{h, &dlg};
    char caption[64];
    GetWindowText(h, caption, sizeof caption);
    seen.push_back(caption);
    seen.push_back(w.Text(kAddTraceListState));
    seen.push_back(w.Text(kAddTraceListCount));
    seen.push_back(IsWindowEnabled(GetDlgItem(h, 202)) ? "digital on" : "digital off");
    // PWR from the functions, then a, then b from the variables.
    w.Pick(kAddTraceFunctions, w.Function("PWR( , )"));
    seen.push_back(w.Text(kAddTraceExpression));
    carets.push_back(w.Caret());
    w.Pick(kAddTraceVariables, w.Variable("a"));
    seen.push_back(w.Text(kAddTraceExpression));
    carets.push_back(w.Caret());
    w.Pick(kAddTraceVariables, w.Variable("b"));
    seen.push_back(w.Text(kAddTraceExpression));
    carets.push_back(w.Caret());
    // Typing v(1 in the filter box selects V(1) and shows every name.
    SetDlgItemText(h, kAddTraceFilter, "v");
    SetDlgItemText(h, kAddTraceFilter, "v(");
    SetDlgItemText(h, kAddTraceFilter, "v(1");
    seen.push_back(w.Current());
    seen.push_back(w.Text(kAddTraceListState));
    // A pattern applied by OK keeps the dialog open.
    SetDlgItemText(h, kAddTraceFilter, "V(*");
    SendMessage(h, WM_COMMAND, IDOK, 0);
    seen.push_back(w.Text(kAddTraceListState));
    seen.push_back(w.Text(kAddTraceListCount));
    SetDlgItemText(h, kAddTraceFilter, "*");
    SendMessage(h, WM_COMMAND, IDOK, 0);
    seen.push_back(w.Text(kAddTraceListState));
    SendMessage(h, WM_COMMAND, IDOK, 0);
  });
  ASSERT_EQ(dlg.DoModal(nullptr), 1);
  char expression[kTraceExpressionRoom];
  EXPECT_STREQ(dlg.GetExpression(expression), "PWR(a, b)");
  EXPECT_EQ(seen, (std::vector<std::string>{"Add Traces", "Full List", "9 variables listed", "digital off",
                                            "PWR(,)", "PWR(a,)", "PWR(a, b)", "V(1)", "Full List",
                                            "Partial List - V(*", "3 variables listed", "Full List"}));
  EXPECT_EQ(carets, (std::vector<int>{4, 6, 9}));

  // A title of the caller, and Cancel recorded.
  CAddTraceDlg modify(&kinds, 0, "V(1)", "Modify Trace");
  std::string caption;
  td::QueueDialogScript([&](HWND h) {
    char text[64];
    GetWindowText(h, text, sizeof text);
    caption = text;
    SendMessage(h, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(modify.DoModal(nullptr), 2);
  EXPECT_EQ(caption, "Modify Trace");
  StopCommandLog();
  const std::vector<std::string> lines = kstv::testing::ReadLines(dir.host("work/rec.cmd"));
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()),
            (std::vector<std::string>{"PWR(a, b)", "OK", "Cancel"}));
}


// The dialog shown by its own program on a virtual X screen: its X window
// carries the dialog's caption (read with xprop), and tesseract reads the
// list state "Full List" and the first output variable, TIME, in the
// screenshot, each cut to its own rectangle (the program tells where they
// lie), turned to black ink on white and enlarged three times
// (read_add_trace_screen.py).
std::vector<std::string> TextLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The dialog opens with the focus in the expression box and its caret at
// the end of the expression it was given; keys typed then go into the
// expression and Enter takes it as it stands (OK).
TEST_F(AddTraceDialog, OpensTypingIntoTheExpressionAndEnterTakesIt) {
  int kinds = kTraceKindAnalog | kTraceKindVoltages;
  CAddTraceDlg dlg(&kinds, 0, "V(1)", nullptr);
  bool focused = false;
  int caret = -1, anchor = -1;
  td::QueueDialogScript([&](HWND h) {
    HWND expression = GetDlgItem(h, kAddTraceExpression);
    focused = GetFocus() == expression;
    DWORD a = 0, b = 0;
    SendMessage(expression, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    anchor = static_cast<int>(a);
    caret = static_cast<int>(b);
    // As a keyboard types them, to whatever has the focus (punctuation on
    // a key no control moves by).
    for (char c : std::string("*2")) {
      const bool alnum = std::isalnum(static_cast<unsigned char>(c)) != 0;
      td::SendKey(GetFocus(), alnum ? static_cast<UINT>(std::toupper(static_cast<unsigned char>(c))) : 0xDE, c);
    }
    td::SendKey(GetFocus(), VK_RETURN, '\r');
  });
  ASSERT_EQ(dlg.DoModal(nullptr), 1);
  EXPECT_TRUE(focused);
  EXPECT_EQ(anchor, 4);
  EXPECT_EQ(caret, 4);
  char expression[kTraceExpressionRoom];
  EXPECT_STREQ(dlg.GetExpression(expression), "V(1)*2");
}

// The variable list's horizontal extent is the width of its widest name in
// the dialog's font (and a character of margin): here a name of nine M,
// wider than the longest name, eighteen i, though shorter by far.
class AddTraceWideNames : public dialog_replay_fixture::DialogReplayTest<> {
 protected:
  AddTraceWideNames() : hand({Section()}) { SetCurrentDocument(&hand.doc); }
  ~AddTraceWideNames() override { SetCurrentDocument(nullptr); }
  static tracetest::HandSection Section() {
    tracetest::HandSection s;
    s.x = {0, 1};
    for (const char* name : {"MMMMMMMMM", "iiiiiiiiiiiiiiiiii", "a"}) s.columns.push_back({{name}, {0, 1}, {}});
    return s;
  }
  tracetest::HandDocument hand;
};

TEST_F(AddTraceWideNames, TheHorizontalExtentIsTheWidestNamesWidth) {
  int kinds = kTraceKindAnalog;
  CAddTraceDlg dlg(&kinds, 0, nullptr, nullptr);
  int extent = -1, wide = 0, longest = 0, margin = 0;
  td::QueueDialogScript([&](HWND h) {
    extent = static_cast<int>(SendDlgItemMessage(h, kAddTraceVariables, kVListGetHorzExtent, 0, 0));
    HDC dc = GetDC(h);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(h, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32(dc, "MMMMMMMMM", 9, &size);
    wide = static_cast<int>(size.cx);
    GetTextExtentPoint32(dc, "iiiiiiiiiiiiiiiiii", 18, &size);
    longest = static_cast<int>(size.cx);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    margin = static_cast<int>(tm.tmAveCharWidth);
    SelectObject(dc, old);
    ReleaseDC(h, dc);
    EndDialog(h, 2);
  });
  dlg.DoModal(nullptr);
  ASSERT_GT(wide, longest);  // the case this test is about
  EXPECT_EQ(extent, wide + margin);
}

TEST(AddTraceDialogScreen, TitledAndReadOnTheScreen) {
  std::string xwd;
  kstv::testing::VirtualDisplay x;
  ASSERT_NO_FATAL_FAILURE(virtualscreen::StartScreen(x, "800x600x24", &xwd));
  if (::testing::Test::IsSkipped()) return;
  const std::string xprop = kstv::testing::FindTool("xprop"), xdotool = kstv::testing::FindTool("xdotool"),
                    tesseract = kstv::testing::FindTool("tesseract");
  KSTV_REQUIRE_TOOL(!xprop.empty(), "xprop (x11-utils)");
  KSTV_REQUIRE_TOOL(!xdotool.empty(), "xdotool");
  KSTV_REQUIRE_TOOL(!tesseract.empty(), "tesseract (tesseract-ocr)");
  KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("PIL"), "Python's PIL (python3-pil)");
  kstv::testing::TestDir dir;
  const std::string rects = dir.host("rects.txt");
  kstv::testing::ChildProcesses children;
  ASSERT_GT(children.Spawn({KSTV_ADD_TRACE_WINDOW, "--screen", rects}), 0);
  std::string name;
  const bool titled = td::WaitUntil(
      [&] {
        name.clear();
        kstv::testing::RunCapture({xprop, "-display", x.name(), "-name", "Add Traces", "WM_NAME"}, &name, true);
        return name.find("\"Add Traces\"") != std::string::npos;
      },
      30000);
  EXPECT_TRUE(titled) << name;

  // Where the dialog's window lies on the screen: asked again before every
  // reading, since on a loaded machine the window can still be placed after
  // it was first found.
  std::string geometry;
  int left = -1, top = -1;
  auto locate = [&] {
    std::string ids;
    geometry.clear();
    left = top = -1;
    if (kstv::testing::RunCapture({xdotool, "search", "--name", "^Add Traces$"}, &ids) != 0 || ids.empty())
      return false;
    kstv::testing::RunCapture({xdotool, "getwindowgeometry", "--shell", ids.substr(0, ids.find('\n'))}, &geometry);
    for (const std::string& line : TextLines(geometry)) {
      std::sscanf(line.c_str(), "X=%d", &left);
      std::sscanf(line.c_str(), "Y=%d", &top);
    }
    return left >= 0 && top >= 0 && kstv::testing::ReadLines(rects).size() == 3;
  };
  ASSERT_TRUE(td::WaitUntil(locate, 30000)) << geometry;
  // Read until the dialog has painted. Bounded by time, but never fewer
  // than five readings: on a loaded machine one reading (a screenshot and
  // a few tesseract runs) can take longer than the whole bound.
  std::string read;
  const std::vector<std::string> expected{"Full List", "TIME"};
  const auto readOnce = [&] {
    read.clear();
    if (!locate()) return false;
    if (kstv::testing::RunCapture({xwd, "-root", "-silent", "-display", x.name(), "-out", dir.host("shot.xwd")},
                                  &read) != 0)
      return false;
    kstv::testing::RunCapture({"/usr/bin/python3", KSTV_READ_ADD_TRACE_SCREEN, dir.host("shot.xwd"), rects,
                               std::to_string(left), std::to_string(top), dir.host(""), expected[0], expected[1]},
                              &read);
    return TextLines(read) == expected;
  };
  for (int attempt = 0; attempt < 5 && !readOnce(); ++attempt) td::WaitUntil([] { return false; }, 500);
  if (TextLines(read) != expected) td::WaitUntil(readOnce, 30000);
  EXPECT_EQ(TextLines(read), expected) << read;
  children.EndAll();
  unsetenv("DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
}

}  // namespace add_trace_dialog_test
}  // namespace
