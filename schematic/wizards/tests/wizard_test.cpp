// The wizard framework: the run loop over the page stack (scripted pages
// without windows), the page base on real dialog templates (buttons,
// checks, the shared position), the picture and closing pages and the page
// that runs a nested wizard.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "schematic/dialogs/tests/dialog_test_support.h"
#include "schematic/objects/display_attrs.h"
#include "schematic/objects/output_device.h"
#include "schematic/objects/tests/support/test_objects.h"
#include "schematic/render/window_device.h"
#include "schematic/wizards/picture_pages.h"
#include "schematic/wizards/wizard.h"
#include "schematic/wizards/wizard_page.h"

namespace {
namespace wizard_test {

namespace td = kstv::testdriver;

// What the pages and the wizard of a case did, in order.
struct Log {
  std::vector<std::string> events;
  int alive = 0;
};

// A page without a window: each run answers the next code of its script
// (12 when the script is used up) and records the Back and Next states the
// wizard gave it.
class ScriptedPage : public IWizardPage {
 public:
  ScriptedPage(Log* log, std::string name, std::vector<int> codes) : m_log(log), m_name(std::move(name)), m_codes(std::move(codes)) {
    ++m_log->alive;
  }
  ~ScriptedPage() override {
    --m_log->alive;
    m_log->events.push_back("delete " + m_name);
  }
  int Run(HWND) override {
    m_log->events.push_back("run " + m_name + " back=" + std::to_string(m_back) + " next=" + std::to_string(m_next));
    return m_at < m_codes.size() ? m_codes[m_at++] : kWizardCancel;
  }
  IWizardPage* CreateNextPage() override { return next ? next() : nullptr; }
  int IsLastPage() override { return last; }
  int ReplacesCurrent() override { return replaces; }
  void EnableNext(int flag) override { m_next = flag; }
  void EnableBack(int flag) override { m_back = flag; }

  std::function<IWizardPage*()> next;
  int last = 0;
  int replaces = 0;

 private:
  Log* m_log;
  std::string m_name;
  std::vector<int> m_codes;
  size_t m_at = 0;
  int m_next = -1, m_back = -1;
};

class ScriptedWizard : public CWizard {
 public:
  ScriptedWizard(Log* log, int backFromFirst, int nextPastLast) : CWizard(backFromFirst, nextPastLast, 1), m_log(log) {}
  IWizardPage* CreateFirstPage() override { return first ? first() : nullptr; }
  int OnFinish() override {
    m_log->events.push_back("finish");
    return 0;
  }
  int OnCancel() override {
    m_log->events.push_back("cancel");
    return 0;
  }
  std::function<IWizardPage*()> first;

