// The real forms of the modal common dialogs, run headless under the test
// driver's switch and driven by scripts as a person would drive them: the
// record each fills, the checks that keep them open, and Cancel.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/controls/commdlg.h"
#include "platform/controls/dialog.h"
#include "platform/controls/dlgids.h"
#include "platform/controls/tests/fixture.h"
#include "platform/kernel/kernel.h"

namespace {
namespace commdlg_forms_test {

namespace td = kstv::testdriver;
using kstv::ctltest::ControlTest;

// Each test queues its scripts first and then makes the dialog call, which is modal: the scripts
// run inside that call and store what they see in locals captured by reference. Those locals
// outlive the call, and most checks wait until it has returned.
class FormsTest : public ControlTest {
 protected:
  // The log is emptied here because several tests demand exactly one entry in it; a box logged by
  // an earlier test would upset that count.
  void SetUp() override {
    ControlTest::SetUp();
    td::ClearMessageBoxLog();
    td::SetCommonDialogsInteractive(true);
  }
  // Drops scripts that never ran as well. A queued lambda holds references to the finished test's
  // locals, so it must not survive to be run by a later dialog.
  void TearDown() override {
    td::SetCommonDialogsInteractive(false);
    td::ClearDialogScripts();
    ControlTest::TearDown();
  }

  // A file in the work folder (the current directory); "\\" separates folders.
  static void Touch(std::string name) {
    // The name is taken by value so that it can be rewritten here: the Win32 calls get
    // backslashes, the standard stream gets slashes. The temporary stream closes at the end of its
    // statement, so the file is complete before a dialog lists it.
    for (char& c : name)
      if (c == '\\') c = '/';
    std::ofstream(name) << "x";
  }
  // Resolves against the current directory at the moment of the call, so the answer for the same
  // name changes once a dialog has moved that directory.
  static std::string Full(const char* name) {
    char buf[MAX_PATH * 2] = "";
    GetFullPathName(name, sizeof buf, buf, nullptr);
    return buf;
  }
  // Sends the button's command straight to the dialog and returns once it has been handled. No
  // mouse input is involved, so neither the place of the button nor a run of the message queue
  // matters.
  static void Press(HWND dlg, int id) {
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
  }
  // List and combo boxes send no selection notice when the selection is set by message. A script
  // therefore sends the notice itself after setting one, or the form would not react as it does to
  // a user.
  static void Notify(HWND dlg, int id, WORD code) {
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), code), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
  }
  static std::vector<std::string> ListItems(HWND list) {
    std::vector<std::string> out;
    // An error answer of -1 or a count of zero both skip the loop and give an empty vector.
    int n = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      // LB_GETTEXT is told no buffer size, so an item must fit in these 260 bytes with its
      // terminator.
      char buf[260] = "";
      SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
      out.push_back(buf);
    }
    return out;
  }
  // The size is passed here, so a text longer than 511 characters is cut rather than overrun.
  static std::string ItemText(HWND dlg, int id) {
    char buf[512] = "";
    GetDlgItemText(dlg, id, buf, sizeof buf);
    return buf;
  }
};

// Pairs of label and pattern, each ended by a NUL. The terminator that the compiler adds after the
// last written NUL makes the double NUL that closes the list. Filter 1 is *.sch, filter 2 is *.*.
constexpr char kFilter[] = "Schematics (*.sch)\0*.sch\0All files (*.*)\0*.*\0";

// The record keeps the pointer to the caller's buffer, so that buffer must outlive the dialog
// call. Its contents on entry matter too: they are the initial file name, and an empty string
// means none.
OPENFILENAME OpenRecord(HWND owner, char* buf, DWORD size, DWORD flags) {
  OPENFILENAME ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = kFilter;
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = buf;
  ofn.nMaxFile = size;
  ofn.Flags = flags;
  return ofn;
}

