// The model editor's main frame: creation, layout, placement keys and the
// messages it serves.
#include "parts/app/parts_frame.h"

#include "parts/app/pt_menu.h"

#include <climits>

#include "platform/gdi/gditypes.h"
#include "platform/resources/resgdi.h"
#include "platform/window/mdi.h"
#include "platform/window/menu.h"
#include "platform/window/window.h"
#include "plot/commands/command_file.h"
#include "winlayer/wl_app.h"
#include "winlayer/wl_heap.h"
#include "winlayer/wl_loop.h"
#include "winlayer/wl_status.h"
#include "winlayer/wl_toolbar.h"
#include "zovad/commands/command_language.h"

namespace {

constexpr char kBorderSection[] = "BORDER";
constexpr char kIconName[] = "VedivErar";
constexpr char kMenuName[] = "VevovEdav";
constexpr char kAcceleratorName[] = "DirivIrudo";
// The Window menu's Tile and Cascade, greyed until a child window exists.
constexpr UINT kWindowTile = 1793;
constexpr UINT kWindowCascade = 1794;
// Screen coordinates and sizes a frame can take.
constexpr int kCoordinateLimit = 32767;

}  // namespace

ptPlacementKeys::ptPlacementKeys()
    : left("left", 20, -kCoordinateLimit, kCoordinateLimit, kBorderSection, 1),
      top("top", 20, -kCoordinateLimit, kCoordinateLimit, kBorderSection, 1),
      width("width", 500, 0, kCoordinateLimit, kBorderSection, 1),
      height("height", 500, 0, kCoordinateLimit, kBorderSection, 1),
      zoomed("zoomed", 0, 0, 1, kBorderSection, 1) {}

ptPlacementKeys& framePlacement() {
  static ptPlacementKeys keys;
  return keys;
}

ptFrameWindow::ptFrameWindow(const char* title, HMENU menu, HINSTANCE instance, int showCmd, bool registerIt)
    : m_instance(instance), m_frameMenu(menu) {
  m_title = memStrDup(title ? title : kProgramName);
  if (registerIt && !registerClass()) {
    // The program cannot go on without its window class.
    PostQuitMessage(0);
    return;
  }
  ptPlacementKeys& keys = framePlacement();
  int x = keys.left.m_value, y = keys.top.m_value;
  int w = keys.width.m_value, h = keys.height.m_value;
  if (x == 0 && y == 0 && w == 0 && h == 0) {
    x = CW_USEDEFAULT;
    w = CW_USEDEFAULT;
  }

  HWND window = CreateWindowEx(0, kFrameClassName, m_title, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, x, y, w, h,
                               nullptr, menu, instance, this);
  if (!window) {
    m_hwnd = nullptr;
    PostQuitMessage(0);
    return;
  }
  m_hwnd = window;
  m_menu = GetMenu(window);
  ShowWindow(window, keys.zoomed.m_value ? SW_SHOWMAXIMIZED : showCmd);
  UpdateWindow(window);
}

ptFrameWindow::~ptFrameWindow() {
  memFree(m_title);
  m_title = nullptr;
  if (m_hwnd && IsWindow(m_hwnd)) {
    SetWindowLongPtr(m_hwnd, 0, 0);
    DestroyWindow(m_hwnd);
  }
}

int ptFrameWindow::registerClass() {
  WNDCLASS wc{};
  // Made once per process (a process may make its frame again).
  if (GetClassInfo(m_instance, kFrameClassName, &wc)) return 1;
  wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = &wlWindow::frameProc;
  wc.cbWndExtra = kWindowObjectBytes;
  wc.hInstance = m_instance;
  wc.hIcon = LoadIcon(m_instance, kIconName);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_APPWORKSPACE + 1));
  wc.lpszMenuName = kMenuName;
  wc.lpszClassName = kFrameClassName;
  return RegisterClass(&wc) != 0;
}

void ptFrameWindow::create(HWND window) {
  attach(window);
  CLIENTCREATESTRUCT client{};
  HMENU bar = m_frameMenu ? m_frameMenu : GetMenu(window);
  client.hWindowMenu = bar ? GetSubMenu(bar, kWindowMenuIndex) : nullptr;
  client.idFirstChild = kFirstChildId;
  m_mdiClient = CreateWindowEx(0, "mdiclient", nullptr, WS_CHILD | WS_CLIPCHILDREN, 0, 0, 0, 0, window, nullptr,
                               m_instance, &client);
  if (m_mdiClient) ShowWindow(m_mdiClient, SW_SHOW);
  m_accel = LoadAccelerators(m_instance, kAcceleratorName);
  if (bar) {
    EnableMenuItem(bar, kWindowTile, MF_BYCOMMAND | MF_GRAYED);
    EnableMenuItem(bar, kWindowCascade, MF_BYCOMMAND | MF_GRAYED);
  }
}