 private:
  Log* m_log;
};

// The run loop: each case builds its pages, runs the wizard once and
// compares the result and everything the pages and hooks saw.
TEST(WizardRun, PageCodesLeadToTheResultAndTheHooks) {
  struct Case {
    const char* what;
    int backFromFirst, nextPastLast;
    std::function<IWizardPage*(Log*)> first;  // null: no first page
    int result;
    std::vector<std::string> events;  // up to the end of the run
  };
  auto page = [](Log* log, const char* name, std::vector<int> codes) { return new ScriptedPage(log, name, codes); };
  auto lastPage = [&](Log* l) {
    ScriptedPage* a = page(l, "A", {13});
    a->last = 1;
    return a;
  };
  const Case cases[] = {
      {"no first page", 0, 0, nullptr, 12, {}},
      {"Next without a next page shows it again", 0, 0, [&](Log* l) { return page(l, "A", {11, 13}); }, 13,
       {"run A back=0 next=1", "run A back=0 next=1", "finish"}},
      {"... and ends the run with NextPastLast", 0, 1, [&](Log* l) { return page(l, "A", {11}); }, 11,
       {"run A back=0 next=1"}},
      {"a replacing page takes the current one's place", 1, 0,
       [&](Log* l) {
         ScriptedPage* a = page(l, "A", {11});
         a->next = [l, &page] {
           ScriptedPage* b = page(l, "B", {13});
           b->replaces = 1;
           return b;
         };
         return a;
       },
       13, {"run A back=1 next=1", "delete A", "run B back=1 next=1", "finish"}},
      {"Back shows the page below as it was left", 0, 0,
       [&](Log* l) {
         ScriptedPage* a = page(l, "A", {11, 13});
         a->next = [l, &page] { return page(l, "B", {10}); };
         return a;
       },
       13, {"run A back=0 next=1", "run B back=1 next=1", "delete B", "run A back=0 next=1", "finish"}},
      {"Back on the only page with BackFromFirst", 1, 0, [&](Log* l) { return page(l, "A", {10}); }, 10,
       {"run A back=1 next=1", "delete A"}},
      // An empty stack has nothing to finish: Back, no hook.
      {"Back on the only page without BackFromFirst", 0, 0, [&](Log* l) { return page(l, "A", {10}); }, 10,
       {"run A back=0 next=1", "delete A"}},
      {"Cancel", 0, 0, [&](Log* l) { return page(l, "A", {12}); }, 12, {"run A back=0 next=1", "cancel"}},
      // A page that could not be shown (0) or any other code counts as Cancel.
      {"a page that was not shown", 0, 0, [&](Log* l) { return page(l, "A", {0}); }, 12,
       {"run A back=0 next=1", "cancel"}},
      {"an unknown code", 0, 0, [&](Log* l) { return page(l, "A", {7}); }, 12, {"run A back=0 next=1", "cancel"}},
      {"a last page gets Next disabled", 0, 0, lastPage, 13, {"run A back=0 next=0", "finish"}},
      {"... unless NextPastLast", 0, 1, lastPage, 13, {"run A back=0 next=1", "finish"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Log log;
    {
      ScriptedWizard wizard(&log, c.backFromFirst, c.nextPastLast);
      if (c.first) wizard.first = [&] { return c.first(&log); };
      EXPECT_EQ(wizard.Run(), c.result);
      EXPECT_EQ(log.events, c.events);
    }
    EXPECT_EQ(log.alive, 0) << "the wizard deletes the pages left on its stack";
  }
}

// Every Next makes a further page: the 51st push drops the bottom page,
// which is deleted then (and the others with the wizard).
TEST(WizardRun, AFullStackDropsAndDeletesItsBottomPage) {
  Log log;
  int made = 0;
  std::function<IWizardPage*()> make = [&]() -> IWizardPage* {
    ++made;
    auto* p = new ScriptedPage(&log, "P" + std::to_string(made), {made <= CWizard::kPageLimit ? 11 : 12});
    p->next = make;
    return p;
  };
  {
    ScriptedWizard wizard(&log, 0, 0);
    wizard.first = make;
    EXPECT_EQ(wizard.Run(), 12);
    EXPECT_EQ(made, 51);
    EXPECT_EQ(log.alive, 50);
    EXPECT_EQ(wizard.GetCount(), 50);
    ASSERT_GE(log.events.size(), 2u);
    // P1 went when P51 was pushed, before P51 ran.
    const auto gone = std::find(log.events.begin(), log.events.end(), "delete P1");
    const auto last = std::find(log.events.begin(), log.events.end(), "run P51 back=1 next=1");
    ASSERT_NE(gone, log.events.end());
    EXPECT_LT(gone, last);
  }
  EXPECT_EQ(log.alive, 0);
}

// ---- pages with windows ----

class WizardPageTest : public dialog_test_support::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    CWizardPage::ResetSharedPosition();
  }
  void TearDown() override {
    DialogTest::TearDown();
    CWizardPage::ResetSharedPosition();
  }
};

using dialog_test_support::Click;
using dialog_test_support::WindowRect;

// A page whose checks answer as the test says and count their calls.
class CheckedPage : public CWizardPage {
 public:
  CheckedPage() : CWizardPage("WIZTESTPAGE", 0) {}
  IWizardPage* CreateNextPage() override { return nullptr; }
  int CheckNext() override { return ++calls, holdNext; }
  int CheckBack() override { return ++calls, holdBack; }
  int CheckCancel() override { return ++calls, holdCancel; }
  int CheckFinish() override { return ++calls, holdFinish; }
  int holdNext = 0, holdBack = 0, holdCancel = 0, holdFinish = 0;
  int calls = 0;
};

TEST_F(WizardPageTest, ButtonsEndThePageUnlessTheirCheckHoldsItOpen) {
  struct Case {
    const char* what;
    int button;
    int holdNext, holdBack, holdCancel, holdFinish;
    bool closes;
    int result;
  };
  const Case cases[] = {
      {"Next", 1, 0, 0, 0, 0, true, 11},          {"Back", 101, 0, 0, 0, 0, true, 10},
      {"Cancel", 2, 0, 0, 0, 0, true, 12},        {"Finish", 102, 0, 0, 0, 0, true, 13},
      {"Next held", 1, 1, 0, 0, 0, false, 0},     {"Back held", 101, 0, 1, 0, 0, false, 0},
      {"Cancel held", 2, 0, 0, 1, 0, false, 0},   {"Finish held", 102, 0, 0, 0, 1, false, 0},
      {"a page that refuses Next refuses Finish", 102, 1, 0, 0, 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CheckedPage page;
    page.holdNext = c.holdNext;
    page.holdBack = c.holdBack;
    page.holdCancel = c.holdCancel;
    page.holdFinish = c.holdFinish;
    bool stillOpen = false;
    td::QueueDialogScript([&](HWND h) {
      Click(h, c.button);
      stillOpen = IsWindow(h) && page.m_hWnd == h && page.m_result == 0;
      if (stillOpen) {
        page.holdCancel = 0;
        Click(h, 2);
      }
    });
    const int result = page.Run(nullptr);
    EXPECT_EQ(stillOpen, !c.closes);
    EXPECT_EQ(result, c.closes ? c.result : 12);
  }
}

TEST_F(WizardPageTest, NextAndBackAreDisabledAsTheWizardAsks) {
  for (int flags = 0; flags < 4; ++flags) {
    CheckedPage page;
    page.EnableNext(flags & 1);
    page.EnableBack(flags & 2 ? 1 : 0);
    BOOL next = FALSE, back = FALSE;
    td::QueueDialogScript([&](HWND h) {
      next = IsWindowEnabled(GetDlgItem(h, 1));
      back = IsWindowEnabled(GetDlgItem(h, 101));
      Click(h, 2);
    });
    page.Run(nullptr);
    EXPECT_EQ(next != FALSE, (flags & 1) != 0) << flags;
    EXPECT_EQ(back != FALSE, (flags & 2) != 0) << flags;
  }
}

// One wizard of real pages: its first page is a CheckedPage that moves
// itself before Finish.
class OnePageWizard : public CWizard {
 public:
  OnePageWizard() : CWizard(0, 0, 1) {}
  IWizardPage* CreateFirstPage() override { return new CheckedPage; }
  int OnFinish() override { return 0; }
  int OnCancel() override { return 0; }
};

TEST_F(WizardPageTest, EveryPageOpensWhereTheLastWasClosedAlsoAcrossWizards) {
  // The first page of the program centres over the main window.
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "WizardTestMain";
  WNDCLASS existing{};
  if (!GetClassInfo(nullptr, wc.lpszClassName, &existing)) {
    ASSERT_TRUE(RegisterClass(&wc));
  }
  HWND main = CreateWindowEx(0, "WizardTestMain", "main", WS_POPUP | WS_VISIBLE, 100, 80, 400, 300, nullptr, nullptr,
                             nullptr, nullptr);
  ASSERT_NE(main, nullptr);
  RECT first{};
  td::QueueDialogScript([&](HWND h) {
    first = WindowRect(h);
    MoveWindow(h, 150, 90, first.right - first.left, first.bottom - first.top, FALSE);
    Click(h, 102);
  });
  OnePageWizard one;
  EXPECT_EQ(one.Run(), 13);
  const int w = first.right - first.left, h = first.bottom - first.top;
  EXPECT_EQ(first.left, 100 + 200 - w / 2);
  EXPECT_EQ(first.top, 80 + 150 - h / 2);
  int x = 0, y = 0;
  CWizardPage::GetSharedPosition(&x, &y);
  EXPECT_EQ(x, 150);
  EXPECT_EQ(y, 90);

  // The next wizard's page opens there; moved far off the screen, the
  // one after shows half of itself.
  RECT second{};
  td::QueueDialogScript([&](HWND d) {
    second = WindowRect(d);
    MoveWindow(d, -5000, -5000, w, h, FALSE);
    Click(d, 2);
  });
  OnePageWizard two;
  EXPECT_EQ(two.Run(), 12);
  EXPECT_EQ(second.left, 150);
  EXPECT_EQ(second.top, 90);
  RECT third{};
  td::QueueDialogScript([&](HWND d) {
    third = WindowRect(d);
    Click(d, 2);
  });
  OnePageWizard three;
  three.Run();
  EXPECT_EQ(third.left, -(w / 2));
  EXPECT_EQ(third.top, -(h / 2));
  DestroyWindow(main);
}

// ---- the closing page and the picture page ----

TEST_F(WizardPageTest, TheClosingPageIsLastAndDrawsTheFinishFlag) {
  CWizardFinalPage page("WIZTESTFINAL", 0);
  EXPECT_EQ(page.IsLastPage(), 1);
  EXPECT_EQ(page.CreateNextPage(), nullptr);
  ASSERT_NE(page.GetFlag(), nullptr);
  BITMAP bm{};
  ASSERT_TRUE(GetObject(page.GetFlag(), sizeof bm, &bm));
  EXPECT_EQ(bm.bmWidth, 64);
  EXPECT_EQ(bm.bmHeight, 64);

  // Drawn into a 64 x 64 item: the flag's first square (from x 9, y 6 of
  // the picture, 6 pixels wide) is dark, the lower right corner white.
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP surface = CreateCompatibleBitmap(screen, 64, 64);
  HGDIOBJ old = SelectObject(mem, surface);
  DRAWITEMSTRUCT item{};
  item.CtlID = CWizardFinalPage::kFlagId;
  item.itemAction = ODA_DRAWENTIRE;
  item.hDC = mem;
  item.rcItem = RECT{0, 0, 64, 64};
  EXPECT_EQ(page.OnDrawItem(CWizardFinalPage::kFlagId, &item), 0);
  EXPECT_EQ(GetPixel(mem, 11, 9), RGB(20, 20, 20));
  EXPECT_EQ(GetPixel(mem, 60, 60), RGB(255, 255, 255));
  SelectObject(mem, old);
  DeleteObject(surface);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);

  // In a wizard it is a last page: Next is disabled.
  BOOL next = TRUE;
  td::QueueDialogScript([&](HWND h) {
    next = IsWindowEnabled(GetDlgItem(h, 1));
    Click(h, 102);
  });
  struct FinalWizard : CWizard {
    FinalWizard() : CWizard(0, 0, 1) {}
    IWizardPage* CreateFirstPage() override { return new CWizardFinalPage("WIZTESTFINAL", 0); }
    int OnFinish() override { return 0; }
    int OnCancel() override { return 0; }
  } wizard;
  EXPECT_EQ(wizard.Run(), 13);
  EXPECT_FALSE(next);
}

class PicturePage : public CSymbolPicturePage {
 public:
  PicturePage() : CSymbolPicturePage("WIZTESTPICTURE", 0, 401) {}
  IWizardPage* CreateNextPage() override { return nullptr; }
};

// What a control shows: the smallest rectangle that holds every pixel
// unlike the background, and how many there are.
struct Ink {
  RECT box{1 << 20, 1 << 20, -1, -1};
  int pixels = 0;
};

Ink InkOf(HWND control, COLORREF background) {
  Ink ink;
  RECT client{};
  GetClientRect(control, &client);
  HDC dc = GetDC(control);
  for (int y = 0; y < client.bottom; ++y)
    for (int x = 0; x < client.right; ++x) {
      if ((GetPixel(dc, x, y) & 0xFFFFFF) == (background & 0xFFFFFF)) continue;
      ++ink.pixels;
      ink.box = RECT{std::min<LONG>(ink.box.left, x), std::min<LONG>(ink.box.top, y),
                     std::max<LONG>(ink.box.right, x + 1), std::max<LONG>(ink.box.bottom, y + 1)};
    }
  ReleaseDC(control, dc);
  return ink;
}

// The control repainted now, as the page shows it.
void Repaint(HWND control) {
  InvalidateRect(control, nullptr, TRUE);
  UpdateWindow(control);
  td::RunUntilIdle();
}

TEST_F(WizardPageTest, ThePicturePageDrawsItsSymbolWithAMarginOnADeviceOfItsOwn) {
  // A 40 x 20 box: the margin is the larger tenth, 4, so the picture's
  // window is 48 x 28 with the box from (4, 4) to (44, 24).
  std::unique_ptr<CSymbol> symbol(MakeTestSymbol("BOX", 'p', {}, CSchRect(0, 0, 40, 20)));
  PicturePage page;
  g_gridOn.m_value = 1;
  g_gridSize.m_value = 10;
  Ink empty, drawn, again, cleared;
  RECT client{};
  CPreviewDevice* first = nullptr;
  CPreviewDevice* second = nullptr;
  COLORREF background = 0;
  td::QueueDialogScript([&](HWND h) {
    HWND control = GetDlgItem(h, 401);
    GetClientRect(control, &client);
    Repaint(control);
    HDC dc = GetDC(control);
    background = GetPixel(dc, 0, 0);
    ReleaseDC(control, dc);
    empty = InkOf(control, background);
    page.SetSymbol(symbol.get());
    Repaint(control);
    drawn = InkOf(control, background);
    first = page.GetPictureDevice();
    Repaint(control);
    again = InkOf(control, background);
    second = page.GetPictureDevice();
    // Without a symbol the picture is cleared: the last one does not stay.
    page.SetSymbol(nullptr);
    Repaint(control);
    cleared = InkOf(control, background);
    Click(h, 2);
  });
  page.Run(nullptr);
  EXPECT_EQ(empty.pixels, 0) << "nothing is drawn without a symbol";
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(second, first) << "one device for every drawing";
  // The window fills the control as far as its shape lets it: the scale
  // is the smaller of the two ratios, and the box lies at its place scaled
  // by it (a pixel either way for the rounding and the pen).
  ASSERT_GT(client.right, 48);
  ASSERT_GT(client.bottom, 28);
  const double scale = std::min(client.right / 48.0, client.bottom / 28.0);
  ASSERT_GT(drawn.pixels, 0) << "the symbol is not drawn";
  EXPECT_NEAR(drawn.box.left, 4 * scale, 1.5);
  EXPECT_NEAR(drawn.box.top, 4 * scale, 1.5);
  EXPECT_NEAR(drawn.box.right, 44 * scale, 1.5);
  EXPECT_NEAR(drawn.box.bottom, 24 * scale, 1.5);
  EXPECT_EQ(again.pixels, drawn.pixels);
  EXPECT_EQ(cleared.pixels, 0);
  // Drawn without the grid on a device of its own: the views get theirs
  // back.
  EXPECT_EQ(g_gridOn.m_value, 1);
  EXPECT_EQ(g_gridSize.m_value, 10);
  EXPECT_EQ(GetCurrentOutputDevice(), nullptr);
  page.ClearPicture();
  EXPECT_EQ(page.GetPictureDevice(), nullptr);
  EXPECT_EQ(page.GetSymbol(), nullptr);
}

// ---- a step that runs a nested wizard ----

class NestedStep : public CSubWizardPage {
 public:
  explicit NestedStep(Log* log) : CSubWizardPage("WIZTESTPAGE", 0), m_log(log) {}
  IWizardPage* CreateNextPage() override { return nullptr; }
  CWizard* CreateSubWizard() override {
    ++made;
    auto* w = new ScriptedWizard(m_log, 1, 1);
    w->first = [this] { return new ScriptedPage(m_log, "inner", {runs++ == 0 ? 10 : 11}); };
    return w;
  }
  // The first code runs the nested wizard again; the second is answered
  // with answer (the step's result).
  int OnSubWizardResult(int code) override {
    codes.push_back(code);
    return codes.size() > 1 ? answer : 0;
  }
  int answer = 13;
  int made = 0, runs = 0;
  std::vector<int> codes;