TEST_F(FormsTest, OpenListsByFilterMovesIntoAFolderAndPicksAFile) {
  Touch("a.sch");
  Touch("b.sch");
  Touch("notes.txt");
  ASSERT_TRUE(std::filesystem::create_directory("sub"));
  Touch("sub\\d.sch");
  // Both paths are fixed before the dialog runs. After it, the current directory is sub, and the
  // same call would give a path ending in sub\sub\d.sch.
  std::string expected = Full("sub\\d.sch"), work = Full(".");
  std::vector<std::string> filtered, all, folders, inSub;
  std::string label, title;
  td::QueueDialogScript([&](HWND dlg) {
    char t[64] = "";
    GetWindowText(dlg, t, sizeof t);
    title = t;
    filtered = ListItems(GetDlgItem(dlg, KSTV_CD_LIST1));
    folders = ListItems(GetDlgItem(dlg, KSTV_CD_LIST2));
    label = ItemText(dlg, KSTV_CD_LABEL1);
    // The second filter.
    SendDlgItemMessage(dlg, KSTV_CD_COMBO1, CB_SETCURSEL, 1, 0);
    // Without this notice the file list would still be the one for the first filter when it is
    // read next.
    Notify(dlg, KSTV_CD_COMBO1, CBN_SELCHANGE);
    all = ListItems(GetDlgItem(dlg, KSTV_CD_LIST1));
    // A folder typed as the name is opened, not chosen.
    SetDlgItemText(dlg, KSTV_CD_EDIT1, "sub");
    Press(dlg, IDOK);
    inSub = ListItems(GetDlgItem(dlg, KSTV_CD_LIST1));
    // Picking the file puts its name in the edit; OK by a click.
    SendDlgItemMessage(dlg, KSTV_CD_LIST1, LB_SETCURSEL, 0, 0);
    Notify(dlg, KSTV_CD_LIST1, LBN_SELCHANGE);
    td::Click(GetDlgItem(dlg, IDOK), 5, 5);
    td::RunUntilIdle();
  });
  char buf[MAX_PATH] = "";
  OPENFILENAME ofn = OpenRecord(host_, buf, sizeof buf, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY);
  // The form the user answered is not written to standard error unless
  // KSTV_LOG_DIALOGS asks for it.
  unsetenv("KSTV_LOG_DIALOGS");
  testing::internal::CaptureStderr();
  const BOOL chosen = GetOpenFileName(&ofn);
  // The capture is ended before the ASSERT below, which leaves the test on failure and would
  // otherwise leave standard error captured.
  const std::string err = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(chosen) << CommDlgExtendedError();
  EXPECT_EQ(err.find("open file dialog"), std::string::npos) << err;
  EXPECT_EQ(title, "Open");
  EXPECT_EQ(filtered, (std::vector<std::string>{"a.sch", "b.sch"}));
  EXPECT_EQ(all, (std::vector<std::string>{"a.sch", "b.sch", "notes.txt"}));
  EXPECT_NE(std::find(folders.begin(), folders.end(), "[sub]"), folders.end());
  EXPECT_EQ(label, work);
  // work is already absolute, so resolving it again is not affected by the move, while "." now
  // names the new folder.
  EXPECT_EQ(Full("."), Full(work.c_str()) + "\\sub") << "without OFN_NOCHANGEDIR the chosen folder is current";
  EXPECT_EQ(inSub, (std::vector<std::string>{"d.sch"}));
  EXPECT_EQ(std::string(buf), expected);
  // Offsets count from the start of the path: "d.sch" has 5 characters and "sch" has 3. For
  // C:\w\sub\d.sch, 14 characters long, the name starts at 9 and the extension, past the dot, at
  // 11.
  EXPECT_EQ(ofn.nFileOffset, expected.size() - 5);
  EXPECT_EQ(ofn.nFileExtension, expected.size() - 3);
  // The combo box counts from 0 and the record from 1, so the selection of item 1 comes back as 2.
  EXPECT_EQ(ofn.nFilterIndex, 2u);
}

