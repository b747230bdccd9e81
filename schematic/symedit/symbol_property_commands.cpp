// The symbol editor's property commands: the pin type of the selection and
// the current symbol's attributes, definition, pin list and graphics taken
// from another symbol.
#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/containers.h"
#include "common/fsquery.h"
#include "common/ipcclient.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "common/textops.h"
#include "schematic/commands/edit_commands.h"
#include "schematic/dialogs/attribute_display_dialogs.h"
#include "schematic/dialogs/copy_part_dialogs.h"
#include "schematic/dialogs/generic_dialogs.h"
#include "schematic/dialogs/pin_dialogs.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/graphic_item.h"
#include "schematic/symedit/symbol_edit_context.h"
#include "schematic/symedit/symbol_edit_window.h"
#include "schematic/symedit/symbol_library_commands.h"

namespace {

constexpr UINT kErrNoGraphics = 3031;      // "You have to select some graphics to perform this operation."
constexpr UINT kErrNoSharedDialog = 3032;  // "Selected items cannot share the same properties dialog."
constexpr UINT kErrSameSymbol = 3021;  // "The symbol you are copying from is the same as ..."
constexpr UINT kErrAkoNotFound = 3225;  // "AKO definition not found: "
// The program's menu texts of the properties item (as the schematic view's).
constexpr UINT kGraphicsPropertiesItem = 61456;
constexpr UINT kTextPropertiesItem = 61457;
constexpr int kHoldMode = 3;  // the application manager's mode for files held open

// The placing modes, in which the selection follows the mouse.
bool IsPlacingMode(int mode) { return mode == 4 || mode == 20 || mode == 22 || mode == 24; }

// What every symbol command does first: the selection drawn plain and
// emptied, its frame taken off.
void Prelude(CSymEditContext* context) {
  context->selection.Draw(context->window, DE_SYMBOLS);
  context->selection.ClearSelection(1);
}

void Repaint() {
  if (CSymbolEditorApp* app = GetSymbolEditorApp()) app->RefreshSymbolWindow();
}

void DeleteAttributes(CPtrDList* list) {
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next) delete static_cast<CAttribute*>(n->data);
  list->RemoveAll();
}

// The entries derived from name bound to symbol (null: released).
void RelinkDerived(CSymbolLibrary* library, const char* name, CSymbol* symbol) {
  if (library && name && *name && library->HasDerivedEntry(name)) library->RebindAko(name, symbol);
}

// The display the attributes dialog starts with: what it was left at.
CSymbolAttributeRecord& LastAttributeDisplay() {
  static CSymbolAttributeRecord record;
  return record;
}

// A symbol library chosen in the file dialog and opened beside the
// context's: null when none was chosen or it could not be opened. The open
// asks for the file itself, as every other choice of a second library does,
// and lets the own library's file go while the user looks around.
CSymbolLibrary* AskSymbolLibrary(CSymEditCommands* commands, CSymEditContext* context) {
  CSymbolLibrary* library = nullptr;
  if (commands->OpenSymbolLibraryForEdit(context, &library, nullptr) != 0) return nullptr;
  return library;
}

// An attribute shows its name or its value.
bool IsDisplayed(CAttribute* attr) {
  int shown = 0, nameElement = 0;
  char orientation = 0, hAlign = 0, vAlign = 0;
  int size = 0;
  attr->GetDisplayProps(&shown, &nameElement, &orientation, &hAlign, &vAlign, &size);
  return shown != 0 || nameElement != 0;
}

// A change applied to items of the selection: erased before (the drag's
// rubber band in a placing mode), drawn after.
class ChangeScope {
 public:
  explicit ChangeScope(CSymEditContext* context)
      : m_context(context), m_placing(IsPlacingMode(context->mode)) {
    if (m_placing)
      m_context->selection.DrawDrag(m_context->window);
    else
      m_context->selection.Erase(m_context->window);
  }
  ~ChangeScope() {
    m_context->symbol->SetModified();
    if (m_placing)
      m_context->selection.DrawDrag(m_context->window);
    else
      m_context->selection.Draw(m_context->window, DE_SELECTION);
  }
  ChangeScope(const ChangeScope&) = delete;
  ChangeScope& operator=(const ChangeScope&) = delete;

