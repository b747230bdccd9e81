// CWnd: the handle map, the framework's window procedure, message dispatch
// through the maps, reflection to controls, subclassing and data exchange.
#include "platform/framework/wnd.h"

#include <cassert>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/framework/dialog.h"
#include "platform/framework/exceptions.h"
#include "platform/framework/frame.h"
#include "platform/framework/gdiobj.h"
#include "platform/framework/menu.h"
#include "platform/window/window.h"

// Connects window handles to CWnd objects and carries each message from the window procedure to a
// handler. FrameworkWndProc looks up the object, WndInternals::Run records the message, and
// WindowProc tries OnWndMsg before falling back to DefWindowProc. Commands and notices are offered
// first to the control that sent them, then to the receiving window's own maps. The handle maps,
// the object under creation and the message stack are shared statics without locking, so all of
// this belongs on one thread. An object is tied to its window from the first message, or by
// Attach, until WM_NCDESTROY, Detach or its destructor.
IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

using kstv::framework::Dispatch;
using kstv::framework::EntryKind;
using kstv::framework::MessageMapEntry;

struct WndInternals {
  // Objects tied to their window, not owned by the map; at most one for a handle.
  std::unordered_map<HWND, CWnd*> permanent;
  // Wrappers made by FromHandle for windows without an object of their own. The map owns them, and
  // they last until DeleteTempMap.
  std::unordered_map<HWND, std::unique_ptr<CWnd>> temporary;
  CWnd* creating = nullptr;              // the object whose window CreateEx is making
  std::vector<MSG> current;              // the messages being handled, innermost last

  static WndInternals& Get() {
    static WndInternals w;
    return w;
  }
  static void MakePermanent(CWnd* wnd, HWND hwnd) {
    wnd->m_hWnd = hwnd;
    wnd->permanent_ = true;
    Get().permanent[hwnd] = wnd;
  }
  static void Forget(CWnd* wnd) {
    if (wnd->permanent_) Get().permanent.erase(wnd->m_hWnd);
    wnd->permanent_ = false;
    wnd->m_hWnd = nullptr;
  }
  static LRESULT Run(CWnd* wnd, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto& cur = Get().current;
    // Default() reads the top of this stack. Handlers send further messages, so calls nest, and
    // each one must see its own message and uncover the outer one on return.
    cur.push_back(MSG{hwnd, message, wParam, lParam, 0, {0, 0}});
    LRESULT r = wnd->WindowProc(message, wParam, lParam);
    cur.pop_back();
    if (message == WM_NCDESTROY) {
      // The window is gone: a subclassed one gets its own procedure back, the
      // object lets go of the handle and may delete itself.
      if (wnd->m_pfnSuper) SetWindowLongPtr(hwnd, GWL_WNDPROC, reinterpret_cast<std::intptr_t>(wnd->m_pfnSuper));
      wnd->m_pfnSuper = nullptr;
      // The handle is dropped before PostNcDestroy, so a destructor run from there finds m_hWnd
      // null and does not destroy the window a second time. After that call wnd may be gone; only
      // the saved result is used.
      Forget(wnd);
      wnd->PostNcDestroy();
    }
    return r;
  }
};

LRESULT CWnd::FrameworkWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WndInternals& in = WndInternals::Get();
  CWnd* wnd = FromHandlePermanent(hwnd);
  // CreateWindowEx sends messages before it returns the handle, so the first message from an
  // unknown window is taken to come from the one being created. Clearing the field at once keeps
  // child windows made in the object's WM_CREATE handler from being tied to the same object.
  if (!wnd && in.creating) {
    wnd = in.creating;
    in.creating = nullptr;
    WndInternals::MakePermanent(wnd, hwnd);
  }
  // Reached by windows of a framework class that have no object, for example after Detach.
  if (!wnd) return ::DefWindowProc(hwnd, message, wParam, lParam);
  return WndInternals::Run(wnd, hwnd, message, wParam, lParam);
}

// The pointer is good only while the current message is being handled and no other is sent: a
// nested message can move the vector's storage.
const MSG* AfxGetCurrentMessage() {
  auto& cur = WndInternals::Get().current;
  return cur.empty() ? nullptr : &cur.back();
}

