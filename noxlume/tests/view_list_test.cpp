// The message list of a design window, run in the real viewer: columns and
// their widths, rows added as messages arrive (the widening of the text
// column, following the newest row only from the bottom), sorting by a
// header click, selection by mouse and keys, the column drag, the commands
// and their enable rules, Copy, Additional Info, Clear, and the drawing of
// a row (pixels of a captured PNG).
#include <cmath>
#include <functional>
#include <cstring>
#include <fstream>
#include <iterator>

#include "common/appenv.h"
#include "noxlume/app/main_frame.h"
#include "noxlume/dialogs/additional_info_dialog.h"
#include "noxlume/model/message_record.h"
#include "noxlume/model/pending_finds.h"
#include "noxlume/tests/view_fixture.h"
#include "noxlume/view/child_frame.h"
#include "platform/gdi/gdi.h"
#include "platform/resources/resources.h"

namespace kstv::noxlume_test {
namespace {

constexpr UINT kCopy = 57634;

// The width of text in the list's font, measured on a DC of our own.
int TextWidth(HWND list, const char* text) {
  HDC dc = GetDC(list);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(list, WM_GETFONT, 0, 0)));
  SIZE size{};
  GetTextExtentPoint32(dc, text, static_cast<int>(std::strlen(text)), &size);
  SelectObject(dc, old);
  ReleaseDC(list, dc);
  return size.cx;
}

using ViewList = ViewTest;

TEST_F(ViewList, ColumnsStartFromTheSettingsAndTheTimeColumnFollowsTheSwitch) {
  Ini("Noxlume", "timestamps", "0");
  Ini("Noxlume", "col2width", "70");
  Start();
  Open(dir.win("d/amp.sch"));
  CListCtrl& list = view->GetListCtrl();
  EXPECT_EQ(list.GetDlgCtrlID(), 1000);
  // Defaults 100, 90 and 1500 from the settings; the Time column hidden.
  EXPECT_EQ(list.GetColumnWidth(0), 100);
  EXPECT_EQ(list.GetColumnWidth(1), 90);
  EXPECT_EQ(list.GetColumnWidth(2), 0);
  EXPECT_EQ(list.GetColumnWidth(3), 1500);
  LVCOLUMN col{};
  char title[64] = "";
  col.mask = LVCF_TEXT;
  col.pszText = title;
  col.cchTextMax = sizeof title;
  const char* titles[] = {"Severity", "  Origin  ", " Time  ", "       Message Text"};
  for (int c = 0; c < 4; ++c) {
    ASSERT_TRUE(list.GetColumn(c, &col));
    EXPECT_STREQ(title, titles[c]);
  }
  view->SendMessage(WM_COMMAND, ID_MW_TIMESTAMPS);
  EXPECT_EQ(list.GetColumnWidth(2), 70);
  EXPECT_EQ(ViewerSettings().timestamps, 1);
  view->SendMessage(WM_COMMAND, ID_MW_TIMESTAMPS);
  EXPECT_EQ(list.GetColumnWidth(2), 0);
}

TEST_F(ViewList, AWindowTakesTheDocumentsWidthsOrTheDefaultsForUnsetOnes) {
  // Widths never dragged come back from a message list file as -1.
  for (const char* key : {"col0width", "col1width", "col2width", "col3width"}) Ini("Noxlume", key, "-1");
  Start();
  Open(dir.win("d/amp.sch"));
  const int defaults[4] = {100, 90, 80, 1500};
  for (int c = 0; c < 4; ++c) EXPECT_EQ(view->GetListCtrl().GetColumnWidth(c), defaults[c]) << c;
  // A second window on the document takes the widths dragged in the first.
  const int dragged[4] = {60, 70, 50, 400};
  for (int c = 0; c < 4; ++c) doc->SetColumnWidth(c, dragged[c]);
  CMwmdiView* first = view;
  app->MainFrame()->OnWindowNew();
  td::RunUntilIdle();
  CMwmdiView* second = nullptr;
  for (POSITION p = doc->GetFirstViewPosition(); p;)
    if (auto* v = dynamic_cast<CMwmdiView*>(doc->GetNextView(p)); v && v != first) second = v;
  ASSERT_NE(second, nullptr);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(second->GetListCtrl().GetColumnWidth(c), dragged[c]) << c;
}