 private:
  CSymEditContext* m_context;
  bool m_placing;
};

// The Change Pin dialog on a copy of pin: true when it was applied (OK, not
// on a derived symbol).
bool ChangePin(CSymEditContext* context, CSymbolPin* pin) {
  std::unique_ptr<CSymbolPin> copy(pin->Clone());
  CChangePinDlg dialog(copy.get(), context->symbol, 1);
  if (dialog.Run(nullptr) != IDOK || context->symbol->GetAkoBase()) return false;
  ChangeScope scope(context);
  pin->AssignFrom(*copy);
  return true;
}

// A library opened beside the context's: its files given back (unless they
// are the context's own) and the library deleted.
void ReleaseLibrary(CSymEditContext* context, CSymbolLibrary* library) {
  if (!library || library == context->symbolLibrary) return;
  const std::string path = static_cast<const char*>(library->GetPath());
  if (!path.empty() && PathCompare(path.c_str(), context->symbolLibraryPath) != 0) {
    IpcReleaseFile(path.c_str(), kHoldMode);
    CString packages(path.c_str());
    PathChangeExt(packages, ".plb");
    if (PathIsFile(packages)) IpcReleaseFile(packages, kHoldMode);
  }
  delete library;
}

}  // namespace

int CSymEditCommands::PinType(CSymEditContext* context) {
  if (!context || !context->symbol || context->symbol->GetAkoBase()) return 0;
  const char* letters = CPinTypeDlg::kLetters;
  if (IsPlacingMode(context->mode)) {
    const void* at = std::memchr(letters, context->defaultPinType, sizeof CPinTypeDlg::kLetters);
    const int index = at ? static_cast<int>(static_cast<const char*>(at) - letters) : -1;
    context->defaultPinType = index < 0 ? 'n' : letters[(index + 1) % sizeof CPinTypeDlg::kLetters];
  } else {
    CPinTypeDlg dialog(context->selection.CommonPinType(context->window));
    if (dialog.Run(nullptr) != IDOK) return 0;
    context->defaultPinType = dialog.Letter();
  }
  if (!context->selection.GetPins().empty()) context->selection.ChangePinType(context->window);
  return 0;
}