TEST_F(FormsTest, MultipleSelectionGivesTheFolderThenTheNames) {
  Touch("a.sch");
  Touch("b.sch");
  Touch("c.sch");
  std::string shown;
  td::QueueDialogScript([&](HWND dlg) {
    HWND list = GetDlgItem(dlg, KSTV_CD_LIST1);
    // LB_SETSEL takes the state first and the item index second. Items 0 and 2 are selected,
    // leaving b.sch between them out, so a range in place of two single picks would show.
    SendMessage(list, LB_SETSEL, TRUE, 0);
    SendMessage(list, LB_SETSEL, TRUE, 2);
    Notify(dlg, KSTV_CD_LIST1, LBN_SELCHANGE);
    shown = ItemText(dlg, KSTV_CD_EDIT1);
    Press(dlg, IDOK);
  });
  char buf[MAX_PATH] = "";
  OPENFILENAME ofn = OpenRecord(host_, buf, sizeof buf, OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_FILEMUSTEXIST);
  ASSERT_TRUE(GetOpenFileName(&ofn));
  EXPECT_EQ(shown, "\"a.sch\" \"c.sch\"");
  std::string dir = Full(".");
  // The length must be given, as the literal starts with a NUL and would otherwise count as empty.
  // 14 characters are written out and the 15th is the literal's own terminator; buf starts
  // zero-filled.
  std::string want = dir + std::string("\0a.sch\0c.sch\0\0", 15);
  // Compares by length, because a plain string made from buf would stop after the folder.
  EXPECT_EQ(std::string(buf, want.size()), want);
  // The first name begins one past the NUL that ends the folder.
  EXPECT_EQ(ofn.nFileOffset, dir.size() + 1);
}

TEST_F(FormsTest, MissingFileKeepsTheDialogOpenAndCancelAnswersFalse) {
  Touch("a.sch");
  td::QueueDialogScript([&](HWND dlg) {
    SetDlgItemText(dlg, KSTV_CD_EDIT1, "missing.sch");
    // The answer has to be queued before the press, since the message box opens and closes inside
    // it.
    td::QueueMessageBoxAnswer(IDOK);
    Press(dlg, IDOK);
  });
  bool stillOpen = false;
  // Runs on the same dialog, which the refused OK left open. Without this Cancel nothing would end
  // the modal call.
  td::QueueDialogScript([&](HWND dlg) {
    stillOpen = IsWindowVisible(dlg) != FALSE;
    Press(dlg, IDCANCEL);
  });
  char buf[MAX_PATH] = "before";
  OPENFILENAME ofn = OpenRecord(host_, buf, sizeof buf, OFN_FILEMUSTEXIST);
  EXPECT_FALSE(GetOpenFileName(&ofn));
  // FALSE alone can mean Cancel or a failure; an error code of zero tells that it was Cancel.
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_TRUE(stillOpen);
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_NE(td::MessageBoxLog()[0].find("File not found."), std::string::npos) << td::MessageBoxLog()[0];
  EXPECT_STREQ(buf, "before") << "Cancel leaves the buffer alone";
}

TEST_F(FormsTest, SaveAddsTheDefaultExtensionAndAsksBeforeReplacing) {
  Touch("a.sch");
  std::string boxText;
  // The file dialog: "a" is a.sch, which exists: the real message box asks.
  td::QueueDialogScript([&](HWND dlg) {
    SetDlgItemText(dlg, KSTV_CD_EDIT1, "a");
    // This press does not return until the message box is answered, so the next script runs nested
    // inside this one.
    Press(dlg, IDOK);
  });
  // The message box, over the file dialog: No.
  td::QueueDialogScript([&](HWND box) {
    boxText = ItemText(box, KSTV_MB_TEXT);
    td::Click(GetDlgItem(box, IDNO), 4, 4);
    td::RunUntilIdle();
  });
  // The file dialog again: another name.
  td::QueueDialogScript([&](HWND dlg) {
    SetDlgItemText(dlg, KSTV_CD_EDIT1, "fresh");
    Press(dlg, IDOK);
  });
  char buf[MAX_PATH] = "";
  OPENFILENAME ofn = OpenRecord(host_, buf, sizeof buf, OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST);
  // The extension is given without its dot. As the chosen name ends up with this same extension,
  // OFN_EXTENSIONDIFFERENT has to stay clear.
  ofn.lpstrDefExt = "sch";
  ASSERT_TRUE(GetSaveFileName(&ofn));
  EXPECT_EQ(boxText, Full("a.sch") + " already exists.\nDo you want to replace it?");
  EXPECT_EQ(std::string(buf), Full("fresh.sch"));
  EXPECT_EQ(ofn.Flags & OFN_EXTENSIONDIFFERENT, 0u);
}

