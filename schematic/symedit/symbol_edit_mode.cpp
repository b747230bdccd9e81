// The symbol edit mode: dispatch over the mode table, the keys, the title,
// the libraries' recovery copies and the close question.
#include "schematic/symedit/symbol_edit_mode.h"

#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>

#include "common/fsquery.h"
#include "common/ipcclient.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "common/settings.h"
#include "platform/window/window.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/libfiles/library_object.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/libfiles/package_library.h"
#include "schematic/libfiles/package_text_helpers.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/display_attrs.h"
#include "schematic/objects/display_map.h"
#include "schematic/render/cursor_set.h"
#include "schematic/symedit/symbol_edit_window.h"
#include "schematic/symedit/symbol_editor_settings.h"
#include "schematic/symedit/symbol_library_commands.h"

namespace {

// The library state of a library changed as a whole, and the load state of
// a changed symbol: either gives the title its changed mark.
constexpr int kLibraryChanged = 2;

constexpr int kMsgNewName = 28401;  // "<new>"

// The recovery copies' prompts, the refusal of the copy's name and the
// application manager's mode for reading and writing.
constexpr int kMsgAutosaving = 29088;      // "Autosaving..."
constexpr int kMsgAutosaveDone = 29089;    // "Autosaving complete."
constexpr int kMsgAutosaveFailed = 29090;  // "Errors occured during autosaving."
constexpr int kErrFileInUse = 2610;        // "The file is being used by another application "
constexpr int kHoldMode = 3;

// Set while the libraries' copies are written: a second auto-save (from a
// dialog's message loop, say) returns at once.
bool g_symbolAutoSaving = false;

// The function keys, counted from F1.
constexpr int FunctionKey(int n) { return static_cast<int>(VK_F1) + n - 1; }

// The operation of each action number, in the order of SymEditActionId.
using ActionMember = int (CSymEditMode::*)(const CSchPoint*);
constexpr ActionMember kActionMembers[SYM_ACTION_COUNT] = {
    nullptr,
    &CSymEditMode::SelectAt,
    &CSymEditMode::EditSelection,
    &CSymEditMode::ToggleSelectAt,
    &CSymEditMode::BeginDrag,
    &CSymEditMode::UpdateHoverCursor,
    &CSymEditMode::StartPolyline,
    &CSymEditMode::EndPolyline,
    &CSymEditMode::FinishPolyline,
    &CSymEditMode::AddPolylineVertex,
    &CSymEditMode::TrackPolyline,
    &CSymEditMode::FinishVertexReshape,
    &CSymEditMode::PlacePinAndNext,
    &CSymEditMode::EndPinPlacement,
    &CSymEditMode::MoveFloating,
    &CSymEditMode::StampAndRepeat,
    &CSymEditMode::EndPlacement,
    &CSymEditMode::SelectInFrame,
    &CSymEditMode::CancelFrame,
    &CSymEditMode::TrackFrame,
    &CSymEditMode::DropMoved,
    &CSymEditMode::CancelMove,
    &CSymEditMode::ZoomAtPoint,
    &CSymEditMode::CancelZoomPick,
    &CSymEditMode::BeginAreaSelect,
    &CSymEditMode::StartArc,
    &CSymEditMode::CancelArc,
    &CSymEditMode::SetArcSecondPoint,
    &CSymEditMode::TrackArc,
    &CSymEditMode::FinishArc,
    &CSymEditMode::StartBox,
    &CSymEditMode::CancelBox,
    &CSymEditMode::FinishBox,
    &CSymEditMode::TrackBox,
    &CSymEditMode::StartCircle,
    &CSymEditMode::CancelCircle,
    &CSymEditMode::FinishCircle,
    &CSymEditMode::TrackCircle,
    &CSymEditMode::SetBoundingBox,
    &CSymEditMode::PlaceOrigin,
    &CSymEditMode::TrackOrigin,
};

template <int N>
int RunAction(CSymEditMode* mode, CSymEditContext*, const CSchPoint* point) {
  return (mode->*kActionMembers[N])(point);
}

template <int... N>
constexpr std::array<SymEditAction, sizeof...(N)> MakeRoutines(std::integer_sequence<int, N...>) {
  return {{(N == 0 ? nullptr : &RunAction<N>)...}};
}

// The routine of each number: the mode's own operation unless a test put
// another one in its place.
constexpr std::array<SymEditAction, SYM_ACTION_COUNT> kBuiltRoutines =
    MakeRoutines(std::make_integer_sequence<int, SYM_ACTION_COUNT>{});

SymEditAction g_actions[SYM_ACTION_COUNT] = {};

void InstallDefaultActions() {
  for (int n = 1; n < SYM_ACTION_COUNT; ++n)
    if (!g_actions[n]) g_actions[n] = kBuiltRoutines[static_cast<std::size_t>(n)];
}

bool LibraryChanged(const CSymEditContext* context) {
  return context->symbolLibrary && context->symbolLibrary->state == kLibraryChanged;
}
bool SymbolChanged(const CSymEditContext* context) {
  return context->symbol && context->symbol->GetState() == CSymbol::kChanged;
}

// A library holds what its file does not: bodies of its own (stored,
// removed) or objects changed since it was last written or copied.
bool LibraryHoldsChanges(const CLibraryFile* library) {
  return library && (library->state == kLibraryChanged || library->modified);
}

// The symbol being edited as the library's copy writer takes an object:
// its text under the entry's name.
class CEditedSymbolText : public CLibraryObject {
 public:
  CEditedSymbolText(CSymbol* symbol, CLibEntry* entry) : CLibraryObject(symbol->GetName(), entry), m_symbol(symbol) {
    state = kChanged;
  }
  int WriteText(CManagedFile* file, const char* nameLine) override { return m_symbol->WriteText(file, nameLine); }