TEST_F(ViewList, RowsShowTheFourTextsAndAWideTextWidensItsColumnByHalf) {
  Ini("Noxlume", "col3width", "120");
  Start();
  Open(dir.win("d/amp.sch"));
  CListCtrl& list = view->GetListCtrl();
  Add(1, "short", "", "Drevna;3");
  EXPECT_EQ(list.GetItemText(0, 0), "WARNING");
  EXPECT_EQ(list.GetItemText(0, 1), "Drevna");
  EXPECT_EQ(list.GetItemText(0, 2), "10:07AM");
  EXPECT_EQ(list.GetItemText(0, 3), "short");
  EXPECT_EQ(list.GetColumnWidth(3), 120);  // narrower than its column: unchanged
  const std::string wide(60, 'W');
  Add(2, wide);
  const int width = TextWidth(List(), wide.c_str());
  ASSERT_GT(width, 120);
  EXPECT_EQ(list.GetColumnWidth(3), static_cast<int>(1.5 * width));
  // The status bar shows the counts line.
  EXPECT_EQ(app->MainFrame()->m_wndStatusBar.GetPaneText(0), "  2 Messages:   1 Error, 1 Warning, 0 Info");
}

TEST_F(ViewList, TheNewestRowIsFollowedOnlyWhileTheLastRowIsThePartlyVisibleOne) {
  Start();
  Open(dir.win("d/amp.sch"));
  CListCtrl& list = view->GetListCtrl();
  Add(0, "row 0");
  RECT r{};
  ASSERT_TRUE(list.GetItemRect(0, &r, LVIR_BOUNDS));
  // Room for six whole rows and half of a seventh.
  const int rowHeight = r.bottom - r.top;
  RECT client{};
  list.GetClientRect(&client);
  RECT outer{};
  list.GetWindowRect(&outer);
  const int border = (outer.bottom - outer.top) - (client.bottom - client.top);
  list.MoveWindow(0, 0, 400, r.top + 6 * rowHeight + rowHeight / 2 + border);
  const int perPage = list.GetCountPerPage();
  ASSERT_EQ(perPage, 6);
  for (int i = 1; i <= perPage; ++i) Add(0, "row " + std::to_string(i));
  // Seven rows, the last one partly visible, nothing scrolled yet.
  ASSERT_EQ(list.GetItemCount(), perPage + 1);
  EXPECT_EQ(list.GetTopIndex(), 0);
  Add(0, "row 7");
  EXPECT_GT(list.GetTopIndex(), 0) << "the new row at the bottom was not scrolled into view";
  EXPECT_LE(7, list.GetTopIndex() + perPage - 1);
  // Looking at the first rows, a new message leaves the list where it is.
  list.EnsureVisible(0, FALSE);
  ASSERT_EQ(list.GetTopIndex(), 0);
  Add(0, "row 8");
  EXPECT_EQ(list.GetTopIndex(), 0);
}

TEST_F(ViewList, AHeaderClickSortsOriginsByTheirFullNamesAndTextsWithoutCase) {
  Start();
  Open(dir.win("d/amp.sch"));
  CListCtrl& list = view->GetListCtrl();
  CMessageItem* a = Add(0, "beta", "", "Prog;2");
  CMessageItem* b = Add(0, "Alpha", "", "prog;1");
  CMessageItem* c = Add(0, "gamma", "", "Amp;5");
  view->SelectRow(0);  // a
  auto order = [&] {
    std::vector<CMessageItem*> rows;
    for (int i = 0; i < list.GetItemCount(); ++i) rows.push_back(view->GetRowMessage(i));
    return rows;
  };
  RECT r{};
  ASSERT_TRUE(list.GetItemRect(0, &r, LVIR_BOUNDS));
  const int headerY = r.top / 2;
  // Origin: "Amp;5" < "prog;1" < "Prog;2" case-insensitively; the short
  // names alone (Prog, prog) would keep a before b.
  td::Click(List(), 100 + 45, headerY);
  td::RunUntilIdle();
  EXPECT_EQ(order(), (std::vector<CMessageItem*>{c, b, a}));
  EXPECT_EQ(view->GetSelectedRow(), 2) << "the selection stays with its message";
  // Message text: Alpha, beta, gamma.
  td::Click(List(), 100 + 90 + 80 + 40, headerY);
  td::RunUntilIdle();
  EXPECT_EQ(order(), (std::vector<CMessageItem*>{b, a, c}));
  // Severity and Time do not sort.
  td::Click(List(), 40, headerY);
  td::RunUntilIdle();
  EXPECT_EQ(order(), (std::vector<CMessageItem*>{b, a, c}));
}

