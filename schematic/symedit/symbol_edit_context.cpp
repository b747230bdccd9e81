// The symbol edit window's editing context.
#include "schematic/symedit/symbol_edit_context.h"

#include <cstdio>

#include "common/fsquery.h"
#include "common/ipcclient.h"
#include "common/pathname.h"
#include "schematic/libfiles/package_def.h"
#include "schematic/libfiles/package_library.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/display_attrs.h"
#include "schematic/objects/graphic_item.h"
#include "schematic/symedit/symbol_editor_settings.h"

namespace {

// The application manager's mode for files an editor holds open.
constexpr int kHoldMode = 3;

}  // namespace

CSymEditContext::CSymEditContext(CSymbolEditWindow* w)
    : window(w), deletedItems(w), lastPlaced(w), selection(w), zoomFactor(g_symZoomFactor.m_value) {
  // Symbol texts are placed on a finer grid than page texts.
  if (g_textGridSize.m_value != 2) {
    // The setting is written, and marked changed, just when it differs from 2, so opening another
    // symbol window leaves an already correct value unmarked.
    g_textGridSize.m_value = 2;
    g_textGridSize.m_changed = 1;
  }
}

CSymEditContext::~CSymEditContext() {
  // Runs first, while the symbol still exists: one drawing word may point at a graphic that the
  // symbol owns, and CloseLibraries clears only the last two words.
  DropDrawingItems();
  CloseLibraries();
}

// The last two parameters are left untouched. With margin 20 a symbol 100 wide gives 160 and one
// of width 0 gives 60; no symbol leaves w at 0, so the fallback gives 120. Either size pointer may
// be null.
void CSymEditContext::GetExtent(int* width, int* height, int*, int*) {
  int w = 0, h = 0;
  if (symbol) {
    w = symbol->GetWidth() + margin.x + 40;
    h = symbol->GetHeight() + margin.y + 40;
  }
  if (w < 2) w = margin.x + 100;
  if (h < 2) h = margin.y + 100;
  if (width) *width = w;
  if (height) *height = h;
}

int CSymEditContext::IsSnapToGrid() { return g_symSnapToGrid.m_value; }
int CSymEditContext::IsStayOnGrid() { return g_symStayOnGrid.m_value; }
int CSymEditContext::IsTextStayOnGrid() { return g_symTextStayOnGrid.m_value; }
int CSymEditContext::IsAutoPan() { return g_symAutoPan.m_value; }
int CSymEditContext::GetCoarsePanStep() { return g_symCoarsePanDelta.m_value; }
int CSymEditContext::GetFinePanStep() { return g_symFinePanDelta.m_value; }

void CSymEditContext::GetWorkingDirectory(CPathName* out) {
  // Without a library the path is empty, which leaves the choice of folder to FolderOfOrWorking.
  const CString path = symbolLibrary ? symbolLibrary->GetPath() : CString();
  FolderOfOrWorking(path, out);
}

void CSymEditContext::CloseLibraries() {
  // The sets are emptied and the two unowned last-placed pointers cleared before the symbol goes,
  // so none of them outlives it.
  deletedItems.ClearSelection(0);
  lastPlaced.ClearSelection(0);
  selection.ClearSelection(0);
  drawing[kLastGraphic] = nullptr;
  drawing[kLastPin] = nullptr;
  if (symbolLibrary) {
    if (symbolLibraryPath[0]) IpcReleaseFile(symbolLibraryPath, kHoldMode);
    if (packageLibraryPath[0]) IpcReleaseFile(packageLibraryPath, kHoldMode);
    // Must come before the symbol library is deleted, because it looks up and rebinds derived
    // symbols there. The package test below likewise needs packageLibrary still alive, as that
    // library deletes the packages stored in it.
    DeleteOwnedSymbol();
    // A package stored into the package library is the library's.
    if (package && package->GetPackageLibrary() != packageLibrary) delete package;
    if (ownsLibraries) delete symbolLibrary;
    // Two flags are needed here: beside a borrowed symbol library ownsLibraries is false, yet a
    // package library made for it still has to be deleted.
    if (ownsLibraries || ownsPackageLibrary) delete packageLibrary;
    ownsPackageLibrary = false;
    symbolLibrary = nullptr;
  } else if (ownsSymbol) {
    // With no library there are no derived symbols to rebind, so a plain delete is enough.
    delete symbol;
  }
  // Clears the pointer on every path, including a borrowed symbol shown without a library, which
  // is forgotten but not deleted.
  symbol = nullptr;
  packageLibrary = nullptr;
  package = nullptr;
}