void ptFrameWindow::setTitle(const char* text) {
  memFree(m_title);
  m_title = memStrDup(text ? text : kProgramName);
  if (m_hwnd && !IsIconic(m_hwnd)) SetWindowText(m_hwnd, m_title);
}

bool ptFrameWindow::statusVisible() const {
  return m_status && m_status->m_paneCount > 0 && m_status->m_visible;
}

void ptFrameWindow::layoutClient() {
  if (!m_hwnd || !m_mdiClient) return;
  RECT r{};
  GetClientRect(m_hwnd, &r);
  if (statusVisible()) r.bottom -= m_status->m_height;
  if (m_toolbar && m_toolbar->isVisible()) r.top += m_toolbar->layoutHeight();
  const int height = r.bottom > r.top ? r.bottom - r.top : 0;
  MoveWindow(m_mdiClient, r.left, r.top, r.right - r.left, height, TRUE);
}

void ptFrameWindow::size(int state, int& width, int& height) {
  // The platform sizes a window it minimises or restores without the
  // minimised state word: its style tells.
  if (state == -1 || IsIconic(m_hwnd)) {
    m_minimised = true;
    SetWindowText(m_hwnd, kProgramName);
    return;
  }
  if (m_minimised) state = 1;
  m_minimised = false;
  if (statusVisible()) {
    RECT r{};
    GetClientRect(m_hwnd, &r);
    m_status->resize(r.left, r.top, r.right, r.bottom);
    height -= m_status->m_height;
  }
  if (m_toolbar) {
    layoutClient();
    wlToolbar::resizeAll();
  }
  // With no toolbar shown the default frame processing follows, and it
  // gives the MDI client the whole client area: the status line's room is
  // taken back right after it.
  if (statusVisible() && !(m_toolbar && m_toolbar->isVisible()))
    wlApp::postStartCall(m_hwnd, [](void* frame) { static_cast<ptFrameWindow*>(frame)->layoutClient(); }, this);
  if (state == 1) SetWindowText(m_hwnd, m_title);
}

void ptFrameWindow::command(int group, int item) {
  if (m_ptMenu) m_ptMenu->dispatch(static_cast<UINT>(group), static_cast<UINT>(item));
}

void ptFrameWindow::setCursor(HWND under, int, UINT) {
  if (m_toolbar && statusVisible() && m_status->m_helpShown && under != m_toolbar->window())
    wlStatusLine::setText("", -1, 1);
}

void ptFrameWindow::menuSelect(UINT item, UINT) {
  char buffer[wlStatusLine::kPaneBufferSize] = {};
  const char* help = ptMenu::helpText(item, buffer, sizeof buffer);
  wlStatusLine::setText(help ? help : "", -1, 1);
}

int ptFrameWindow::closing() {
  // A command log still recording is finished, so that its last lines reach
  // the file before the program ends.
  if (g_playback.commandLog) StopCommandLog();
  if (!m_hwnd || IsIconic(m_hwnd)) return 1;
  ptPlacementKeys& keys = framePlacement();
  if (IsZoomed(m_hwnd)) {
    keys.zoomed.m_value = 1;
  } else {
    RECT r{};
    GetWindowRect(m_hwnd, &r);
    keys.zoomed.m_value = 0;
    keys.left.m_value = r.left;
    keys.top.m_value = r.top;
    keys.width.m_value = r.right - r.left;
    keys.height.m_value = r.bottom - r.top;
  }
  CSettingRegistry& registry = CSettingRegistry::Get();
  for (CSettingKey* key : {static_cast<CSettingKey*>(&keys.left), static_cast<CSettingKey*>(&keys.top),
                           static_cast<CSettingKey*>(&keys.width), static_cast<CSettingKey*>(&keys.height),
                           static_cast<CSettingKey*>(&keys.zoomed)})
    registry.SaveSetting(key);
  return 1;
}

// The close box and the system menu's Close end the program as the message
// loop's quit does: the frame's closing first, then the window goes. The
// part in hand is settled first, as File Exit does: a refusal keeps the
// program running with nothing lost.
int ptFrameWindow::close() {
  if (m_ptMenu && !m_ptMenu->host().closeChecks("Warning: library not saved")) return 0;
  if (wlMessageLoop* loop = wlMessageLoop::current()) {
    loop->quit();
    return 0;
  }
  if (!closing()) return 0;
  PostQuitMessage(0);
  return 1;
}

void ptFrameWindow::sysCommand(UINT) { close(); }
