// The Edit menu's links of a hierarchical symbol to the schematics it
// stands for: Set Schematic edits its implementation list, Push opens the
// schematic (made with one port per pin when it does not exist yet) and
// Check Schematic compares the pins with the ports of each schematic.
#include <strings.h>

#include <string>
#include <vector>

#include "common/fsquery.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/strings.h"
#include "platform/window/window.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/dialogs/library_browser_dialogs.h"
#include "schematic/dialogs/setup_dialogs.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/attribute.h"
#include "schematic/render/cursor_set.h"
#include "schematic/sheets/page.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/symedit/symbol_edit_context.h"
#include "schematic/symedit/symbol_edit_window.h"
#include "schematic/symedit/symbol_library_commands.h"

namespace {

constexpr UINT kCannotFindSchematic = 3009;  // "Cannot find schematic: "
constexpr int kNoImplementation = 3240;
constexpr UINT kPushTitle = 28426;     // "Push Into Schematic"
constexpr UINT kSchematicOk = 28427;   // "Schematic OK - Schematic ports correspond to symbol pins"
constexpr int kLibraryChanged = 2;     // a library's write state: changed and to be written

std::string Text(UINT id) {
  char text[512] = "";
  LoadString(nullptr, id, text, sizeof text);
  return text;
}

// The schematic file of name (".sch" added when it has none): first in
// the folder given, then along LIBPATH. found says whether it exists.
std::string FindSchematic(const char* folder, const std::string& name, bool* found) {
  CPathName path;
  *found = FindFileOnPath(folder, g_libPath.m_value, name.c_str(), ".sch", path) != 0;
  return static_cast<const char*>(path.GetFullPath());
}

// Takes the first name of list equal to name (any case) out of it.
bool TakeName(std::vector<std::string>* list, const char* name) {
  for (auto it = list->begin(); it != list->end(); ++it)
    if (strcasecmp(it->c_str(), name) == 0) {
      list->erase(it);
      return true;
    }
  return false;
}

// One schematic checked against the symbol's pins.
void CheckOne(const CSymbol& symbol, const std::string& name) {
  char folder[MAX_PATH] = "";
  GetCurrentDirectory(sizeof folder, folder);
  bool exists = false;
  const std::string path = FindSchematic(folder, name, &exists);
  CSchematicList* list = GetSchematicList();
  CSchematic* design = nullptr;
  const int opened = exists && list ? list->Open(path.c_str(), nullptr, nullptr, nullptr, &design, 1) : 1;
  if (opened != 0 || !design) {
    if (design) list->Release(&design, 0);
    MsgBoxWarningId(kCannotFindSchematic, name.c_str());
    return;
  }
  std::vector<std::string> globals, interfaces;
  const int collected = design->CollectPortNames(&globals, nullptr, &interfaces, 0);
  list->Release(&design, 0);
  if (collected) {
    MsgBoxWarningId(static_cast<UINT>(collected), name.c_str());
    return;
  }
  std::vector<std::string> visiblePins, hiddenPins;
  for (int i = 0; i < symbol.GetPinCount(); ++i) {
    int hidden = 0;
    const char* pin = symbol.GetPinInfo(i, &hidden, nullptr);
    if (!pin) continue;
    if (!TakeName(hidden ? &globals : &interfaces, pin)) (hidden ? hiddenPins : visiblePins).push_back(pin);
  }
  if (visiblePins.empty() && hiddenPins.empty() && interfaces.empty() && globals.empty()) {
    MessageBeep(0);
    MsgBoxInfo(name.c_str(), Text(kSchematicOk).c_str(), nullptr);
    return;
  }
  CPinPortCheckDlg dialog(visiblePins, hiddenPins, interfaces, globals, name);
  dialog.Run(nullptr);
}

}  // namespace

int CSymEditCommands::SetSchematic(CSymEditContext* c) {
  if (!c || !c->symbol) return 0;
  // 0: something was changed and the list closed with OK.
  if (c->symbol->EditImplementations(0, "Set Schematic") == 0) {
    c->symbol->SetModified();
    if (c->symbolLibrary) c->symbolLibrary->modified = 1;
  }
  return 0;
}

int CSymEditCommands::PushIntoSchematic(CSymEditContext* c) {
  if (!c || !c->symbol) return 0;
  CSymbol* symbol = c->symbol;
  std::string name;
  char view[64] = "";
  const int chosen = symbol->ChooseImplementation(&name, view, sizeof view);
  if (chosen == -1) return 0;
  if (chosen == kNoImplementation) {
    const std::vector<std::string> families;
    const std::string title = Text(kPushTitle);
    CSetUpBlockDlg dialog(CSetUpBlockRecord{}, &families, title.c_str());
    if (dialog.Run(nullptr) != IDOK) return 0;
    name = dialog.GetRecord().fileName;
    symbol->SetDefaultImplementation(name.c_str());
    if (c->symbolLibrary) {
      c->symbolLibrary->state = kLibraryChanged;
      c->symbolLibrary->modified = 1;
    }
  }
  if (name.empty()) return 0;
  CPathName folder;
  c->GetWorkingDirectory(&folder);
  bool exists = false;
  std::string path = FindSchematic(folder.GetFullPath(), name, &exists);
  if (path.empty()) path = name;
  // The window works on a copy: the symbol may change while it is open.
  CSymbol copy("");
  copy.AssignResolved(*symbol, 0, nullptr);
  const CAttribute* refdes = symbol->FindAttributeOfKind(CAttribute::WK_REFDES);
  const char* level = refdes && refdes->GetValue() && refdes->GetValue()[0] ? refdes->GetValue() : "?";
  CSymbolEditorApp* app = GetSymbolEditorApp();
  CSchPage* page = app ? app->OpenPushedSchematic(path.c_str(), level) : nullptr;
  if (page && !exists) page->AddInterfacePorts(&copy);
  return 0;
}

int CSymEditCommands::CheckSchematic(CSymEditContext* c) {
  if (!c || !c->symbol) return 0;
  std::vector<std::string> names;
  if (c->symbol->CollectSchematicNames(&names) == 0) return 0;
  const CWaitShape wait;
  for (const std::string& name : names) CheckOne(*c->symbol, name);
  return 0;
}
