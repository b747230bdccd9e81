// The Draw menu's commands that make a new object and hang it on the
// pointer: Place Part (a part, port, plain symbol or viewpoint of the
// current symbol), Text, Block and Insert Picture; Get New Part, which
// opens the part browser on the selected part; and Redraw. A new object
// floats in the placing mode until a click puts it on the page (the editing
// controller's placing tool); a repeated command with automatic repeat on
// puts it on the page at once, one repeat offset beyond the last placement.
#include <string>
#include <vector>

#include "common/msgbox.h"
#include "common/ptrlist.h"
#include "schematic/app/edit_window.h"
#include "schematic/commands/place_commands.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/design/schematic.h"
#include "schematic/dialogs/sch_dialog.h"
#include "schematic/libfiles/lib_index.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/annotation_instance.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/block_instance.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/output_device.h"
#include "schematic/objects/text_box_item.h"
#include "schematic/render/cursor_set.h"
#include "schematic/sheets/edit_levels.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/part_instance.h"
#include "schematic/sheets/picture_item.h"
#include "schematic/sheets/placed_graphic.h"
#include "schematic/sheets/port_instance.h"
#include "schematic/sheets/viewpoint.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/shell/part_browser.h"
#include "schematic/tools/sch_edit_controller.h"
#include "schematic/view/page_edit_context.h"

namespace {

// The placing mode: the floating objects follow the pointer.
constexpr int kModePlace = 8;

constexpr UINT kMsgUnrecognizedPartType = 2605;  // "Unrecognized part type"
constexpr UINT kMsgUseMarkersMenu = 2612;        // "Use the Markers menu to place marker symbols"
constexpr int kPlacedOffPage = 2631;             // the placing step's refusal

// The Add Text dialog: one edit field; the text it takes, terminator
// included.
constexpr char kAddTextTemplate[] = "DLGADDTX";
constexpr int kAddTextField = 301;
constexpr int kTextRoom = 1024;

class CAddTextDlg : public CSchDialog {
 public:
  // The text given is kept but not offered: every text is typed afresh.
  explicit CAddTextDlg(const std::string& initial) : m_buffer(kTextRoom, '\0') {
    SetTemplate(kAddTextTemplate);
    initial.copy(m_buffer.data(), kTextRoom - 1);
  }
  int OnInitDialog() override {
    LimitItemText(kAddTextField, kTextRoom - 1);
    FocusItem(kAddTextField);
    return 0;
  }
  int OnButton(int id) override {
    if (id == IDOK) GetItemText(kAddTextField, m_buffer.data(), kTextRoom);
    return 1;
  }
  std::string Text() const { return m_buffer.data(); }

 private:
  std::vector<char> m_buffer;
};

// The floating objects that never reached the page are deleted and the
// selection emptied.
void DropFloating(CPageEditContext* context) {
  CSchPage* page = context->currentPage;
  for (CPtrDListNode* n = context->selection.objects.GetHead(); n; n = n->next) {
    auto* o = static_cast<CSchObject*>(n->data);
    if (!page || page->FindObjectById(o->GetId()) != o) delete o;
  }
  context->selection.DropAll();
  context->currentObject = nullptr;
}

// The library whose loaded entry is symbol, among those design sees; null
// for a symbol of no library.
CSymbolLibrary* LibraryOf(CSchematic* design, CSymbol* symbol) {
  CSymbolLibraryList searched;
  CollectLibrariesInUse(design, &searched);
  for (CPtrDListNode* n = searched.libraries.GetHead(); n; n = n->next) {
    auto* library = dynamic_cast<CSymbolLibrary*>(static_cast<CLibraryFile*>(n->data));
    if (!library || !library->GetIndex()) continue;
    CLibIndexPos pos;
    for (CLibEntry* e = library->GetIndex()->GetFirst(&pos); e; e = library->GetIndex()->GetNext(&pos))
      if (library->LoadedSymbol(e) == symbol) return library;
  }
  return nullptr;
}

// The new page object for a symbol of type letter type; null (with the
// warning shown) for a marker symbol or an unknown type.
CSchObject* NewObjectOfType(CPageEditContext* context, const char* name, CSymbol* symbol) {
  const char type = symbol->GetType();
  switch (type) {
    case 'p': case 'm': case 'i': case 'n': case 'd': case 's': case 'c': case 'r': {
      auto* part = new CPartInstance(name, symbol);
      if (type != 'c') {
        CPackageLibraryList libraries;
        CollectPackageLibraries(context->shownSchematic, &libraries);
        part->AssignPackage(&libraries);
      }
      return part;
    }
    case 'o': case 'g': case 'h':
      return new CPortInstance(name, symbol);
    case 'a': case 'k': case 'b':
      return new CPlainSymbolInstance(name, symbol);
    case 'v': case 'j':
      return new CViewpoint(name, symbol);
    case 'e':
      MsgBoxWarningId(kMsgUseMarkersMenu, nullptr);
      return nullptr;
    default:
      MsgBoxWarningId(kMsgUnrecognizedPartType, nullptr);
      return nullptr;
  }
}

}  // namespace