int CSymEditCommands::ChangeSelection(CSymEditContext* context) {
  if (!context || !context->symbol) return 0;
  CSymbol* symbol = context->symbol;
  CSymbolSelection& selection = context->selection;
  // Pins: those whose name text or attributes are not selected on their
  // own (those come with their own pass).
  const std::vector<CSymbolPin*> pins = selection.GetPins();
  for (CSymbolPin* pin : pins) {
    if (selection.HoldsGraphic(pin->GetNameText())) continue;
    bool ownsAttribute = false;
    for (int i = 0; i < selection.GetAttributes().GetCount() && !ownsAttribute; ++i)
      ownsAttribute = selection.GetAttributeOwner(i) == pin;
    if (!ownsAttribute) ChangePin(context, pin);
  }
  // Graphics: a pin's name text opens its pin, a text its text dialog.
  std::vector<std::pair<CGraphicItem*, CSymbolPin*>> graphics;
  int index = 0;
  for (CPtrDListNode* n = selection.GetGraphics().GetHead(); n; n = n->next, ++index)
    graphics.emplace_back(static_cast<CGraphicItem*>(n->data), selection.GetGraphicOwner(index));
  for (const auto& [item, owner] : graphics) {
    if (owner) {
      if (ChangePin(context, owner) && !owner->NameInBox(nullptr)) selection.DeselectGraphic(item, context->window);
      continue;
    }
    auto* text = dynamic_cast<CTextItem*>(item);
    if (!text || dynamic_cast<CAttribute*>(item)) continue;
    CTextItem copy(*text);
    CChangeTextDlg dialog(&copy, 0);
    if (dialog.Run(nullptr) != IDOK || symbol->GetAkoBase()) continue;
    ChangeScope scope(context);
    text->CopyFrom(copy);
  }
  // Attribute texts: a pin's run of texts opens the pin once; a symbol
  // attribute its attribute dialog.
  std::vector<std::pair<CAttribute*, CSymbolPin*>> attributes;
  index = 0;
  for (CPtrDListNode* n = selection.GetAttributes().GetHead(); n; n = n->next, ++index)
    attributes.emplace_back(static_cast<CAttribute*>(n->data), selection.GetAttributeOwner(index));
  for (size_t i = 0; i < attributes.size();) {
    auto [attr, owner] = attributes[i];
    if (owner) {
      // The run of this pin's texts: taken out first, since the pin's
      // attributes are replaced by the dialog's.
      std::vector<std::string> names;
      std::vector<CAttribute*> run;
      for (; i < attributes.size() && attributes[i].second == owner; ++i) {
        run.push_back(attributes[i].first);
        names.emplace_back(attributes[i].first->GetName());
      }
      std::unique_ptr<CSymbolPin> copy(owner->Clone());
      CChangePinDlg dialog(copy.get(), symbol, 1);
      if (dialog.Run(nullptr) != IDOK || symbol->GetAkoBase()) continue;
      for (CAttribute* old : run) selection.RemoveAttribute(old);
      {
        ChangeScope scope(context);
        owner->AssignFrom(*copy);
      }
      for (const std::string& name : names) {
        for (CPtrDListNode* n = owner->GetAttributes()->GetHead(); n; n = n->next) {
          auto* now = static_cast<CAttribute*>(n->data);
          if (strcasecmp(now->GetName(), name.c_str()) != 0) continue;
          if (IsDisplayed(now)) selection.SelectAttribute(now, context->window, owner);
          break;
        }
      }
      Repaint();
      continue;
    }
    ++i;
    CAttribute copy(*attr);
    copy.SetAttrFlags(copy.GetAttrFlags() & ~CAttribute::kNotWritten);
    CChangeAttributeDlg dialog(&copy, nullptr, nullptr, 0);
    if (dialog.Run(nullptr) != IDOK || symbol->GetAkoBase()) continue;
    {
      ChangeScope scope(context);
      attr->CopyFrom(&copy, 1);
    }
    if (!IsDisplayed(attr)) {
      // Shown no more: off the screen and out of the selection, kept in
      // the symbol.
      selection.DeselectAttribute(attr, context->window);
      selection.RemoveAttribute(attr);
      Repaint();
    }
  }
  return 0;
}

int CSymEditCommands::GraphicsProperties(CSymEditContext* context) {
  if (!context || !context->symbol || context->symbol->GetAkoBase()) return 0;
  CSymbolSelection& selection = context->selection;
  std::vector<CGraphicItem*> items;
  for (CPtrDListNode* n = selection.GetGraphics().GetHead(); n; n = n->next)
    items.push_back(static_cast<CGraphicItem*>(n->data));
  if (items.empty()) {
    MsgBoxWarningId(kErrNoGraphics, nullptr);
    return 0;
  }
  const int kind = selection.CommonItemKind();
  if (kind == 0) {
    MsgBoxWarningId(kErrNoSharedDialog, nullptr);
    return 0;
  }
  const bool texts = kind == 2;
  CGraphicsPropertiesRecord record;
  FillGraphicsPropertiesRecord(items, texts, &record);
  if (RunPropertiesDialog(&record, texts) != IDOK) return 0;
  {
    ChangeScope scope(context);
    for (CGraphicItem* item : items)
      item->ApplyDisplayAttrs(record.attrs, record.mask & ~record.defaultMask, record.defaultMask);
  }
  WarnIfWhite(record, texts);
  return 0;
}