TEST_F(ViewList, KeysMoveTheSelectionAsTheTableSays) {
  Start();
  Open(dir.win("d/amp.sch"));
  CListCtrl& list = view->GetListCtrl();
  for (int i = 0; i < 40; ++i) Add(0, "row " + std::to_string(i));
  const int p = list.GetCountPerPage();
  ASSERT_GE(p, 4);
  struct Case {
    const char* name;
    int top, selected;  // before (-1: none)
    UINT key;
    int wantSelected, wantTop;  // wantTop -1: not checked
  };
  const Case cases[] = {
      {"Tab without selection: the top visible row", 5, -1, VK_TAB, 5, 5},
      {"Tab with a selection: kept", 0, 3, VK_TAB, 3, -1},
      {"Down without selection: the first row", 0, -1, VK_DOWN, 0, 0},
      {"Down: the next row", 0, 3, VK_DOWN, 4, -1},
      {"Down at the last row: stays", 40 - p, 39, VK_DOWN, 39, -1},
      {"Up: the previous row", 0, 3, VK_UP, 2, 0},
      {"Up at the first row: nothing", 0, 0, VK_UP, 0, 0},
      {"Up without selection: nothing", 2, -1, VK_UP, -1, 2},
      {"Up at the top visible row: scrolls by one", 5, 5, VK_UP, 4, 4},
      {"Page Down: one page down", 0, 2, VK_NEXT, 2 + p, -1},
      {"Page Down near the end: the last row", 40 - p, 38, VK_NEXT, 39, -1},
      {"Page Down without selection: two pages and a row below the top", 0, -1, VK_NEXT, -1, 2 * p + 1 - p + 1},
      {"Page Up: one page up, half a page from the top", 20, 25, VK_PRIOR, 25 - p, 25 - p - p / 2},
      {"Page Up without selection: only scrolls", 20, -1, VK_PRIOR, -1, 20 - p},
  };
  for (const Case& k : cases) {
    view->SelectRow(-1);
    list.EnsureVisible(0, FALSE);
    list.EnsureVisible(std::min(39, k.top + p - 1), FALSE);
    ASSERT_EQ(list.GetTopIndex(), k.top) << k.name;
    if (k.selected >= 0) view->SelectRow(k.selected);
    ASSERT_EQ(list.GetTopIndex(), k.top) << k.name;
    td::SendKey(List(), k.key, 0);
    td::RunUntilIdle();
    EXPECT_EQ(view->GetSelectedRow(), k.wantSelected) << k.name;
    if (k.wantSelected >= 0) {
      ASSERT_NE(view->GetSelectedMessage(), nullptr) << k.name;
      EXPECT_TRUE(view->GetSelectedMessage()->m_bSelected) << k.name;
    }
    if (k.wantTop >= 0) {
      EXPECT_EQ(list.GetTopIndex(), k.wantTop) << k.name;
    }
  }
}