 private:
  CSymbol* m_symbol;
};

// The symbol library's copy with the changed symbol in it: in place of
// the entry of its name, or as an entry of its own (named as a store
// would name it) when the library has none.
int WriteSymbolCopy(CSymbolLibrary* library, CSymbol* symbol) {
  if (!symbol || symbol->GetState() != CSymbol::kChanged) return library->SaveAutoCopy(".slv", nullptr);
  const char* name = symbol->GetName();
  CLibEntry* listed = *name && library->GetIndex() ? library->GetIndex()->FindEntry(name) : nullptr;
  if (listed) {
    CLibraryObject* kept = listed->loadedObject;
    CEditedSymbolText text(symbol, listed);
    listed->loadedObject = &text;
    const int rc = library->SaveAutoCopy(".slv", nullptr);
    listed->loadedObject = kept;
    return rc;
  }
  std::string location = name;
  if (symbol->GetAkoBase() && symbol->GetAkoName()[0]) location += std::string(":") + symbol->GetAkoName();
  CLibEntry* entry = CLibEntry::FromText(nullptr, location.c_str(), 0, 0);
  int rc = 0;
  {
    CEditedSymbolText text(symbol, entry);
    rc = library->SaveAutoCopy(".slv", &text);
  }
  delete entry;
  return rc;
}

// One library's recovery copy, the library's path with extension: the
// prompts, the wait cursor and the hold on the copy's name while it is
// written. 0 or the code (shown with its own text, as the schematics'
// copies show theirs).
int AutoSaveLibrary(CSymbolEditWindow* window, CLibraryFile* library, const char* extension,
                    const std::function<int()>& write) {
  if (window) window->ShowPromptId(kMsgAutosaving);
  std::string copy;
  const CString path = library->GetPath();
  if (!path.IsEmpty()) {
    CString name(path);
    PathChangeExt(name, extension);
    copy = static_cast<const char*>(name);
    // Saved under another name since its last copy: that copy goes, and
    // the next one lies beside the new name, where opening it looks.
    if (!library->autoCopyPath.IsEmpty() && PathCompare(library->autoCopyPath, copy.c_str()) != 0) {
      PathDeleteFile(library->autoCopyPath);
      library->autoCopyPath = "";
    }
  }
  int rc = 0;
  {
    CWaitShape wait;
    BOOL granted = TRUE;
    DWORD holder = 0;
    if (!copy.empty()) IpcRequestFile(copy.c_str(), kHoldMode, &granted, &holder);
    if (!granted) {
      rc = kErrFileInUse;
    } else {
      rc = write();
      if (!copy.empty()) IpcReleaseFile(copy.c_str(), kHoldMode);
    }
  }
  if (rc != 0) {
    if (window) window->ShowPromptId(kMsgAutosaveFailed);
    MsgBoxWarningId(static_cast<UINT>(rc), nullptr);
  } else if (window) {
    window->ShowPromptId(kMsgAutosaveDone);
  }
  return rc;
}

}  // namespace

SymEditAction SetSymEditAction(int number, SymEditAction action) {
  if (number < 1 || number >= SYM_ACTION_COUNT) return nullptr;
  InstallDefaultActions();
  SymEditAction previous = g_actions[number];
  g_actions[number] = action ? action : kBuiltRoutines[static_cast<std::size_t>(number)];
  return previous;
}

CSymEditMode::CSymEditMode(CSymbolEditWindow* window) : m_window(window), m_context(new CSymEditContext(window)) {
  InstallDefaultActions();
}

CSymEditMode::~CSymEditMode() {
  // Floating items belong to no symbol yet.
  const int mode = m_context->mode;
  if (mode == 4 || mode == 20 || mode == 22) m_context->selection.DeleteItems(m_window);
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
    case FunctionKey(2):
      CEditContext::TakeSetting(g_gridOn, !g_gridOn.m_value);
      Paint(nullptr);
      break;
    case FunctionKey(4): CEditContext::TakeSetting(g_symTextStayOnGrid, value); break;
    case FunctionKey(5): CEditContext::TakeSetting(g_symAutoPan, value); break;
    case FunctionKey(6): CEditContext::TakeSetting(g_symStayOnGrid, value); break;
    case FunctionKey(8): CEditContext::TakeSetting(g_symAutoRpt, value); break;
    default: break;
  }
}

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
  const std::string none = FillText(kMsgNewName, {});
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

int CSymEditMode::AutoSave() {
  if (g_symbolAutoSaving) return 0;
  g_symbolAutoSaving = true;
  int result = 0;
  CSymbolLibrary* symbols = m_context->symbolLibrary;
  if (symbols && (LibraryHoldsChanges(symbols) || SymbolChanged(m_context)))
    result = AutoSaveLibrary(m_window, symbols, ".slv",
                             [symbols, this] { return WriteSymbolCopy(symbols, m_context->symbol); });
  CPackageLibrary* packages = m_context->packageLibrary;
  CPackageDef* package = m_context->package;
  const bool packageChanged = package && package->state == CLibraryObject::kChanged;
  if (packages && (LibraryHoldsChanges(packages) || packageChanged)) {
    const int rc = AutoSaveLibrary(m_window, packages, ".plv", [packages, package] {
      return packages->SaveAutoCopy(".plv", package);
    });
    if (!result) result = rc;
  }
  g_symbolAutoSaving = false;
  return result;
}
