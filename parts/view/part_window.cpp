// The part window.
#include "parts/view/part_window.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "common/appenv.h"
#include "common/msgbox.h"
#include "parts/app/pt_menu.h"
#include "parts/kinds/opamp.h"
#include "parts/kinds/vcomp.h"
#include "parts/model/device.h"
#include "parts/model/small_utils.h"
#include "parts/model/spec.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/gdi/gdi.h"
#include "platform/resources/resgdi.h"
#include "platform/window/cursor.h"
#include "platform/window/mdi.h"
#include "platform/window/window.h"
#include "plot/window/pointer_shapes.h"
#include "winlayer/wl_heap.h"

namespace {

constexpr unsigned kTextNoApplicationWindow = 12009;
constexpr unsigned kTextSpecLabel = 12580;
constexpr unsigned kTextParamLabel = 12581;

constexpr char kPartWindowIcon[] = "PartWindow";
// Room of the title (the part name is at most a library entry's name).
constexpr int kTitleRoom = 516;

// The layer numbers its static texts from here, as it numbers list boxes
// from wlListBox::kFirstControlId.
int g_nextStaticId = 45057;

// Null as long as there is no application environment.
HINSTANCE ProgramInstance() {
  CAppEnv* env = GetAppEnv();
  return env ? env->m_instance : nullptr;
}

// For a child window the menu argument of CreateWindow carries the control id, hence the cast.
// Each call uses up one number. The style has no WS_VISIBLE, so the caller has to show the label,
// as open() does.
HWND MakeLabel(HWND parent, unsigned textId, int x, int y, int width, int height) {
  const int id = g_nextStaticId++;
  return CreateWindow("static", partsText(textId).c_str(), WS_CHILD | WS_CLIPSIBLINGS, x, y, width, height, parent,
                      reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), ProgramInstance(), nullptr);
}

// The kind word of the macromodels' titles.
const char* OpampInputWord(int inputType) {
  // The word brings its own trailing comma, because the title's format puts the compensation word
  // straight after it.
  switch (inputType) {
    case OPAMP_NPN: return "NPN,";
    case OPAMP_PNP: return "PNP,";
    case OPAMP_NJF: return "NJF,";
    case OPAMP_PJF: return "PJF,";
    default: return "";
  }
}

// This word closes the bracket that partWindowTitle opens: part X with an NPN input and internal
// compensation becomes "X (OPAMP,NPN,INTCMP)".
const char* OpampCompensationWord(int compensation) {
  switch (compensation) {
    case OPAMP_INTERNAL: return "INTCMP)";
    case OPAMP_EXTERNAL: return "EXTCMP)";
    default: return "";
  }
}

const char* VcompInputWord(int inputType) {
  switch (inputType) {
    case kVcompNpnInput: return "NPN,";
    case kVcompPnpInput: return "PNP,";
    default: return "";
  }
}

// Closes the title's bracket as the opamp's compensation word does: a PNP input with
// kVcompOutputGroundPin gives "X (VCOMP,PNP,FLOAT)".
const char* VcompOutputWord(int outputType) {
  switch (outputType) {
    case kVcompOutputToSupply: return "GND)";
    case kVcompOutputGroundPin: return "FLOAT)";
    default: return "";
  }
}

// The parameter name of a Parameters line: its first word, one trailing
// "*" dropped.
std::string ParamNameOfLine(const char* line) {
  // "BF* 100" stops at the blank with "BF*" and gives "BF". A line that begins with a blank or tab
  // gives an empty name, and of two trailing stars one stays.
  std::size_t n = std::strcspn(line, " \t");
  std::string name(line, n);
  if (!name.empty() && name.back() == '*') name.pop_back();
  return name;
}

}  // namespace

