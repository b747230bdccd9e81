// Windows with message maps: registered and plain messages, notices
// reflected to the control that sent them, Default() through a subclassed
// control, the handle map, data exchange in a dialog, and the message loop.
#include <algorithm>

#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/framework/tests/fixture.h"

namespace {
namespace messagemap_test {

using kstv::fwtest::FrameworkTest;
namespace td = kstv::testdriver;

UINT g_pingMessage = 0;  // registered at run time, read by the map at dispatch
constexpr UINT WM_PLAIN = WM_APP + 7;
constexpr UINT NM_POKE = 0x4242;

class Child : public CWnd {
 public:
  std::vector<std::string> got;
  void OnReflectedClick() { got.push_back("reflected click"); }
  // Answers 5 where Host::OnChildPoke answers 3, so the value returned by sending WM_NOTIFY tells
  // which of the two handled the notice.
  void OnReflectedPoke(NMHDR*, LRESULT* result) {
    got.push_back("reflected poke");
    *result = 5;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(Child, CWnd)
  ON_CONTROL_REFLECT(BN_CLICKED, OnReflectedClick)
  ON_NOTIFY_REFLECT(NM_POKE, OnReflectedPoke)
END_MESSAGE_MAP()

class Host : public CWnd {
 public:
  std::vector<std::string> got;
  int created = 0;
  // The count goes up before the base class runs. The base result must be returned, because -1
  // from WM_CREATE makes window creation fail.
  int OnCreate(CREATESTRUCT* cs) {
    ++created;
    return CWnd::OnCreate(cs);
  }
  LRESULT OnPing(WPARAM w, LPARAM l) { return static_cast<LRESULT>(w + l); }
  LRESULT OnPlain(WPARAM, LPARAM) { return 99; }
  void OnChildClick() { got.push_back("parent click"); }
  void OnChildPoke(NMHDR* hdr, LRESULT* result) {
    got.push_back("parent poke " + std::to_string(hdr->idFrom));
    *result = 3;
  }
  DECLARE_MESSAGE_MAP()
};
// Controls 11 and 12 have the same entries here, so when a notice from 11 does not reach the host,
// the cause is the control's own reflected entry and not a gap in this map.
BEGIN_MESSAGE_MAP(Host, CWnd)
  ON_WM_CREATE()
  ON_REGISTERED_MESSAGE(g_pingMessage, OnPing)
  ON_MESSAGE(WM_PLAIN, OnPlain)
  ON_BN_CLICKED(11, OnChildClick)
  ON_BN_CLICKED(12, OnChildClick)
  ON_NOTIFY(NM_POKE, 11, OnChildPoke)
  ON_NOTIFY(NM_POKE, 12, OnChildPoke)
END_MESSAGE_MAP()

// An edit control whose typing is filtered: digits pass on to the control, the rest is dropped.
class DigitsOnly : public CWnd {
 public:
  void OnChar(UINT ch, UINT, UINT) {
    // Default() hands the message being handled, with its original parameters, to the control's
    // own procedure. Returning without it swallows the character, and that includes control
    // characters such as backspace (8), which lie outside '0' to '9'.
    if (ch >= '0' && ch <= '9') Default();
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(DigitsOnly, CWnd)
  ON_WM_CHAR()
END_MESSAGE_MAP()

class MessageMaps : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    InitStandardControls();
    // Registered before the host exists, so the map entry already has its real number when the
    // first message arrives. Registering the same string again yields the same number, so
    // repeating this for each test is harmless.
    g_pingMessage = RegisterWindowMessage("FrameworkTestPing");
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPED, 0, 0, 200, 100, nullptr, nullptr));
  }
  // A fixture member, so it outlives the child objects that the tests declare as locals with this
  // window as their parent.
  Host host;
};

TEST_F(MessageMaps, PlainRegisteredAndCreationMessagesReachTheirHandlers) {
  EXPECT_EQ(host.created, 1);
  EXPECT_EQ(CWnd::FromHandlePermanent(host.m_hWnd), &host);
  // 40 + 2 = 42 shows that both parameters arrive at the handler and that its result travels back
  // to the sender.
  EXPECT_EQ(host.SendMessage(g_pingMessage, 40, 2), 42);
  EXPECT_EQ(host.SendMessage(WM_PLAIN), 99);
  // A message no entry takes gets the default answer.
  EXPECT_EQ(host.SendMessage(WM_APP + 8), 0);
}

TEST_F(MessageMaps, AControlGetsItsOwnNoticeFirstAndTheParentOnlyWhenItDoesNotTakeIt) {
  Child mapped;  // reflects clicks and pokes to itself
  CWnd plain;    // has no reflected entries
  ASSERT_TRUE(mapped.Create(nullptr, "a", WS_VISIBLE, CRect(0, 0, 10, 10), &host, 11));
  ASSERT_TRUE(plain.Create(nullptr, "b", WS_VISIBLE, CRect(10, 0, 20, 10), &host, 12));
  // The notices are sent by hand in the form a control would use: id and code packed in WPARAM,
  // the control's handle in LPARAM. No real click takes place.
  host.SendMessage(WM_COMMAND, MAKEWPARAM(11, BN_CLICKED), reinterpret_cast<LPARAM>(mapped.m_hWnd));
  host.SendMessage(WM_COMMAND, MAKEWPARAM(12, BN_CLICKED), reinterpret_cast<LPARAM>(plain.m_hWnd));
  // The fields are the sender's handle, its id and the code. Both structures can live on the stack
  // because SendMessage returns only after the handler is done with them.
  NMHDR a{mapped.m_hWnd, 11, NM_POKE}, b{plain.m_hWnd, 12, NM_POKE};
  EXPECT_EQ(host.SendMessage(WM_NOTIFY, 11, reinterpret_cast<LPARAM>(&a)), 5);
  EXPECT_EQ(host.SendMessage(WM_NOTIFY, 12, reinterpret_cast<LPARAM>(&b)), 3);
  EXPECT_EQ(mapped.got, (std::vector<std::string>{"reflected click", "reflected poke"}));
  EXPECT_EQ(host.got, (std::vector<std::string>{"parent click", "parent poke 12"}));
}

TEST_F(MessageMaps, DefaultPassesOnToTheSubclassedControl) {
  // For a child window the menu argument carries the control id, here 30, which is what
  // SubclassDlgItem looks up below.
  HWND edit = CreateWindowEx(0, "Edit", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, host.m_hWnd,
                             reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(30)), nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  DigitsOnly filter;
  ASSERT_TRUE(filter.SubclassDlgItem(30, &host));
  // Of the five characters, 'a' and '-' are dropped by the filter and 1, 2 and 3 reach the edit
  // control, leaving "123".
  for (char c : std::string("1a2-3")) SendMessage(edit, WM_CHAR, static_cast<WPARAM>(c), 1);
  char text[16];
  GetWindowText(edit, text, sizeof text);
  EXPECT_STREQ(text, "123");
  // Given back, the control takes every key again.
  EXPECT_EQ(filter.UnsubclassWindow(), edit);
  SendMessage(edit, WM_CHAR, 'x', 1);
  GetWindowText(edit, text, sizeof text);
  EXPECT_STREQ(text, "123x");
}

TEST_F(MessageMaps, ForeignHandlesGetTemporaryObjectsUntilIdle) {
  HWND bare = CreateWindowEx(0, "Static", "bare", WS_CHILD, 0, 0, 10, 10, host.m_hWnd, nullptr, nullptr, nullptr);
  CWnd* temp = CWnd::FromHandle(bare);
  ASSERT_NE(temp, nullptr);
  // Asking for a temporary object does not enter the handle in the permanent map.
  EXPECT_EQ(CWnd::FromHandlePermanent(bare), nullptr);
  EXPECT_EQ(CWnd::FromHandle(bare), temp);  // the same object until idle time
  CString text;
  temp->GetWindowText(text);
  EXPECT_STREQ(text, "bare");
  // Ends the life of the temporary object at once instead of waiting for idle time. The pointer
  // temp must not be used after this, so the next check goes by the handle alone.
  CWnd::DeleteTempMap();
  EXPECT_TRUE(IsWindow(bare));  // a temporary object never destroys its window
  EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);
}

TEST_F(MessageMaps, AnObjectLetsGoOfItsWindowWhenTheWindowIsDestroyed) {
  auto* child = new Child;
  ASSERT_TRUE(child->Create(nullptr, "c", WS_VISIBLE, CRect(0, 0, 5, 5), &host, 13));
  // Kept in a local because destroying the window clears m_hWnd, and the handle is still needed to
  // query the map.
  HWND h = child->m_hWnd;
  ::DestroyWindow(h);
  EXPECT_EQ(child->m_hWnd, nullptr);
  EXPECT_EQ(CWnd::FromHandlePermanent(h), nullptr);
  delete child;  // nothing left to destroy
}

class CountDialog : public CDialog {
 public:
  CountDialog() : CDialog(200) {}
  int count = 5;
  // The order matters: DDV_MinMaxInt checks the count that DDX_Text has just exchanged. "many"
  // fails in the first step, while "400" reads as a number and fails only against the range 1 to
  // 100.
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, 301, count);
    DDV_MinMaxInt(dx, count, 1, 100);
  }
};

