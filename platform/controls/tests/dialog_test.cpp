// The dialog manager, run on the templates of tests/data/dialogs.kres
// (compiled into this program by kstv_resources): modal and modeless
// dialogs scripted through the test driver, keyboard navigation, dialog
// units, the control helpers and directory lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/desktop/desktop.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/resources/resources.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {
namespace dialog_test {

namespace td = kstv::testdriver;

constexpr int IDC_NAME = 301, IDC_COUNT = 302, IDC_KIND = 303, IDC_VERBOSE = 304;
constexpr int IDC_RED = 401, IDC_GREEN = 402, IDC_BLUE = 403, IDC_FIELD = 404, IDC_DRAWN = 405;
constexpr int IDC_DRAWNLIST = 406, IDC_FILES = 407, IDC_COMBO = 409;

// What the dialog procedure saw and what the test wants it to do.
struct Seen {
  std::vector<int> commands;  // ids of WM_COMMAND BN_CLICKED / plain commands
  std::vector<UINT> messages;  // colour and owner-draw messages
  std::vector<int> drawIds;
  std::vector<int> measureIds;
  int initFocusId = 0;  // the control WM_INITDIALOG named
  bool initReturnsFalse = false;
  int focusAtInit = 0;     // with initReturnsFalse: the control the procedure focuses
  bool endOnCommand = true;  // IDOK / IDCANCEL end the dialog
  bool readOnOk = true;
  HBRUSH dialogBrush = nullptr;  // answer to WM_CTLCOLORDLG
  // Read on OK:
  std::string name, kind;
  UINT count = 0;
  BOOL countOk = FALSE;
  UINT verbose = 0;
};
Seen g_seen;

INT_PTR PartProc(HWND dlg, UINT msg, WPARAM w, LPARAM l) {
  Seen& s = g_seen;
  switch (msg) {
    case WM_INITDIALOG:
      s.initFocusId = GetDlgCtrlID(reinterpret_cast<HWND>(w));
      for (const char* k : {"Resistor", "Capacitor", "Inductor"})
        SendDlgItemMessage(dlg, IDC_KIND, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(k));
      SetDlgItemInt(dlg, IDC_COUNT, 5, FALSE);
      if (s.initReturnsFalse) {
        SetFocus(GetDlgItem(dlg, s.focusAtInit));
        return FALSE;
      }
      return TRUE;
    case WM_COMMAND: {
      int id = LOWORD(w);
      if (HIWORD(w) == BN_CLICKED) s.commands.push_back(id);
      if (id == IDOK && s.readOnOk) {
        char buf[64] = "";
        GetDlgItemText(dlg, IDC_NAME, buf, sizeof buf);
        s.name = buf;
        s.count = GetDlgItemInt(dlg, IDC_COUNT, &s.countOk, FALSE);
        s.verbose = IsDlgButtonChecked(dlg, IDC_VERBOSE);
        LRESULT sel = SendDlgItemMessage(dlg, IDC_KIND, LB_GETCURSEL, 0, 0);
        if (sel >= 0) {
          SendDlgItemMessage(dlg, IDC_KIND, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(buf));
          s.kind = buf;
        }
      }
      if ((id == IDOK || id == IDCANCEL) && HIWORD(w) == BN_CLICKED && s.endOnCommand) EndDialog(dlg, id);
      return TRUE;
    }
    case WM_CTLCOLORDLG:
      s.messages.push_back(msg);
      return reinterpret_cast<INT_PTR>(s.dialogBrush);
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
      s.messages.push_back(msg);
      return FALSE;
    case WM_DRAWITEM:
      s.messages.push_back(msg);
      s.drawIds.push_back(static_cast<int>(reinterpret_cast<DRAWITEMSTRUCT*>(l)->CtlID));
      return TRUE;
    case WM_MEASUREITEM:
      s.messages.push_back(msg);
      s.measureIds.push_back(static_cast<int>(reinterpret_cast<MEASUREITEMSTRUCT*>(l)->CtlID));
      reinterpret_cast<MEASUREITEMSTRUCT*>(l)->itemHeight = 18;
      return TRUE;
    case WM_APP: {
      // Answers through the message result: 32-bit and pointer-sized.
      if (w == 1) SetWindowLong(dlg, DWL_MSGRESULT, -5);
      if (w == 2) SetWindowLongPtr(dlg, DWLP_MSGRESULT, 1234567);
      return TRUE;
    }
  }
  return FALSE;
}

LRESULT OwnerProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    setenv("KSTV_DISPLAY", "headless", 1);
    DesktopReset();
    td::ClearDialogScripts();
    g_seen = Seen{};
    ASSERT_TRUE(InitStandardControls());
    WNDCLASS wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = "DlgTestOwner";
    WNDCLASS existing{};
    if (!GetClassInfo(nullptr, wc.lpszClassName, &existing)) {
      ASSERT_TRUE(RegisterClass(&wc));
    }
    owner_ = CreateWindowEx(0, "DlgTestOwner", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 50, 500, 400, nullptr,
                            nullptr, nullptr, nullptr);
    ASSERT_NE(owner_, nullptr);
  }
  void TearDown() override {
    for (HWND d : dialogs_)
      if (IsWindow(d)) DestroyWindow(d);
    if (IsWindow(owner_)) DestroyWindow(owner_);
    DesktopReset();
  }

  HWND Modeless(const char* name) {
    HWND d = CreateDialogParam(nullptr, name, owner_, PartProc, 0);
    EXPECT_NE(d, nullptr);
    dialogs_.push_back(d);
    Pump(d);
    return d;
  }

  // A program's loop for a modeless dialog.
  static void Pump(HWND dlg) {
    MSG m;
    for (int i = 0; i < 10000 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++i) {
      if (!IsDialogMessage(dlg, &m)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
      }
    }
  }

  static void Key(HWND dlg, UINT vk, char ch = 0) {
    td::SendKey(GetFocus() ? GetFocus() : dlg, vk, ch);
    Pump(dlg);
  }

  static void ShiftKey(HWND dlg, UINT vk, char ch = 0) {
    HWND f = GetFocus();
    PostMessage(f, WM_KEYDOWN, VK_SHIFT, 1);
    Pump(dlg);
    td::SendKey(GetFocus(), vk, ch);
    Pump(dlg);
    PostMessage(GetFocus(), WM_KEYUP, VK_SHIFT, static_cast<LPARAM>(0xC0000001u));
    Pump(dlg);
  }

  static int FocusId() { return GetFocus() ? GetDlgCtrlID(GetFocus()) : 0; }

  kstv::testing::TestDir dir_;
  HWND owner_ = nullptr;
  std::vector<HWND> dialogs_;
};