// A polarity of zero counts as negative and takes the P word. A null name is written as an empty
// one, and snprintf cuts a title that would exceed the buffer to 515 characters.
std::string partWindowTitle(const char* name, const device& part) {
  const bool positive = part.polarity > 0;
  char buf[kTitleRoom] = {};
  const char* n = name ? name : "";
  switch (part.kind) {
    case kKindDiode: std::snprintf(buf, sizeof buf, "%s (DIODE)", n); break;
    case kKindBipolar: std::snprintf(buf, sizeof buf, "%s (%s)", n, positive ? "NPN" : "PNP"); break;
    case kKindJfet: std::snprintf(buf, sizeof buf, "%s (%s)", n, positive ? "NJF" : "PJF"); break;
    case kKindMosfet: std::snprintf(buf, sizeof buf, "%s (%s)", n, positive ? "NMOS" : "PMOS"); break;
    case kKindCore: std::snprintf(buf, sizeof buf, "%s (CORE)", n); break;
    case kKindIgbt: std::snprintf(buf, sizeof buf, "%s (%s)", n, positive ? "NIGBT" : "PIGBT"); break;
    case kKindOpamp: {
      const auto* amp = dynamic_cast<const opamp*>(&part);
      std::snprintf(buf, sizeof buf, "%s (OPAMP,%s%s", n, amp ? OpampInputWord(amp->inputType) : "",
                    amp ? OpampCompensationWord(amp->compensation) : "");
      break;
    }
    case kKindComparator: {
      const auto* comp = dynamic_cast<const vcomp*>(&part);
      std::snprintf(buf, sizeof buf, "%s (VCOMP,%s%s", n, comp ? VcompInputWord(comp->inputType) : "",
                    comp ? VcompOutputWord(comp->outputType) : "");
      break;
    }
    case kKindRegulator: std::snprintf(buf, sizeof buf, "%s (VOLT. REGULATOR)", n); break;
    case kKindReference: std::snprintf(buf, sizeof buf, "%s (VOLT. REFERENCE)", n); break;
    default: std::snprintf(buf, sizeof buf, "%s (unknown type)", n); break;
  }
  return buf;
}

// A part named Q1 and the title "Gain" give "Q1 - Gain"; with no part it is "NONAME - Gain".
// makePlotSpecCurrent takes the title back out of such a caption, so the form of the separator
// matters to both.
std::string plotWindowCaption(const device* part, const char* specTitle) {
  std::string caption = part ? part->name : std::string("NONAME");
  caption += " - ";
  caption += specTitle ? specTitle : "";
  return caption;
}

void makePlotSpecCurrent(device* part, const char* caption) {
  if (!part || !caption) return;
  const std::string title = traceTitleOfCaption(caption);
  part->showSpecData(title.c_str());
}

ptPartWindow::ptPartWindow(ptPartWindowHost& host) : m_host(host) {}

// IsWindow guards against a handle whose window has already gone. The title is freed last, and
// since destroy() nulls m_title when it frees it, the same string is not freed a second time here.
ptPartWindow::~ptPartWindow() {
  if (m_hwnd && IsWindow(m_hwnd)) closeWindow();
  memFree(m_title);
  m_title = nullptr;
}

int ptPartWindow::registerClass() {
  // The extra window bytes are the room the window layer needs in each window of this class. The
  // class has no cursor of its own, so the system does not put one back on each mouse movement and
  // mouseMove() decides the shape.
  WNDCLASS wc{};
  wc.lpfnWndProc = &wlWindow::mdiChildProc;
  wc.cbWndExtra = kWindowObjectBytes;
  wc.hInstance = ProgramInstance();
  wc.hIcon = LoadIcon(wc.hInstance, kPartWindowIcon);
  wc.hCursor = nullptr;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  wc.lpszMenuName = nullptr;
  wc.lpszClassName = kPartWindowClass;
  return RegisterClass(&wc) != 0;
}

void ptPartWindow::setTitle(const char* name, const device& part) {
  // The window object owns m_title. The old string is freed before the new one is built, so name
  // must not point into it.
  memFree(m_title);
  m_title = memStrDup(partWindowTitle(name, part).c_str());
}