 private:
  Log* m_log;
};

TEST(SubWizardPage, RunsItsNestedWizardUntilTheResultIsTaken) {
  Log log;
  NestedStep step(&log);
  EXPECT_EQ(step.Run(nullptr), 13) << "the hook's answer, not the nested code";
  EXPECT_EQ(step.made, 1);
  EXPECT_EQ(step.codes, (std::vector<int>{10, 11}));
  EXPECT_EQ(step.m_result, 11);
}

// A step's hook turns the nested wizard's Next (11) into Finish (13): the
// outer wizard (which would end with 11 past its last page) finishes once.
// The default hook gives the nested code back: the nested Next ends the
// outer wizard with 11 and no finish.
class DefaultNestedStep : public CSubWizardPage {
 public:
  explicit DefaultNestedStep(Log* log) : CSubWizardPage("WIZTESTPAGE", 0), m_log(log) {}
  IWizardPage* CreateNextPage() override { return nullptr; }
  CWizard* CreateSubWizard() override {
    auto* w = new ScriptedWizard(m_log, 1, 1);
    w->first = [this] { return new ScriptedPage(m_log, "inner", {11}); };
    return w;
  }

 private:
  Log* m_log;
};

TEST(SubWizardPage, TheHooksAnswerIsTheStepsResultForTheOuterWizard) {
  {
    Log log;
    ScriptedWizard outer(&log, 0, 1);
    outer.first = [&log] {
      auto* step = new NestedStep(&log);
      step->answer = 13;
      return step;
    };
    EXPECT_EQ(outer.Run(), 13);
    EXPECT_EQ(std::count(log.events.begin(), log.events.end(), "finish"), 1);
  }
  {
    Log log;
    ScriptedWizard outer(&log, 0, 1);
    outer.first = [&log] { return new DefaultNestedStep(&log); };
    EXPECT_EQ(outer.Run(), 11);
    EXPECT_EQ(std::count(log.events.begin(), log.events.end(), "finish"), 0);
  }
}

}  // namespace wizard_test
}  // namespace