TEST_F(DialogTest, ModalDialogScriptedFillCheckPickAndOk) {
  bool ownerDisabledInside = false;
  int focusInside = 0;
  td::QueueDialogScript([&](HWND dlg) {
    ownerDisabledInside = !IsWindowEnabled(owner_);
    focusInside = FocusId();
    // Type a name into the focused field, as the keyboard would.
    HWND name = GetDlgItem(dlg, IDC_NAME);
    for (char c : std::string("R12")) td::SendKey(name, static_cast<UINT>(std::toupper(c)), c);
    // Check the box and pick the second entry with the mouse.
    HWND box = GetDlgItem(dlg, IDC_VERBOSE);
    td::Click(box, 3, 3);
    HWND list = GetDlgItem(dlg, IDC_KIND);
    int h = static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
    td::Click(list, 5, h + h / 2);
    // Enter in the list presses the default button.
    td::SendKey(list, VK_RETURN, '\r');
  });
  const unsigned long nobody = ModalDialogsAnsweredByNobody();
  INT_PTR r = DialogBoxParam(nullptr, "DLGPART", owner_, PartProc, 0);
  EXPECT_EQ(r, IDOK);
  EXPECT_EQ(ModalDialogsAnsweredByNobody(), nobody);  // the script answered it
  EXPECT_TRUE(ownerDisabledInside);
  EXPECT_EQ(focusInside, IDC_NAME);  // WM_INITDIALOG returned TRUE: the first tab stop
  EXPECT_EQ(g_seen.initFocusId, IDC_NAME);
  EXPECT_EQ(g_seen.name, "R12");
  EXPECT_TRUE(g_seen.countOk);
  EXPECT_EQ(g_seen.count, 5u);
  EXPECT_EQ(g_seen.verbose, static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(g_seen.kind, "Capacitor");
  // Afterwards the owner takes input again and the dialog is gone.
  EXPECT_TRUE(IsWindowEnabled(owner_));
  EXPECT_TRUE(td::FindWindows(kDialogClassName, "Part Options").empty());
}

TEST_F(DialogTest, UnansweredModalDialogTakesItsDefaultThenCancelThenEnds) {
  struct Case {
    bool endOnCommand;
    INT_PTR expected;
    std::vector<int> commands;
  };
  const Case cases[] = {
      {true, IDOK, {IDOK}},                   // the default button ends it
      {false, IDCANCEL, {IDOK, IDCANCEL}},    // a procedure that never ends it is ended anyway
  };
  // The default answer is written to standard error only when asked for.
  for (const char* log : {"1", ""}) {
    setenv("KSTV_LOG_DIALOGS", log, 1);
    for (const Case& c : cases) {
      g_seen = Seen{};
      g_seen.endOnCommand = c.endOnCommand;
      testing::internal::CaptureStderr();
      const unsigned long nobody = ModalDialogsAnsweredByNobody();
      INT_PTR r = DialogBoxParam(nullptr, "DLGPART", owner_, PartProc, 0);
      std::string err = testing::internal::GetCapturedStderr();
      EXPECT_EQ(r, c.expected);
      // Counted once, whichever answer ended it.
      EXPECT_EQ(ModalDialogsAnsweredByNobody(), nobody + 1);
      EXPECT_EQ(g_seen.commands, c.commands);
      EXPECT_EQ(err.find("dialog box: Part Options: no answer -> OK (default button)") != std::string::npos,
                *log != '\0')
          << err;
      // A dialog that did not end on its default button is always reported.
      EXPECT_EQ(err.find("dialog box: Part Options: still open -> Cancel") != std::string::npos, !c.endOnCommand)
          << err;
      EXPECT_TRUE(IsWindowEnabled(owner_));
    }
  }
  unsetenv("KSTV_LOG_DIALOGS");
}

TEST_F(DialogTest, EndDialogDuringInitAndMissingTemplate) {
  EXPECT_EQ(DialogBoxParam(nullptr, "NOSUCHDIALOG", owner_, PartProc, 0), -1);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  EXPECT_EQ(CreateDialogParam(nullptr, "NOSUCHDIALOG", owner_, PartProc, 0), nullptr);
  auto endAtInit = [](HWND dlg, UINT msg, WPARAM, LPARAM) -> INT_PTR {
    if (msg == WM_INITDIALOG) EndDialog(dlg, 77);
    return msg == WM_INITDIALOG;
  };
  EXPECT_EQ(DialogBox(nullptr, MAKEINTRESOURCE(200), owner_, endAtInit), 77);
  EXPECT_TRUE(IsWindowEnabled(owner_));
  EXPECT_FALSE(EndDialog(owner_, 1));  // not a dialog
}

TEST_F(DialogTest, AControlThatCannotBeMadeFailsTheDialogUnlessNoFailCreate) {
  const DialogItemTemplate items[] = {
      {"Edit", 10, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 5, 5, 40, 12},
      {"NoSuchClass", 11, "", WS_CHILD | WS_VISIBLE, 0, 5, 20, 40, 12},
  };
  struct Case {
    DWORD style;
    bool made;
  };
  const Case cases[] = {{WS_POPUP, false}, {WS_POPUP | DS_NOFAILCREATE, true}};
  for (const Case& c : cases) {
    const DialogTemplate t = {{0, "INCODE"}, c.style, 0, 0, 0, 60, 40, "In code", nullptr, 0, items, 2};
    size_t before = td::FindWindows(kDialogClassName, nullptr).size();
    HWND d = CreateDialogIndirect(nullptr, &t, owner_, PartProc);
    EXPECT_EQ(d != nullptr, c.made);
    if (d) {
      dialogs_.push_back(d);
      EXPECT_NE(GetDlgItem(d, 10), nullptr);
      EXPECT_EQ(GetDlgItem(d, 11), nullptr);
      EXPECT_EQ(FocusId(), 10);  // a template without a font: the system font's units
    } else {
      EXPECT_EQ(td::FindWindows(kDialogClassName, nullptr).size(), before);  // nothing left behind
    }
  }
  EXPECT_EQ(CreateDialogIndirect(nullptr, nullptr, owner_, PartProc), nullptr);
}

// Controls that fit themselves to their content when made (a closed
// drop-down combo box, a list of whole items, an icon) keep the place the
// template gives them, in the client area below the dialog's caption.
TEST_F(DialogTest, ControlsThatFitThemselvesKeepTheirTemplatePlace) {
  const DialogItemTemplate items[] = {
      {"Edit", 10, "", WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 5, 20, 40, 12},
      {"ComboBox", 11, "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL, 0, 50, 20, 40, 60},
      {"ListBox", 12, "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL, 0, 95, 20, 40, 37},
      {"Static", 13, "KSTV_EXCLAMATION", WS_CHILD | WS_VISIBLE | SS_ICON, 0, 140, 20, 10, 10},
  };
  const DialogTemplate t = {{0, "PLACES"}, WS_POPUP | WS_CAPTION | WS_BORDER, 0, 0, 0, 200, 80, "Places", nullptr, 0,
                            items, 4};
  HWND d = CreateDialogIndirect(FindResourceModule("kstv_controls"), &t, owner_, PartProc);
  ASSERT_NE(d, nullptr);
  dialogs_.push_back(d);
  for (const DialogItemTemplate& item : items) {
    SCOPED_TRACE(item.className);
    RECT want{item.x, item.y, item.x + item.cx, item.y + item.cy};
    MapDialogRect(d, &want);
    RECT r{};
    GetWindowRect(GetDlgItem(d, item.id), &r);
    POINT at{r.left, r.top};
    ScreenToClient(d, &at);
    EXPECT_EQ(at.x, want.left);
    EXPECT_EQ(at.y, want.top);
  }
}

TEST_F(DialogTest, InitDialogFalseKeepsTheProgramsFocus) {
  g_seen.initReturnsFalse = true;
  g_seen.focusAtInit = IDC_COUNT;
  Modeless("DLGPART");
  EXPECT_EQ(FocusId(), IDC_COUNT);
}

TEST_F(DialogTest, TabAndShiftTabWalkTheTabStopsAndWrap) {
  HWND d = Modeless("DLGPART");
  ASSERT_EQ(FocusId(), IDC_NAME);
  const int forward[] = {IDC_COUNT, IDC_KIND, IDC_VERBOSE, IDOK, IDCANCEL, IDC_NAME};
  for (int id : forward) {
    Key(d, VK_TAB, '\t');
    EXPECT_EQ(FocusId(), id);
  }
  // Tabbing into a field selects its whole text.
  SetDlgItemText(d, IDC_COUNT, "12345");
  Key(d, VK_TAB, '\t');
  ASSERT_EQ(FocusId(), IDC_COUNT);
  LRESULT sel = SendDlgItemMessage(d, IDC_COUNT, EM_GETSEL, 0, 0);
  EXPECT_EQ(LOWORD(static_cast<std::uintptr_t>(sel)), 0);
  EXPECT_EQ(HIWORD(static_cast<std::uintptr_t>(sel)), 5);
  ShiftKey(d, VK_TAB, '\t');
  EXPECT_EQ(FocusId(), IDC_NAME);
  ShiftKey(d, VK_TAB, '\t');
  EXPECT_EQ(FocusId(), IDCANCEL);
  // A tab typed into a field does not end up in its text.
  char buf[32];
  GetDlgItemText(d, IDC_NAME, buf, sizeof buf);
  EXPECT_STREQ(buf, "");
}

TEST_F(DialogTest, ArrowsMoveWithinTheGroupAndCheckAutomaticRadioButtons) {
  HWND d = Modeless(MAKEINTRESOURCE(200));
  CheckRadioButton(d, IDC_RED, IDC_BLUE, IDC_RED);
  SetFocus(GetDlgItem(d, IDC_RED));
  struct Step {
    UINT vk;
    int focus;
  };
  const Step steps[] = {{VK_DOWN, IDC_GREEN}, {VK_DOWN, IDC_BLUE}, {VK_DOWN, IDC_RED}, {VK_UP, IDC_BLUE},
                        {VK_LEFT, IDC_GREEN}};
  for (const Step& s : steps) {
    Key(d, s.vk);
    EXPECT_EQ(FocusId(), s.focus);
    for (int id : {IDC_RED, IDC_GREEN, IDC_BLUE})
      EXPECT_EQ(IsDlgButtonChecked(d, id), id == s.focus ? 1u : 0u) << "after moving to " << s.focus;
  }
  // Tab out of the group and back in lands on the checked button, not on
  // the group's first.
  Key(d, VK_TAB, '\t');
  EXPECT_EQ(FocusId(), IDC_FIELD);
  ShiftKey(d, VK_TAB, '\t');
  EXPECT_EQ(FocusId(), IDC_GREEN);
  EXPECT_EQ(GetNextDlgGroupItem(d, GetDlgItem(d, IDC_RED), TRUE), GetDlgItem(d, IDC_BLUE));
  // In a drop-down combo box the focus sits in its edit field; Tab still
  // moves on from the combo box (the last tab stop: back to the group).
  HWND combo = GetDlgItem(d, IDC_COMBO);
  SetFocus(combo);
  Pump(d);
  ASSERT_EQ(GetParent(GetFocus()), combo);  // its edit field
  Key(d, VK_TAB, '\t');
  EXPECT_EQ(FocusId(), IDC_GREEN);
  ShiftKey(d, VK_TAB, '\t');
  EXPECT_TRUE(GetFocus() == combo || GetParent(GetFocus()) == combo);
  ShiftKey(d, VK_TAB, '\t');
  EXPECT_EQ(FocusId(), IDC_FILES);
  EXPECT_EQ(GetNextDlgTabItem(d, nullptr, FALSE), GetDlgItem(d, IDC_GREEN));
}

TEST_F(DialogTest, MnemonicsFocusTheControlAfterALabelAndPressButtons) {
  HWND d = Modeless("DLGPART");
  struct Case {
    int from;    // focused control
    UINT msg;    // WM_CHAR (a control that takes no characters) or WM_SYSCHAR (Alt)
    char ch;
    int focus;   // where the focus goes
    UINT verbose;  // the check box afterwards
  };
  const Case cases[] = {
      {IDOK, WM_CHAR, 'c', IDC_COUNT, 0},          // "&Count:" label -> its field
      {IDC_NAME, WM_SYSCHAR, 'k', IDC_KIND, 0},    // Alt+K from inside a field
      {IDOK, WM_CHAR, 'V', IDC_VERBOSE, 1},        // the check box is pressed, case ignored
      {IDC_VERBOSE, WM_CHAR, 'v', IDC_VERBOSE, 0},
      {IDC_NAME, WM_CHAR, 'n', IDC_NAME, 0},       // a field takes the character itself
  };
  for (const Case& c : cases) {
    SetFocus(GetDlgItem(d, c.from));
    PostMessage(GetFocus(), c.msg, static_cast<unsigned char>(c.ch), 1);
    Pump(d);
    EXPECT_EQ(FocusId(), c.focus) << c.ch;
    EXPECT_EQ(IsDlgButtonChecked(d, IDC_VERBOSE), c.verbose) << c.ch;
  }
  char buf[16];
  GetDlgItemText(d, IDC_NAME, buf, sizeof buf);
  EXPECT_STREQ(buf, "n");
}

TEST_F(DialogTest, EnterPressesTheDefaultOrFocusedButtonAndEscapeCancels) {
  HWND d = Modeless("DLGPART");
  g_seen.endOnCommand = false;
  EXPECT_EQ(SendMessage(d, DM_GETDEFID, 0, 0), MAKELPARAM(IDOK, DC_HASDEFID));
  struct Case {
    int focus;
    UINT vk;
    int command;
  };
  const Case cases[] = {
      {IDC_NAME, VK_RETURN, IDOK},
      {IDCANCEL, VK_RETURN, IDCANCEL},  // a focused push button is what Enter presses
      {IDC_NAME, VK_ESCAPE, IDCANCEL},
  };
  for (const Case& c : cases) {
    g_seen.commands.clear();
    SetFocus(GetDlgItem(d, c.focus));
    Key(d, c.vk, c.vk == VK_RETURN ? '\r' : '\x1b');
    EXPECT_EQ(g_seen.commands, std::vector<int>{c.command});
  }
  // DM_SETDEFID moves the default, and the buttons' look with it.
  SetFocus(GetDlgItem(d, IDC_NAME));
  SendMessage(d, DM_SETDEFID, IDCANCEL, 0);
  EXPECT_EQ(GetWindowLong(GetDlgItem(d, IDCANCEL), GWL_STYLE) & BS_TYPEMASK, static_cast<LONG>(BS_DEFPUSHBUTTON));
  EXPECT_EQ(GetWindowLong(GetDlgItem(d, IDOK), GWL_STYLE) & BS_TYPEMASK, static_cast<LONG>(BS_PUSHBUTTON));
  g_seen.commands.clear();
  Key(d, VK_RETURN, '\r');
  EXPECT_EQ(g_seen.commands, std::vector<int>{IDCANCEL});
  // A disabled default button is not pressed.
  EnableWindow(GetDlgItem(d, IDCANCEL), FALSE);
  g_seen.commands.clear();
  Key(d, VK_RETURN, '\r');
  EXPECT_TRUE(g_seen.commands.empty());
}

TEST_F(DialogTest, NextDlgCtlAndCloseMessages) {
  HWND d = Modeless("DLGPART");
  g_seen.endOnCommand = false;
  SendMessage(d, WM_NEXTDLGCTL, 0, FALSE);
  EXPECT_EQ(FocusId(), IDC_COUNT);
  SendMessage(d, WM_NEXTDLGCTL, 1, FALSE);
  EXPECT_EQ(FocusId(), IDC_NAME);
  SendMessage(d, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(d, IDC_VERBOSE)), TRUE);
  EXPECT_EQ(FocusId(), IDC_VERBOSE);
  SendMessage(d, WM_CLOSE, 0, 0);
  Pump(d);
  EXPECT_EQ(g_seen.commands, std::vector<int>{IDCANCEL});
}

TEST_F(DialogTest, DialogUnitsComeFromTheDialogFont) {
  HWND d = Modeless(MAKEINTRESOURCE(200));
  // The base units measured independently: the template's font at 96 dpi
  // (8 pt -> -11 pixels), the average width of the 52 letters rounded.
  LOGFONT lf{};
  lf.lfHeight = -11;
  lf.lfWeight = FW_NORMAL;
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "MS Sans Serif");
  HFONT f = CreateFontIndirect(&lf);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, f);
  SIZE sz{};
  GetTextExtentPoint32(dc, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &sz);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(f);
  const int cx = (sz.cx / 26 + 1) / 2, cy = tm.tmHeight;
  ASSERT_GT(cx, 0);
  RECT r{4, 8, 140, 80};
  ASSERT_TRUE(MapDialogRect(d, &r));
  EXPECT_EQ(r.left, cx);
  EXPECT_EQ(r.top, cy);
  // The template's 140 x 80 units are the dialog's size; a control's
  // "at 83 7 50 14" its rectangle.
  RECT client{};
  GetClientRect(d, &client);
  EXPECT_EQ(client.right, r.right);
  EXPECT_EQ(client.bottom, r.bottom);
  RECT ok{};
  GetWindowRect(GetDlgItem(d, IDOK), &ok);
  POINT clientOrigin{0, 0};  // the control's place is counted from the client area, below the caption
  ClientToScreen(d, &clientOrigin);
  RECT want{83, 7, 133, 21};
  MapDialogRect(d, &want);
  EXPECT_EQ(ok.left - clientOrigin.x, want.left);
  EXPECT_EQ(ok.top - clientOrigin.y, want.top);
  EXPECT_EQ(ok.right - ok.left, want.right - want.left);
  // The controls use the dialog's font.
  EXPECT_EQ(SendDlgItemMessage(d, IDOK, WM_GETFONT, 0, 0), SendMessage(d, WM_GETFONT, 0, 0));
  LONG units = GetDialogBaseUnits();
  EXPECT_GT(LOWORD(static_cast<DWORD>(units)), 0);
  EXPECT_GT(HIWORD(static_cast<DWORD>(units)), 0);
  EXPECT_FALSE(MapDialogRect(owner_, &r));
}

