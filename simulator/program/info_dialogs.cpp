// INFODLG: the simulator's information dialogs, the About box, the plug-in
// word and the plug-in's version texts. An information dialog shows four
// text lines, each coloured by an optional ESC+letter prefix, and one or two
// buttons; with a pause time it presses OK by itself once that time passed.
// The message dialog and warning box the reader uses are built on these.
#include "simulator/program/info_dialogs.h"

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/display/display.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/clock.h"
#include "platform/resources/resgdi.h"
#include "platform/window/window.h"
#include "simulator/program/version.h"
#include "simulator/program/run_record.h"
#include "simulator/program/main_window.h"
#include "simulator/program/run_loop.h"
#include "simulator/devices/device_routines.h"

namespace {

// Entry i of the four lines belongs to control kFirstLineControl + i - 1, so entries 1..4 fill
// controls 701..704. The OK and Cancel entries go to IDOK and IDCANCEL instead.
constexpr int kEntries = 6;  // 0 OK, 1..4 the lines, 5 Cancel
constexpr int kOkEntry = 0;
constexpr int kCancelEntry = 5;
constexpr int kFirstLineControl = 701;
// The dialog looks at its auto-close time this often: the window layer has
// no enter-idle message, so the dialog's own timer stands in for it.
constexpr std::uintptr_t kIdleTimerId = 0x7A1;
// The dialog may press OK up to about a quarter second after its time, since the time is checked
// only on these ticks.
constexpr UINT kIdleTimerMs = 250;

// What one entry shows. `present` tells a missing entry (null text) from an empty one, and
// `control` is set only while a dialog shows the line.
struct InfoDialogLine {
  std::string text;
  bool present = false;
  HWND control = nullptr;
  COLORREF colour = RGB(0, 0, 0);
};

struct InfoDialogState {
  InfoDialogLine lines[kEntries];
  HWND window = nullptr;
  DWORD autoCloseTime = 0;  // tick count; 0 none
};

// The one set of entries all information dialogs share. SetInfoDialogTexts fills it, RunInfoDialog
// opens the box, InfoDialogProc copies the texts into the controls and InfoDialogIdleCheck reads
// the close time. The texts must therefore be set before the dialog is opened.
InfoDialogState gInfo;
std::vector<ShownDialog> gShown;

// Replaced as a whole by each MekwaVersionInfo call; `lines` holds the pieces of its list, `texts`
// the four separate strings.
struct PluginVersionTexts {
  std::string texts[4];
  std::vector<std::string> lines;
};
PluginVersionTexts gPlugin;

// The two tables of the About box (controls 801..806 and 807..812).
constexpr const char* kAboutLeft[6] = {kProgramName,         "Circuit Simulator", nullptr,  // the release date
                                       "Analog and digital", "simulation",        ""};
constexpr const char* kAboutRight[6] = {"Kestrava Design Suite", "Reads circuit files,", "writes listings",
                                        "and waveform data",     "",                     ""};

// A text with ESC and a letter in front: the letter picks the colour.
void SetLine(InfoDialogLine* line, const char* text) {
  line->control = nullptr;
  line->colour = RGB(0, 0, 0);
  line->present = text != nullptr;
  if (!text) {
    line->text.clear();
    return;
  }
  // "\033rStop" gives "Stop" in red. Any other letter is removed as well but leaves the line
  // black, while ESC before a non-letter stays in the text. The casts keep bytes above 127 from
  // reaching the ctype functions as negative values.
  if (text[0] == '\033' && std::isalpha(static_cast<unsigned char>(text[1]))) {
    switch (std::tolower(static_cast<unsigned char>(text[1]))) {
      case 'g': line->colour = RGB(0, 255, 0); break;
      case 'b': line->colour = RGB(0, 0, 255); break;
      case 'r': line->colour = RGB(255, 0, 0); break;
      default: break;
    }
    text += 2;
  }
  line->text = text;
}

// Runs the dialog modally over the main window; the result is the value InfoDialogProc hands to
// EndDialog, 0 for OK and 1 for Cancel.
int RunInfoDialog(const char* name) {
  const InfoDialogState saved = gInfo;  // an information dialog may open another
  const INT_PTR result = DialogBox(nullptr, name, MainWindow(), InfoDialogProc);
  if (saved.window) {
    gInfo = saved;
  } else {  // the texts stay for whoever asks what was shown
    gInfo.window = nullptr;
    gInfo.autoCloseTime = 0;
  }
  return static_cast<int>(result);
}

bool Headless() { return kstv::display::CurrentBackend() == kstv::display::Backend::Headless; }

}  // namespace

