// The common dialogs: answered at once from the test driver's queue or by
// their default, with a line on standard error for each when
// KSTV_LOG_DIALOGS asks for it, or shown as their
// real forms (commdlg_forms.cpp, commdlg_file.cpp) on the screen; find and
// replace as modeless dialogs of the dialog manager.
#include "platform/controls/commdlg.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "platform/controls/commdlgimpl.h"
#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/display/display.h"
#include "platform/kernel/kernel.h"
#include "platform/resources/resources.h"
#include "platform/window/testdriver.h"

using kstv::testdriver::CommonDialogAnswer;
using kstv::controls::MulDivRound;

namespace kstv::controls {
void ClearQueuedDialogScripts();  // dialog.cpp
}

namespace {

// Each dialog call here sets this to 0 before its checks, so a plain Cancel reads back as 0, while
// a failure leaves its code until the next call.
DWORD g_error = 0;
bool g_interactive = false;

// One first-in, first-out queue serves every dialog kind, so an answer goes to whichever dialog
// asks next; nothing matches it to a kind. As a local static it is built on first use, which makes
// it usable before this file's globals are set up.
std::deque<CommonDialogAnswer>& Answers() {
  static std::deque<CommonDialogAnswer> q;
  return q;
}

// The next scripted answer, if any.
bool TakeAnswer(CommonDialogAnswer* out) {
  if (Answers().empty()) return false;
  *out = std::move(Answers().front());
  // The front element has been moved from, so it must go before the next call looks at the queue.
  Answers().pop_front();
  return true;
}

void WriteLine(const std::string& line) {
  std::string l = line + "\n";
  std::fputs(l.c_str(), stderr);
  std::fflush(stderr);
}

// A dialog's answer or event, written only when asked for.
void Log(const std::string& line) {
  if (kstv::testdriver::LogAnswersByDefault()) WriteLine(line);
}

// Returns FALSE so that callers can record the error and leave in one statement.
BOOL Fail(DWORD error) {
  g_error = error;
  return FALSE;
}

// --- printing ------------------------------------------------------------------------------

HGLOBAL MakeDevNames() {
  // The string holds three names with their terminators inside it, so its length must come from
  // size(); strlen would stop after the driver name.
  std::string names;
  names += KSTV_PRINTER_DRIVER;
  names.push_back('\0');
  names += KSTV_PRINTER_NAME;
  names.push_back('\0');
  names += KSTV_PRINTER_PORT;
  names.push_back('\0');
  // GHND gives movable, zeroed memory: the handle has to be locked to get a pointer, and it passes
  // to the caller.
  HGLOBAL h = GlobalAlloc(GHND, sizeof(DEVNAMES) + names.size());
  if (!h) return nullptr;
  auto* p = static_cast<unsigned char*>(GlobalLock(h));
  DEVNAMES dn{};
  dn.wDriverOffset = sizeof(DEVNAMES);
  // Offsets count from the start of the block, and the 1 steps over the terminator. DEVNAMES is
  // four WORDs, so the driver name starts at 8; if it had 5 characters, the device name would
  // start at 8 + 5 + 1 = 14.
  dn.wDeviceOffset = static_cast<WORD>(dn.wDriverOffset + std::strlen(KSTV_PRINTER_DRIVER) + 1);
  dn.wOutputOffset = static_cast<WORD>(dn.wDeviceOffset + std::strlen(KSTV_PRINTER_NAME) + 1);
  dn.wDefault = DN_DEFAULTPRN;
  std::memcpy(p, &dn, sizeof dn);
  std::memcpy(p + sizeof dn, names.data(), names.size());
  GlobalUnlock(h);
  return h;
}

HGLOBAL MakeDevMode() {
  HGLOBAL h = GlobalAlloc(GHND, sizeof(DEVMODE));
  if (!h) return nullptr;
  auto* dm = static_cast<DEVMODE*>(GlobalLock(h));
  GetDefaultPrinterDevMode(dm);
  GlobalUnlock(h);
  return h;
}

// The device mode a dialog works on: the program's when it gave one that
// is large enough, else a new one with the defaults.
bool EnsureDevices(HGLOBAL* devMode, HGLOBAL* devNames) {
  // A block the program supplied that is too small fails the call and is not replaced. ReadDevMode
  // and WriteDevMode copy sizeof(DEVMODE) bytes without checking, and rely on this test.
  if (*devMode && GlobalSize(*devMode) < sizeof(DEVMODE)) return false;
  if (!*devMode) *devMode = MakeDevMode();
  if (!*devNames) *devNames = MakeDevNames();
  return *devMode && *devNames;
}

// If the block can't be locked the result is all zeros. Its dmFields then claims nothing, and
// PaperThousandths falls back to Letter.
DEVMODE ReadDevMode(HGLOBAL h) {
  DEVMODE dm{};
  if (void* p = GlobalLock(h)) {
    std::memcpy(&dm, p, sizeof dm);
    GlobalUnlock(h);
  }
  return dm;
}

// Overwrites the whole structure, so a caller that changes one field must start from what
// ReadDevMode returned.
void WriteDevMode(HGLOBAL h, const DEVMODE& dm) {
  if (void* p = GlobalLock(h)) {
    std::memcpy(p, &dm, sizeof dm);
    GlobalUnlock(h);
  }
}

}  // namespace

