// The common dialogs: scripted answers through the test driver, their
// defaults, the OFN_* checks, the printer records and the modeless find
// dialog's message to its owner.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "platform/controls/commdlg.h"
#include "platform/controls/controls.h"
#include "platform/controls/print_spooler.h"
#include "platform/desktop/desktop.h"
#include "platform/kernel/kernel.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {
namespace commdlg_test {

namespace td = kstv::testdriver;

std::vector<FINDREPLACE> g_finds;  // copies of what the owner was told
// Stays 0 until a find or replace test registers the message. SetUp does not reset it, which does
// no harm, since RegisterWindowMessage gives the same number for the same string.
UINT g_findMsg = 0;

// Window procedure of the owner window, and the receiving end for the find and replace dialogs.
// Those dialogs report by sending the registered message with a FINDREPLACE pointer in lParam, and
// the tests then read the copies from g_finds.
LRESULT OwnerProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  // The test for nonzero matters because WM_NULL is message 0: without it, a WM_NULL arriving
  // before registration would match and its lParam would be read as a pointer.
  if (g_findMsg && m == g_findMsg) {
    // Copied by value, because the dialog reports through one structure whose Flags change from
    // one message to the next. The copy's text pointers still lead to the test's own buffers, so
    // the text seen through them is the latest, not that of the moment.
    g_finds.push_back(*reinterpret_cast<FINDREPLACE*>(l));
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

// Gives each test a fresh desktop folder, a visible owner window and a folder holding old.sch. The
// answers queued through the test driver are global to the process, so they are cleared before
// each test.
class CommDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both variables are set before DesktopReset so that the desktop used from there on is the
    // headless one in this test's own folder.
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    setenv("KSTV_DISPLAY", "headless", 1);
    DesktopReset();
    td::ClearDialogScripts();
    td::ClearMessageBoxLog();
    g_finds.clear();
    WNDCLASS wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = "CommDlgTestOwner";
    WNDCLASS existing{};
    // The class stays registered from one test to the next within the process, and registering the
    // same name twice fails, so only the first test registers it.
    if (!GetClassInfo(nullptr, wc.lpszClassName, &existing)) {
      ASSERT_TRUE(RegisterClass(&wc));
    }
    owner_ = CreateWindowEx(0, "CommDlgTestOwner", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                            nullptr, nullptr, nullptr);
    ASSERT_NE(owner_, nullptr);
    // A folder with one existing file, in Windows form.
    folder_ = dir_.host("files");
    ASSERT_TRUE(CreateDirectory(folder_.c_str(), nullptr));
    // The temporary stream is closed at the end of the statement, so the file is on disk before a
    // dialog looks for it.
    std::ofstream(folder_ + "/old.sch") << "x";
    winFolder_ = NameFromHostPath(folder_);
  }
  void TearDown() override {
    if (IsWindow(owner_)) DestroyWindow(owner_);
    DesktopReset();
  }

  // Builds a request whose buffers are the fixture's own, so a second call clears the name that an
  // earlier dialog left in file_. Check a result before calling this again. Tests that need other
  // buffers or sizes change the fields afterwards.
  OPENFILENAME Ofn(DWORD flags) {
    OPENFILENAME o{};
    o.lStructSize = sizeof o;
    o.hwndOwner = owner_;
    // Pairs of label and pattern, each ended by a NUL. The literal's own terminator supplies the
    // extra NUL that ends the list.
    o.lpstrFilter = "Schematics (*.sch)\0*.sch\0All files\0*.*\0";
    o.nFilterIndex = 1;
    o.lpstrFile = file_;
    o.nMaxFile = sizeof file_;
    o.lpstrFileTitle = title_;
    o.nMaxFileTitle = sizeof title_;
    o.lpstrInitialDir = winFolder_.c_str();
    o.lpstrDefExt = "sch";
    o.Flags = flags;
    // An empty name means that the dialog starts with no file proposed.
    file_[0] = '\0';
    return o;
  }

