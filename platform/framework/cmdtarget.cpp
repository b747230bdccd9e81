// Message-map search, the command target's own dispatch, and the command-UI
// record's effect on menu items and controls.
#include "platform/framework/cmdtarget.h"

#include "platform/controls/controls.h"
#include "platform/framework/menu.h"
#include "platform/framework/wnd.h"
#include "platform/window/window.h"

using kstv::framework::Dispatch;
using kstv::framework::EntryKind;
using kstv::framework::MessageMap;
using kstv::framework::MessageMapEntry;

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const MessageMap* CCmdTarget::GetThisMessageMap() {
  static const MessageMapEntry entries[] = {{EntryKind::End, 0, 0, 0, 0, nullptr, nullptr}};
  // The null base ends the walk in FindEntry, and the lone End entry means that nothing matches at
  // this level.
  static const MessageMap map = {nullptr, entries};
  return &map;
}

const MessageMap* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

// The walk goes from the object's own map towards its bases and stops at the first match, so an
// entry in a derived class hides the same one in a base. Both ends of an id range count: an entry
// for 100 to 110 matches 100, 105 and 110.
const MessageMapEntry* CCmdTarget::FindEntry(EntryKind kind, UINT message, int code, UINT id) const {
  for (const MessageMap* map = GetMessageMap(); map; map = map->base ? map->base() : nullptr)
    for (const MessageMapEntry* e = map->entries; e->kind != EntryKind::End; ++e)
      if (e->kind == kind && e->message == message && e->code == code && id >= e->firstId && id <= e->lastId)
        return e;
  return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, CmdHandlerInfo* handlerInfo) {
  bool update = nCode == CN_UPDATE_COMMAND_UI;
  const MessageMapEntry* e = FindEntry(update ? EntryKind::UpdateUI : EntryKind::Command, WM_COMMAND, nCode, nID);
  if (!e) return FALSE;
  // A probe returns before the handler call, so asking has no side effects.
  if (handlerInfo) {
    handlerInfo->target = this;
    handlerInfo->entry = e;
    return TRUE;
  }
  auto* cmdUI = update ? static_cast<CCmdUI*>(pExtra) : nullptr;
  // Cleared before the call, so a handler ends the routing unless it calls ContinueRouting. In
  // that case the result below is FALSE and the caller can try the next target.
  if (cmdUI) cmdUI->m_bContinueRouting = false;
  e->call(this, Dispatch{WM_COMMAND, nID, 0, nID, cmdUI, nullptr});
  return cmdUI ? !cmdUI->m_bContinueRouting : TRUE;
}

void CCmdUI::Enable(BOOL on) {
  m_bEnableChanged = true;
  if (m_pMenu) {
    EnableMenuItem(m_pMenu->m_hMenu, m_nIndex, MF_BYPOSITION | (on ? MF_ENABLED : MF_GRAYED));
  } else if (m_pOther) {
    ::EnableWindow(m_pOther->m_hWnd, on);
  }
}

void CCmdUI::SetCheck(int check) {
  if (m_pMenu) {
    CheckMenuItem(m_pMenu->m_hMenu, m_nIndex, MF_BYPOSITION | (check ? MF_CHECKED : MF_UNCHECKED));
  } else if (m_pOther) {
    ::SendMessage(m_pOther->m_hWnd, BM_SETCHECK, static_cast<WPARAM>(check), 0);
  }
}

void CCmdUI::SetRadio(BOOL on) {
  if (m_pMenu && on) {
    // First, last and checked item are the same position, so neighbours keep their marks until
    // their own SetRadio(FALSE) clears them.
    CheckMenuRadioItem(m_pMenu->m_hMenu, m_nIndex, m_nIndex, m_nIndex, MF_BYPOSITION);
  } else {
    SetCheck(on ? 1 : 0);
  }
}

void CCmdUI::SetText(const char* text) {
  if (m_pMenu) {
    UINT state = GetMenuState(m_pMenu->m_hMenu, m_nIndex, MF_BYPOSITION);
    // ModifyMenu replaces the item's state, so the grey and check bits are carried over.
    // GetMenuState returns -1 for a missing item, which must not be read as flags.
    UINT keep = state == static_cast<UINT>(-1) ? 0 : state & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
    ModifyMenu(m_pMenu->m_hMenu, m_nIndex, MF_BYPOSITION | MF_STRING | keep, m_nID, text);
  } else if (m_pOther) {
    ::SetWindowText(m_pOther->m_hWnd, text);
  }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler) {
  m_bEnableChanged = false;
  BOOL handled = target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
  if (!handled && disableIfNoHandler && !m_bEnableChanged) {
    CmdHandlerInfo info;
    // Passing info makes this a probe: the command is not run, and whether it has a handler
    // decides the enabled state.
    Enable(target->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
  }
  return handled;
}