namespace kstv::controls {

// False means the dialogs are answered without a form, except where the program's record has a
// customised form; the callers test for that separately.
bool RealForms() { return g_interactive || kstv::display::CurrentBackend() == kstv::display::Backend::Sdl; }

const DialogTemplate* FormTemplate(const char* name) {
  HINSTANCE module = FindResourceModule("kstv_controls");
  return module ? FindDialogTemplate(module, name) : nullptr;
}

void SetCommDlgError(DWORD error) { g_error = error; }
BOOL CommDlgFail(DWORD error) { return Fail(error); }
void CommDlgLogAnswer(const std::string& line) { Log(line); }
// Writes unconditionally, whereas CommDlgLogAnswer stays silent unless logging was asked for.
void CommDlgLog(const std::string& line) { WriteLine(line); }
bool TakeCommonDialogAnswer(CommonDialogAnswer* out) { return TakeAnswer(out); }

// Computes a * b / c rounded to nearest, halves away from zero, and gives 0 when c is 0. The
// product is taken in 64 bits, so two int factors can't overflow it.
int MulDivRound(long long a, long long b, long long c) {
  if (c == 0) return 0;
  long long n = a * b;
  // Adding half the divisor before a truncating division rounds it; the half takes the sign of the
  // quotient. For 10 * 96 / 72: (1920 + 72) / 144 = 13. For -5 / 2: (-10 - 2) / 4 = -3.
  long long q = (2 * n + ((n < 0) != (c < 0) ? -c : c)) / (2 * c);
  return static_cast<int>(q);
}

// Paper size in thousandths of an inch (portrait).
POINT PaperThousandths(const DEVMODE& dm) {
  // Later tests override earlier ones: Letter is the fallback, a named size replaces it, and an
  // explicit width and length replace both.
  POINT p{8500, 11000};  // Letter
  if ((dm.dmFields & DM_PAPERSIZE) && dm.dmPaperSize == DMPAPER_A4) p = POINT{8268, 11693};  // 210 x 297 mm
  if ((dm.dmFields & DM_PAPERSIZE) && dm.dmPaperSize == DMPAPER_LEGAL) p = POINT{8500, 14000};
  // Both dimensions must be flagged and positive. They are in tenths of a millimetre, 254 to the
  // inch, so 2100 gives 2100 * 1000 / 254 = 8268, the same as the A4 width above.
  if ((dm.dmFields & (DM_PAPERWIDTH | DM_PAPERLENGTH)) == (DM_PAPERWIDTH | DM_PAPERLENGTH) && dm.dmPaperWidth > 0 &&
      dm.dmPaperLength > 0)
    p = POINT{MulDivRound(dm.dmPaperWidth, 1000, 254), MulDivRound(dm.dmPaperLength, 1000, 254)};
  // Must come last, so that it turns explicit sizes as well as named ones: A4 landscape is 11693 x
  // 8268.
  if ((dm.dmFields & DM_ORIENTATION) && dm.dmOrientation == DMORIENT_LANDSCAPE) std::swap(p.x, p.y);
  return p;
}

}  // namespace kstv::controls

using kstv::controls::PaperThousandths;
using kstv::controls::RealForms;

// Reading the error doesn't clear it.
DWORD CommDlgExtendedError() { return g_error; }