  // An answer that names files and leaves the other fields at their defaults, which stand for OK.
  // Several names make a multiple selection in one answer; they are not answers to several
  // dialogs.
  static td::CommonDialogAnswer Files(std::vector<std::string> files) {
    td::CommonDialogAnswer a;
    a.files = std::move(files);
    return a;
  }

  kstv::testing::TestDir dir_;
  HWND owner_ = nullptr;
  std::string folder_, winFolder_;
  char file_[MAX_PATH * 2] = "";
  char title_[MAX_PATH] = "";
};

// The file dialog's answers, by default or chosen, are written to standard
// error only when KSTV_LOG_DIALOGS asks for them; a buffer too small for
// the chosen name, a failure, is written always.
TEST_F(CommDlgTest, OpenWithoutAnAnswerCancelsAndSaysSoOnlyWhenAsked) {
  // Only "1" is expected to turn the log on; a variable that is set but empty, or "0", counts as
  // off.
  for (const char* log : {"1", "", "0"}) {
    setenv("KSTV_LOG_DIALOGS", log, 1);
    const bool said = std::string(log) == "1";
    OPENFILENAME o = Ofn(OFN_FILEMUSTEXIST);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(GetOpenFileName(&o));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(CommDlgExtendedError(), 0u);  // a plain Cancel
    EXPECT_EQ(err.find("open file dialog: Open -> Cancel") != std::string::npos, said) << log << ": " << err;

    o = Ofn(OFN_FILEMUSTEXIST);
    td::QueueCommonDialogAnswer(Files({"old"}));
    testing::internal::CaptureStderr();
    EXPECT_TRUE(GetOpenFileName(&o));
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("old.sch -> OK") != std::string::npos, said) << log << ": " << err;

    // Four bytes cannot hold the full path of old.sch, so the same answer that succeeded above now
    // fails.
    char tiny[4] = "";
    o = Ofn(OFN_FILEMUSTEXIST);
    o.lpstrFile = tiny;
    o.nMaxFile = sizeof tiny;
    td::QueueCommonDialogAnswer(Files({"old"}));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(GetOpenFileName(&o));
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
    EXPECT_NE(err.find("buffer too small"), std::string::npos) << log << ": " << err;
  }
  // The environment belongs to the whole process, so the setting is removed before other tests
  // run.
  unsetenv("KSTV_LOG_DIALOGS");
}