void CSymEditContext::CopyFrom(const CSymEditContext& other) {
  if (&other == this) return;
  // The stored path wins over the open library's own; if the other context has neither, this
  // context keeps the path it had. snprintf cuts a longer path to fit and always terminates it.
  if (other.symbolLibraryPath[0])
    std::snprintf(symbolLibraryPath, sizeof symbolLibraryPath, "%s", other.symbolLibraryPath);
  else if (other.symbolLibrary)
    std::snprintf(symbolLibraryPath, sizeof symbolLibraryPath, "%s",
                  static_cast<const char*>(other.symbolLibrary->GetPath()));
  if (other.packageLibraryPath[0])
    std::snprintf(packageLibraryPath, sizeof packageLibraryPath, "%s", other.packageLibraryPath);
  else if (other.package)
    std::snprintf(packageLibraryPath, sizeof packageLibraryPath, "%s", other.package->GetName());
  std::snprintf(nextPinName, sizeof nextPinName, "%s", other.nextPinName);
  std::snprintf(nextPinNumber, sizeof nextPinNumber, "%s", other.nextPinNumber);
  cursor = other.cursor;
  mode = other.mode;
  margin = other.margin;
  // The other window's switches are read through its own operations.
  auto& from = const_cast<CSymEditContext&>(other);
  TakeSetting(g_symAutoPan, from.IsAutoPan());
  TakeSetting(g_symSnapToGrid, from.IsSnapToGrid());
  TakeSetting(g_symStayOnGrid, from.IsStayOnGrid());
  TakeSetting(g_symTextStayOnGrid, from.IsTextStayOnGrid());
  TakeSetting(g_symCoarsePanDelta, from.GetCoarsePanStep());
  TakeSetting(g_symFinePanDelta, from.GetFinePanStep());
  ClampViewFitPercent();
}

int CSymEditContext::SetModeByCode(int code) {
  const int previous = mode;
  switch (code) {
    case 1: mode = 8; break;
    case 2: mode = 10; break;
    case 3: mode = 12; break;
    case 4: mode = 14; break;
    default: mode = kModeSelect; break;
  }
  return previous;
}

void CSymEditContext::DeleteOwnedSymbol() {
  if (ownsSymbol && symbol) {
    const char* name = symbol->GetName();
    // An unnamed symbol is skipped, since derived symbols find their base by name.
    if (symbolLibrary && *name && symbolLibrary->HasDerivedEntry(name)) {
      CSymbol* own = nullptr;
      // The index is asked first, so the library is searched only for a name it lists; otherwise
      // own stays null.
      if (symbolLibrary->GetIndex()->FindEntry(name)) symbolLibrary->FindEntry(name, &own);
      // If the library's symbol is the very one about to be deleted, null is passed, so the
      // derived symbols are released instead of bound to it again. This has to happen before the
      // delete.
      symbolLibrary->RebindAko(name, own != symbol ? own : nullptr);
    }
    delete symbol;
  }
  symbol = nullptr;
}

void CSymEditContext::DropDrawingItems() {
  // The cast back is required, as deleting a void pointer would run no destructor. Unused words
  // are null, which delete accepts; the reshaped graphic and the last placed items are not owned
  // and are merely cleared below.
  for (int word : {kPolyline, kArc, kCircle, kBox, kWorkingCopy}) delete static_cast<CGraphicItem*>(drawing[word]);
  for (void*& word : drawing) word = nullptr;
}