BOOL ChooseColor(CHOOSECOLOR* cc) {
  g_error = 0;
  if (!cc) return Fail(CDERR_INITIALIZATION);
  if (cc->lStructSize != sizeof(CHOOSECOLOR)) return Fail(CDERR_STRUCTSIZE);
  CommonDialogAnswer a;
  // An answer is taken only once the record has passed its checks, so a rejected call leaves the
  // queue as it was.
  bool scripted = TakeAnswer(&a);
  // A form's result is put into the same answer structure as a scripted one, so both share the
  // Cancel and OK paths below.
  if (!scripted && (RealForms() || kstv::controls::ColorFormCustomised(cc))) {
    int r = kstv::controls::RunColorForm(cc);
    // Negative results are failures and not a person's choice; -3 is the one reported as a missing
    // resource.
    if (r < 0) return Fail(r == -3 ? CDERR_FINDRESFAILURE : CDERR_DIALOGFAILURE);
    scripted = true;
    a.ok = r == IDOK;
    a.color = cc->rgbResult;
  }
  if (scripted && !a.ok) {
    Log("colour dialog -> Cancel");
    return FALSE;
  }
  // With neither script nor form, the program's colour stands if CC_RGBINIT marks it as set, and
  // otherwise the result is black.
  if (scripted)
    cc->rgbResult = a.color;
  else if (!(cc->Flags & CC_RGBINIT))
    cc->rgbResult = RGB(0, 0, 0);
  char buf[64];
  // A COLORREF keeps red in its lowest byte, then green, then blue: 0x1E140A prints as RGB(10, 20,
  // 30).
  std::snprintf(buf, sizeof buf, "colour dialog: RGB(%u, %u, %u) -> OK", cc->rgbResult & 0xFF,
                (cc->rgbResult >> 8) & 0xFF, (cc->rgbResult >> 16) & 0xFF);
  Log(buf);
  return TRUE;
}

BOOL ChooseFont(CHOOSEFONT* cf) {
  g_error = 0;
  if (!cf) return Fail(CDERR_INITIALIZATION);
  if (cf->lStructSize != sizeof(CHOOSEFONT)) return Fail(CDERR_STRUCTSIZE);
  if (!cf->lpLogFont) return Fail(CDERR_INITIALIZATION);
  // Rejecting crossed limits here lets the clamp on a scripted size below assume that the minimum
  // doesn't exceed the maximum.
  if ((cf->Flags & CF_LIMITSIZE) && cf->nSizeMax < cf->nSizeMin) return Fail(CFERR_MAXLESSTHANMIN);
  CommonDialogAnswer a;
  bool scripted = TakeAnswer(&a);
  int dpi = 96;
  // Font heights are in device pixels, so printer fonts need the printer's resolution. Without a
  // device context, or with a useless answer from it, 96 is used.
  if (cf->hDC && (cf->Flags & CF_PRINTERFONTS)) dpi = GetDeviceCaps(cf->hDC, LOGPIXELSY);
  if (dpi <= 0) dpi = 96;
  // Kept apart from scripted because the form fills the record itself: the default font and the
  // recomputed point size below must not overwrite its work.
  bool form = !scripted && (RealForms() || kstv::controls::FontFormCustomised(cf));
  if (form) {
    int r = kstv::controls::RunFontForm(cf, dpi);
    if (r < 0) return Fail(r == -2 ? CFERR_NOFONTS : r == -3 ? CDERR_FINDRESFAILURE : CDERR_DIALOGFAILURE);
    if (r != IDOK) {
      Log("font dialog -> Cancel");
      return FALSE;
    }
  }
  if (scripted && !a.ok) {
    Log("font dialog -> Cancel");
    return FALSE;
  }
  LOGFONT& lf = *cf->lpLogFont;
  // Without an initial font to keep, the answer starts from 10 point Arial. A negative lfHeight
  // asks for character height without internal leading: at 96 dpi, 10 * 96 / 72 gives -13.
  if (!form && !(cf->Flags & CF_INITTOLOGFONTSTRUCT)) {
    lf = LOGFONT{};
    lf.lfHeight = -MulDivRound(10, dpi, 72);
    lf.lfWeight = FW_NORMAL;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "Arial");
  }
  // A script changes only what it names: an empty face, or a size or weight that isn't positive,
  // keeps the current value. Italic is the exception and is always set. Width 0 lets the font
  // mapper choose one that suits the height.
  if (scripted) {
    if (!a.faceName.empty()) std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", a.faceName.c_str());
    if (a.pointSize > 0) {
      int pt = a.pointSize;
      // With limits 8 and 12, a scripted 72 becomes 12 and a scripted 6 becomes 8.
      if (cf->Flags & CF_LIMITSIZE) pt = std::max(cf->nSizeMin, std::min(cf->nSizeMax, pt));
      lf.lfHeight = -MulDivRound(pt, dpi, 72);
    }
    if (a.weight > 0) lf.lfWeight = a.weight;
    lf.lfItalic = a.italic ? 1 : 0;
    lf.lfWidth = 0;
  }
  // The form set the size the person chose; otherwise it follows from the height.
  LONG h = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
  // The unit is tenths of a point, derived from whole pixels, so rounding shows: height -13 at 96
  // dpi gives 13 * 720 / 96 = 97.5, rounded to 98, and 10 points reads back as 9.8.
  if (!form) cf->iPointSize = MulDivRound(h, 720, dpi);
  // CF_BOTH has both bits set and therefore counts as a screen font; only printer fonts alone give
  // the printer type.
  WORD type = (cf->Flags & CF_PRINTERFONTS) && !(cf->Flags & CF_SCREENFONTS) ? PRINTER_FONTTYPE : SCREEN_FONTTYPE;
  // Bold and italic can combine, and regular is set only when neither applies. Weight 700 in
  // italic on the screen gives 0x2000 | 0x0100 | 0x0200 = 0x2300.
  if (lf.lfWeight >= 600) type |= BOLD_FONTTYPE;
  if (lf.lfItalic) type |= ITALIC_FONTTYPE;
  if (lf.lfWeight < 600 && !lf.lfItalic) type |= REGULAR_FONTTYPE;
  cf->nFontType = type;
  char buf[128];
  std::snprintf(buf, sizeof buf, "font dialog: %s %d.%d pt -> OK", lf.lfFaceName, cf->iPointSize / 10,
                cf->iPointSize % 10);
  Log(buf);
  return TRUE;
}

