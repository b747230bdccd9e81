// The window layer's main frame: creation, layout and the placement keys.
#include "winlayer/wl_frame.h"

#include <cstdint>

#include "platform/gdi/gditypes.h"
#include "platform/resources/resgdi.h"
#include "platform/window/mdi.h"
#include "platform/window/menu.h"
#include "platform/window/window.h"
#include "winlayer/wl_app.h"
#include "winlayer/wl_heap.h"
#include "winlayer/wl_loop.h"
#include "winlayer/wl_status.h"
#include "winlayer/wl_toolbar.h"

namespace {

constexpr char kBorderSection[] = "BORDER";
// Screen coordinates and sizes a frame can take.
constexpr int kCoordinateLimit = 32767;

}  // namespace

wlPlacementKeys::wlPlacementKeys(int defaultLeft, int defaultTop, int defaultWidth, int defaultHeight)
    : left("left", defaultLeft, -kCoordinateLimit, kCoordinateLimit, kBorderSection, 1),
      top("top", defaultTop, -kCoordinateLimit, kCoordinateLimit, kBorderSection, 1),
      width("width", defaultWidth, 0, kCoordinateLimit, kBorderSection, 1),
      height("height", defaultHeight, 0, kCoordinateLimit, kBorderSection, 1),
      zoomed("zoomed", 0, 0, 1, kBorderSection, 1) {}

wlFrameWindow::wlFrameWindow(const wlFrameLook& look, wlPlacementKeys& keys, const char* title, HMENU menu,
                             HINSTANCE instance, int showCmd, bool registerIt)
    : m_look(look), m_keys(keys), m_instance(instance), m_frameMenu(menu) {
  m_title = memStrDup(title ? title : "");
  if (registerIt && !registerClass()) {
    m_registrationFailed = true;
    return;
  }
  int x = keys.left.m_value, y = keys.top.m_value;
  int w = keys.width.m_value, h = keys.height.m_value;
  if (look.systemPlaces && look.systemPlaces(keys)) {
    x = CW_USEDEFAULT;
    w = CW_USEDEFAULT;
  }
  HWND window = CreateWindowEx(0, look.className, m_title, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, x, y, w, h,
                               nullptr, menu, instance, this);
  if (!window) {
    m_hwnd = nullptr;
    return;
  }
  m_hwnd = window;
  m_menu = GetMenu(window);
  ShowWindow(window, keys.zoomed.m_value ? SW_SHOWMAXIMIZED : showCmd);
  UpdateWindow(window);
}

wlFrameWindow::~wlFrameWindow() {
  memFree(m_title);
  m_title = nullptr;
  if (m_hwnd && IsWindow(m_hwnd)) {
    SetWindowLongPtr(m_hwnd, 0, 0);
    DestroyWindow(m_hwnd);
  }
}

int wlFrameWindow::registerClass() {
  WNDCLASS wc{};
  // Made once per process (a process may make its frame again).
  if (GetClassInfo(m_instance, m_look.className, &wc)) return 1;
  wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = &wlWindow::frameProc;
  wc.cbWndExtra = kWindowObjectBytes;
  wc.hInstance = m_instance;
  wc.hIcon = LoadIcon(m_instance, m_look.iconName);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_APPWORKSPACE + 1));
  wc.lpszMenuName = m_look.menuName;
  wc.lpszClassName = m_look.className;
  return RegisterClass(&wc) != 0;
}

void wlFrameWindow::create(HWND window) {
  attach(window);
  CLIENTCREATESTRUCT client{};
  HMENU bar = m_frameMenu ? m_frameMenu : GetMenu(window);
  client.hWindowMenu = bar ? GetSubMenu(bar, m_look.windowMenuIndex) : nullptr;
  client.idFirstChild = static_cast<UINT>(m_look.firstChildId);
  m_mdiClient = CreateWindowEx(0, "mdiclient", nullptr, WS_CHILD | WS_CLIPCHILDREN, 0, 0, 0, 0, window, nullptr,
                               m_instance, &client);
  if (m_mdiClient) ShowWindow(m_mdiClient, SW_SHOW);
  m_accel = LoadAccelerators(m_instance, m_look.acceleratorName);
}

void wlFrameWindow::setTitle(const char* text) {
  memFree(m_title);
  m_title = memStrDup(text ? text : "");
  if (m_hwnd && !IsIconic(m_hwnd)) SetWindowText(m_hwnd, m_title);
}

bool wlFrameWindow::statusVisible() const {
  return m_status && m_status->m_paneCount > 0 && m_status->m_visible;
}

void wlFrameWindow::layoutClient() {
  if (!m_hwnd || !m_mdiClient) return;
  RECT r{};
  GetClientRect(m_hwnd, &r);
  if (statusVisible()) r.bottom -= m_status->m_height;
  if (m_toolbar && m_toolbar->isVisible()) r.top += m_toolbar->layoutHeight();
  const int height = r.bottom > r.top ? r.bottom - r.top : 0;
  MoveWindow(m_mdiClient, r.left, r.top, r.right - r.left, height, TRUE);
}

void wlFrameWindow::size(int state, int& width, int& height) {
  // The platform sizes a window it minimises or restores without the
  // minimised state word: its style tells.
  if (state == -1 || IsIconic(m_hwnd)) {
    m_minimised = true;
    SetWindowText(m_hwnd, m_look.minimisedTitle);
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
    wlApp::postStartCall(m_hwnd, [](void* frame) { static_cast<wlFrameWindow*>(frame)->layoutClient(); }, this);
  if (state == 1) SetWindowText(m_hwnd, m_title);
}

void wlFrameWindow::setCursor(HWND under, int, UINT) {
  if (m_toolbar && statusVisible() && m_status->m_helpShown && under != m_toolbar->window())
    wlStatusLine::setText("", -1, 1);
}

int wlFrameWindow::closing() {
  if (!m_hwnd || IsIconic(m_hwnd)) return 1;
  if (IsZoomed(m_hwnd)) {
    m_keys.zoomed.m_value = 1;
  } else {
    RECT r{};
    GetWindowRect(m_hwnd, &r);
    m_keys.zoomed.m_value = 0;
    m_keys.left.m_value = r.left;
    m_keys.top.m_value = r.top;
    m_keys.width.m_value = r.right - r.left;
    m_keys.height.m_value = r.bottom - r.top;
  }
  CSettingRegistry& registry = CSettingRegistry::Get();
  for (CSettingKey* key : {static_cast<CSettingKey*>(&m_keys.left), static_cast<CSettingKey*>(&m_keys.top),
                           static_cast<CSettingKey*>(&m_keys.width), static_cast<CSettingKey*>(&m_keys.height),
                           static_cast<CSettingKey*>(&m_keys.zoomed)})
    registry.SaveSetting(key);
  return 1;
}

int wlFrameWindow::endProgram() {
  if (wlMessageLoop* loop = wlMessageLoop::current()) {
    loop->quit();
    return 0;
  }
  if (!closing()) return 0;
  PostQuitMessage(0);
  return 1;
}