// One class is made for each combination of arguments, and later calls with the same four get the
// same name. The returned pointer stays valid for the program's life, because the map is never
// emptied and its elements do not move when it grows.
const char* AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon) {
  static std::unordered_map<std::string, std::string> made;
  char key[128];
  std::snprintf(key, sizeof key, "KstvWnd:%x:%p:%p:%p", classStyle, cursor, background, icon);
  auto it = made.find(key);
  if (it != made.end()) return it->second.c_str();
  std::string& name = made[key];
  name = key;
  WNDCLASS wc{};
  wc.style = classStyle;
  wc.lpfnWndProc = &CWnd::FrameworkWndProc;
  wc.hCursor = cursor;
  wc.hbrBackground = background;
  wc.hIcon = icon;
  wc.lpszClassName = name.c_str();
  RegisterClass(&wc);
  return name.c_str();
}

namespace kstv::framework {
CWnd* WndFromHandle(HWND h) { return CWnd::FromHandle(h); }
}  // namespace kstv::framework

CWnd::~CWnd() {
  if (!m_hWnd) return;
  HWND h = m_hWnd;
  // Only a permanent object takes its window with it; a temporary wrapper merely looked at a
  // window that belongs to someone else.
  bool destroy = permanent_ && ::IsWindow(h);
  if (m_pfnSuper) SetWindowLongPtr(h, GWL_WNDPROC, reinterpret_cast<std::intptr_t>(m_pfnSuper));
  m_pfnSuper = nullptr;
  // Forgetting comes before destroying, so the messages DestroyWindow sends no longer find this
  // half-destroyed object.
  WndInternals::Forget(this);
  if (destroy) ::DestroyWindow(h);
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
  auto& m = WndInternals::Get().permanent;
  auto it = m.find(hwnd);
  return it == m.end() ? nullptr : it->second;
}

// Gives null only for a null handle. The result may be a temporary wrapper, so callers that need
// to keep it, or need its real class, use FromHandlePermanent.
CWnd* CWnd::FromHandle(HWND hwnd) {
  if (!hwnd) return nullptr;
  if (CWnd* w = FromHandlePermanent(hwnd)) return w;
  auto& t = WndInternals::Get().temporary;
  auto& slot = t[hwnd];
  if (!slot) {
    slot = std::make_unique<CWnd>();
    slot->m_hWnd = hwnd;
  }
  return slot.get();
}

void CWnd::DeleteTempMap() {
  auto& t = WndInternals::Get().temporary;
  // Clearing the handle first makes each wrapper's destructor return at once.
  for (auto& [h, w] : t) w->m_hWnd = nullptr;
  t.clear();
}

BOOL CWnd::Attach(HWND hwnd) {
  // Keeps the pairing one to one: an object that has a window, or a window that has a permanent
  // object, is refused. A temporary wrapper for the handle is no obstacle.
  if (!hwnd || m_hWnd || FromHandlePermanent(hwnd)) return FALSE;
  WndInternals::MakePermanent(this, hwnd);
  return TRUE;
}

// Only breaks the tie between object and handle; the window lives on, and its procedure is
// restored by UnsubclassWindow, not here.
HWND CWnd::Detach() {
  HWND h = m_hWnd;
  WndInternals::Forget(this);
  return h;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (!cs.lpszClass) cs.lpszClass = AfxRegisterWndClass(0);
  return TRUE;
}

BOOL CWnd::Create(const char* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent,
                  UINT id, CCreateContext* context) {
  // The rectangle's edges become a size: left 10 and right 110 give a width of 100. For a child
  // window the menu argument carries its id.
  return CreateEx(0, className, windowName, style | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), context);
}

BOOL CWnd::CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menuOrId, void* param) {
  assert(!m_hWnd);
  CREATESTRUCT cs{};
  cs.dwExStyle = exStyle;
  cs.lpszClass = className;
  cs.lpszName = windowName;
  cs.style = static_cast<LONG>(style);
  cs.x = x, cs.y = y, cs.cx = width, cs.cy = height;
  cs.hwndParent = parent;
  cs.hMenu = menuOrId;
  cs.lpCreateParams = param;
  // PreCreateWindow may change any field, so the call below reads everything from cs and not from
  // the arguments.
  if (!PreCreateWindow(cs)) return FALSE;
  WndInternals& in = WndInternals::Get();
  in.creating = this;
  HWND h = ::CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y,
                            cs.cx, cs.cy, cs.hwndParent, cs.hMenu, nullptr, cs.lpCreateParams);
  // If the field is still set, no message passed through FrameworkWndProc: the class has a
  // procedure of its own, such as a standard control's. Such a window is subclassed only now, so
  // the object does not see its WM_CREATE.
  bool foreign = in.creating == this;
  in.creating = nullptr;
  // A window of ours that refused its creation is already gone, and its
  // object may have deleted itself: nothing of it is touched here.
  if (!h) return FALSE;
  if (foreign) SubclassWindow(h);
  return TRUE;
}