BOOL PrintDlg(PRINTDLG* pd) {
  g_error = 0;
  if (!pd) return Fail(CDERR_INITIALIZATION);
  if (pd->lStructSize != sizeof(PRINTDLG)) return Fail(CDERR_STRUCTSIZE);
  // Cleared before anything can fail or be cancelled, so the program never finds an old handle in
  // a record that produced no device context.
  pd->hDC = nullptr;
  // This branch takes no scripted answer, so a queued one remains for the next dialog.
  if (pd->Flags & PD_RETURNDEFAULT) {
    // Only the default printer's records, no dialog: the program must not
    // hand in records of its own.
    if (pd->hDevMode || pd->hDevNames) return Fail(PDERR_RETDEFFAILURE);
  } else {
    CommonDialogAnswer a;
    bool scripted = TakeAnswer(&a);
    if (!scripted && (RealForms() || kstv::controls::PrintFormCustomised(pd))) {
      // The form sets the range, copies and options in the record.
      int r = kstv::controls::RunPrintForm(pd);
      if (r < 0) return Fail(r == -3 ? CDERR_FINDRESFAILURE : CDERR_DIALOGFAILURE);
      if (r != IDOK) {
        Log("print dialog -> Cancel");
        return FALSE;
      }
    }
    if (scripted && !a.ok) {
      Log("print dialog -> Cancel");
      return FALSE;
    }
    if (scripted && a.copies > 0) pd->nCopies = static_cast<WORD>(a.copies);
    if (pd->nCopies == 0) pd->nCopies = 1;
    // A scripted range needs both ends positive and is ignored where the program has ruled out
    // page numbers.
    if (scripted && a.fromPage > 0 && a.toPage > 0 && !(pd->Flags & PD_NOPAGENUMS)) {
      // Selection and page range exclude each other, so both bits are cleared before one is set.
      pd->Flags = (pd->Flags & ~(PD_SELECTION | PD_PAGENUMS)) | PD_PAGENUMS;
      // The range is held to the program's limits: pages 1 to 20 with limits 2 and 10 become 2 to
      // 10. A maximum of 0 means no upper limit.
      pd->nFromPage = static_cast<WORD>(std::max<int>(a.fromPage, pd->nMinPage));
      pd->nToPage = static_cast<WORD>(pd->nMaxPage ? std::min<int>(a.toPage, pd->nMaxPage) : a.toPage);
    }
  }
  // Done only after a possible Cancel has returned, so this step makes no blocks for a cancelled
  // dialog. Blocks made here stay in the record for the program.
  if (!EnsureDevices(&pd->hDevMode, &pd->hDevNames)) return Fail(PDERR_SETUPFAILURE);
  DEVMODE dm = ReadDevMode(pd->hDevMode);
  // The copy count must reach the device mode before the context below is created from it. A
  // request for the defaults leaves the device mode's own count alone.
  if (pd->nCopies > 0 && !(pd->Flags & PD_RETURNDEFAULT)) {
    dm.dmCopies = static_cast<short>(pd->nCopies);
    dm.dmFields |= DM_COPIES;
    WriteDevMode(pd->hDevMode, dm);
  }
  if (pd->Flags & (PD_RETURNDC | PD_RETURNIC)) {
    // When both flags are set, the full device context wins over the information context.
    pd->hDC = (pd->Flags & PD_RETURNDC) ? CreateDC(KSTV_PRINTER_DRIVER, KSTV_PRINTER_NAME, nullptr, &dm)
                                        : CreateIC(KSTV_PRINTER_DRIVER, KSTV_PRINTER_NAME, nullptr, &dm);
    if (!pd->hDC) return Fail(PDERR_CREATEICFAILURE);
  }
  char buf[128];
  std::snprintf(buf, sizeof buf, "print dialog: %s, %d cop%s%s -> OK", KSTV_PRINTER_NAME, pd->nCopies ? pd->nCopies : 1,
                pd->nCopies > 1 ? "ies" : "y", (pd->Flags & PD_RETURNDEFAULT) ? " (default printer)" : "");
  Log(buf);
  return TRUE;
}