int CSymEditCommands::EditAttributes(CSymEditContext* context) {
  if (!context || !context->symbol) return 0;
  Prelude(context);
  CSymbol* symbol = context->symbol;
  CPtrDList working;
  symbol->CopyAttributesTo(&working, nullptr);
  CSymbolAttributeRecord& record = LastAttributeDisplay();
  record.list = &working;
  CSymbolAttributeDlg dialog(&record, symbol->GetAkoBase());
  const int answer = dialog.Run(nullptr);
  record.list = nullptr;
  if (answer != IDOK) {
    DeleteAttributes(&working);
    return 0;
  }
  symbol->SetModified();
  symbol->SetAttributes(&working);
  RelinkDerived(context->symbolLibrary, symbol->GetName(), symbol);
  symbol->UpdateTextExtents();
  Repaint();
  return 1;
}

int CSymEditCommands::EditDefinition(CSymEditContext* context) {
  if (!context || !context->symbol) return 0;
  Prelude(context);
  CSymbol* symbol = context->symbol;
  CSymbolLibrary* library = context->symbolLibrary;
  CLibEntry* entry = library && symbol->GetName()[0] ? library->GetIndex()->FindEntry(symbol->GetName()) : nullptr;
  CSymbolDefinition record;
  record.name = entry && entry->name ? entry->name : symbol->GetName();
  for (int i = 0; entry && i < entry->GetAliasCount(); ++i) {
    if (!record.aliases) record.aliases = new scalarStringArray();
    record.aliases->Add(StrDup(entry->GetAlias(i)), nullptr);
  }
  record.description = symbol->GetDescription();
  record.akoName = symbol->GetAkoName();
  record.type = symbol->GetType();
  record.hidden = symbol->IsBlock() ? 1 : 0;
  CSymbolDefinitionDlg dialog(&record);
  const std::string oldName = record.name;
  const std::string oldAko = record.akoName;
  if (dialog.Run(nullptr) != IDOK) {
    if (record.aliases) record.aliases->DeleteAll();
    delete record.aliases;
    return 0;
  }
  // A new name: the entries derived from the old one are released, those
  // derived from the new one are bound to this symbol.
  if (strcasecmp(oldName.c_str(), record.name.c_str()) != 0) {
    RelinkDerived(library, oldName.c_str(), nullptr);
    RelinkDerived(library, record.name.c_str(), symbol);
  }
  symbol->SetName(record.name.c_str());
  if (entry) {
    entry->SetName(record.name.c_str(), library->names);
    std::vector<const char*> aliases;
    for (int i = 0; record.aliases && i < record.aliases->GetCount(); ++i)
      aliases.push_back(static_cast<const char*>(record.aliases->ElementAt(i)->first));
    entry->SetAliases(aliases.data(), static_cast<int>(aliases.size()), library->names);
    symbol->SetEntryName(record.name.c_str());
  }
  if (record.aliases) record.aliases->DeleteAll();
  delete record.aliases;
  symbol->SetDescription(record.description.c_str());
  if (record.akoName.empty()) {
    symbol->ReleaseAkoBase(true);
  } else if (strcasecmp(record.akoName.c_str(), oldAko.c_str()) != 0) {
    std::unique_ptr<CSymbolLibraryLink> link = library ? library->CreateLink(nullptr) : nullptr;
    if (symbol->SetAkoBase(record.akoName.c_str(), link.get(), nullptr) == CSymbol::kErrBaseUnreadable)
      MsgBoxWarningId(kErrAkoNotFound, record.akoName.c_str());
  }
  symbol->SetType(record.type);
  symbol->EnsureTypeAttributes();
  if (strcasecmp(record.akoName.c_str(), oldAko.c_str()) != 0) Repaint();
  symbol->SetBlock(record.hidden != 0);
  symbol->SetModified();
  return 0;
}