bool ptPartWindow::open(const char* name, const device& part) {
  WNDCLASS known{};
  // The class outlives a single part window, so it is registered only when GetClassInfo does not
  // find it; a second open() goes straight on.
  if (!GetClassInfo(ProgramInstance(), kPartWindowClass, &known) && !registerClass()) {
    // Without its class the program has no part window to show.
    PostQuitMessage(0);
    return false;
  }
  setTitle(name, part);
  // The structure borrows m_title, which stays valid through the WM_MDICREATE call because that
  // call is sent and not posted.
  MDICREATESTRUCT mcs{kPartWindowClass, m_title, ProgramInstance(), CW_USEDEFAULT, CW_USEDEFAULT,
                      CW_USEDEFAULT,    CW_USEDEFAULT, WS_MAXIMIZE | WS_CLIPCHILDREN, 0};
  HWND client = m_host.mdiClient();
  HWND window = client ? reinterpret_cast<HWND>(SendMessage(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)))
                       : nullptr;
  if (!window) {
    MsgBoxWarningOwnedId(kTextNoApplicationWindow, m_host.frameWindow());
    return false;
  }
  const LONG units = GetDialogBaseUnits();
  // GetDialogBaseUnits packs the character width in the low word and the height in the high word:
  // 0x00100008 gives 8 and 16. Going through DWORD keeps the shift free of a sign.
  m_baseX = static_cast<int>(units & 0xFFFF);
  m_baseY = static_cast<int>((static_cast<DWORD>(units) >> 16) & 0xFFFF);
  attach(window);
  RECT r{};
  GetClientRect(window, &r);
  // The 30 pixels are the left margin, the gap between the lists and the right margin, 10 each. A
  // client area 630 wide gives panes of 300 at x 10 and 320, the second ending at 620. Of the
  // height, 25 stay free above and 25 below. layout() repeats these measures, so a change here
  // belongs there too.
  m_paneWidth = (r.right - 30) / 2;
  const int w = m_paneWidth, h = r.bottom - 50;

  // LBS_NOTIFY brings the double clicks and focus changes to controlNotify(), and
  // LBS_WANTKEYBOARDINPUT brings the keys to vKeyToItem(). Several specs can be selected at once.
  // Without LBS_SORT the lines keep the order they are filled in, which matters because their
  // indexes are passed to the part.
  m_specList.create(WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_MULTIPLESEL | LBS_EXTENDEDSEL | LBS_HASSTRINGS |
                        LBS_USETABSTOPS | LBS_WANTKEYBOARDINPUT,
                    window, 10, 25, w, h);
  m_specList.show(SW_SHOW);
  // This list takes a single selection and is sorted, so a line's index says nothing about the
  // parameter; editSelectedParam() goes by the name in the text.
  m_paramList.create(WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_SORT | LBS_HASSTRINGS | LBS_USETABSTOPS |
                         LBS_WANTKEYBOARDINPUT,
                     window, w + 20, 25, w, h);
  // m_focus remembers which list last had the keyboard, so that setFocus() can hand it back when
  // the window regains it.
  m_focus = &m_specList;
  m_focus->setFocus();
  m_paramList.setTabStops(2, m_tabStops);
  m_paramList.show(SW_SHOW);

  // A label is one character height tall and ends at y 21, four pixels above its list: with
  // m_baseY at 16 it covers 5 to 21.
  m_specLabel = MakeLabel(window, kTextSpecLabel, 10, 21 - m_baseY, w, m_baseY);
  m_paramLabel = MakeLabel(window, kTextParamLabel, w + 20, 21 - m_baseY, w, m_baseY);
  ShowWindow(m_specLabel, SW_SHOW);
  ShowWindow(m_paramLabel, SW_SHOW);

  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  m_active = 1;
  return true;
}

void ptPartWindow::fillPanes(device& part) {
  // Before open() has made the lists there is nothing to fill. Both lists are emptied first, so
  // the call can be repeated for a changed part.
  if (!m_specList.handle()) return;
  SendMessage(m_specList.handle(), LB_RESETCONTENT, 0, 0);
  part.fillSpecList(m_specList.handle());
  // A list of several selections selects its first line by itself.
  m_specList.selectLine(0);
  SendMessage(m_paramList.handle(), LB_RESETCONTENT, 0, 0);
  // The selection is passed as empty: the count is 0, and the single element only supplies an
  // address.
  const int none = -1;
  part.fillParamList(m_paramList.handle(), &none, 0);
}