TEST_F(MessageMaps, DialogDataExchangeRefusesBadInputUntilItIsGood) {
  Start();
  CountDialog dlg;
  std::string shown;
  // First: the dialog shows the member; a word is refused; a number out of range too; then 42 passes.
  td::QueueDialogScript([&](HWND d) {
    char text[16];
    GetDlgItemText(d, 301, text, sizeof text);
    shown = text;
    SetDlgItemText(d, 301, "many");
    SendMessage(d, WM_COMMAND, IDOK, 0);
  });
  td::QueueDialogScript([](HWND d) {
    SetDlgItemText(d, 301, "400");
    SendMessage(d, WM_COMMAND, IDOK, 0);
  });
  td::QueueDialogScript([](HWND d) {
    SetDlgItemText(d, 301, " 42 ");
    SendMessage(d, WM_COMMAND, IDOK, 0);
  });
  // DoModal returns only when the dialog has ended, so the scripts are queued beforehand. The
  // lambda that writes to shown by reference runs while this scope is still alive.
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(shown, "5");
  EXPECT_EQ(dlg.count, 42);
  // The two texts tell the refusals apart: this one answers "many", the next one answers "400".
  EXPECT_TRUE(LogHas("Enter a whole number."));
  EXPECT_TRUE(LogHas("Enter a whole number from 1 to 100."));
  EXPECT_EQ(dlg.m_hWnd, nullptr);
}