BOOL PageSetupDlg(PAGESETUPDLG* psd) {
  g_error = 0;
  if (!psd) return Fail(CDERR_INITIALIZATION);
  if (psd->lStructSize != sizeof(PAGESETUPDLG)) return Fail(CDERR_STRUCTSIZE);
  CommonDialogAnswer a;
  bool scripted = false;
  if (psd->Flags & PSD_RETURNDEFAULT) {
    if (psd->hDevMode || psd->hDevNames) return Fail(PDERR_RETDEFFAILURE);
  } else {
    scripted = TakeAnswer(&a);
    if (scripted && !a.ok) {
      Log("page setup dialog -> Cancel");
      return FALSE;
    }
  }
  bool form = !scripted && !(psd->Flags & PSD_RETURNDEFAULT) &&
              (RealForms() || kstv::controls::PageSetupFormCustomised(psd));
  // The form works on copies, so that Cancel leaves the program's record
  // and device mode as they were.
  PAGESETUPDLG before = *psd;
  // Noted before EnsureDevices fills in the handles, because afterwards nothing tells the
  // program's blocks from those made here.
  bool madeDevMode = !psd->hDevMode, madeDevNames = !psd->hDevNames;
  if (!EnsureDevices(&psd->hDevMode, &psd->hDevNames)) return Fail(PDERR_SETUPFAILURE);
  if (form) {
    // Copying the record back restores only the handles. The form can write into the device mode
    // block itself, so its contents are saved separately.
    DEVMODE saved = ReadDevMode(psd->hDevMode);
    int r = kstv::controls::RunPageSetupForm(psd, psd->hDevMode);
    if (r != IDOK) {
      WriteDevMode(psd->hDevMode, saved);
      // Only blocks made by this call are freed. This must precede the restoring of the record,
      // which overwrites the handles being freed.
      if (madeDevMode) GlobalFree(psd->hDevMode);
      if (madeDevNames) GlobalFree(psd->hDevNames);
      *psd = before;
      if (r < 0) return Fail(r == -3 ? CDERR_FINDRESFAILURE : CDERR_DIALOGFAILURE);
      Log("page setup dialog -> Cancel");
      return FALSE;
    }
  }
  bool mm = (psd->Flags & PSD_INHUNDREDTHSOFMILLIMETERS) != 0;
  // Thousandths of an inch are the default unit; the flag is set so that the program can tell
  // which unit its results are in.
  if (!mm) psd->Flags |= PSD_INTHOUSANDTHSOFINCHES;
  // An inch is 1000 thousandths or 2540 hundredths of a millimetre, hence the factor 254 / 100.
  // The A4 width of 8268 becomes 21000.72, rounded to 21001.
  auto units = [mm](LONG thousandths) { return mm ? MulDivRound(thousandths, 254, 100) : static_cast<int>(thousandths); };
  // Read again at this point so that a paper or orientation chosen in the form is included.
  POINT paper = PaperThousandths(ReadDevMode(psd->hDevMode));
  psd->ptPaperSize = POINT{units(paper.x), units(paper.y)};
  // The virtual printer prints to the edge of the paper.
  if (!(psd->Flags & PSD_MINMARGINS)) psd->rtMinMargin = RECT{0, 0, 0, 0};
  // Without margins from the program or a form, each side gets one inch: 1000 or 2540, depending
  // on the unit.
  if (!(psd->Flags & PSD_MARGINS) && !form) {
    int inch = units(1000);
    psd->rtMargin = RECT{inch, inch, inch, inch};
  }
  // Scripted margins are taken as being in the dialog's current unit, without conversion. A
  // negative value leaves that side alone, while 0 is a real margin.
  if (scripted && !(psd->Flags & PSD_DISABLEMARGINS)) {
    if (a.marginLeft >= 0) psd->rtMargin.left = a.marginLeft;
    if (a.marginTop >= 0) psd->rtMargin.top = a.marginTop;
    if (a.marginRight >= 0) psd->rtMargin.right = a.marginRight;
    if (a.marginBottom >= 0) psd->rtMargin.bottom = a.marginBottom;
  }
  char buf[160];
  std::snprintf(buf, sizeof buf, "page setup dialog: paper %ldx%ld, margins %ld %ld %ld %ld %s -> OK",
                static_cast<long>(psd->ptPaperSize.x), static_cast<long>(psd->ptPaperSize.y),
                static_cast<long>(psd->rtMargin.left), static_cast<long>(psd->rtMargin.top),
                static_cast<long>(psd->rtMargin.right), static_cast<long>(psd->rtMargin.bottom),
                mm ? "(1/100 mm)" : "(1/1000 in)");
  Log(buf);
  return TRUE;
}