TEST_F(FormsTest, ColorBasicCellRgbEditsAndCustomColors) {
  COLORREF custom[16];
  // One known colour in all 16 slots makes it visible which of them the Add button changes.
  for (COLORREF& c : custom) c = RGB(255, 255, 255);
  bool rightHidden = false, rightShown = false;
  std::string red, green, blue;
  RECT half{}, full{};
  td::QueueDialogScript([&](HWND dlg) {
    red = ItemText(dlg, KSTV_CC_RED);
    green = ItemText(dlg, KSTV_CC_GREEN);
    blue = ItemText(dlg, KSTV_CC_BLUE);
    rightHidden = !IsWindowVisible(GetDlgItem(dlg, KSTV_CC_RED));
    GetWindowRect(dlg, &half);
    td::Click(GetDlgItem(dlg, KSTV_CC_DEFINE), 5, 5);
    td::RunUntilIdle();
    rightShown = IsWindowVisible(GetDlgItem(dlg, KSTV_CC_RED)) != FALSE;
    GetWindowRect(dlg, &full);
    // Basic cell 9: the second row (full saturation), second hue (30
    // degrees): orange, RGB(255, 128, 0).
    td::Click(GetDlgItem(dlg, KSTV_CC_BASIC + 9), 3, 3);
    td::RunUntilIdle();
    // Overwrites the first reading of 20, so the later check for 128 proves that a click on a cell
    // refreshes the edits.
    green = ItemText(dlg, KSTV_CC_GREEN);
    // Only red is replaced, turning 255, 128, 0 into 200, 128, 0. Add and OK must both take the
    // colour from the edited value and not from the cell.
    SetDlgItemText(dlg, KSTV_CC_RED, "200");
    Press(dlg, KSTV_CC_ADD);
    Press(dlg, IDOK);
  });
  CHOOSECOLOR cc{};
  cc.lStructSize = sizeof cc;
  cc.hwndOwner = host_;
  cc.rgbResult = RGB(10, 20, 30);
  cc.lpCustColors = custom;
  // Makes the dialog start from rgbResult; the first readings of 10 and 30 depend on it.
  cc.Flags = CC_RGBINIT;
  ASSERT_TRUE(ChooseColor(&cc));
  EXPECT_EQ(red, "10");
  EXPECT_EQ(blue, "30");
  EXPECT_TRUE(rightHidden);
  EXPECT_TRUE(rightShown);
  EXPECT_GT(full.right - full.left, half.right - half.left);
  EXPECT_EQ(green, "128");
  EXPECT_EQ(cc.rgbResult, RGB(200, 128, 0));
  EXPECT_EQ(custom[0], RGB(200, 128, 0));
  EXPECT_EQ(custom[1], RGB(255, 255, 255));
}

TEST_F(FormsTest, ColorCellIsDrawnInItsColour) {
  COLORREF cell = 0, preview = 0;
  td::QueueDialogScript([&](HWND dlg) {
    td::Click(GetDlgItem(dlg, KSTV_CC_BASIC + 9), 3, 3);
    td::RunUntilIdle();
    RECT r{};
    HWND c = GetDlgItem(dlg, KSTV_CC_BASIC + 9);
    GetClientRect(c, &r);
    HDC dc = GetDC(c);
    // The middle of the cell is sampled, away from any frame drawn along its edges.
    cell = GetPixel(dc, r.right / 2, r.bottom / 2);
    ReleaseDC(c, dc);
    HWND p = GetDlgItem(dlg, KSTV_CC_CURRENT);
    GetClientRect(p, &r);
    dc = GetDC(p);
    preview = GetPixel(dc, r.right / 2, r.bottom / 2);
    ReleaseDC(p, dc);
    Press(dlg, IDCANCEL);
  });
  CHOOSECOLOR cc{};
  cc.lStructSize = sizeof cc;
  cc.rgbResult = RGB(1, 2, 3);
  // CC_FULLOPEN opens the whole form at once, so this script needs no press of the Define button.
  cc.Flags = CC_RGBINIT | CC_FULLOPEN;
  EXPECT_FALSE(ChooseColor(&cc));
  EXPECT_EQ(cell, RGB(255, 128, 0));
  EXPECT_EQ(preview, RGB(255, 128, 0));
  EXPECT_EQ(cc.rgbResult, RGB(1, 2, 3)) << "Cancel leaves the record alone";
}

// Returning nonzero keeps the enumeration going, so the vector passed through the last parameter
// receives every face, not just one.
int FirstFace(const LOGFONT* lf, const TEXTMETRIC*, DWORD, LPARAM l) {
  auto* faces = reinterpret_cast<std::vector<std::string>*>(l);
  faces->push_back(lf->lfFaceName);
  return 1;
}

