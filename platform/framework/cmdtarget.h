// Message maps, command targets and command-UI updates.
//
// A class that handles messages declares DECLARE_MESSAGE_MAP() and lists its
// handlers between BEGIN_MESSAGE_MAP(class, base) and END_MESSAGE_MAP(); a
// map is searched from the class to its bases. Each entry holds a small
// function made by a template from the member named in it, so handlers are
// called with their own signature and no member-pointer casts.
//
// Commands (WM_COMMAND from menus, accelerators and controls) go through
// OnCmdMsg, which a frame overrides to route them: view, document, frame,
// application. OnCmdMsg called with a CmdHandlerInfo only asks: it answers
// whether a handler exists (and which) and runs nothing.
#pragma once

#include "platform/framework/geometry.h"
#include "platform/framework/object.h"
#include "platform/window/wintypes_ui.h"

class CCmdTarget;
class CCmdUI;
class CWnd;
class CMenu;
class CDC;

// OnCmdMsg codes besides a control's notification code.
constexpr int CN_COMMAND = 0;
constexpr int CN_UPDATE_COMMAND_UI = -1;

namespace kstv::framework {

// What a handler function receives: the message's words, the command id,
// and the command-UI record or the notify result where those apply.
struct Dispatch {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  UINT id;
  CCmdUI* cmdUI;
  LRESULT* notifyResult;
};

using HandlerCall = LRESULT (*)(CCmdTarget* target, const Dispatch& d);

enum class EntryKind {
  End,
  Message,        // a window message by number
  Registered,     // a registered message: its number is read from a variable at dispatch
  Command,        // WM_COMMAND: code 0 for menus and accelerators, else a control's code
  UpdateUI,       // the command-UI update of a command id range
  Notify,         // WM_NOTIFY from a child with the id and code
  CommandReflect, // a control's own WM_COMMAND code, reflected back to it by its parent
  NotifyReflect,  // a control's own WM_NOTIFY code, reflected back to it
};

struct MessageMapEntry {
  EntryKind kind;
  UINT message;
  int code;
  UINT firstId;
  UINT lastId;
  const UINT* registered;
  HandlerCall call;
};

struct MessageMap {
  const MessageMap* (*base)();  // null for CCmdTarget's own
  const MessageMapEntry* entries;
};

// The class of a member function pointer.
template <class M>
struct MemberOf;
template <class C, class R, class... A>
struct MemberOf<R (C::*)(A...)> {
  using Class = C;
};
template <auto F>
using ClassOf = typename MemberOf<decltype(F)>::Class;
template <auto F>
ClassOf<F>* Self(CCmdTarget* t) {
  return static_cast<ClassOf<F>*>(t);
}

template <auto F>
LRESULT CallVoid(CCmdTarget* t, const Dispatch&) {
  (Self<F>(t)->*F)();
  return 0;
}
template <auto F>
LRESULT CallRange(CCmdTarget* t, const Dispatch& d) {
  (Self<F>(t)->*F)(d.id);
  return 0;
}
template <auto F>
LRESULT CallUpdate(CCmdTarget* t, const Dispatch& d) {
  (Self<F>(t)->*F)(d.cmdUI);
  return 0;
}
template <auto F>
LRESULT CallMessage(CCmdTarget* t, const Dispatch& d) {
  return (Self<F>(t)->*F)(d.wParam, d.lParam);
}
template <auto F>
LRESULT CallNotify(CCmdTarget* t, const Dispatch& d) {
  (Self<F>(t)->*F)(reinterpret_cast<NMHDR*>(d.lParam), d.notifyResult);
  return 0;
}

// Converters for the window-message handlers of CWnd (wnd.cpp).
CWnd* WndFromHandle(HWND h);
CMenu* MenuFromHandle(void* h);
CDC* DCFromHandle(void* h);

template <auto F>
LRESULT CallCreate(CCmdTarget* t, const Dispatch& d) {
  return (Self<F>(t)->*F)(reinterpret_cast<CREATESTRUCT*>(d.lParam));
}
template <auto F>
LRESULT CallSize(CCmdTarget* t, const Dispatch& d) {
  (Self<F>(t)->*F)(static_cast<UINT>(d.wParam), static_cast<int>(static_cast<short>(d.lParam & 0xFFFF)),
                   static_cast<int>(static_cast<short>((d.lParam >> 16) & 0xFFFF)));
  return 0;
}
template <auto F>
LRESULT CallTimer(CCmdTarget* t, const Dispatch& d) {
  (Self<F>(t)->*F)(static_cast<std::uintptr_t>(d.wParam));
  return 0;
}
template <auto F>
LRESULT CallInitMenuPopup(CCmdTarget* t, const Dispatch& d) {
  (Self<F>(t)->*F)(MenuFromHandle(reinterpret_cast<void*>(d.wParam)), static_cast<UINT>(d.lParam & 0xFFFF),
                   static_cast<BOOL>((d.lParam >> 16) & 0xFFFF));
  return 0;
}
template <auto F>
LRESULT CallMouseXY(CCmdTarget* t, const Dispatch& d) {
  (Self<F>(t)->*F)(static_cast<UINT>(d.wParam), CPoint(d.lParam));
  return 0;
}
template <auto F>
LRESULT CallKey(CCmdTarget* t, const Dispatch& d) {
  (Self<F>(t)->*F)(static_cast<UINT>(d.wParam), static_cast<UINT>(d.lParam & 0xFFFF),
                   static_cast<UINT>((d.lParam >> 16) & 0xFFFF));
  return 0;
}
template <auto F>
LRESULT CallScroll(CCmdTarget* t, const Dispatch& d) {
  (Self<F>(t)->*F)(static_cast<UINT>(d.wParam & 0xFFFF), static_cast<UINT>((d.wParam >> 16) & 0xFFFF),
                   WndFromHandle(reinterpret_cast<HWND>(d.lParam)));
  return 0;
}
template <auto F>
LRESULT CallEraseBkgnd(CCmdTarget* t, const Dispatch& d) {
  return (Self<F>(t)->*F)(DCFromHandle(reinterpret_cast<void*>(d.wParam)));
}
template <auto F>
LRESULT CallFocus(CCmdTarget* t, const Dispatch& d) {
  (Self<F>(t)->*F)(WndFromHandle(reinterpret_cast<HWND>(d.wParam)));
  return 0;
}

}  // namespace kstv::framework