// A dialog that its initialisation may move to a place of its own.
class PlacedDialog : public CDialog {
 public:
  explicit PlacedDialog(CWnd* owner) : CDialog(200, owner) {}
  bool moveItself = false;
  BOOL OnInitDialog() override {
    // SWP_NOSIZE makes the zero width and height ignored, so only the position changes, to 5,6.
    // The move comes before the base class initialisation, and the test expects the dialog to stay
    // there.
    if (moveItself) ::SetWindowPos(m_hWnd, nullptr, 5, 6, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    return CDialog::OnInitDialog();
  }
};

TEST_F(MessageMaps, AModalDialogOpensCentredOverItsOwnerInsideTheWorkArea) {
  Start();
  HWND frame = app->m_pMainWnd->m_hWnd;
  RECT work{};
  ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
  struct Case {
    const char* what;
    RECT owner;          // the main frame's window rect
    bool moveItself;
    bool centred;        // else where it says: 5,6
  } cases[] = {
      {"over the owner", {100, 80, 700, 580}, false, true},
      {"owner past the right edge: kept inside", {work.right - 100, 80, work.right + 500, 580}, false, true},
      {"moved by its initialisation", {100, 80, 700, 580}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::MoveWindow(frame, c.owner.left, c.owner.top, c.owner.right - c.owner.left, c.owner.bottom - c.owner.top, FALSE);
    PlacedDialog dlg(app->m_pMainWnd);
    dlg.moveItself = c.moveItself;
    RECT seen{};
    // The rectangle has to be read while the dialog is open, since its window is gone once DoModal
    // returns.
    td::QueueDialogScript([&](HWND d) {
      ::GetWindowRect(d, &seen);
      SendMessage(d, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    const LONG w = seen.right - seen.left, h = seen.bottom - seen.top;
    // seen starts out as zeros, so a script that never ran would stop here and not go on to the
    // position checks with an empty rectangle.
    ASSERT_GT(w, 0);
    if (!c.centred) {
      EXPECT_EQ(seen.left, 5);
      EXPECT_EQ(seen.top, 6);
      continue;
    }
    // The owner's centre, less half the dialog, then no further right than
    // the work area allows.
    const LONG x = std::min<LONG>(c.owner.left + (c.owner.right - c.owner.left - w) / 2, work.right - w);
    EXPECT_EQ(seen.left, x);
    // No limit is applied vertically: each owner spans 80 to 580, and the dialog is expected to
    // fit around the centre at 330.
    EXPECT_EQ(seen.top, c.owner.top + (c.owner.bottom - c.owner.top - h) / 2);
  }
}

TEST_F(MessageMaps, TheMessageLoopEndsWithTheMainWindowAfterIdleTime) {
  Start();
  // Posted rather than sent, so the close is still waiting in the queue when Run starts to fetch
  // messages.
  app->m_pMainWnd->PostMessage(WM_CLOSE);
  EXPECT_EQ(app->Run(), 0);
  EXPECT_EQ(app->m_pMainWnd, nullptr);
}

TEST(CommandLine, WordsBecomeTheShellCommand) {
  struct Row {
    // The first word is the program's own name, so {"prog"} alone counts as no arguments and
    // yields FileNew with an empty file name.
    std::vector<std::string> args;
    int command;
    const char* file;
  } rows[] = {
      {{"prog"}, CCommandLineInfo::FileNew, ""},
      {{"prog", "a.not"}, CCommandLineInfo::FileOpen, "a.not"},
      {{"prog", "/nologo", "C:\\d\\b.not"}, CCommandLineInfo::FileOpen, "C:\\d\\b.not"},
      {{"prog", "/tmp/c.not"}, CCommandLineInfo::FileOpen, "/tmp/c.not"},  // a host path, not a flag
      {{"prog", "-p", "d.not"}, CCommandLineInfo::FilePrint, "d.not"},
  };
  for (const Row& r : rows) {
    CWinApp app("CmdLine");
    app.SetCommandLine(r.args);
    // A fresh object for each row, so a flag or file name from one command line cannot carry over
    // into the next.
    CCommandLineInfo info;
    app.ParseCommandLine(info);
    EXPECT_EQ(info.m_nShellCommand, r.command) << r.args.back();
    EXPECT_STREQ(info.m_strFileName, r.file) << r.args.back();
  }
}

}  // namespace messagemap_test
}  // namespace