// The other common dialogs the same: each one's answer (its default here)
// and the find dialog's events are written only when KSTV_LOG_DIALOGS asks.
TEST_F(CommDlgTest, EveryCommonDialogWritesItsAnswerOnlyWhenAsked) {
  struct Case {
    const char* line;  // the start of what the dialog writes
    std::function<void()> run;
  };
  // These locals are captured by reference and outlive every run of the cases. The find dialog in
  // particular is modeless and goes on using fr and what after FindText has returned.
  COLORREF custom[16] = {};
  LOGFONT lf{};
  char what[16] = "R1";
  FINDREPLACE fr{};
  const std::vector<Case> cases = {
      {"colour dialog: RGB(0, 0, 0) -> OK",
       [&] {
         CHOOSECOLOR cc{};
         cc.lStructSize = sizeof cc;
         cc.hwndOwner = owner_;
         cc.lpCustColors = custom;
         EXPECT_TRUE(ChooseColor(&cc));
       }},
      {"font dialog: Arial ",
       [&] {
         CHOOSEFONT cf{};
         cf.lStructSize = sizeof cf;
         cf.hwndOwner = owner_;
         cf.lpLogFont = &lf;
         EXPECT_TRUE(ChooseFont(&cf));
       }},
      {"print dialog: ",
       [&] {
         PRINTDLG pd{};
         pd.lStructSize = sizeof pd;
         pd.hwndOwner = owner_;
         pd.Flags = PD_RETURNDEFAULT;
         EXPECT_TRUE(PrintDlg(&pd));
         // The request came in with null handles, so the dialog allocated both records, and the
         // caller has to free them.
         GlobalFree(pd.hDevMode);
         GlobalFree(pd.hDevNames);
       }},
      {"page setup dialog: paper ",
       [&] {
         PAGESETUPDLG psd{};
         psd.lStructSize = sizeof psd;
         psd.hwndOwner = owner_;
         EXPECT_TRUE(PageSetupDlg(&psd));
         GlobalFree(psd.hDevMode);
         GlobalFree(psd.hDevNames);
       }},
      {"printer properties: ",
       [&] {
         HANDLE printer = nullptr;
         // A failed ASSERT returns from this lambda only; the loop below still goes on to the next
         // case.
         ASSERT_TRUE(OpenPrinter(KSTV_PRINTER_NAME, &printer, nullptr));
         DEVMODE out{};
         EXPECT_EQ(DocumentProperties(owner_, printer, KSTV_PRINTER_NAME, &out, nullptr, DM_IN_PROMPT | DM_OUT_BUFFER),
                   IDOK);
         ClosePrinter(printer);
       }},
      {"find dialog: opened",
       [&] {
         // Each case runs once for each log setting, so the structure is reset to drop the flags
         // the previous dialog left in it.
         fr = FINDREPLACE{};
         fr.lStructSize = sizeof fr;
         fr.hwndOwner = owner_;
         fr.lpstrFindWhat = what;
         fr.wFindWhatLen = sizeof what;
         HWND dlg = FindText(&fr);
         ASSERT_NE(dlg, nullptr);
         // BM_CLICK is sent, not posted, so the dialog has closed by the time the call returns,
         // and its output still falls inside the captured part.
         SendDlgItemMessage(dlg, IDCANCEL, BM_CLICK, 0, 0);
         EXPECT_FALSE(IsWindow(dlg));
       }},
  };
  for (const char* log : {"1", "", "0"}) {
    setenv("KSTV_LOG_DIALOGS", log, 1);
    const bool said = std::string(log) == "1";
    for (const Case& c : cases) {
      testing::internal::CaptureStderr();
      c.run();
      const std::string err = testing::internal::GetCapturedStderr();
      // With the log on, a matching fragment is enough. With it off, nothing at all may be
      // written, which also catches lines other than the expected one.
      if (said)
        EXPECT_NE(err.find(c.line), std::string::npos) << c.line << ": " << err;
      else
        EXPECT_EQ(err, "") << "KSTV_LOG_DIALOGS=\"" << log << "\": " << c.line;
    }
  }
  unsetenv("KSTV_LOG_DIALOGS");
}

TEST_F(CommDlgTest, OpenTakesTheScriptedFileWithOffsetsAndTitle) {
  OPENFILENAME o = Ofn(OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY);
  td::CommonDialogAnswer a = Files({"old"});  // relative to the initial folder; the default extension is added
  a.filterIndex = 2;
  td::QueueCommonDialogAnswer(a);
  ASSERT_TRUE(GetOpenFileName(&o));
  std::string want = winFolder_ + "\\old.sch";
  EXPECT_EQ(std::string(file_), want);
  // Offsets count from the start of the path. With a folder name of 20 characters, the backslash
  // is at 20, the file name starts at 21, the whole path has 28 characters and the extension "sch"
  // starts at 25.
  EXPECT_EQ(o.nFileOffset, winFolder_.size() + 1);
  EXPECT_EQ(o.nFileExtension, want.size() - 3);
  EXPECT_STREQ(title_, "old.sch");
  // The index counts from 1, and the answer's 2 replaces the 1 that Ofn put in.
  EXPECT_EQ(o.nFilterIndex, 2u);
  EXPECT_FALSE(o.Flags & OFN_EXTENSIONDIFFERENT);
  // Without OFN_NOCHANGEDIR the current folder follows the file.
  char cur[MAX_PATH];
  GetCurrentDirectory(sizeof cur, cur);
  EXPECT_EQ(std::string(cur), winFolder_);
}