// What the probe call of OnCmdMsg fills in: the object whose map holds the
// handler, and the entry.
struct CmdHandlerInfo {
  CCmdTarget* target = nullptr;
  const kstv::framework::MessageMapEntry* entry = nullptr;
};

class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)
 public:
  // Finds the handler of the command (nCode CN_COMMAND or a control's code)
  // or of its update (CN_UPDATE_COMMAND_UI, pExtra the CCmdUI) in this
  // object's map chain and runs it; with handlerInfo it only looks.
  // TRUE when handled (found).
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, CmdHandlerInfo* handlerInfo);

  static const kstv::framework::MessageMap* GetThisMessageMap();
  virtual const kstv::framework::MessageMap* GetMessageMap() const;

 protected:
  // The first entry of the chain that matches, or null.
  const kstv::framework::MessageMapEntry* FindEntry(kstv::framework::EntryKind kind, UINT message, int code,
                                                    UINT id) const;
};

// The state of one menu item or control while its command's update
// handler runs (reached by CN_UPDATE_COMMAND_UI).
class CCmdUI {
 public:
  CCmdUI() = default;
  virtual ~CCmdUI() = default;
  virtual void Enable(BOOL on = TRUE);
  virtual void SetCheck(int check = 1);  // 0 off, 1 on, 2 indeterminate (controls)
  virtual void SetRadio(BOOL on = TRUE);
  virtual void SetText(const char* text);
  // Lets the next object of the route handle the update too.
  void ContinueRouting() { m_bContinueRouting = true; }
  // Asks target for the update; with disableIfNoHandler a command without
  // update handler and without command handler is disabled. TRUE when an
  // update handler ran.
  BOOL DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler);

  UINT m_nID = 0;
  UINT m_nIndex = 0;          // position in m_pMenu
  CMenu* m_pMenu = nullptr;   // the menu whose item this is, or null
  CWnd* m_pOther = nullptr;   // the control this is, or null
  UINT m_nIndexMax = 0;
  bool m_bEnableChanged = false;
  bool m_bContinueRouting = false;
};

#define DECLARE_MESSAGE_MAP()                                         \
 public:                                                              \
  static const kstv::framework::MessageMap* GetThisMessageMap();      \
  const kstv::framework::MessageMap* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                 \
  const kstv::framework::MessageMap* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const kstv::framework::MessageMap* theClass::GetThisMessageMap() {                           \
    using ThisClass = theClass;                                                                \
    using TheBaseClass = baseClass;                                                            \
    static const kstv::framework::MessageMapEntry entries[] = {
#define END_MESSAGE_MAP()                                                                        \
  {kstv::framework::EntryKind::End, 0, 0, 0, 0, nullptr, nullptr}                                \
  }                                                                                              \
  ;                                                                                              \
  static const kstv::framework::MessageMap map = {&TheBaseClass::GetThisMessageMap, entries};   \
  return &map;                                                                                   \
  }

#define KSTV_ENTRY(kind, msg, code, first, last, reg, call) \
  {kstv::framework::EntryKind::kind, msg, code, static_cast<UINT>(first), static_cast<UINT>(last), reg, call},