void SetInfoDialogTexts(const char* l1, const char* l2, const char* l3, const char* l4, const char* ok) {
  const char* texts[4] = {l1, l2, l3, l4};
  for (int i = 0; i < 4; ++i) SetLine(&gInfo.lines[1 + i], texts[i]);
  gInfo.lines[kOkEntry] = InfoDialogLine{};
  gInfo.lines[kOkEntry].text = ok ? ok : "OK";
  gInfo.lines[kOkEntry].present = true;
  gInfo.lines[kOkEntry].colour = RGB(0, 255, 0);
  // An absent Cancel entry is the default, so a label from an earlier two-button dialog can't
  // carry over.
  gInfo.lines[kCancelEntry] = InfoDialogLine{};
  gInfo.autoCloseTime = 0;
}

int ShowInfoDialog1(const char* l1, const char* l2, const char* l3, const char* l4, const char* ok) {
  SetInfoDialogTexts(l1, l2, l3, l4, ok);
  return RunInfoDialog("GeneralDialogBox1");
}

int ShowInfoDialog2(const char* l1, const char* l2, const char* l3, const char* l4, const char* ok,
                    const char* cancel) {
  SetInfoDialogTexts(l1, l2, l3, l4, ok);
  // Must follow SetInfoDialogTexts, which clears this entry.
  gInfo.lines[kCancelEntry].text = cancel ? cancel : "Cancel";
  gInfo.lines[kCancelEntry].present = true;
  return RunInfoDialog("GeneralDialogBox2");
}

LRESULT InfoDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      gInfo.window = dialog;
      gInfo.autoCloseTime = 0;
      if (const int seconds = PauseSeconds(); seconds > 0) {
        // With a pause of 5 seconds the dialog closes 5000 ms after it was set up.
        gInfo.autoCloseTime = GetTickCount() + static_cast<DWORD>(seconds) * 1000u;
        // The tick count wraps, so the sum can come out as 0, which would mean no auto-close; 1 ms
        // later does as well.
        if (gInfo.autoCloseTime == 0) gInfo.autoCloseTime = 1;
        SetTimer(dialog, kIdleTimerId, kIdleTimerMs, nullptr);
      }
      // Handles left from an earlier dialog must not match in the colour messages of this one.
      for (auto& line : gInfo.lines) line.control = nullptr;
      for (int i = 1; i <= 4; ++i) {
        InfoDialogLine& line = gInfo.lines[i];
        if (!line.present) continue;
        SetDlgItemText(dialog, kFirstLineControl + i - 1, line.text.c_str());
        line.control = GetDlgItem(dialog, kFirstLineControl + i - 1);
      }
      SetDlgItemText(dialog, IDOK, gInfo.lines[kOkEntry].text.c_str());
      if (gInfo.lines[kCancelEntry].present) SetDlgItemText(dialog, IDCANCEL, gInfo.lines[kCancelEntry].text.c_str());
      return TRUE;
    }
    case WM_TIMER:
      if (wParam == kIdleTimerId) {
        InfoDialogIdleCheck();
        return TRUE;
      }
      return FALSE;
    case WM_COMMAND: {
      const int id = static_cast<int>(wParam & 0xFFFF);
      if (id != IDOK && id != IDCANCEL) return FALSE;
      // Cleared before the dialog ends, so that a late idle check posts no second OK.
      gInfo.autoCloseTime = 0;
      KillTimer(dialog, kIdleTimerId);
      EndDialog(dialog, id == IDOK ? 0 : 1);
      return TRUE;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORDLG: {
      const HWND control = reinterpret_cast<HWND>(lParam);
      for (const auto& line : gInfo.lines) {
        // Only present text lines have a handle; buttons and other controls fall through to FALSE
        // and keep their default colours.
        if (!line.control || line.control != control) continue;
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, line.colour);
        SetBkMode(dc, TRANSPARENT);
        // The hollow brush, together with the transparent text mode, lets the dialog's background
        // show behind the coloured text.
        return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
      }
      return FALSE;
    }
    case WM_DESTROY:
      // The state is cleared only by the dialog it currently describes.
      if (gInfo.window == dialog) {
        gInfo.window = nullptr;
        gInfo.autoCloseTime = 0;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

void InfoDialogIdleCheck() {
  if (!gInfo.window || gInfo.autoCloseTime == 0) return;
  // The signed difference stays right across the tick counter's wrap: with a close time of 100 and
  // a count of 0xFFFFFFF0 it is -116, so not yet due.
  if (static_cast<int32_t>(GetTickCount() - gInfo.autoCloseTime) < 0) return;
  gInfo.autoCloseTime = 0;  // one press is enough
  // Posted as a button press, so the automatic close takes the same WM_COMMAND path as the user's
  // OK and also returns 0.
  PostMessage(gInfo.window, WM_COMMAND, IDOK, 0);
}

bool InfoDialogOpen() { return gInfo.window != nullptr; }
HWND InfoDialogWindow() { return gInfo.window; }
DWORD InfoDialogAutoCloseTime() { return gInfo.autoCloseTime; }

// Null means out of range or not shown; a line set to an empty string gives "". The pointer refers
// to the shared entry and lasts only until the texts are next set.
const char* InfoDialogText(int entry) {
  if (entry < 0 || entry >= kEntries || !gInfo.lines[entry].present) return nullptr;
  return gInfo.lines[entry].text.c_str();
}

COLORREF InfoDialogColour(int entry) {
  return (entry >= 0 && entry < kEntries) ? gInfo.lines[entry].colour : RGB(0, 0, 0);
}

// --- About box -----------------------------------------------------------------------

LRESULT AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
  switch (message) {
    case WM_INITDIALOG:
      for (int i = 0; i < 6; ++i) {
        SetDlgItemText(dialog, 807 + i, kAboutRight[i]);
        // The null slot becomes the release date in parentheses. The temporary string lives until
        // the call's full expression ends, so its c_str() is still valid inside SetDlgItemText.
        SetDlgItemText(dialog, 801 + i,
                       kAboutLeft[i] ? kAboutLeft[i] : (std::string("(") + kReleaseDate + ")").c_str());
      }
      SendDlgItemMessage(dialog, 800, STM_SETICON, reinterpret_cast<WPARAM>(LoadIcon(nullptr, "not_busy_icon")), 0);
      return TRUE;
    case WM_COMMAND:
      // Any command closes the box, whatever its id.
      EndDialog(dialog, static_cast<INT_PTR>(wParam & 0xFFFF));
      return TRUE;
    default:
      return FALSE;
  }
}