// ---- shared with the graphics commands ----

CSchEditController* ControllerOf(CPageEditContext* context) {
  return context->window ? dynamic_cast<CSchEditController*>(context->window->GetController()) : nullptr;
}

CSchPoint PointerOnPage(CPageEditContext* context) {
  CSchPoint point;
  CEditWindow* window = context ? context->window : nullptr;
  if (!window) return point;
  int x = 0, y = 0;
  window->GetCursorClientPos(&x, &y);
  point = CSchPoint(x, y);
  if (COutputDevice* device = window->GetOutputDevice()) device->DeviceToLogical(&point);
  return point;
}

void EndSelectionWork(CPageEditContext* context) {
  if (!context) return;
  context->selection.EraseDragFeedback();
  context->selection.UnhighlightAll();
  context->selection.Clear();
}

void AttachToCursor(CPageEditContext* context, CSchObject* object, bool repeats, bool snap, int mode) {
  CSelection& selection = context->selection;
  object->SetSelectionState(1);
  selection.objects.AddTail(object);
  context->currentObject = object;
  if (!repeats) {
    context->mode = mode;
    CSchPoint point = PointerOnPage(context);
    if (snap && context->window) context->window->SnapToGrid(&point, nullptr);
    selection.ComputeExtent();
    selection.offset = CSchPoint(point.x - selection.reference.x, point.y - selection.reference.y);
    selection.DrawDragFeedback(0);
    return;
  }
  const CSchPoint point(context->lastPlacement.x + g_autoRptX.m_value,
                        context->lastPlacement.y + g_autoRptY.m_value);
  context->lastPlacement = point;
  selection.offset = CSchPoint(point.x - selection.reference.x, point.y - selection.reference.y);
  CSchEditController* controller = ControllerOf(context);
  const int result = controller ? controller->CommitMove(context) : 1;
  if (result != 0) {
    if (result == kPlacedOffPage) MsgBoxWarningId(static_cast<UINT>(result), nullptr);
    DropFloating(context);
    return;
  }
  selection.offset = CSchPoint();
  selection.HighlightAll();
}

bool CommandRepeats(int repeat) {
  if (!repeat || !g_autoRpt.m_value) return false;
  // The browser starts its placement through the repeatable Place Part
  // command: that is a first placement, which follows the pointer.
  CPartBrowser* browser = GetPartBrowser();
  return !(browser && browser->IsPlacing());
}

int RepeatLastGraphic(CPageEditContext* context) {
  CSchPage* page = context ? context->currentPage : nullptr;
  CSchObject* floating = context ? context->currentObject : nullptr;
  if (!page || !floating) return 0;
  // Only a graphic the page still shows is copied: an undone or deleted
  // one may be gone.
  bool shown = false;
  CObjFilterIter it(page->GetGraphicList(), 1);
  for (CSchObject* o = it.First(); o && !shown; o = it.Next()) shown = o == floating;
  if (!shown) return 0;
  CPageEditScope step(page);
  step.BeginLevel();
  CSchObject* copy = floating->Clone();
  if (!copy) return 0;
  const int delta[2] = {g_autoRptX.m_value, g_autoRptY.m_value};
  copy->Move(delta);
  copy->SetId(page->NextObjectId(), nullptr);
  copy->AttachToPage(page, 0);
  page->SetCurrentLevel(copy);
  page->AddEditCopy(copy);
  page->SetModified(0);
  copy->Draw(nullptr);
  context->currentObject = copy;
  context->selection.Add(copy, 0);
  context->selection.offset = CSchPoint();
  step.Accept();
  return 0;
}