TEST_F(CommDlgTest, FlagsDecideWhichAnswersAreAccepted) {
  // One row for each combination of dialog, flags and answer. Counting the message boxes tells a
  // refusal that was explained to the user from a plain Cancel, since both return FALSE.
  struct Case {
    bool save;
    DWORD flags;
    const char* file;     // relative to the folder
    int boxAnswer;        // queued for a message box, 0: none
    bool ok;              // the dialog's result (a refused answer leaves it to Cancel)
    int boxes;            // message boxes shown
  };
  const Case cases[] = {
      {false, OFN_FILEMUSTEXIST, "missing.sch", 0, false, 1},
      {false, 0, "missing.sch", 0, true, 0},
      {false, OFN_PATHMUSTEXIST, "nodir\\a.sch", 0, false, 1},
      {true, OFN_OVERWRITEPROMPT, "old.sch", IDNO, false, 1},
      {true, OFN_OVERWRITEPROMPT, "old.sch", IDYES, true, 1},
      {true, 0, "old.sch", 0, true, 0},
      {true, OFN_OVERWRITEPROMPT, "new.sch", 0, true, 0},
  };
  for (const Case& c : cases) {
    td::ClearMessageBoxLog();
    // OFN_NOCHANGEDIR keeps an accepted answer from moving the current folder, so the rows do not
    // influence each other.
    OPENFILENAME o = Ofn(c.flags | OFN_NOCHANGEDIR);
    td::QueueCommonDialogAnswer(Files({c.file}));
    // Only the overwrite rows queue an answer for the box. The refusals for a missing file or
    // folder show a box that gets no scripted answer.
    if (c.boxAnswer) td::QueueMessageBoxAnswer(c.boxAnswer);
    BOOL r = c.save ? GetSaveFileName(&o) : GetOpenFileName(&o);
    EXPECT_EQ(r != FALSE, c.ok) << c.file << " flags " << c.flags;
    EXPECT_EQ(static_cast<int>(td::MessageBoxLog().size()), c.boxes) << c.file;
  }
  // A refused answer keeps the dialog up for the next one.
  OPENFILENAME o = Ofn(OFN_FILEMUSTEXIST);
  td::QueueCommonDialogAnswer(Files({"missing.sch"}));
  td::QueueCommonDialogAnswer(Files({"old.sch"}));
  EXPECT_TRUE(GetOpenFileName(&o));
  EXPECT_EQ(std::string(file_), winFolder_ + "\\old.sch");
}

TEST_F(CommDlgTest, NoChangeDirMultiSelectAndSmallBuffers) {
  char before[MAX_PATH];
  GetCurrentDirectory(sizeof before, before);
  OPENFILENAME o = Ofn(OFN_NOCHANGEDIR | OFN_ALLOWMULTISELECT | OFN_EXPLORER);
  td::QueueCommonDialogAnswer(Files({"a.sch", "b.sch"}));
  ASSERT_TRUE(GetOpenFileName(&o));
  // The folder, then each name, NUL after each and a second NUL at the end.
  std::string want = winFolder_ + std::string("\0a.sch\0b.sch\0\0", 14);
  // The length is given explicitly because the text holds NULs. The literal counts 1 + 5 + 1 + 5 +
  // 1 + 1 = 14 characters, the last being the second closing NUL.
  EXPECT_EQ(std::string(file_, want.size()), want);
  // The same value as for a single file, but here the character before the first name is a NUL
  // instead of a backslash.
  EXPECT_EQ(o.nFileOffset, winFolder_.size() + 1);
  char after[MAX_PATH];
  GetCurrentDirectory(sizeof after, after);
  EXPECT_STREQ(after, before);

  OPENFILENAME small = Ofn(0);
  // Only the stated size shrinks; file_ itself is still large, so its first two bytes can be read
  // back below.
  small.nMaxFile = 4;
  td::QueueCommonDialogAnswer(Files({"old.sch"}));
  EXPECT_FALSE(GetOpenFileName(&small));
  EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
  // The first two bytes give the size needed: the path and its NUL and the list's.
  unsigned need = static_cast<unsigned char>(file_[0]) | (static_cast<unsigned char>(file_[1]) << 8);
  // The low byte comes first, and the unsigned casts keep a byte above 127 from turning negative.
  // With a folder name of 20 characters the size is 20 + 8 + 2 = 30.
  EXPECT_EQ(need, winFolder_.size() + std::strlen("\\old.sch") + 2);

  OPENFILENAME bad = Ofn(0);
  bad.lStructSize = 12;
  EXPECT_FALSE(GetOpenFileName(&bad));
  EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
  // A null pointer and a wrong structure size are told apart by their error codes, though both
  // calls return FALSE.
  EXPECT_FALSE(GetOpenFileName(nullptr));
  EXPECT_EQ(CommDlgExtendedError(), CDERR_INITIALIZATION);
}