TEST_F(DialogTest, GetDlgItemIntReadsWholeNumbersOnly) {
  HWND d = Modeless("DLGPART");
  struct Case {
    const char* text;
    BOOL isSigned;
    BOOL ok;
    UINT value;
  };
  const Case cases[] = {
      {"42", FALSE, TRUE, 42},
      {" -7 ", TRUE, TRUE, static_cast<UINT>(-7)},
      {"-7", FALSE, FALSE, 0},
      {"12a", FALSE, FALSE, 0},
      {"", FALSE, FALSE, 0},
      {"4294967295", FALSE, TRUE, 4294967295u},
      {"4294967296", FALSE, FALSE, 0},
      {"2147483648", TRUE, FALSE, 0},
      {"-2147483648", TRUE, TRUE, 0x80000000u},
  };
  for (const Case& c : cases) {
    SetDlgItemText(d, IDC_COUNT, c.text);
    BOOL ok = 2;
    EXPECT_EQ(GetDlgItemInt(d, IDC_COUNT, &ok, c.isSigned), c.value) << c.text;
    EXPECT_EQ(ok, c.ok) << c.text;
  }
  SetDlgItemInt(d, IDC_COUNT, static_cast<UINT>(-12), TRUE);
  char buf[16];
  GetDlgItemText(d, IDC_COUNT, buf, sizeof buf);
  EXPECT_STREQ(buf, "-12");
  BOOL ok = TRUE;
  EXPECT_EQ(GetDlgItemInt(d, 9999, &ok, FALSE), 0u);  // no such control
  EXPECT_FALSE(ok);
  EXPECT_EQ(SendDlgItemMessage(d, 9999, WM_GETTEXTLENGTH, 0, 0), 0);
}