int CSymEditCommands::EditPinList(CSymEditContext* context) {
  if (!context || !context->symbol) return 0;
  Prelude(context);
  CSymbol* symbol = context->symbol;
  if (symbol->GetPinCount() == 0) return 0;
  std::vector<CSymbolPin*> copies;
  for (int i = 0; i < symbol->GetPinCount(); ++i) copies.push_back(symbol->GetPin(i)->Clone());
  CPinListDlg dialog(copies, symbol);
  const int answer = dialog.Run(nullptr);
  if (symbol->GetAkoBase() || answer != IDOK) {
    for (CSymbolPin* pin : copies) delete pin;
    return 0;
  }
  // The symbol adopts the array: a new one, not this function's own.
  symbol->SetPins(new std::vector<CSymbolPin*>(copies), context->symbolLibrary);
  symbol->UpdateTextExtents();
  symbol->SetModified();
  context->drawing[CSymEditContext::kLastPin] = nullptr;
  Repaint();
  return 0;
}

std::string CSymEditCommands::GraphicsPropertiesItemText(const CSymEditContext* context) {
  const bool texts = context && context->selection.CommonItemKind() == 2;
  return DialogText(texts ? kTextPropertiesItem : kGraphicsPropertiesItem);
}

int CSymEditCommands::GetSymbolGraphics(CSymEditContext* context) {
  if (!context || !context->symbol || context->symbol->GetAkoBase()) return 0;
  Prelude(context);
  CSymbol* symbol = context->symbol;
  CSymbolLibrary* own = context->symbolLibrary;
  CSymbolLibrary* other = nullptr;
  std::string chosen;
  for (;;) {
    CGetGraphicsDlg dialog(own, other ? other : own);
    const int answer = dialog.Run(nullptr);
    if (answer == kSelectLibraryId) {
      // The library chosen before is given back first: without a new
      // choice the dialog is on the own library again.
      ReleaseLibrary(context, other);
      other = AskSymbolLibrary(this, context);
      continue;
    }
    if (answer != IDOK) {
      ReleaseLibrary(context, other);
      return 0;
    }
    chosen = dialog.GetChosenName();
    if (!other && strcasecmp(chosen.c_str(), symbol->GetName()) == 0) {
      MsgBoxWarningId(kErrSameSymbol, nullptr);
      continue;
    }
    break;
  }
  CSymbolLibrary* source = other ? other : own;
  CSymbol* from = nullptr;
  if (source && source->FindEntry(chosen.c_str(), &from) == 0 && from) {
    std::vector<CGraphicItem*> added;
    symbol->AddGraphicsOf(*from, &added);
    for (CGraphicItem* item : added) context->selection.SelectGraphic(item, context->window, nullptr);
    context->drawing[CSymEditContext::kLastGraphic] = nullptr;
    symbol->SetModified();
    symbol->UpdateTextExtents();
    context->selection.Draw(context->window, DE_SELECTION);
    context->mode = CSymEditContext::kModeSelect;
  }
  ReleaseLibrary(context, other);
  return 0;
}

int CSymEditCommands::SaveToLibrary(CSymEditContext* context) {
  if (!context || !context->symbol) return 0;
  Prelude(context);
  CSymbol* symbol = context->symbol;
  // A symbol without a name is named and stored first.
  if (!symbol->GetName()[0] && (StoreSymbol(context) != 0 || !symbol->GetName()[0])) return 0;
  CSymbolLibrary* other = AskSymbolLibrary(this, context);
  if (!other) return 0;
  const std::string path = static_cast<const char*>(other->GetPath());
  if (context->symbolLibraryPath[0] && PathCompare(path.c_str(), context->symbolLibraryPath) == 0) {
    // The symbol's own library: simply saved.
    delete other;
    return SaveLibrary(context);
  }
  CSymbol copy(symbol->GetName());
  int rc = copy.AssignResolved(*symbol, 0, nullptr);
  if (!rc) rc = StoreSymbolInLibrary(other, &copy);
  // Also into the library the program has loaded, whose open designs then
  // take the saved symbol.
  if (!rc) rc = WriteOverLoadedCopy(other, nullptr);
  ReleaseLibrary(context, other);
  if (rc) MsgBoxWarningId(static_cast<UINT>(rc), path.c_str());
  return 0;
}