TEST_F(CommDlgTest, ColourAndFontTakeTheirAnswersOrKeepWhatTheProgramGave) {
  CHOOSECOLOR cc{};
  cc.lStructSize = sizeof cc;
  cc.hwndOwner = owner_;
  COLORREF custom[16] = {};
  cc.lpCustColors = custom;
  cc.rgbResult = RGB(1, 2, 3);
  // CC_RGBINIT makes rgbResult an input as well: the dialog starts from that colour.
  cc.Flags = CC_RGBINIT;
  EXPECT_TRUE(ChooseColor(&cc));  // the default: OK with the colour given
  EXPECT_EQ(cc.rgbResult, RGB(1, 2, 3));
  td::CommonDialogAnswer a;
  a.color = RGB(200, 100, 50);
  td::QueueCommonDialogAnswer(a);
  EXPECT_TRUE(ChooseColor(&cc));
  EXPECT_EQ(cc.rgbResult, RGB(200, 100, 50));
  td::CommonDialogAnswer cancel;
  cancel.ok = false;
  td::QueueCommonDialogAnswer(cancel);
  EXPECT_FALSE(ChooseColor(&cc));
  // A zero error is what distinguishes a cancelled dialog from one that failed.
  EXPECT_EQ(CommDlgExtendedError(), 0u);

  LOGFONT lf{};
  CHOOSEFONT cf{};
  cf.lStructSize = sizeof cf;
  cf.hwndOwner = owner_;
  cf.lpLogFont = &lf;
  cf.Flags = CF_SCREENFONTS;
  td::CommonDialogAnswer f;
  f.faceName = "Courier New";
  f.pointSize = 12;
  f.weight = 700;
  td::QueueCommonDialogAnswer(f);
  ASSERT_TRUE(ChooseFont(&cf));
  EXPECT_STREQ(lf.lfFaceName, "Courier New");
  EXPECT_EQ(lf.lfHeight, -16);  // 12 pt at 96 dpi: -12 * 96 / 72
  EXPECT_EQ(lf.lfWeight, 700);
  // iPointSize is in tenths of a point, so 12 pt gives 120.
  EXPECT_EQ(cf.iPointSize, 120);
  EXPECT_EQ(cf.nFontType, SCREEN_FONTTYPE | BOLD_FONTTYPE);
  cf.Flags = CF_SCREENFONTS | CF_LIMITSIZE;
  cf.nSizeMin = 10;
  cf.nSizeMax = 8;
  // The minimum of 10 exceeds the maximum of 8. No answer is queued, and an unanswered font dialog
  // ends with OK, so the FALSE can only come from the size check.
  EXPECT_FALSE(ChooseFont(&cf));
  EXPECT_EQ(CommDlgExtendedError(), CFERR_MAXLESSTHANMIN);
}