TEST_F(FormsTest, FontFaceStyleSizeAndEffects) {
  std::vector<std::string> faces;
  HDC dc = CreateCompatibleDC(nullptr);
  EnumFontFamilies(dc, nullptr, FirstFace, reinterpret_cast<LPARAM>(&faces));
  DeleteDC(dc);
  ASSERT_FALSE(faces.empty());
  std::string face = faces.back();
  std::string initialSize, sample;
  td::QueueDialogScript([&](HWND dlg) {
    initialSize = ItemText(dlg, KSTV_CD_EDIT3);
    HWND list = GetDlgItem(dlg, KSTV_CD_LIST1);
    // A start index of -1 searches from the top, and the exact match keeps a longer name with the
    // same beginning from being taken.
    LRESULT i = SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(face.c_str()));
    SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
    Notify(dlg, KSTV_CD_LIST1, LBN_SELCHANGE);
    SendDlgItemMessage(dlg, KSTV_CD_LIST2, LB_SETCURSEL, 3, 0);  // Bold Italic
    Notify(dlg, KSTV_CD_LIST2, LBN_SELCHANGE);
    SetDlgItemText(dlg, KSTV_CD_EDIT3, "14");
    CheckDlgButton(dlg, KSTV_CD_CHECK2, BST_CHECKED);  // underline
    SendDlgItemMessage(dlg, KSTV_CD_COMBO4, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Red"));
    Notify(dlg, KSTV_CD_COMBO4, CBN_SELCHANGE);
    LOGFONT shown{};
    // The font belongs to the sample control, so its description is copied out before OK ends the
    // dialog.
    GetObject(reinterpret_cast<HFONT>(SendDlgItemMessage(dlg, KSTV_CD_SAMPLE, WM_GETFONT, 0, 0)), sizeof shown, &shown);
    sample = shown.lfFaceName;
    Press(dlg, IDOK);
  });
  LOGFONT lf{};
  lf.lfHeight = -16;  // 12 points at 96 pixels an inch
  // No such face is expected to be installed, so the face found in the record afterwards must come
  // from the list selection.
  std::strcpy(lf.lfFaceName, "Nothing Like It");
  CHOOSEFONT cf{};
  cf.lStructSize = sizeof cf;
  cf.hwndOwner = host_;
  cf.lpLogFont = &lf;
  cf.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT;
  ASSERT_TRUE(ChooseFont(&cf)) << CommDlgExtendedError();
  EXPECT_EQ(initialSize, "12");
  EXPECT_EQ(sample, face) << "the sample shows the chosen face";
  EXPECT_EQ(std::string(lf.lfFaceName), face);
  EXPECT_EQ(lf.lfHeight, -19);  // 14 pt * 96 / 72 = 18.67, rounded
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_EQ(lf.lfItalic, 1);
  EXPECT_EQ(lf.lfUnderline, 1);
  EXPECT_EQ(lf.lfStrikeOut, 0);
  // iPointSize is in tenths of a point: 14 * 10 = 140.
  EXPECT_EQ(cf.iPointSize, 140) << "the size chosen, not the 14.25 points the rounded height would give back";
  EXPECT_EQ(cf.rgbColors, RGB(255, 0, 0));
  EXPECT_EQ(cf.nFontType & (BOLD_FONTTYPE | ITALIC_FONTTYPE | SCREEN_FONTTYPE),
            BOLD_FONTTYPE | ITALIC_FONTTYPE | SCREEN_FONTTYPE);
}