// --- find and replace ---------------------------------------------------------------------------

namespace {

constexpr DWORD kPush = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD kCheck = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
constexpr DWORD kEdit = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
constexpr DWORD kLabel = WS_CHILD | WS_VISIBLE | SS_LEFT;
// WS_VISIBLE is absent, so the dialog stays hidden while WM_INITDIALOG fills it, until
// FindOrReplace shows it.
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_3DLOOK;

// The order is the tab order, and a label must stand just before its edit for its mnemonic to lead
// there. WS_GROUP on Up opens the radio group and the one on Find Next closes it, which keeps the
// arrow keys between Up and Down. The last four numbers are position and size in dialog units.
const DialogItemTemplate kFindItems[] = {
    {"Static", -1, "Fi&nd what:", kLabel, 0, 4, 8, 42, 8},
    {"Edit", kFindWhatId, "", kEdit | WS_GROUP, 0, 47, 7, 128, 12},
    {"Button", kWholeWordId, "Match &whole word only", kCheck | WS_GROUP, 0, 4, 26, 100, 12},
    {"Button", kMatchCaseId, "Match &case", kCheck, 0, 4, 42, 64, 12},
    {"Button", -1, "Direction", WS_CHILD | WS_VISIBLE | BS_GROUPBOX | WS_GROUP, 0, 107, 26, 68, 28},
    {"Button", kUpId, "&Up", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 0, 111, 38, 25, 12},
    {"Button", kDownId, "&Down", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 0, 138, 38, 35, 12},
    {"Button", IDOK, "&Find Next", kPush | WS_GROUP | BS_DEFPUSHBUTTON, 0, 182, 5, 50, 14},
    {"Button", IDCANCEL, "Cancel", kPush, 0, 182, 23, 50, 14},
};
const DialogTemplate kFindTemplate = {
    {0, "FINDDLG"}, kDialogStyle, 0, 30, 73, 236, 62, "Find", "MS Sans Serif", 8, kFindItems,
    sizeof kFindItems / sizeof kFindItems[0]};

// There are no direction buttons here. FindProc and Tell look for kDownId before touching the
// direction, so they can serve both templates.
const DialogItemTemplate kReplaceItems[] = {
    {"Static", -1, "Fi&nd what:", kLabel, 0, 4, 9, 48, 8},
    {"Edit", kFindWhatId, "", kEdit | WS_GROUP, 0, 54, 7, 114, 12},
    {"Static", -1, "Re&place with:", kLabel, 0, 4, 26, 48, 8},
    {"Edit", kReplaceWithId, "", kEdit | WS_GROUP, 0, 54, 24, 114, 12},
    {"Button", kWholeWordId, "Match &whole word only", kCheck | WS_GROUP, 0, 5, 46, 104, 12},
    {"Button", kMatchCaseId, "Match &case", kCheck, 0, 5, 62, 59, 12},
    {"Button", IDOK, "&Find Next", kPush | WS_GROUP | BS_DEFPUSHBUTTON, 0, 174, 4, 50, 14},
    {"Button", kReplaceId, "&Replace", kPush, 0, 174, 21, 50, 14},
    {"Button", kReplaceAllId, "Replace &All", kPush, 0, 174, 38, 50, 14},
    {"Button", IDCANCEL, "Cancel", kPush, 0, 174, 55, 50, 14},
};
const DialogTemplate kReplaceTemplate = {
    {0, "REPLACEDLG"}, kDialogStyle, 0, 36, 44, 230, 80, "Replace", "MS Sans Serif", 8, kReplaceItems,
    sizeof kReplaceItems / sizeof kReplaceItems[0]};

// This is the program's own record, not a copy, so it and its text buffers must stay valid for as
// long as the dialog is open.
FINDREPLACE* RecordOf(HWND dlg) { return reinterpret_cast<FINDREPLACE*>(GetWindowLongPtr(dlg, DWLP_USER)); }

// With nothing to search for, the action buttons are disabled. The find dialog has no replace
// buttons, so ids without a control are skipped.
void EnableActions(HWND dlg) {
  BOOL any = GetWindowTextLength(GetDlgItem(dlg, kFindWhatId)) > 0;
  for (int id : {IDOK, kReplaceId, kReplaceAllId})
    if (HWND b = GetDlgItem(dlg, id)) EnableWindow(b, any);
}

// Copies the fields into the program's record and tells the owner.
void Tell(HWND dlg, DWORD action) {
  FINDREPLACE* fr = RecordOf(dlg);
  if (!fr) return;
  if (fr->lpstrFindWhat && fr->wFindWhatLen) GetDlgItemText(dlg, kFindWhatId, fr->lpstrFindWhat, fr->wFindWhatLen);
  // The find dialog has no such edit, so the program's replacement text stays untouched there.
  if (fr->lpstrReplaceWith && fr->wReplaceWithLen && GetDlgItem(dlg, kReplaceWithId))
    GetDlgItemText(dlg, kReplaceWithId, fr->lpstrReplaceWith, fr->wReplaceWithLen);
  // The record is reused for each message, so the last action and the old check states must go
  // first; the other flags are kept. With FR_DOWN | FR_FINDNEXT (0x09) in the replace dialog,
  // Match case ticked and Replace pressed, the result is 0x01 | 0x04 | 0x10 = 0x15.
  DWORD f = fr->Flags & ~(FR_FINDNEXT | FR_REPLACE | FR_REPLACEALL | FR_DIALOGTERM | FR_WHOLEWORD | FR_MATCHCASE);
  if (IsDlgButtonChecked(dlg, kWholeWordId) == BST_CHECKED) f |= FR_WHOLEWORD;
  if (IsDlgButtonChecked(dlg, kMatchCaseId) == BST_CHECKED) f |= FR_MATCHCASE;
  // Without direction buttons, FR_DOWN remains as the program set it.
  if (GetDlgItem(dlg, kDownId)) {
    f &= ~FR_DOWN;
    if (IsDlgButtonChecked(dlg, kDownId) == BST_CHECKED) f |= FR_DOWN;
  }
  fr->Flags = f | action;
  const char* what = action == FR_FINDNEXT    ? "find next"
                     : action == FR_REPLACE    ? "replace"
                     : action == FR_REPLACEALL ? "replace all"
                                               : "closed";
  Log(std::string("find dialog: ") + what + " \"" + (fr->lpstrFindWhat ? fr->lpstrFindWhat : "") + "\"");
  // Sent, not posted: the owner has handled the request before this returns, so the next action
  // can't overwrite the record under it. Registering the same string yields the same message
  // number that the owner got.
  SendMessage(fr->hwndOwner, RegisterWindowMessage(FINDMSGSTRING), 0, reinterpret_cast<LPARAM>(fr));
}

INT_PTR FindProc(HWND dlg, UINT msg, WPARAM w, LPARAM l) {
  switch (msg) {
    case WM_INITDIALOG: {
      auto* fr = reinterpret_cast<FINDREPLACE*>(l);
      SetWindowLongPtr(dlg, DWLP_USER, l);
      // The limit leaves room for the terminator: a buffer of 80 accepts 79 characters, so Tell
      // can copy the text back uncut.
      SendDlgItemMessage(dlg, kFindWhatId, EM_LIMITTEXT, fr->wFindWhatLen ? fr->wFindWhatLen - 1u : 0u, 0);
      SetDlgItemText(dlg, kFindWhatId, fr->lpstrFindWhat);
      if (fr->lpstrReplaceWith && GetDlgItem(dlg, kReplaceWithId)) {
        SendDlgItemMessage(dlg, kReplaceWithId, EM_LIMITTEXT, fr->wReplaceWithLen ? fr->wReplaceWithLen - 1u : 0u, 0);
        SetDlgItemText(dlg, kReplaceWithId, fr->lpstrReplaceWith);
      }
      CheckDlgButton(dlg, kWholeWordId, (fr->Flags & FR_WHOLEWORD) ? BST_CHECKED : BST_UNCHECKED);
      CheckDlgButton(dlg, kMatchCaseId, (fr->Flags & FR_MATCHCASE) ? BST_CHECKED : BST_UNCHECKED);
      if (GetDlgItem(dlg, kDownId)) CheckRadioButton(dlg, kUpId, kDownId, (fr->Flags & FR_DOWN) ? kDownId : kUpId);
      // What the program asked to hide or disable.
      struct Rule {
        DWORD hide, disable;
        int ids[2];
      };
      // Each rule pairs a hide flag and a disable flag with the controls they affect. An id of 0
      // fills an unused place and is skipped, and both flags may apply to one control.
      const Rule rules[] = {{FR_HIDEWHOLEWORD, FR_NOWHOLEWORD, {kWholeWordId, 0}},
                            {FR_HIDEMATCHCASE, FR_NOMATCHCASE, {kMatchCaseId, 0}},
                            {FR_HIDEUPDOWN, FR_NOUPDOWN, {kUpId, kDownId}}};
      for (const Rule& r : rules)
        for (int id : r.ids) {
          HWND c = id ? GetDlgItem(dlg, id) : nullptr;
          if (!c) continue;
          if (fr->Flags & r.hide) ShowWindow(c, SW_HIDE);
          if (fr->Flags & r.disable) EnableWindow(c, FALSE);
        }
      // Called after the search text is set, so that the buttons start in the state that suits it.
      EnableActions(dlg);
      // TRUE leaves it to the dialog manager to set the initial focus.
      return TRUE;
    }
    case WM_COMMAND: {
      int id = LOWORD(w);
      if (id == kFindWhatId && HIWORD(w) == EN_CHANGE) {
        EnableActions(dlg);
        return TRUE;
      }
      if (HIWORD(w) != BN_CLICKED) return FALSE;
      if (id == IDOK) Tell(dlg, FR_FINDNEXT);
      else if (id == kReplaceId) Tell(dlg, FR_REPLACE);
      else if (id == kReplaceAllId) Tell(dlg, FR_REPLACEALL);
      else if (id == IDCANCEL) {
        // The owner must be told first, as Tell reads the texts and check boxes from controls that
        // DestroyWindow removes. A modeless dialog is ended by destroying it, not with EndDialog.
        Tell(dlg, FR_DIALOGTERM);
        DestroyWindow(dlg);
      } else
        return FALSE;
      return TRUE;
    }
  }
  (void)l;
  return FALSE;
}

HWND FindOrReplace(FINDREPLACE* fr, bool replace) {
  g_error = 0;
  if (!fr) {
    g_error = CDERR_INITIALIZATION;
    return nullptr;
  }
  if (fr->lStructSize != sizeof(FINDREPLACE)) {
    g_error = CDERR_STRUCTSIZE;
    return nullptr;
  }
  // The replacement buffer is required only by the replace dialog; a find may leave it null.
  if (!fr->lpstrFindWhat || fr->wFindWhatLen == 0 || (replace && (!fr->lpstrReplaceWith || fr->wReplaceWithLen == 0))) {
    g_error = FRERR_BUFFERLENGTHZERO;
    return nullptr;
  }
  // The owner receives every request, so a dialog without a live one could report to nobody.
  if (!IsWindow(fr->hwndOwner)) {
    g_error = CDERR_DIALOGFAILURE;
    return nullptr;
  }
  // The record's address travels as the creation parameter and reaches FindProc as lParam of
  // WM_INITDIALOG.
  HWND dlg = CreateDialogIndirectParam(nullptr, replace ? &kReplaceTemplate : &kFindTemplate, fr->hwndOwner, FindProc,
                                       reinterpret_cast<LPARAM>(fr));
  if (!dlg) {
    g_error = CDERR_DIALOGFAILURE;
    return nullptr;
  }
  ShowWindow(dlg, SW_SHOW);
  Log(std::string(replace ? "replace dialog" : "find dialog") + ": opened");
  return dlg;
}

}  // namespace

HWND FindText(FINDREPLACE* fr) { return FindOrReplace(fr, false); }
HWND ReplaceText(FINDREPLACE* fr) { return FindOrReplace(fr, true); }

// --- the test driver's answers ------------------------------------------------------------------

namespace kstv::testdriver {

void QueueCommonDialogAnswer(const CommonDialogAnswer& answer) { Answers().push_back(answer); }

// Forces the real forms on even without a screen; it doesn't touch the queue, and queued answers
// still take precedence over a form.
void SetCommonDialogsInteractive(bool interactive) { g_interactive = interactive; }
bool CommonDialogsInteractive() { return g_interactive; }

// Empties both the queued answers and the dialog scripts, but leaves the interactive setting as it
// is.
void ClearDialogScripts() {
  Answers().clear();
  kstv::controls::ClearQueuedDialogScripts();
}

}  // namespace kstv::testdriver