TEST_F(CommDlgTest, PrintReturnsAPrinterContextAndTheRecords) {
  PRINTDLG pd{};
  pd.lStructSize = sizeof pd;
  pd.hwndOwner = owner_;
  pd.Flags = PD_RETURNDC | PD_NOSELECTION;
  pd.nMinPage = 1;
  pd.nMaxPage = 9;
  td::CommonDialogAnswer a;
  a.copies = 2;
  a.fromPage = 2;
  a.toPage = 20;
  td::QueueCommonDialogAnswer(a);
  ASSERT_TRUE(PrintDlg(&pd));
  ASSERT_NE(pd.hDC, nullptr);
  // The default paper is Letter at 300 dpi: 8.5 in x 300.
  EXPECT_EQ(GetDeviceCaps(pd.hDC, HORZRES), 2550);
  EXPECT_EQ(pd.nCopies, 2);
  // The flag was not set on the way in; the dialog sets it because the answer names a page range.
  EXPECT_TRUE(pd.Flags & PD_PAGENUMS);
  EXPECT_EQ(pd.nFromPage, 2);
  EXPECT_EQ(pd.nToPage, 9);  // kept within the program's range
  ASSERT_NE(pd.hDevNames, nullptr);
  auto* names = static_cast<const char*>(GlobalLock(pd.hDevNames));
  // DEVNAMES holds offsets from the start of its own block, so the names are found by adding them
  // to the locked pointer.
  const auto* dn = reinterpret_cast<const DEVNAMES*>(names);
  EXPECT_STREQ(names + dn->wDeviceOffset, KSTV_PRINTER_NAME);
  EXPECT_STREQ(names + dn->wDriverOffset, KSTV_PRINTER_DRIVER);
  GlobalUnlock(pd.hDevNames);
  auto* dm = static_cast<const DEVMODE*>(GlobalLock(pd.hDevMode));
  EXPECT_EQ(dm->dmCopies, 2);
  GlobalUnlock(pd.hDevMode);
  // With PD_RETURNDC the printer context belongs to the caller.
  DeleteDC(pd.hDC);

  // PD_RETURNDEFAULT wants no records of the program's.
  PRINTDLG def{};
  def.lStructSize = sizeof def;
  def.Flags = PD_RETURNDEFAULT;
  // One handle that is not null is enough for the refusal. It is borrowed from the first request,
  // so the records are freed only after this call.
  def.hDevMode = pd.hDevMode;
  EXPECT_FALSE(PrintDlg(&def));
  EXPECT_EQ(CommDlgExtendedError(), PDERR_RETDEFFAILURE);
  GlobalFree(pd.hDevMode);
  GlobalFree(pd.hDevNames);
}

TEST_F(CommDlgTest, PageSetupGivesPaperAndMarginsInTheAskedUnits) {
  // The same sheet in both units: 8.5 in is 8500 thousandths, or 8.5 x 2540 = 21590 hundredths of
  // a millimetre, and 11 in is 27940.
  struct Case {
    DWORD units;
    LONG paperX, paperY, margin;
  };
  // Letter is 8.5 x 11 in; one inch margins by default.
  const Case cases[] = {
      {PSD_INTHOUSANDTHSOFINCHES, 8500, 11000, 1000},
      {PSD_INHUNDREDTHSOFMILLIMETERS, 21590, 27940, 2540},
  };
  for (const Case& c : cases) {
    PAGESETUPDLG psd{};
    psd.lStructSize = sizeof psd;
    psd.hwndOwner = owner_;
    psd.Flags = c.units;
    ASSERT_TRUE(PageSetupDlg(&psd));
    EXPECT_EQ(psd.ptPaperSize.x, c.paperX);
    EXPECT_EQ(psd.ptPaperSize.y, c.paperY);
    EXPECT_EQ(psd.rtMargin.left, c.margin);
    EXPECT_EQ(psd.rtMargin.bottom, c.margin);
    GlobalFree(psd.hDevMode);
    GlobalFree(psd.hDevNames);
  }
  PAGESETUPDLG psd{};
  psd.lStructSize = sizeof psd;
  // PSD_MARGINS makes rtMargin the starting value in place of the default inch. The answer then
  // changes only the top, so the left stays at 500.
  psd.Flags = PSD_MARGINS | PSD_INTHOUSANDTHSOFINCHES;
  psd.rtMargin = RECT{500, 500, 500, 500};
  td::CommonDialogAnswer a;
  a.marginTop = 750;
  td::QueueCommonDialogAnswer(a);
  ASSERT_TRUE(PageSetupDlg(&psd));
  EXPECT_EQ(psd.rtMargin.left, 500);
  EXPECT_EQ(psd.rtMargin.top, 750);
  GlobalFree(psd.hDevMode);
  GlobalFree(psd.hDevNames);
}