void ptPartWindow::rename(const char* name) {
  // Without a current part the old title is kept and set again; the plot windows are retitled in
  // either case.
  device* part = m_host.currentPart();
  if (part) setTitle(name, *part);
  if (m_hwnd && m_title) SetWindowText(m_hwnd, m_title);
  m_host.retitlePlotWindows();
}

void ptPartWindow::closeWindow() {
  // Each handle is tested with IsWindow, so the call also works after some of the windows have
  // gone. Labels and lists are taken down before the window that holds them.
  if (m_specLabel && IsWindow(m_specLabel)) DestroyWindow(m_specLabel);
  if (m_paramLabel && IsWindow(m_paramLabel)) DestroyWindow(m_paramLabel);
  m_specLabel = m_paramLabel = nullptr;
  m_specList.destroy();
  m_paramList.destroy();
  // A copy of the handle is used from here on, because destroy() clears m_hwnd.
  HWND window = m_hwnd;
  if (window && IsWindow(window)) {
    // The parent of an MDI child is the client window. It has to do the destroying itself, through
    // WM_MDIDESTROY, to keep its own record of children and the active one right.
    HWND client = GetParent(window);
    if (client)
      SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(window), 0);
    else
      DestroyWindow(window);
  }
  m_hwnd = nullptr;
}

void ptPartWindow::layout(int width, int height) {
  // Same measures as in open(): two panes side by side with 10 pixels around and between them, and
  // the labels above.
  m_paneWidth = (width - 30) / 2;
  const int w = m_paneWidth, h = height - 50;
  m_specList.move(10, 25, w, h);
  m_paramList.move(w + 20, 25, w, h);
  if (m_specLabel) MoveWindow(m_specLabel, 10, 21 - m_baseY, w, m_baseY, TRUE);
  if (m_paramLabel) MoveWindow(m_paramLabel, w + 20, 21 - m_baseY, w, m_baseY, TRUE);
}

void ptPartWindow::mouseMove(int, int, UINT) {
  // The shared shape table restores its shape where it exists; otherwise the plain arrow is set.
  if (CursorShapeTable* shapes = CursorShapeTable::Instance())
    shapes->Restore();
  else
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
}

// Width and height come by reference but are left as they are. Until the lists exist a size
// message has nothing to arrange and is ignored.
void ptPartWindow::size(int state, int& width, int& height) {
  // The platform sizes a minimised window without the minimised state
  // word: its style tells.
  if (state == -1 || !m_specList.handle() || IsIconic(m_hwnd)) return;
  layout(width, height);
}

// The part window holds nothing of its own to settle: the part is the
// device manager's.
int ptPartWindow::closing() { return 1; }

// lines must have room for kMaxSpecSelection indexes, the limit passed to the list; the callers
// here size their arrays by it.
int ptPartWindow::selectedSpecs(int* lines) const { return m_specList.selectedLines(lines, kMaxSpecSelection); }

void ptPartWindow::markGovernedParams() {
  device* part = m_host.currentPart();
  if (!part) return;
  int lines[kMaxSpecSelection] = {};
  // With nothing selected the count is 0 and the parameter list is still refreshed, so it follows
  // a selection that has been cleared.
  const int n = selectedSpecs(lines);
  part->refreshParamList(m_paramList.handle(), lines, n);
}

void ptPartWindow::editSelectedSpec() {
  device* part = m_host.currentPart();
  int lines[kMaxSpecSelection] = {};
  // Editing needs exactly one selected spec; with none or several the request is dropped without a
  // message.
  if (part && selectedSpecs(lines) == 1) part->editSpec(lines[0]);
}

void ptPartWindow::editSelectedParam(bool withSpecSelection) {
  device* part = m_host.currentPart();
  if (!part) return;
  char line[512] = {};
  const int sel = m_paramList.currentSelection();
  if (sel < 0) return;
  // LB_GETTEXTLEN leaves out the terminator, so 511 characters still fit the buffer and 512 are
  // refused before lineText copies anything.
  if (SendMessage(m_paramList.handle(), LB_GETTEXTLEN, static_cast<WPARAM>(sel), 0) >=
      static_cast<LRESULT>(sizeof line))
    return;
  if (m_paramList.lineText(sel, line) < 0) return;
  const std::string name = ParamNameOfLine(line);
  int lines[kMaxSpecSelection] = {};
  // A double click passes the selected specs on to updateParam; the Enter key passes none, so the
  // count is 0.
  const int n = withSpecSelection ? selectedSpecs(lines) : 0;
  // Editing comes first, so that updateParam brings the line in the list up to date with the value
  // just entered.
  part->editParam(name.c_str());
  part->updateParam(name.c_str(), m_paramList.handle(), lines, n);
}