TEST_F(ViewList, ClicksSelectAndTheContextMenuActsOnTheSelectedRow) {
  Start();
  Open(dir.win("d/amp.sch"));
  CListCtrl& list = view->GetListCtrl();
  CMessageItem* first = Add(1, "R1 has no value", "see page 3\r\n\r\nand page 4", "Drevna;0");
  Add(0, "second");
  RECT r0{}, r1{};
  ASSERT_TRUE(list.GetItemRect(0, &r0, LVIR_BOUNDS));
  ASSERT_TRUE(list.GetItemRect(1, &r1, LVIR_BOUNDS));
  td::Click(List(), 200, (r1.top + r1.bottom) / 2);
  td::RunUntilIdle();
  EXPECT_EQ(view->GetSelectedRow(), 1);
  // Beside the rows: no selection.
  td::Click(List(), 200, r1.bottom + 3 * (r1.bottom - r1.top));
  td::RunUntilIdle();
  EXPECT_EQ(view->GetSelectedRow(), -1);
  // The right button selects the row when nothing is selected, and the
  // menu opens on it; Additional Info shows the extended text.
  std::string caption, text;
  td::QueuePopupMenuChoice(ID_MW_ADDITIONAL_INFO);
  td::QueueDialogScript([&](HWND dialog) {
    char buf[256] = "";
    GetWindowText(dialog, buf, sizeof buf);
    caption = buf;
    GetDlgItemText(dialog, 1000, buf, sizeof buf);
    text = buf;
    SendMessage(dialog, WM_COMMAND, IDOK, 0);
  });
  td::MouseDown(List(), td::MouseButton::Right, 200, (r0.top + r0.bottom) / 2);
  td::RunUntilIdle();
  EXPECT_EQ(view->GetSelectedRow(), 0);
  EXPECT_TRUE(first->m_bSelected);
  EXPECT_EQ(caption, "Drevna - Additional Info");
  EXPECT_EQ(text, "see page 3\r\nand page 4\r\n");
  // With a row selected the pointer picks none: the menu acts on row 0.
  caption.clear();
  td::QueuePopupMenuChoice(ID_MW_ADDITIONAL_INFO);
  td::QueueDialogScript([&](HWND dialog) {
    char buf[256] = "";
    GetWindowText(dialog, buf, sizeof buf);
    caption = buf;
    SendMessage(dialog, WM_COMMAND, IDOK, 0);
  });
  td::MouseDown(List(), td::MouseButton::Right, 200, (r1.top + r1.bottom) / 2);
  td::RunUntilIdle();
  EXPECT_EQ(view->GetSelectedRow(), 0) << "a right click with a selection keeps it";
  EXPECT_EQ(caption, "Drevna - Additional Info");
}