TEST_F(CommDlgTest, FindDialogTellsItsOwnerThroughTheRegisteredMessage) {
  // Registered before the dialog opens, so that OwnerProc already recognises the first message.
  g_findMsg = RegisterWindowMessage(FINDMSGSTRING);
  ASSERT_NE(g_findMsg, 0u);
  char what[64] = "R1";
  FINDREPLACE fr{};
  fr.lStructSize = sizeof fr;
  fr.hwndOwner = owner_;
  fr.Flags = FR_DOWN;
  fr.lpstrFindWhat = what;
  fr.wFindWhatLen = sizeof what;
  HWND dlg = FindText(&fr);
  ASSERT_NE(dlg, nullptr);
  char shown[64];
  GetDlgItemText(dlg, kFindWhatId, shown, sizeof shown);
  EXPECT_STREQ(shown, "R1");
  // FR_DOWN in the request decides which direction button starts out checked.
  EXPECT_EQ(IsDlgButtonChecked(dlg, kDownId), static_cast<UINT>(BST_CHECKED));
  // The person types a new text, ticks Match case and presses Find Next.
  SetDlgItemText(dlg, kFindWhatId, "C7");
  SendDlgItemMessage(dlg, kMatchCaseId, BM_CLICK, 0, 0);
  // The click and the message to the owner are both handled within this call, so g_finds can be
  // checked at once without running a message loop.
  SendDlgItemMessage(dlg, IDOK, BM_CLICK, 0, 0);
  ASSERT_EQ(g_finds.size(), 1u);
  // The mask leaves other bits out of the comparison, so only these three must be set.
  EXPECT_EQ(g_finds[0].Flags & (FR_FINDNEXT | FR_MATCHCASE | FR_DOWN), FR_FINDNEXT | FR_MATCHCASE | FR_DOWN);
  // The dialog writes the typed text into the program's own buffer, which is where the owner reads
  // it.
  EXPECT_STREQ(what, "C7");
  // An empty text cannot be searched for.
  SetDlgItemText(dlg, kFindWhatId, "");
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDOK)));
  SetDlgItemText(dlg, kFindWhatId, "C7");
  // Cancel ends the dialog and says so.
  SendDlgItemMessage(dlg, IDCANCEL, BM_CLICK, 0, 0);
  ASSERT_EQ(g_finds.size(), 2u);
  EXPECT_TRUE(g_finds[1].Flags & FR_DIALOGTERM);
  EXPECT_FALSE(IsWindow(dlg));

  // A copy of the valid request with a single fault, so the refusal can only come from the zero
  // length.
  FINDREPLACE empty = fr;
  empty.wFindWhatLen = 0;
  EXPECT_EQ(FindText(&empty), nullptr);
  EXPECT_EQ(CommDlgExtendedError(), FRERR_BUFFERLENGTHZERO);
}

TEST_F(CommDlgTest, ReplaceDialogSendsReplaceAll) {
  g_findMsg = RegisterWindowMessage(FINDMSGSTRING);
  char what[32] = "VCC", with[32] = "";
  FINDREPLACE fr{};
  fr.lStructSize = sizeof fr;
  fr.hwndOwner = owner_;
  fr.lpstrFindWhat = what;
  fr.wFindWhatLen = sizeof what;
  fr.lpstrReplaceWith = with;
  fr.wReplaceWithLen = sizeof with;
  HWND dlg = ReplaceText(&fr);
  ASSERT_NE(dlg, nullptr);
  SetDlgItemText(dlg, kReplaceWithId, "VDD");
  SendDlgItemMessage(dlg, kReplaceAllId, BM_CLICK, 0, 0);
  // One press of Replace All sends one message; repeating the replacement through the document is
  // left to the owner.
  ASSERT_EQ(g_finds.size(), 1u);
  EXPECT_TRUE(g_finds[0].Flags & FR_REPLACEALL);
  EXPECT_STREQ(with, "VDD");
  // Replace All leaves the dialog open, so it is destroyed here, while fr and the two text buffers
  // it uses still exist.
  DestroyWindow(dlg);
}

}  // namespace commdlg_test
}  // namespace
