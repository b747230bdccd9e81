// CMenu over the window layer's menus, with its temporary objects.
#include "platform/framework/menu.h"

#include <memory>
#include <unordered_map>

#include "platform/framework/wnd.h"

// Gives program code an object interface to the window layer's menus, with most calls forwarding
// the stored handle. Ownership is what differs between objects: Attach, which the create and load
// calls go through, sets owned_, and the destructor destroys the menu only while that flag is set.
// FromHandle instead keeps one non-owning object per handle in a shared map. Pointers from it,
// including those from GetSubMenu, last only until DeleteTempMap runs or that handle's entry is
// erased.
IMPLEMENT_DYNCREATE(CMenu, CObject)

namespace {
std::unordered_map<HMENU, std::unique_ptr<CMenu>>& TempMenus() {
  static std::unordered_map<HMENU, std::unique_ptr<CMenu>> m;
  return m;
}
}  // namespace

namespace kstv::framework {
CMenu* MenuFromHandle(void* h) { return CMenu::FromHandle(static_cast<HMENU>(h)); }
}  // namespace kstv::framework

CMenu::~CMenu() {
  if (owned_) DestroyMenu();
}

CMenu* CMenu::FromHandle(HMENU menu) {
  if (!menu) return nullptr;
  // Indexing adds an empty slot for a new handle, filled just below; a second call with the same
  // handle returns the same object.
  auto& slot = TempMenus()[menu];
  if (!slot) {
    slot = std::make_unique<CMenu>();
    // Set directly rather than through Attach, so owned_ stays false and clearing the map frees
    // the objects without destroying their menus.
    slot->m_hMenu = menu;
  }
  return slot.get();
}

void CMenu::DeleteTempMap() { TempMenus().clear(); }

BOOL CMenu::Attach(HMENU menu) {
  // A null handle is refused, which is how a failed create or load turns into FALSE.
  if (m_hMenu || !menu) return FALSE;
  m_hMenu = menu;
  owned_ = true;
  return TRUE;
}

HMENU CMenu::Detach() {
  HMENU h = m_hMenu;
  m_hMenu = nullptr;
  // The caller now has to destroy the menu; the destructor will leave it alone.
  owned_ = false;
  return h;
}

BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }
BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
BOOL CMenu::LoadMenu(UINT id) {
  // The number itself travels in the pointer argument: id 128 becomes the pointer value 128, not
  // the address of a name.
  return Attach(::LoadMenu(nullptr, reinterpret_cast<const char*>(static_cast<std::uintptr_t>(id))));
}
BOOL CMenu::DestroyMenu() {
  if (!m_hMenu) return FALSE;
  TempMenus().erase(m_hMenu);
  BOOL ok = ::DestroyMenu(m_hMenu);
  m_hMenu = nullptr;
  owned_ = false;
  return ok;
}

BOOL CMenu::AppendMenu(UINT flags, std::uintptr_t idOrPopup, const char* text) {
  return ::AppendMenu(m_hMenu, flags, idOrPopup, text);
}
BOOL CMenu::InsertMenu(UINT position, UINT flags, std::uintptr_t idOrPopup, const char* text) {
  return ::InsertMenu(m_hMenu, position, flags, idOrPopup, text);
}
BOOL CMenu::ModifyMenu(UINT position, UINT flags, std::uintptr_t idOrPopup, const char* text) {
  return ::ModifyMenu(m_hMenu, position, flags, idOrPopup, text);
}
BOOL CMenu::DeleteMenu(UINT position, UINT flags) { return ::DeleteMenu(m_hMenu, position, flags); }
BOOL CMenu::RemoveMenu(UINT position, UINT flags) { return ::RemoveMenu(m_hMenu, position, flags); }
UINT CMenu::EnableMenuItem(UINT item, UINT enable) {
  return static_cast<UINT>(::EnableMenuItem(m_hMenu, item, enable));
}
UINT CMenu::CheckMenuItem(UINT item, UINT check) { return ::CheckMenuItem(m_hMenu, item, check); }
BOOL CMenu::CheckMenuRadioItem(UINT first, UINT last, UINT item, UINT flags) {
  return ::CheckMenuRadioItem(m_hMenu, first, last, item, flags);
}
UINT CMenu::GetMenuState(UINT item, UINT flags) const { return ::GetMenuState(m_hMenu, item, flags); }
int CMenu::GetMenuString(UINT item, CString& text, UINT flags) const {
  // The first call only measures. For "Open" n is 4, and the second call passes 5 to leave room
  // for the terminator.
  int n = ::GetMenuString(m_hMenu, item, nullptr, 0, flags);
  char* buf = text.GetBuffer(n);
  ::GetMenuString(m_hMenu, item, buf, n + 1, flags);
  text.ReleaseBuffer();
  return text.GetLength();
}
int CMenu::GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }
UINT CMenu::GetMenuItemID(int position) const { return ::GetMenuItemID(m_hMenu, position); }
CMenu* CMenu::GetSubMenu(int position) const { return FromHandle(::GetSubMenu(m_hMenu, position)); }
BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* rect) {
  return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner ? owner->m_hWnd : nullptr, rect);
}