TEST(AdditionalInfoText, PiecesBetweenLineEndsEachEndWithCrLf) {
  const std::pair<const char*, const char*> cases[] = {
      {"one", "one\r\n"},
      {"a\r\nb", "a\r\nb\r\n"},
      {"a\n\nb\r", "a\r\nb\r\n"},
      {"\r\n\nx\n", "x\r\n"},
      {"a\rb", "a\r\nb\r\n"},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(CAdditionalInfoDialog::BoxText(in), out) << in;
}

TEST_F(ViewList, DraggingAColumnEdgeInTheHeaderBandResizesItEverywhere) {
  Start();
  Open(dir.win("d/amp.sch"));
  CListCtrl& list = view->GetListCtrl();
  Add(0, "row");
  RECT r{};
  ASSERT_TRUE(list.GetItemRect(0, &r, LVIR_BOUNDS));
  const int y = r.top - 4;  // inside the 16-pixel band above the first row
  // Column 0 ends at 100; a press 5 pixels left of it takes it.
  td::MouseDown(List(), td::MouseButton::Left, 95, y);
  td::RunUntilIdle();
  td::MouseMove(List(), 125, y, MK_LBUTTON);
  td::RunUntilIdle();
  td::MouseUp(List(), td::MouseButton::Left, 125, y);
  td::RunUntilIdle();
  EXPECT_EQ(list.GetColumnWidth(0), 130);
  EXPECT_EQ(doc->GetColumnWidth(0), 130);
  EXPECT_EQ(ViewerSettings().colwidth[0], 130);
  EXPECT_EQ(list.GetColumnWidth(1), 90);
  // Far from every edge the pointer moves nothing.
  td::MouseDown(List(), td::MouseButton::Left, 160, y);
  td::RunUntilIdle();
  td::MouseMove(List(), 180, y, MK_LBUTTON);
  td::MouseUp(List(), td::MouseButton::Left, 180, y);
  td::RunUntilIdle();
  EXPECT_EQ(list.GetColumnWidth(0), 130);
  EXPECT_EQ(list.GetColumnWidth(1), 90);
}

TEST_F(ViewList, CommandsAreEnabledAsTheirRulesSay) {
  Start();
  Open(dir.win("d/amp.sch"));
  const UINT always[] = {ID_MW_OPTIONS, ID_MW_TIMESTAMPS, ID_MW_SEARCH, ID_MW_ALWAYS_ON_TOP, ID_HELP};
  auto check = [&](const char* state, bool info, bool find, bool rows, bool help, bool copy) {
    for (UINT id : always) EXPECT_TRUE(Enabled(id)) << state << " " << id;
    EXPECT_EQ(Enabled(ID_MW_ADDITIONAL_INFO), info) << state;
    EXPECT_EQ(Enabled(ID_MW_FIND_IN_DESIGN), find) << state;
    EXPECT_EQ(Enabled(ID_MW_CLEAR), rows) << state;
    EXPECT_EQ(Enabled(ID_FILE_PRINT_SETUP), rows) << state;
    EXPECT_EQ(Enabled(ID_MW_HELP_ON_MESSAGE), help) << state;
    EXPECT_EQ(Enabled(kCopy), copy) << state;
  };
  // Help On Selected Message follows the help-available flag: true until a
  // row is selected (the command then opens the viewer's general topic),
  // then whether the selected message has a help id.
  check("empty", false, false, false, true, false);
  CMessageItem* plain = Add(0, "plain");
  check("a row, none selected", false, false, true, true, false);
  view->SelectRow(0);
  check("plain selected", false, false, true, false, true);
  CMessageItem* rich = Add(2, "rich", "more");
  rich->m_strCommand = "GOTO";
  rich->m_nHelpId = 0x1A;
  view->SelectRow(1);
  check("rich selected", true, true, true, true, true);
  view->SelectRow(-1);
  check("none selected after rich", false, false, true, true, false);
  (void)plain;
}

TEST_F(ViewList, CopyPutsTheFiveFieldsOnTheClipboard) {
  Start();
  Open(dir.win("d/amp.sch"));
  Add(1, "R1 has no value", "see page 3", "Drevna;2");
  Add(2, "no extended text", "", "Sorvan;0");
  // Expected texts: "%s  %s  %s    %s\n%s\n" filled by hand.
  view->SelectRow(0);
  view->SendMessage(WM_COMMAND, kCopy);
  EXPECT_EQ(td::ClipboardText(CF_TEXT), "WARNING  Drevna  10:07AM    R1 has no value\nsee page 3\n");
  view->SelectRow(1);
  view->SendMessage(WM_COMMAND, kCopy);
  EXPECT_EQ(td::ClipboardText(CF_TEXT), "ERROR  Sorvan  10:07AM    no extended text\n\n");
}

TEST_F(ViewList, ClearAsksFirstAndEmptiesTheWindowOnOk) {
  Start();
  Open(dir.win("d/amp.sch"));
  Add(1, "one");
  Add(2, "two");
  view->SelectRow(1);
  td::QueueMessageBoxAnswer(IDCANCEL);
  view->SendMessage(WM_COMMAND, ID_MW_CLEAR);
  EXPECT_EQ(view->GetRowCount(), 2);
  ASSERT_FALSE(td::MessageBoxLog().empty());
  EXPECT_EQ(td::MessageBoxLog().back(), "Clear Window|Are you sure?");
  // A second window on the document lets go of its rows as well.
  CMwmdiView* first = view;
  app->MainFrame()->OnWindowNew();
  td::RunUntilIdle();
  CMwmdiView* second = nullptr;
  for (POSITION p = doc->GetFirstViewPosition(); p;)
    if (auto* v = dynamic_cast<CMwmdiView*>(doc->GetNextView(p)); v && v != first) second = v;
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(second->GetRowCount(), 2);
  td::QueueMessageBoxAnswer(IDOK);
  view->SendMessage(WM_COMMAND, ID_MW_CLEAR);
  EXPECT_EQ(second->GetRowCount(), 0);
  EXPECT_EQ(view->GetRowCount(), 0);
  EXPECT_EQ(view->GetSelectedRow(), -1);
  EXPECT_EQ(doc->GetMessageCount(), 0);
  EXPECT_EQ(app->MainFrame()->m_wndStatusBar.GetPaneText(0), "  0 Messages:   0 Error, 0 Warning, 0 Info");
  // Rows come again with the next message.
  Add(0, "three");
  EXPECT_EQ(view->GetRowCount(), 1);
}

// MW_CLEAR and MW_SET_DESIGN (a design renamed) delete the window's
// messages: every window open on the design lets go of its rows, not only
// the first (a row left would name a deleted message).
TEST_F(ViewList, RecordsThatDeleteTheMessagesEmptyEveryWindowOfTheDesign) {
  const std::string design = dir.win("d/amp.sch");
  const std::string key = std::string(MwDesignKey(design.c_str()));
  struct Case {
    const char* command;
    std::string designKey, rest;
  } const cases[] = {
      {"MW_CLEAR", key, ""},
      {"MW_SET_DESIGN", std::string(MwDesignKey(dir.win("d/amp2.sch").c_str())), "TXT~=" + design + "\nAR~=FALSE\n"},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    Open(key);
    Add(1, "one");
    CMwmdiView* first = view;
    app->MainFrame()->OnWindowNew();
    td::RunUntilIdle();
    std::vector<CMwmdiView*> views;
    for (POSITION p = doc->GetFirstViewPosition(); p;)
      if (auto* v = dynamic_cast<CMwmdiView*>(doc->GetNextView(p))) views.push_back(v);
    ASSERT_EQ(views.size(), 2u);
    ASSERT_EQ(views[0]->GetRowCount() + views[1]->GetRowCount(), 2);
    app->DispatchCommand(c.command, "Tester;0", c.designKey.c_str(), "", c.rest.c_str());
    td::RunUntilIdle();
    EXPECT_EQ(doc->GetMessageCount(), 0);
    for (CMwmdiView* v : views) EXPECT_EQ(v->GetRowCount(), 0) << (v == first ? "first" : "second") << " window";
    // Done with this design: its windows go.
    doc->OnCloseDocument();
    td::RunUntilIdle();
  }
}

TEST_F(ViewList, TheCountsLineShowsWhenTheListGetsTheFocus) {
  Start();
  Open(dir.win("d/amp.sch"));
  Add(1, "one");
  app->MainFrame()->ShowStatusText("something else");
  SetFocus(app->MainFrame()->m_hWnd);
  SetFocus(List());
  td::RunUntilIdle();
  EXPECT_EQ(app->MainFrame()->m_wndStatusBar.GetPaneText(0), "  1 Message:   0 Error, 1 Warning, 0 Info");
}

TEST_F(ViewList, ARowDrawsItsDiscOverTheHighlightOrTheWindowColour) {
  Start();
  Open(dir.win("d/amp.sch"));
  CListCtrl& list = view->GetListCtrl();
  Add(2, "error & more", "extended");  // the disc with the white plus (151)
  Add(1, "warning");                   // the plain yellow disc (150)
  view->SelectRow(0);
  SetFocus(app->MainFrame()->m_hWnd);  // the highlight does not need the focus
  td::RunUntilIdle();
  RECT r0{}, r1{};
  ASSERT_TRUE(list.GetItemRect(0, &r0, LVIR_BOUNDS));
  ASSERT_TRUE(list.GetItemRect(1, &r1, LVIR_BOUNDS));
  const std::string png = dir.host("work/rows.png");
  ASSERT_TRUE(SaveWindowPng(List(), png.c_str()));
  std::ifstream in(png, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ImagePixels image;
  ASSERT_TRUE(DecodePng(bytes.data(), bytes.size(), &image));
  // The capture covers the whole window: client point (x, y) lies one
  // border in.
  RECT outer{}, client{};
  list.GetWindowRect(&outer);
  list.GetClientRect(&client);
  const int edge = ((outer.right - outer.left) - client.right) / 2;
  ASSERT_EQ(image.width, outer.right - outer.left);
  auto rgb = [&](int x, int y) {
    std::uint32_t p = image.pixels[static_cast<std::size_t>((y + edge) * image.width + x + edge)];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  };
  auto pictureTop = [](const RECT& r) { return r.top + std::max(0, static_cast<int>(r.bottom - r.top) - 15) / 2; };
  const int t0 = pictureTop(r0), t1 = pictureTop(r1);
  // Colours of the pictures (severity/draw_severity.py): red disc with a
  // white plus, yellow disc; the corners outside the disc show the row.
  EXPECT_EQ(rgb(r0.left + 3, t0 + 4), RGB(255, 0, 0)) << "error disc";
  EXPECT_EQ(rgb(r0.left + 7, t0 + 4), RGB(255, 255, 255)) << "its plus";
  EXPECT_EQ(rgb(r0.left + 0, t0 + 0), GetSysColor(COLOR_HIGHLIGHT)) << "selected row beside the disc";
  EXPECT_EQ(rgb(r0.left + 97, (r0.top + r0.bottom) / 2), GetSysColor(COLOR_HIGHLIGHT)) << "selected row";
  EXPECT_EQ(rgb(r1.left + 7, t1 + 7), RGB(255, 255, 0)) << "warning disc";
  EXPECT_EQ(rgb(r1.left + 0, t1 + 0), GetSysColor(COLOR_WINDOW)) << "other row beside the disc";
  EXPECT_EQ(rgb(r1.left + 97, (r1.top + r1.bottom) / 2), GetSysColor(COLOR_WINDOW)) << "other row";
  // The selected row's text is drawn in the highlight-text colour.
  bool highlightText = false;
  for (int x = r0.left + 19; x < r0.left + 97 && !highlightText; ++x)
    for (int y = r0.top; y < r0.bottom && !highlightText; ++y)
      highlightText = rgb(x, y) == GetSysColor(COLOR_HIGHLIGHTTEXT);
  EXPECT_TRUE(highlightText) << "no pixel of the severity text in the highlight-text colour";
}

TEST_F(ViewList, DesignWindowsAreMaximisedAndRestoreTo750By450) {
  Start();
  Open(dir.win("d/amp.sch"));
  auto* frame = dynamic_cast<CChildFrame*>(view->GetParentFrame());
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(IsZoomed(frame->m_hWnd));
  SendMessage(frame->GetMDIFrame()->m_hWndMDIClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(frame->m_hWnd), 0);
  td::RunUntilIdle();
  RECT r{};
  frame->GetWindowRect(&r);
  EXPECT_EQ(r.right - r.left, 750);
  EXPECT_EQ(r.bottom - r.top, 450);
}

TEST_F(ViewList, ClosingAWindowEmptiesThePendingFinds) {
  Start();
  Open(dir.win("d/amp.sch"));
  CMessageItem* item = Add(2, "waits");
  CMwmdiDoc* first = doc;
  Open(dir.win("d/other.sch"));
  CMessageItem* other = Add(2, "waits too");
  app->PendingFinds().Add(item, first);
  app->PendingFinds().Add(other, doc);
  view->GetParentFrame()->SendMessage(WM_CLOSE);
  td::RunUntilIdle();
  EXPECT_TRUE(app->PendingFinds().IsEmpty());
}

}  // namespace
}  // namespace kstv::noxlume_test