void ShowAboutBox(HWND owner) { DialogBox(nullptr, "About", owner, AboutDialogProc); }

// --- plug-in ---------------------------------------------------------------------------

int IsPluginActive() { return gDeviceKindsPlugIn; }

extern "C" void MekwaVersionInfo(const char* list, const char* t1, const char* t2, const char* t3,
                                 const char* t4) {
  const char* texts[4] = {t1, t2, t3, t4};
  for (int i = 0; i < 4; ++i) gPlugin.texts[i] = texts[i] ? texts[i] : "";
  // Cleared before the null check, so a call without a list leaves no lines from the previous one.
  gPlugin.lines.clear();
  if (!list) return;
  const std::string all = list;
  std::size_t pos = 0;
  // Runs of newlines count as one separator and give no empty lines: "A\n\nB\n" yields "A" and
  // "B". Whatever follows the fourth line is dropped.
  while (pos < all.size() && gPlugin.lines.size() < 4) {
    const std::size_t start = all.find_first_not_of('\n', pos);
    if (start == std::string::npos) break;
    std::size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    std::string line = all.substr(start, end - start);
    if (line.size() > 41) line.resize(40);
    gPlugin.lines.push_back(line);
    pos = end;
  }
}

int MekwaVersionLineCount() { return static_cast<int>(gPlugin.lines.size()); }
// An index out of range gives "", never null, so callers can print the result directly.
const char* MekwaVersionLine(int index) {
  return (index >= 0 && index < MekwaVersionLineCount()) ? gPlugin.lines[index].c_str() : "";
}
const char* MekwaVersionText(int index) { return (index >= 0 && index < 4) ? gPlugin.texts[index].c_str() : ""; }

// --- the reader's dialogs ------------------------------------------------------------------

int ShowMessageDialog(const char* text, const char* text2, const char* text3, const char* text4,
                      const char* button) {
  ShownDialog d;
  d.text = text ? text : "";
  for (const char* t : {text2, text3, text4})
    if (t) d.text += std::string("\n") + t;
  d.button = button ? button : "";
  if (Headless()) std::fprintf(stderr, "%s: %s [%s]\n", kProgramWord, d.text.c_str(), button ? button : "OK");
  // Recorded before the dialog runs, so the entry is already in the list while the box is open.
  gShown.push_back(std::move(d));
  ShowInfoDialog1(text, text2, text3, text4, button);
  return 1;  // OK, also when the dialog could not be made
}

int ShowWarningBox(const char* text, const char* caption) {
  ShownDialog d;
  d.text = text ? text : "";
  d.button = caption ? caption : "";
  // Copied, not moved, because the message box below still reads both strings; `button` holds the
  // caption here.
  gShown.push_back(d);
  MessageBox(MainWindow(), d.text.c_str(), d.button.c_str(), MB_OK | MB_ICONWARNING | MB_TASKMODAL);
  return 0;
}

// A reference to the live list: later dialogs add to it and ShownDialogsClear empties it, so
// references to its elements must not be kept across either.
const std::vector<ShownDialog>& ShownDialogs() { return gShown; }
void ShownDialogsClear() { gShown.clear(); }