TEST_F(FormsTest, FontSizeOutsideTheLimitsIsRefused) {
  td::QueueDialogScript([&](HWND dlg) {
    SetDlgItemText(dlg, KSTV_CD_EDIT3, "20");
    td::QueueMessageBoxAnswer(IDOK);
    Press(dlg, IDOK);
  });
  int sizes = 0;
  td::QueueDialogScript([&](HWND dlg) {
    // Counted in the second script, which also shows that the refused size left the dialog open.
    sizes = static_cast<int>(SendDlgItemMessage(dlg, KSTV_CD_LIST3, LB_GETCOUNT, 0, 0));
    Press(dlg, IDCANCEL);
  });
  LOGFONT lf{};
  CHOOSEFONT cf{};
  cf.lStructSize = sizeof cf;
  cf.lpLogFont = &lf;
  cf.Flags = CF_SCREENFONTS | CF_LIMITSIZE;
  cf.nSizeMin = 8;
  cf.nSizeMax = 12;
  EXPECT_FALSE(ChooseFont(&cf));
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  // A log entry is the box's caption, a bar and its text.
  EXPECT_EQ(td::MessageBoxLog()[0], "Font|Size must be between 8 and 12 points.");
  EXPECT_EQ(sizes, 5);  // 8, 9, 10, 11, 12
}

TEST_F(FormsTest, PrintPageRangeCopiesAndCollate) {
  std::string printer;
  td::QueueDialogScript([&](HWND dlg) {
    printer = ItemText(dlg, KSTV_CD_LABEL1);
    td::Click(GetDlgItem(dlg, KSTV_CD_RADIO3), 3, 3);
    td::RunUntilIdle();
    SetDlgItemText(dlg, KSTV_CD_EDIT1, "2");
    SetDlgItemText(dlg, KSTV_CD_EDIT2, "11");  // beyond the last page
    SetDlgItemText(dlg, KSTV_CD_EDIT3, "3");
    CheckDlgButton(dlg, KSTV_CD_CHECK2, BST_CHECKED);
    td::QueueMessageBoxAnswer(IDOK);
    Press(dlg, IDOK);
  });
  td::QueueDialogScript([&](HWND dlg) {
    // Only the last page is corrected. The first page 2, the 3 copies and the collate mark must
    // have survived the refusal, as the checks on the record show.
    SetDlgItemText(dlg, KSTV_CD_EDIT2, "5");
    Press(dlg, IDOK);
  });
  PRINTDLG pd{};
  pd.lStructSize = sizeof pd;
  pd.hwndOwner = host_;
  pd.Flags = PD_RETURNDC | PD_NOSELECTION;
  pd.nMinPage = 1;
  pd.nMaxPage = 10;
  ASSERT_TRUE(PrintDlg(&pd)) << CommDlgExtendedError();
  EXPECT_EQ(printer, "Kestrava PDF");
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_EQ(td::MessageBoxLog()[0], "Print|This value is not within the page range.\nEnter a number between 1 and 10.");
  // Masking both bits checks that the page range is set and the selection is not.
  EXPECT_EQ(pd.Flags & (PD_PAGENUMS | PD_SELECTION), PD_PAGENUMS);
  EXPECT_TRUE(pd.Flags & PD_COLLATE);
  EXPECT_EQ(pd.nFromPage, 2);
  EXPECT_EQ(pd.nToPage, 5);
  EXPECT_EQ(pd.nCopies, 3);
  EXPECT_NE(pd.hDC, nullptr);
  // GlobalLock gives null for a missing handle, so the ASSERT below covers that case too. The
  // copies are checked in the device record as well as in nCopies.
  auto* dm = static_cast<DEVMODE*>(GlobalLock(pd.hDevMode));
  ASSERT_NE(dm, nullptr);
  EXPECT_EQ(dm->dmCopies, 3);
  GlobalUnlock(pd.hDevMode);
  // The device context and both memory handles belong to the caller once PrintDlg succeeds; the
  // lock is released before its block is freed.
  DeleteDC(pd.hDC);
  GlobalFree(pd.hDevMode);
  GlobalFree(pd.hDevNames);
}

TEST_F(FormsTest, PrintReturnDefaultShowsNoForm) {
  bool ran = false;
  // Stays queued, as no form opens to run it; TearDown discards it.
  td::QueueDialogScript([&](HWND) { ran = true; });
  PRINTDLG pd{};
  pd.lStructSize = sizeof pd;
  // This flag requires both handles to be null on entry, which the zeroed record ensures.
  pd.Flags = PD_RETURNDEFAULT;
  ASSERT_TRUE(PrintDlg(&pd));
  EXPECT_FALSE(ran);
  EXPECT_NE(pd.hDevMode, nullptr);
  EXPECT_NE(pd.hDevNames, nullptr);
  GlobalFree(pd.hDevMode);
  GlobalFree(pd.hDevNames);
}