TEST_F(DialogTest, MessageResultColoursAndOwnerDrawReachTheDialogProcedure) {
  g_seen.dialogBrush = CreateSolidBrush(RGB(10, 200, 30));
  HWND d = Modeless(MAKEINTRESOURCE(200));
  // A 32-bit result keeps its sign; a pointer-sized one comes back whole.
  EXPECT_EQ(SendMessage(d, WM_APP, 1, 0), -5);
  EXPECT_EQ(SendMessage(d, WM_APP, 2, 0), 1234567);
  // Owner-draw: the list measured its items while being made, the button
  // is drawn by the procedure.
  EXPECT_EQ(g_seen.measureIds.empty(), false);
  EXPECT_EQ(g_seen.measureIds.front(), IDC_DRAWNLIST);
  ShowWindow(d, SW_SHOW);
  td::RunUntilIdle();
  HDC dc = GetDC(d);
  COLORREF bg = GetPixel(dc, 1, 1);
  ReleaseDC(d, dc);
  EXPECT_EQ(bg, RGB(10, 200, 30));  // the brush the procedure gave for WM_CTLCOLORDLG
  auto has = [](UINT m) {
    for (UINT x : g_seen.messages)
      if (x == m) return true;
    return false;
  };
  EXPECT_TRUE(has(WM_CTLCOLORDLG));
  EXPECT_TRUE(has(WM_CTLCOLORBTN) || has(WM_CTLCOLORSTATIC));  // the children asked the dialog
  EXPECT_TRUE(has(WM_DRAWITEM));
  EXPECT_NE(std::find(g_seen.drawIds.begin(), g_seen.drawIds.end(), IDC_DRAWN), g_seen.drawIds.end());
  DestroyWindow(d);
  DeleteObject(g_seen.dialogBrush);
}