// ---- the commands ----

int CSchematicCommands::PlacePart(CPageEditContext* context, int repeat) {
  if (!context) return 0;
  EndSelectionWork(context);
  // The part browser finds the symbol of a name (and says when there is
  // none); here only the symbol it made current is placed.
  CSymbol* symbol = context->foundSymbol;
  if (!symbol) return 0;
  const std::string name = !context->partName.empty() ? context->partName
                           : symbol->GetName()         ? symbol->GetName()
                                                       : "";
  CSchObject* object = NewObjectOfType(context, name.c_str(), symbol);
  if (!object) return 1;
  AttachToCursor(context, object, CommandRepeats(repeat), false, kModePlace);
  if (CPartBrowser* browser = GetPartBrowser()) browser->AddRecent(name.c_str());
  return 0;
}

int CSchematicCommands::OnText(CPageEditContext* context, int repeat) {
  if (!context) return 0;
  EndSelectionWork(context);
  const bool repeats = CommandRepeats(repeat);
  if (!repeats || context->longText.empty()) {
    if (RunAddTextDialog(&context->longText) != IDOK) return 0;
  }
  if (context->longText.empty()) return 0;
  // A free text of the page: one line, its box fitted to the text.
  CTextBoxItem item(context->longText, nullptr, DE_TEXT1);
  AttachToCursor(context, new CPlacedGraphic(&item), repeats, false, kModePlace);
  return 0;
}

int CSchematicCommands::OnBlock(CPageEditContext* context, int repeat) {
  if (!context) return 0;
  EndSelectionWork(context);
  AttachToCursor(context, new CBlockInstance, CommandRepeats(repeat), false, kModePlace);
  return 0;
}

int CSchematicCommands::InsertPicture(CPageEditContext* context, const char* path, int repeat) {
  if (!context) return 0;
  EndSelectionWork(context);
  if (CommandRepeats(repeat)) return RepeatLastGraphic(context);
  if (!path || !*path) return 0;
  CWaitShape wait;
  std::string name = path;
  ResolvePictureFile(&name);
  const int kind = PictureKindOf(name.c_str());
  if (kind == PICTURE_UNSUPPORTED) return 0;
  CPictureItem* picture = nullptr;
  if (kind == PICTURE_BITMAP)
    picture = new CBitmapPicture(name.c_str(), DE_ANN_GRAPHICS);
  else
    picture = new CMetafilePicture(name.c_str(), DE_ANN_GRAPHICS);
  if (picture->IsLoaded()) AttachToCursor(context, new CPlacedGraphic(picture), false, true, kModePlace);
  delete picture;
  return 0;
}

int RunAddTextDialog(std::string* text) {
  CAddTextDlg dialog(*text);
  if (dialog.Run(nullptr) != IDOK) return IDCANCEL;
  *text = dialog.Text();
  return IDOK;
}

int CSchematicCommands::OnGetNewPart(CPageEditContext* context) {
  CPartBrowser* browser = GetPartBrowser();
  if (!browser) return 0;
  CSymbolLibrary* library = nullptr;
  const char* partName = nullptr;
  if (context) {
    for (CPtrDListNode* n = context->selection.objects.GetHead(); n; n = n->next) {
      auto* o = static_cast<CSchObject*>(n->data);
      CSymbol* symbol = o->GetSymbol();
      if (!symbol) continue;
      library = LibraryOf(context->shownSchematic, symbol);
      if (library) partName = GetAttrValueById(o->GetAttributes(), CAttribute::WK_PART);
      break;
    }
  }
  browser->Show(library, partName);
  return 0;
}

int CSchematicCommands::OnRedraw(CPageEditContext*) {
  if (CEditWindow* window = CEditWindow::GetCurrent()) window->Invalidate();
  return 0;
}