namespace kstv::noxlume_test {
namespace {

// What the help stand-in logs ("Help: <file> context <id>").
std::string HelpLogOf(const std::function<void()>& action) {
  ::testing::internal::CaptureStderr();
  action();
  return ::testing::internal::GetCapturedStderr();
}

TEST_F(ViewList, HelpOpensTheMessagesHelpFileOrTheViewersOwnTopic) {
  Start();
  Open(dir.win("d/amp.sch"));
  CMessageItem* item = Add(1, "R1 has no value");
  item->m_strHelpFile = "C:\\kstv\\drevna.hlp";
  item->m_nHelpId = 0x1A;
  Add(0, "no help");
  // Nothing selected yet: the command opens topic 2 of the viewer's help.
  const std::string own = std::string("Help: ") + app->Help().GetPath() + " context 2";
  EXPECT_NE(HelpLogOf([&] { view->SendMessage(WM_COMMAND, ID_MW_HELP_ON_MESSAGE); }).find(own), std::string::npos);
  view->SelectRow(0);
  EXPECT_NE(HelpLogOf([&] {
              td::SendKey(List(), VK_F1, 0);
              td::RunUntilIdle();
            }).find("Help: C:\\kstv\\drevna.hlp context 26"),
            std::string::npos);
  EXPECT_NE(HelpLogOf([&] { view->SendMessage(WM_COMMAND, ID_MW_HELP_ON_MESSAGE); })
                .find("Help: C:\\kstv\\drevna.hlp context 26"),
            std::string::npos);
  // A message without help id: neither F1 nor the command (disabled, the
  // route does not run it) opens anything.
  view->SelectRow(1);
  EXPECT_EQ(HelpLogOf([&] {
              td::SendKey(List(), VK_F1, 0);
              td::RunUntilIdle();
              view->SendMessage(WM_COMMAND, ID_MW_HELP_ON_MESSAGE);
            }).find("Help:"),
            std::string::npos);
  // The selection cleared after a message with help: topic 2 again.
  view->SelectRow(0);
  view->SelectRow(-1);
  EXPECT_NE(HelpLogOf([&] { view->SendMessage(WM_COMMAND, ID_MW_HELP_ON_MESSAGE); }).find(own), std::string::npos);
}

TEST_F(ViewList, PrintSetupKeepsTheAdditionalInfoChoiceAndItsHelpIsTopic42) {
  Start();
  Open(dir.win("d/amp.sch"));
  Add(0, "row");
  ASSERT_TRUE(view->m_printAdditionalInfo);
  std::string caption, help;
  bool checked = false;
  td::QueueDialogScript([&](HWND dialog) {
    char buf[128] = "";
    GetWindowText(dialog, buf, sizeof buf);
    caption = buf;
    GetDlgItemText(dialog, 1017, buf, sizeof buf);
    checked = IsDlgButtonChecked(dialog, 1017) == BST_CHECKED;
    help = HelpLogOf([&] { SendMessage(dialog, WM_COMMAND, 1012, 0); });
    CheckDlgButton(dialog, 1017, BST_UNCHECKED);
    SendMessage(dialog, WM_COMMAND, IDOK, 0);
  });
  view->SendMessage(WM_COMMAND, ID_FILE_PRINT_SETUP);
  EXPECT_EQ(caption, "Print Setup");
  EXPECT_TRUE(checked);
  EXPECT_NE(help.find(std::string(app->Help().GetPath()) + " context 42"), std::string::npos) << help;
  EXPECT_FALSE(view->m_printAdditionalInfo);
  // Cancel keeps what was chosen.
  td::QueueDialogScript([](HWND dialog) {
    CheckDlgButton(dialog, 1017, BST_CHECKED);
    SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  view->SendMessage(WM_COMMAND, ID_FILE_PRINT_SETUP);
  EXPECT_FALSE(view->m_printAdditionalInfo);
}

TEST_F(ViewList, AlwaysOnTopAndOptionsGoToTheApplication) {
  Start();
  Open(dir.win("d/amp.sch"));
  struct Probe : CCmdUI {
    int check = -1;
    void Enable(BOOL) override {}
    void SetCheck(int c) override { check = c; }
  } probe;
  probe.m_nID = ID_MW_ALWAYS_ON_TOP;
  EXPECT_FALSE(app->IsAlwaysOnTop());
  view->SendMessage(WM_COMMAND, ID_MW_ALWAYS_ON_TOP);
  EXPECT_TRUE(app->IsAlwaysOnTop());
  probe.DoUpdate(view, TRUE);
  EXPECT_EQ(probe.check, 1);
  view->SendMessage(WM_COMMAND, ID_MW_ALWAYS_ON_TOP);
  EXPECT_FALSE(app->IsAlwaysOnTop());
  std::string caption;
  td::QueueDialogScript([&](HWND dialog) {
    char buf[128] = "";
    GetWindowText(dialog, buf, sizeof buf);
    caption = buf;
    SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  view->SendMessage(WM_COMMAND, ID_MW_OPTIONS);
  EXPECT_EQ(caption, "Message Viewer Options");
}

TEST_F(ViewList, AClipboardHeldElsewhereIsReported) {
  Start();
  Open(dir.win("d/amp.sch"));
  Add(1, "text");
  view->SelectRow(0);
  ASSERT_TRUE(OpenClipboard(app->MainFrame()->m_hWnd));
  view->SendMessage(WM_COMMAND, kCopy);
  CloseClipboard();
  ASSERT_FALSE(td::MessageBoxLog().empty());
  EXPECT_EQ(td::MessageBoxLog().back(), "Message Viewer|Can't access clipboard");
}

}  // namespace
}  // namespace kstv::noxlume_test
