// The page edit context: its settings switches, its state copies, the page
// extent the scroll bars measure against and letting go of a page.
#include "schematic/view/page_edit_context.h"

#include "common/fsquery.h"
#include "common/pathname.h"
#include "schematic/app/edit_window.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/sch_object.h"
#include "schematic/objects/symbol_instance.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/page_border.h"
#include "schematic/sheets/selection.h"
#include "schematic/shell/editor_settings.h"

namespace {

// The mode each graphics drawing kind starts in; the row of kind 0 ends the
// table and gives the mode of every other kind.
struct DrawModeRow {
  int kind;
  int mode;
};
constexpr DrawModeRow kDrawModes[] = {
    {1, 28},  // arc
    {2, 21},  // box
    {3, 23},  // circle
    {4, 29},  // polyline
    {0, 1},
};

void DeleteObjects(CPtrDList* list) {
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next) delete static_cast<CSchObject*>(n->data);
  list->RemoveAll();
}

// Whether object belongs to design: one placed on a page is the page's
// design's; a copy on no page (a tool's, the clipboard's) is the design's
// when the design's libraries hold a symbol of its symbol name.
bool RefersToDesign(CSchObject* object, CSchematic* design) {
  if (CSchPage* page = object->GetOwnerPage()) return page->GetSchematic() == design;
  auto* instance = dynamic_cast<CSymbolInstance*>(object);
  const char* name = instance ? instance->GetSymbolName() : nullptr;
  return name && *name && design->FindSymbol(name);
}

// Deletes the objects of list that carry mark and refer to design, and
// takes them out.
void DeleteMarkedObjects(CPtrDList* list, std::uint32_t mark, CSchematic* design) {
  for (CPtrDListNode* n = list->GetHead(); n;) {
    CPtrDListNode* next = n->next;
    auto* object = static_cast<CSchObject*>(n->data);
    if ((object->GetFlags() & mark) && RefersToDesign(object, design)) {
      PtrListRemove(list, object);
      delete object;
    }
    n = next;
  }
}

}  // namespace

namespace {
int g_untitledDesigns = 0;
}  // namespace

int RaiseUntitledDesignCount() { return ++g_untitledDesigns; }
int UntitledDesignCount() { return g_untitledDesigns; }

CPageEditContext::CPageEditContext(CEditWindow* w)
    : untitledNumber(g_untitledDesigns),
      selection(w),
      toolObjects(w),
      otherObjects(w),
      zoom(g_zoomFactor.m_value),
      window(w) {}

CPageEditContext::~CPageEditContext() { DeleteObjects(&toolObjects.objects); }

void CPageEditContext::GetExtent(int* width, int* height, int* marginX, int* marginY) {
  if (!currentPage) return;
  int w = 0, h = 0, letter = 'A';
  currentPage->GetSizeExtent(&w, &h, &letter, nullptr);
  if (window) window->ToPageUnits(&w, &h);
  int mx = 0, my = 0;
  int style = 0;
  CBorderSettings::GetForSize(letter, &style, nullptr, nullptr, nullptr, &mx, &my, nullptr, nullptr, nullptr,
                              nullptr);
  const bool bordered = GetDisplayMap().GetItem(DE_PAGEBOUNDARY).IsVisible() && style;
  if (bordered) {
    if (window) window->ToPageUnits(&mx, &my);
    w += 2 * mx;
    h += 2 * my;
    if (marginX) *marginX = mx;
    if (marginY) *marginY = my;
  }
  if (width) *width = w;
  if (height) *height = h;
}

int CPageEditContext::IsSnapToGrid() { return g_hiddenSnapToGrid.m_value; }
int CPageEditContext::IsStayOnGrid() { return g_stayOnGrid.m_value; }
int CPageEditContext::IsTextStayOnGrid() { return g_textStayOnGrid.m_value; }
int CPageEditContext::IsAutoPan() { return g_autoPan.m_value; }
int CPageEditContext::GetCoarsePanStep() { return g_coarsePanDelta.m_value; }
int CPageEditContext::GetFinePanStep() { return g_finePanDelta.m_value; }
int CPageEditContext::GetUndoDepth() { return currentPage ? currentPage->GetEditLevel() - 1 : 0; }
int CPageEditContext::GetPageNumber() { return pageNumber; }