TEST_F(FormsTest, PageSetupPaperOrientationAndMarginsInMillimetres) {
  std::string group, left;
  td::QueueDialogScript([&](HWND dlg) {
    group = ItemText(dlg, KSTV_CD_MARGINS);
    left = ItemText(dlg, KSTV_CD_EDIT4);
    // Selects the first item that begins with "A4", whatever follows in its text; the later check
    // of dmPaperSize settles which paper it was.
    SendDlgItemMessage(dlg, KSTV_CD_COMBO2, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("A4"));
    td::Click(GetDlgItem(dlg, KSTV_CD_RADIO2), 3, 3);  // landscape
    td::RunUntilIdle();
    SetDlgItemText(dlg, KSTV_CD_EDIT4, "10");  // left
    SetDlgItemText(dlg, KSTV_CD_EDIT5, "20");  // right
    SetDlgItemText(dlg, KSTV_CD_EDIT6, "30");  // top
    SetDlgItemText(dlg, KSTV_CD_EDIT7, "40.5");  // bottom
    Press(dlg, IDOK);
  });
  PAGESETUPDLG psd{};
  psd.lStructSize = sizeof psd;
  psd.hwndOwner = host_;
  // Sets the unit of the record: 10 mm typed in the form comes back as 1000, and 40.5 mm as 4050,
  // so the fraction is kept.
  psd.Flags = PSD_INHUNDREDTHSOFMILLIMETERS;
  ASSERT_TRUE(PageSetupDlg(&psd)) << CommDlgExtendedError();
  EXPECT_EQ(group, "Margins (millimeters)");
  EXPECT_EQ(left, "25.40");  // the default inch
  EXPECT_EQ(psd.rtMargin.left, 1000);
  EXPECT_EQ(psd.rtMargin.right, 2000);
  EXPECT_EQ(psd.rtMargin.top, 3000);
  EXPECT_EQ(psd.rtMargin.bottom, 4050);
  // A4 is kept as 8268 x 11693 thousandths of an inch; landscape, in
  // hundredths of a millimetre: 11693 * 2.54 = 29700.2 and 8268 * 2.54 =
  // 21000.7, rounded.
  EXPECT_EQ(psd.ptPaperSize.x, 29700);
  EXPECT_EQ(psd.ptPaperSize.y, 21001);
  auto* dm = static_cast<DEVMODE*>(GlobalLock(psd.hDevMode));
  ASSERT_NE(dm, nullptr);
  EXPECT_EQ(dm->dmPaperSize, DMPAPER_A4);
  EXPECT_EQ(dm->dmOrientation, DMORIENT_LANDSCAPE);
  GlobalUnlock(psd.hDevMode);
  GlobalFree(psd.hDevMode);
  GlobalFree(psd.hDevNames);
}

TEST_F(FormsTest, PageSetupRefusesOverlappingMarginsAndCancelKeepsTheRecord) {
  td::QueueDialogScript([&](HWND dlg) {
    SetDlgItemText(dlg, KSTV_CD_EDIT4, "5");  // 5 + 4 inches: wider than Letter's 8.5
    SetDlgItemText(dlg, KSTV_CD_EDIT5, "4");
    td::QueueMessageBoxAnswer(IDOK);
    Press(dlg, IDOK);
  });
  td::QueueDialogScript([&](HWND dlg) { Press(dlg, IDCANCEL); });
  PAGESETUPDLG psd{};
  psd.lStructSize = sizeof psd;
  // PSD_MARGINS makes rtMargin the starting margins, here in thousandths of an inch, so 500 is
  // half an inch. The script's 5 and 4 are therefore inches.
  psd.Flags = PSD_MARGINS | PSD_INTHOUSANDTHSOFINCHES;
  // Four different values, so a side that was overwritten or swapped would be noticed.
  psd.rtMargin = RECT{500, 600, 700, 800};
  EXPECT_FALSE(PageSetupDlg(&psd));
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_EQ(td::MessageBoxLog()[0], "Page Setup|The margins overlap or they are off the paper.\nEnter new margins.");
  EXPECT_EQ(psd.rtMargin.left, 500);
  EXPECT_EQ(psd.rtMargin.bottom, 800);
  EXPECT_EQ(psd.hDevMode, nullptr) << "Cancel hands back no records it made";
}

}  // namespace commdlg_forms_test
}  // namespace