#define ON_COMMAND(id, fn) KSTV_ENTRY(Command, WM_COMMAND, CN_COMMAND, id, id, nullptr, &kstv::framework::CallVoid<&ThisClass::fn>)
#define ON_COMMAND_RANGE(first, last, fn) \
  KSTV_ENTRY(Command, WM_COMMAND, CN_COMMAND, first, last, nullptr, &kstv::framework::CallRange<&ThisClass::fn>)
#define ON_UPDATE_COMMAND_UI(id, fn) \
  KSTV_ENTRY(UpdateUI, WM_COMMAND, CN_UPDATE_COMMAND_UI, id, id, nullptr, &kstv::framework::CallUpdate<&ThisClass::fn>)
#define ON_UPDATE_COMMAND_UI_RANGE(first, last, fn) \
  KSTV_ENTRY(UpdateUI, WM_COMMAND, CN_UPDATE_COMMAND_UI, first, last, nullptr, &kstv::framework::CallUpdate<&ThisClass::fn>)
#define ON_CONTROL(code, id, fn) KSTV_ENTRY(Command, WM_COMMAND, code, id, id, nullptr, &kstv::framework::CallVoid<&ThisClass::fn>)
#define ON_BN_CLICKED(id, fn) ON_CONTROL(0, id, fn)
#define ON_CONTROL_REFLECT(code, fn) \
  KSTV_ENTRY(CommandReflect, WM_COMMAND, code, 0, 0xFFFF, nullptr, &kstv::framework::CallVoid<&ThisClass::fn>)
#define ON_NOTIFY(code, id, fn) KSTV_ENTRY(Notify, WM_NOTIFY, code, id, id, nullptr, &kstv::framework::CallNotify<&ThisClass::fn>)
#define ON_NOTIFY_REFLECT(code, fn) \
  KSTV_ENTRY(NotifyReflect, WM_NOTIFY, code, 0, 0xFFFF, nullptr, &kstv::framework::CallNotify<&ThisClass::fn>)
#define ON_MESSAGE(msg, fn) KSTV_ENTRY(Message, msg, 0, 0, 0, nullptr, &kstv::framework::CallMessage<&ThisClass::fn>)
#define ON_REGISTERED_MESSAGE(var, fn) \
  KSTV_ENTRY(Registered, 0, 0, 0, 0, &var, &kstv::framework::CallMessage<&ThisClass::fn>)

#define KSTV_ON_WM(msg, caller, fn) KSTV_ENTRY(Message, msg, 0, 0, 0, nullptr, &kstv::framework::caller<&ThisClass::fn>)
#define ON_WM_CREATE() KSTV_ON_WM(WM_CREATE, CallCreate, OnCreate)
#define ON_WM_DESTROY() KSTV_ON_WM(WM_DESTROY, CallVoid, OnDestroy)
#define ON_WM_CLOSE() KSTV_ON_WM(WM_CLOSE, CallVoid, OnClose)
#define ON_WM_PAINT() KSTV_ON_WM(WM_PAINT, CallVoid, OnPaint)
#define ON_WM_SIZE() KSTV_ON_WM(WM_SIZE, CallSize, OnSize)
#define ON_WM_TIMER() KSTV_ON_WM(WM_TIMER, CallTimer, OnTimer)
#define ON_WM_INITMENUPOPUP() KSTV_ON_WM(WM_INITMENUPOPUP, CallInitMenuPopup, OnInitMenuPopup)
#define ON_WM_LBUTTONDOWN() KSTV_ON_WM(WM_LBUTTONDOWN, CallMouseXY, OnLButtonDown)
#define ON_WM_LBUTTONUP() KSTV_ON_WM(WM_LBUTTONUP, CallMouseXY, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() KSTV_ON_WM(WM_LBUTTONDBLCLK, CallMouseXY, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() KSTV_ON_WM(WM_RBUTTONDOWN, CallMouseXY, OnRButtonDown)
#define ON_WM_RBUTTONUP() KSTV_ON_WM(WM_RBUTTONUP, CallMouseXY, OnRButtonUp)
#define ON_WM_MOUSEMOVE() KSTV_ON_WM(WM_MOUSEMOVE, CallMouseXY, OnMouseMove)
#define ON_WM_KEYDOWN() KSTV_ON_WM(WM_KEYDOWN, CallKey, OnKeyDown)
#define ON_WM_CHAR() KSTV_ON_WM(WM_CHAR, CallKey, OnChar)
#define ON_WM_HSCROLL() KSTV_ON_WM(0x0114, CallScroll, OnHScroll)
#define ON_WM_VSCROLL() KSTV_ON_WM(0x0115, CallScroll, OnVScroll)
#define ON_WM_ERASEBKGND() KSTV_ON_WM(WM_ERASEBKGND, CallEraseBkgnd, OnEraseBkgnd)
#define ON_WM_SETFOCUS() KSTV_ON_WM(WM_SETFOCUS, CallFocus, OnSetFocus)
#define ON_WM_KILLFOCUS() KSTV_ON_WM(WM_KILLFOCUS, CallFocus, OnKillFocus)