void CPageEditContext::GetWorkingDirectory(CPathName* out) {
  FolderOfOrWorking(shownSchematic ? static_cast<const char*>(shownSchematic->GetPathName().GetFullPath()) : nullptr,
                    out);
}

void CPageEditContext::CopyFrom(CPageEditContext* other) {
  if (!other) return;
  if (!other->folder.IsEmpty())
    folder = other->folder;
  else if (other->shownSchematic && !other->shownSchematic->GetPathName().IsEmpty())
    folder = other->shownSchematic->GetPathName();
  else
    folder = other->folder;
  head = other->head;
  if (other != this) cursor = other->cursor;
  graphicsFlag = other->graphicsFlag;
  mode = other->mode;
  shortText1 = other->shortText1;
  shortText2 = other->shortText2;
  longText = other->longText;
  partName = other->partName;
  viewCentre = other->viewCentre;
  zoom = other->zoom;
  graphicsKind = other->graphicsKind;
  // The switches are read through the other context's operations, which a
  // derived context may answer from values of its own.
  TakeSetting(g_hiddenSnapToGrid, other->IsSnapToGrid());
  TakeSetting(g_stayOnGrid, other->IsStayOnGrid());
  TakeSetting(g_textStayOnGrid, other->IsTextStayOnGrid());
  ClampViewFitPercent();
}

void CPageEditContext::CopyState(CPageEditContext& other) {
  CopyFrom(&other);
  shownSchematic = other.shownSchematic;
  secondSchematic = other.secondSchematic;
  currentPage = other.currentPage;
  pageNumber = other.pageNumber;
  foundSymbol = other.foundSymbol;
}

int CPageEditContext::Clear() {
  if (shownSchematic) {
    otherObjects.DropAll();
    DeleteObjects(&toolObjects.objects);
    head = nullptr;
    for (CPtrDListNode* n = selection.objects.GetHead(); n; n = n->next)
      static_cast<CSchObject*>(n->data)->SetSelectionState(0);
    // A top design is its own hierarchy's top: released, it is neither.
    if (secondSchematic == shownSchematic) secondSchematic = nullptr;
    if (CSchematicList* list = GetSchematicList()) list->Release(&shownSchematic, 0);
    shownSchematic = nullptr;
  }
  currentPage = nullptr;
  selection.DropAll();
  scratch = nullptr;
  return 0;
}

int CPageEditContext::SetDrawMode(int kind) {
  const int previous = mode;
  const DrawModeRow* row = kDrawModes;
  while (row->kind != 0 && row->kind != kind) ++row;
  mode = row->mode;
  return previous;
}

int CPageEditContext::PurgeDesignObjects() {
  // The symbol chosen for placing may have been replaced with its library.
  if (!partName.empty()) foundSymbol = shownSchematic ? shownSchematic->FindSymbol(partName.c_str()) : nullptr;
  if (!shownSchematic) {
    DeleteObjects(&toolObjects.objects);
    GetProgramClipboard().Clear();
    return 0;
  }
  // Objects rebuilt from new definitions are stale copies: they go.
  CSchematic* design = shownSchematic;
  DeleteMarkedObjects(&toolObjects.objects, SCHOBJ_RETIRED, design);
  GetProgramClipboard().DeleteMarked(SCHOBJ_RETIRED,
                                     [design](CSchObject* object) { return RefersToDesign(object, design); });
  for (CPtrDListNode* n = selection.records.GetHead(); n;) {
    CPtrDListNode* next = n->next;
    auto* record = static_cast<CSelRecord*>(n->data);
    if (record->owner && (record->owner->GetFlags() & SCHOBJ_RETIRED)) {
      PtrListRemove(&selection.records, record);
      delete record;
    }
    n = next;
  }
  return 0;
}