// For windows made by another function, which receives context. The field tells through met
// whether the window's messages reached the framework's procedure; unlike CreateEx, a window that
// bypassed it is not subclassed, and the result is FALSE even though a handle exists.
BOOL CWnd::CreateThrough(HWND (*make)(void* context), void* context, bool* met) {
  assert(!m_hWnd);
  WndInternals& in = WndInternals::Get();
  in.creating = this;
  HWND h = make(context);
  *met = in.creating != this;
  in.creating = nullptr;
  return h != nullptr && *met;
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  // The object may delete itself during this call, as views do in PostNcDestroy, so callers must
  // not use it afterwards unless they know its class does not.
  return ::DestroyWindow(m_hWnd);
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
  if (!Attach(hwnd)) return FALSE;
  auto old = reinterpret_cast<WNDPROC>(GetWindowLongPtr(hwnd, GWL_WNDPROC));
  // A window already on the framework's procedure keeps m_pfnSuper null. Storing that procedure as
  // its own predecessor would make DefWindowProc call back into the framework without end.
  if (old != &CWnd::FrameworkWndProc) {
    m_pfnSuper = old;
    SetWindowLongPtr(hwnd, GWL_WNDPROC, reinterpret_cast<std::intptr_t>(&CWnd::FrameworkWndProc));
  }
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  HWND h = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
  return h ? SubclassWindow(h) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
  if (m_pfnSuper) SetWindowLongPtr(m_hWnd, GWL_WNDPROC, reinterpret_cast<std::intptr_t>(m_pfnSuper));
  m_pfnSuper = nullptr;
  return Detach();
}

