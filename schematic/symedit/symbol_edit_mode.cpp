// The symbol edit mode: dispatch over the mode table, the keys, the title
// and the close question.
#include "schematic/symedit/symbol_edit_mode.h"

#include <cstdio>

#include "common/pathname.h"
#include "common/settings.h"
#include "platform/kernel/strings.h"
#include "platform/window/window.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/display_map.h"
#include "schematic/render/cursor_set.h"
#include "schematic/render/display_attrs.h"
#include "schematic/symedit/symbol.h"
#include "schematic/symedit/symbol_edit_window.h"
#include "schematic/symedit/symbol_editor_settings.h"
#include "schematic/symedit/symbol_library_commands.h"

namespace {

// The library state of a library changed as a whole, and the load state of
// a changed symbol: either gives the title its changed mark.
constexpr int kLibraryChanged = 2;

constexpr int kMsgNewName = 28401;  // "<new>"

constexpr int kVkF2 = 0x71;
constexpr int kVkF4 = 0x73;
constexpr int kVkF5 = 0x74;
constexpr int kVkF6 = 0x75;
constexpr int kVkF8 = 0x77;

// The actions the symbol editor does not have yet: each answers 0, so the
// row's next mode follows and the tools can be walked through their modes.
int NotYetBuilt(CSymEditMode*, CSymEditContext*, const CSchPoint*) { return 0; }

SymEditAction g_actions[SYM_ACTION_COUNT] = {};

void InstallDefaultActions() {
  for (int n = 1; n < SYM_ACTION_COUNT; ++n)
    if (!g_actions[n]) g_actions[n] = NotYetBuilt;
}

std::string Text(int id) {
  char text[256] = "";
  if (LoadString(nullptr, static_cast<UINT>(id), text, sizeof text) <= 0) return std::string();
  return text;
}

bool LibraryChanged(const CSymEditContext* context) {
  return context->symbolLibrary && context->symbolLibrary->state == kLibraryChanged;
}
bool SymbolChanged(const CSymEditContext* context) {
  return context->symbol && context->symbol->GetState() == CSymbol::kChanged;
}

// Sets a toggle to value; a value that changes inverts the changed mark.
void SetToggle(CBoolSetting& setting, int value) {
  if (setting.m_value == value) return;
  setting.m_value = value;
  setting.m_changed ^= 1;
}

}  // namespace

SymEditAction SetSymEditAction(int number, SymEditAction action) {
  if (number < 1 || number >= SYM_ACTION_COUNT) return nullptr;
  InstallDefaultActions();
  SymEditAction previous = g_actions[number];
  g_actions[number] = action ? action : NotYetBuilt;
  return previous;
}

CSymEditMode::CSymEditMode(CSymbolEditWindow* window) : m_window(window), m_context(new CSymEditContext(window)) {
  InstallDefaultActions();
}

CSymEditMode::~CSymEditMode() {
  delete m_pendingHandle;
  delete m_context;
}

void CSymEditMode::SetPendingHandle(const CSchPoint* point) {
  delete m_pendingHandle;
  m_pendingHandle = point ? new CSchPoint(*point) : nullptr;
}

void CSymEditMode::HandleEvent(int event, const CSchPoint* point) {
  const bool libraryChanged = LibraryChanged(m_context);
  const bool symbolChanged = SymbolChanged(m_context);
  const SymEditTransition* row = FindSymEditTransition(m_context->mode, event);
  if (!row) return;
  int rc = 0;
  if (row->action == SYM_NO_ACTION)
    CCursorSet::SetShape(0);
  else
    rc = g_actions[row->action](this, m_context, point);
  if (rc == 0 && row->next != 0) m_context->mode = row->next;
  if (LibraryChanged(m_context) != libraryChanged || SymbolChanged(m_context) != symbolChanged) UpdateCaption();
}

void CSymEditMode::OnKey(int virtualKey) {
  const int value = (GetAsyncKeyState(VK_SHIFT) & 0x8000) ? 0 : 1;
  switch (virtualKey) {
    case VK_ESCAPE:
      if (m_window) m_window->CancelAtPointer();
      break;
    case kVkF2:
      g_gridOn.m_value = !g_gridOn.m_value;
      g_gridOn.m_changed ^= 1;
      Paint(nullptr);
      break;
    case kVkF4: SetToggle(g_symTextStayOnGrid, value); break;
    case kVkF5: SetToggle(g_symAutoPan, value); break;
    case kVkF6: SetToggle(g_symStayOnGrid, value); break;
    case kVkF8: SetToggle(g_symAutoRpt, value); break;
    default: break;
  }
}

// The drawing of the symbol, its selection and the mode's feedback belongs
// to the selecting and drawing actions, which are not built yet.
void CSymEditMode::Paint(const CSchRect* /*rect*/) {}

int CSymEditMode::QueryClose(int flag) {
  if (!m_window || !m_window->GetSymbolDocument()) return 1;
  CSymEditCommands commands;
  if (commands.AskSaveSymbol(m_context, flag) == 1 || commands.AskSaveLibrary(m_context, flag) == 1) return 0;
  CDisplayMap& map = GetDisplayMap();
  CDisplayElement hiddenPins = map.GetItem(DE_HIDDENPINS);
  hiddenPins.m_display = m_context->hiddenPinsShown;
  hiddenPins.m_print = m_context->hiddenPinsPrinted;
  map.SetItem(DE_HIDDENPINS, hiddenPins);
  return 1;
}

std::string CSymEditMode::BuildTitle() const {
  const std::string none = Text(kMsgNewName);
  std::string library = none;
  if (m_context->symbolLibrary) {
    const CString path = m_context->symbolLibrary->GetPath();
    if (!path.IsEmpty()) library = static_cast<const char*>(MakeDisplayName(path, false, false, 0, nullptr));
  }
  const char* name = m_context->symbol ? m_context->symbol->GetName() : nullptr;
  const std::string symbol = name && *name ? name : none;
  const bool changed = LibraryChanged(m_context) || SymbolChanged(m_context);
  return (changed ? "*" : "") + library + ": " + symbol;
}

int CSymEditMode::UpdateCaption() {
  const std::string title = BuildTitle();
  if (title == m_lastTitle) return 0;
  m_lastTitle = title;
  if (m_window) m_window->SetFrameTitle(title.c_str());
  return 0;
}

// The libraries' recovery copies are not written yet.
int CSymEditMode::AutoSave() { return 0; }