TEST_F(DialogTest, DirectoryListsFollowTheSpecAndSelectionsReadBack) {
  // A folder of our own with two text files, one other file and a folder.
  std::string root = dir_.host("listing");
  ASSERT_TRUE(CreateDirectory(root.c_str(), nullptr));
  for (const char* f : {"a.txt", "b.TXT", "c.dat"}) std::ofstream(root + "/" + f) << "x";
  ASSERT_TRUE(CreateDirectory((root + "/sub").c_str(), nullptr));
  HWND d = Modeless(MAKEINTRESOURCE(200));
  std::string winRoot = NameFromHostPath(root);
  char spec[MAX_PATH];
  std::snprintf(spec, sizeof spec, "%s\\*.txt", winRoot.c_str());
  ASSERT_TRUE(DlgDirList(d, spec, IDC_FILES, IDC_FIELD, DDL_READWRITE));
  EXPECT_STREQ(spec, "*.txt");
  char cur[MAX_PATH];
  GetCurrentDirectory(sizeof cur, cur);
  EXPECT_EQ(std::string(cur), winRoot);
  char shown[MAX_PATH];
  GetDlgItemText(d, IDC_FIELD, shown, sizeof shown);
  EXPECT_EQ(std::string(shown), winRoot);
  std::vector<std::string> items;
  auto read = [&]() {
    items.clear();
    LRESULT n = SendDlgItemMessage(d, IDC_FILES, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      char t[MAX_PATH];
      SendDlgItemMessage(d, IDC_FILES, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(t));
      items.push_back(t);
    }
  };
  auto has = [&](const char* s) { return std::find(items.begin(), items.end(), s) != items.end(); };
  read();
  EXPECT_TRUE(has("a.txt"));
  EXPECT_TRUE(has("b.TXT"));
  EXPECT_FALSE(has("c.dat"));
  EXPECT_FALSE(has("[sub]"));
  // Folders only, from the current folder: the list is refilled, not added to.
  char dirs[MAX_PATH] = "*.*";
  ASSERT_TRUE(DlgDirList(d, dirs, IDC_FILES, 0, DDL_DIRECTORY | DDL_EXCLUSIVE));
  read();
  EXPECT_TRUE(has("[sub]"));
  EXPECT_FALSE(has("a.txt"));

  struct Pick {
    const char* entry;
    const char* result;
    BOOL isDir;
  };
  const Pick picks[] = {{"[sub]", "sub\\", TRUE}, {"a.txt", "a.txt", FALSE}, {"[-c-]", "c:", TRUE}};
  for (const Pick& p : picks) {
    LRESULT i = SendDlgItemMessage(d, IDC_FILES, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                   reinterpret_cast<LPARAM>(p.entry));
    if (i < 0) i = SendDlgItemMessage(d, IDC_FILES, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p.entry));
    SendDlgItemMessage(d, IDC_FILES, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
    char out[MAX_PATH];
    EXPECT_EQ(DlgDirSelectEx(d, out, sizeof out, IDC_FILES), p.isDir) << p.entry;
    EXPECT_STREQ(out, p.result);
  }
  // A folder that does not exist changes nothing.
  char bad[MAX_PATH];
  std::snprintf(bad, sizeof bad, "%s\\nowhere\\*.txt", winRoot.c_str());
  EXPECT_FALSE(DlgDirList(d, bad, IDC_FILES, 0, 0));
  GetCurrentDirectory(sizeof cur, cur);
  EXPECT_EQ(std::string(cur), winRoot);
}

TEST_F(DialogTest, NestedModalDialogsReturnToTheirOwnLoops) {
  // The outer dialog's script opens an inner one from inside the outer loop.
  INT_PTR inner = 0;
  td::QueueDialogScript([&](HWND outer) {
    td::QueueDialogScript([](HWND dlg) { PostMessage(GetDlgItem(dlg, IDCANCEL), BM_CLICK, 0, 0); });
    inner = DialogBoxParam(nullptr, MAKEINTRESOURCE(200), outer, PartProc, 0);
    EXPECT_TRUE(IsWindowEnabled(outer));
    EXPECT_FALSE(IsWindowEnabled(owner_));
    SendMessage(outer, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  EXPECT_EQ(DialogBoxParam(nullptr, "DLGPART", owner_, PartProc, 0), IDOK);
  EXPECT_EQ(inner, IDCANCEL);
  EXPECT_TRUE(IsWindowEnabled(owner_));
}

}  // namespace dialog_test
}  // namespace