// Passes on the message as it arrived, so changes a handler makes to its own arguments have no
// effect here. It works only inside a handler, while Run has the message on the stack.
LRESULT CWnd::Default() {
  const MSG* m = AfxGetCurrentMessage();
  assert(m && "Default() is called from a message handler");
  return DefWindowProc(m->message, m->wParam, m->lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A subclassed control keeps its built-in behaviour through its earlier procedure; DefWindowProc
  // alone would leave an edit box unable to edit.
  if (m_pfnSuper) return ::CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND) {
    // A command nobody takes returns FALSE and so still reaches DefWindowProc.
    if (!OnCommand(wParam, lParam)) return FALSE;
    *result = 0;
    return TRUE;
  }
  if (message == WM_NOTIFY) return OnNotify(wParam, lParam, result);
  // The walk goes from the most derived class to its bases and stops at the first match, so a
  // derived entry hides the base's; the base handler runs only if the derived one calls it.
  for (const kstv::framework::MessageMap* map = GetMessageMap(); map; map = map->base ? map->base() : nullptr)
    for (const MessageMapEntry* e = map->entries; e->kind != EntryKind::End; ++e) {
      // A registered message's number is known only at run time, so the entry points to the
      // variable holding it. Zero means not registered yet and must not match WM_NULL.
      bool match = (e->kind == EntryKind::Message && e->message == message) ||
                   (e->kind == EntryKind::Registered && *e->registered != 0 && *e->registered == message);
      if (!match) continue;
      *result = e->call(this, Dispatch{message, wParam, lParam, 0, nullptr, nullptr});
      return TRUE;
    }
  // Owner-draw messages nobody here takes go back to the control they are
  // about (an owner-drawn control of the class library draws itself).
  if (message == WM_DRAWITEM || message == WM_MEASUREITEM || message == WM_DELETEITEM || message == WM_COMPAREITEM) {
    HWND control = nullptr;
    if (message == WM_DRAWITEM) {
      const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      // For menu items hwndItem holds a menu handle, not a window.
      if (d && d->CtlType != ODT_MENU) control = d->hwndItem;
    } else if (message == WM_MEASUREITEM) {
      const auto* m = reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam);
      // This structure carries no window handle, only the control's id, so the control is looked
      // up among this window's children.
      if (m && m->CtlType != ODT_MENU) control = ::GetDlgItem(m_hWnd, static_cast<int>(m->CtlID));
    } else if (message == WM_DELETEITEM) {
      if (const auto* d = reinterpret_cast<const DELETEITEMSTRUCT*>(lParam)) control = d->hwndItem;
    } else if (const auto* c = reinterpret_cast<const COMPAREITEMSTRUCT*>(lParam)) {
      control = c->hwndItem;
    }
    CWnd* child = control ? FromHandlePermanent(control) : nullptr;
    // CWnd's own OnChildNotify takes none of these four messages; a control class has to override
    // it to draw itself.
    if (child && child != this && child->OnChildNotify(message, wParam, lParam, result)) return TRUE;
  }
  return FALSE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  // For a notice from a control, wParam 0x03000065 splits into id 0x65 (101) and code 0x0300,
  // EN_CHANGE from an edit box. Menu and accelerator commands have no control and go out as
  // CN_COMMAND.
  UINT id = LOWORD(wParam);
  HWND control = reinterpret_cast<HWND>(lParam);
  int code = CN_COMMAND;
  if (control) {
    // The control's own map has the first word on its notice.
    CWnd* child = FromHandlePermanent(control);
    if (child && child != this && child->OnChildNotify(WM_COMMAND, wParam, lParam, nullptr)) return TRUE;
    code = HIWORD(wParam);
  } else {
    // A menu or accelerator command whose update handler disabled it does not run.
    struct Probe : CCmdUI {
      bool enabled = true;
      void Enable(BOOL on) override { enabled = on != 0; m_bEnableChanged = true; }
      void SetCheck(int) override {}
      void SetRadio(BOOL) override {}
      void SetText(const char*) override {}
    } probe;
    probe.m_nID = id;
    // Runs the same update handler that greys the menu item, with a probe that only records
    // Enable. Without such a handler enabled stays true and the command runs.
    OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &probe, nullptr);
    // Counts as handled, so a disabled command goes no further.
    if (!probe.enabled) return TRUE;
  }
  return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result) {
  auto* hdr = reinterpret_cast<NMHDR*>(lParam);
  if (!hdr) return FALSE;
  CWnd* child = FromHandlePermanent(hdr->hwndFrom);
  // The sender's reflected handler comes first, and if it takes the notice the parent's map is not
  // consulted.
  if (child && child != this && child->OnChildNotify(WM_NOTIFY, hdr->idFrom, lParam, result)) return TRUE;
  const MessageMapEntry* e = FindEntry(EntryKind::Notify, WM_NOTIFY, static_cast<int>(hdr->code),
                                       static_cast<UINT>(hdr->idFrom));
  if (!e) return FALSE;
  *result = 0;
  // The result is zeroed before the call, so a handler that does not set it answers 0.
  e->call(this, Dispatch{WM_NOTIFY, hdr->idFrom, lParam, static_cast<UINT>(hdr->idFrom), nullptr, result});
  return TRUE;
}

// Runs in the control's object for a notice its parent received. TRUE means an entry was found and
// run, which stops the parent from handling the notice as well.
BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const MessageMapEntry* e = nullptr;
  LRESULT ignored = 0;
  // OnCommand passes null because WM_COMMAND has no result to hand back; handlers still get
  // somewhere to write.
  if (!result) result = &ignored;
  if (message == WM_COMMAND)
    e = FindEntry(EntryKind::CommandReflect, WM_COMMAND, HIWORD(wParam), 0);
  else if (message == WM_NOTIFY)
    e = FindEntry(EntryKind::NotifyReflect, WM_NOTIFY, static_cast<int>(reinterpret_cast<NMHDR*>(lParam)->code), 0);
  if (!e) return FALSE;
  *result = 0;
  e->call(this, Dispatch{message, wParam, lParam, 0, nullptr, result});
  return TRUE;
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// A CUserException thrown during the exchange means a value was rejected and becomes FALSE; other
// exceptions pass through. Nothing is rolled back here, so values moved before the rejection stay
// moved.
BOOL CWnd::UpdateData(BOOL saveAndValidate) {
  CDataExchange dx(this, saveAndValidate);
  try {
    DoDataExchange(&dx);
  } catch (CUserException* e) {
    // Thrown by pointer, so whoever catches it must release it.
    e->Delete();
    return FALSE;
  }
  return TRUE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::SendMessage(m_hWnd, message, wParam, lParam);
}
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::PostMessage(m_hWnd, message, wParam, lParam);
}
BOOL CWnd::ShowWindow(int cmdShow) { return ::ShowWindow(m_hWnd, cmdShow); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
void CWnd::Invalidate(BOOL erase) { ::InvalidateRect(m_hWnd, nullptr, erase); }
void CWnd::InvalidateRect(const RECT* rect, BOOL erase) { ::InvalidateRect(m_hWnd, rect, erase); }
void CWnd::GetClientRect(RECT* rect) const { ::GetClientRect(m_hWnd, rect); }
void CWnd::GetWindowRect(RECT* rect) const { ::GetWindowRect(m_hWnd, rect); }
void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
  ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}