void ptPartWindow::controlNotify(int controlId, int notifyCode, HWND) {
  if (controlId == m_specList.controlId() && m_specList.handle()) {
    // Gaining or losing the focus does not change the selection, so those two codes cause no
    // refresh. A double click does both: the parameters are refreshed, then the spec is edited.
    if (notifyCode != LBN_SETFOCUS && notifyCode != LBN_KILLFOCUS) markGovernedParams();
    if (notifyCode == LBN_DBLCLK) editSelectedSpec();
    if (notifyCode == LBN_SETFOCUS) m_focus = &m_specList;
  } else if (controlId == m_paramList.controlId() && m_paramList.handle()) {
    if (notifyCode == LBN_DBLCLK) editSelectedParam(true);
    // A mouse click moves the focus without passing through vKeyToItem(), so the remembered list
    // is kept up to date here.
    if (notifyCode == LBN_SETFOCUS) m_focus = &m_paramList;
  }
}

void ptPartWindow::mdiActivate(HWND deactivated, HWND activated) {
  if (!m_hwnd) return;
  // Both handles are compared because a switch between two other windows concerns neither branch.
  // Coming to the front turns the plot menus off, and giving way to another window turns them on
  // again.
  if (activated == m_hwnd) {
    m_active = 1;
    m_host.disablePlotMenus();
  } else if (deactivated == m_hwnd) {
    m_active = 0;
    m_host.enablePlotMenus();
  }
}

// Clearing m_hwnd here makes the destructor skip closeWindow(), and nulling the title and label
// handles keeps later calls from using what has gone.
void ptPartWindow::destroy() {
  memFree(m_title);
  m_title = nullptr;
  // The lists and labels go with their parent.
  m_specLabel = m_paramLabel = nullptr;
  m_specList.destroy();
  m_paramList.destroy();
  m_hwnd = nullptr;
}

int ptPartWindow::close() {
  // Closing the part is the Window Close command's; it takes this window
  // down with the part, after this call has returned.
  if (HWND frame = m_host.frameWindow()) PostMessage(frame, WM_COMMAND, kCmdWindowClose, 0);
  return 0;
}

void ptPartWindow::getMinMaxInfo(MINMAXINFO* info) {
  if (!info) return;
  // With base units of 8 by 16 the smallest window is 180 wide and 114 high. The 50 is the height
  // that layout() takes off for the space above and below the lists.
  info->ptMinTrackSize.x = 45 * m_baseX / 2;
  info->ptMinTrackSize.y = 4 * m_baseY + 50;
}

void ptPartWindow::setFocus(HWND) {
  // The window itself has no use for keys, so the focus goes on to the list that had it last.
  if (m_focus && m_focus->handle()) m_focus->setFocus();
}

int ptPartWindow::vKeyToItem(int controlId, UINT virtualKey, int) {
  // The answer goes back to the list box: -1 lets it handle the key in its usual way, -2 tells it
  // that the key is already dealt with. Tab and Enter answer -2.
  int answer = -1;
  const bool inSpecs = controlId == m_specList.controlId();
  if (virtualKey == VK_TAB) {
    m_focus = inSpecs ? &m_paramList : &m_specList;
    answer = -2;
  } else if (virtualKey == VK_RETURN) {
    if (inSpecs)
      editSelectedSpec();
    else
      editSelectedParam(false);
    answer = -2;
  }
  // Runs for every key: after Tab it moves the focus to the other list, and after Enter it returns
  // it to the remembered list once editing is over.
  if (m_focus && m_focus->handle()) m_focus->setFocus();
  return answer;
}