void CWnd::MoveWindow(const RECT& r, BOOL repaint) {
  MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, repaint);
}
void CWnd::SetWindowText(const char* text) { ::SetWindowText(m_hWnd, text); }
void CWnd::GetWindowText(CString& text) const {
  // The count passed on includes the terminator: for "abc" n is 3 and 4 characters are written,
  // which fit because GetBuffer leaves room for the terminator. ReleaseBuffer then sets the
  // string's length from the text.
  int n = ::GetWindowTextLength(m_hWnd);
  char* buf = text.GetBuffer(n);
  ::GetWindowText(m_hWnd, buf, n + 1);
  text.ReleaseBuffer();
}
int CWnd::GetWindowTextLength() const { return ::GetWindowTextLength(m_hWnd); }
CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
CWnd* CWnd::GetOwner() const {
  HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
  // A window without an owner, such as a child control, answers with its parent instead.
  return FromHandle(owner ? owner : ::GetParent(m_hWnd));
}
CFrameWnd* CWnd::GetParentFrame() const {
  // Starts at the parent, so a frame never finds itself, and sees only frames with a permanent
  // object.
  for (HWND h = ::GetParent(m_hWnd); h; h = ::GetParent(h))
    if (auto* f = DYNAMIC_DOWNCAST(CFrameWnd, FromHandlePermanent(h))) return f;
  return nullptr;
}
CWnd* CWnd::GetTopLevelParent() const {
  // The style test matters because GetParent returns the owner of a popup: a dialog owned by the
  // main window is its own top level, not the main window.
  HWND h = m_hWnd;
  while (::GetParent(h) && (::GetWindowLong(h, GWL_STYLE) & WS_CHILD)) h = ::GetParent(h);
  return FromHandle(h);
}
CMenu* CWnd::GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }
BOOL CWnd::SetMenu(CMenu* menu) { return ::SetMenu(m_hWnd, menu ? menu->m_hMenu : nullptr); }
BOOL CWnd::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
DWORD CWnd::GetStyle() const { return static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_EXSTYLE)); }
BOOL CWnd::ModifyStyle(DWORD remove, DWORD add) {
  DWORD old = GetStyle();
  DWORD now = (old & ~remove) | add;
  // FALSE means the style already was as asked, not that something failed. Removing a bit that is
  // also added leaves it set.
  if (now == old) return FALSE;
  ::SetWindowLong(m_hWnd, GWL_STYLE, static_cast<LONG>(now));
  return TRUE;
}
std::uintptr_t CWnd::SetTimer(std::uintptr_t id, UINT elapse, TIMERPROC proc) {
  return ::SetTimer(m_hWnd, id, elapse, proc);
}
BOOL CWnd::KillTimer(std::uintptr_t id) { return ::KillTimer(m_hWnd, id); }
int CWnd::MessageBox(const char* text, const char* caption, UINT type) {
  return ::MessageBox(m_hWnd, text, caption, type);
}
void CWnd::ScreenToClient(POINT* p) const { ::ScreenToClient(m_hWnd, p); }
void CWnd::ClientToScreen(POINT* p) const { ::ClientToScreen(m_hWnd, p); }
int CWnd::SetScrollPos(int bar, int pos, BOOL redraw) { return ::SetScrollPos(m_hWnd, bar, pos, redraw); }
int CWnd::GetScrollPos(int bar) const { return ::GetScrollPos(m_hWnd, bar); }
void CWnd::SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw) {
  ::SetScrollRange(m_hWnd, bar, minPos, maxPos, redraw);
}
void CWnd::GetScrollRange(int bar, int* minPos, int* maxPos) const {
  ::GetScrollRange(m_hWnd, bar, minPos, maxPos);
}
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
