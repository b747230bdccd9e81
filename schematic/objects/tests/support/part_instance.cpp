// Test definitions of the placed part: the part base with a page pointer;
// it enters and leaves the page's part list.
#include "common/pathname.h"
#include "common/ptrlist.h"
#include "schematic/objects/snapshots.h"
#include "schematic/design/schematic_list.h"
#include "schematic/sheets/page.h"
#include "schematic/symedit/symbol.h"
#include "schematic/sheets/part_instance.h"

CPartInstance::CPartInstance(const char* name, CSymbol* symbol)
    : CPartBase(name, symbol), m_package(nullptr), m_owned(nullptr), m_page(nullptr) {}
CPartInstance::CPartInstance(const char* name, CSymbol* symbol, const char* orientation, int x, int y,
                             unsigned long id, CSchPage* page)
    : CPartBase(name, symbol, orientation, x, y, id), m_package(nullptr), m_owned(nullptr), m_page(page) {}
CPartInstance::~CPartInstance() { delete m_owned; }

int CPartInstance::CopyFrom(CSchPage* page, const CPartInstance& other) { return CPartBase::CopyFrom(page, other); }
// The symbol's implementation for view (else its DEFAULT one) opened
// through the schematic list.
int CPartInstance::OpenChild(CSchematic* schematic, const char* view, CSchematic** out) {
  const char* text = m_symbol ? m_symbol->GetImplementation(view) : nullptr;
  if (!text && m_symbol) text = m_symbol->GetDefaultImplementation();
  if (!text || !out) return 1;
  return CSchematicList::Open(CPathName(text), schematic, text, nullptr, out, 0);
}
int CPartInstance::ReleaseChild(CSchematic** child) {
  if (child && *child) CSchematicList::Release(child, 1);
  if (child) *child = nullptr;
  return 0;
}
void CPartInstance::ResolveImplementationFile(const char* name, CPathName* out) {
  if (out) *out = CPathName(name ? name : "");
}

void CPartInstance::SetId(unsigned long id, CSchematic* design) { CPartBase::SetId(id, design); }
int CPartInstance::AttachToPage(CSchPage* page, int mode) {
  m_page = page;
  return page->InsertPart(this, mode, 0);
}
int CPartInstance::DetachFromPage(CSchPage* page, int) { return page->RemovePart(this); }
CSchObject* CPartInstance::Clone() {
  CPartInstance* copy = new CPartInstance(GetSymbolName(), m_symbol);
  copy->CopyInstanceFrom(this);
  return copy;
}
int CPartInstance::EditImplementation(CString*, CSchPage*, CPtrDList**, char*) { return m_symbol ? 3240 : 2871; }
CSchObject* CPartInstance::NewEditCopy(CSchPage* page) {
  CPartInstance* copy = new CPartInstance(GetSymbolName(), m_symbol);
  if (copy->CopyFrom(page, *this)) {
    delete copy;
    return nullptr;
  }
  return copy;
}
CSchObject* CPartInstance::NewSnapshot(int make) {
  if (!make) return nullptr;
  CPartSnapshot* snapshot = new CPartSnapshot;
  snapshot->SetIdFrom(this);
  return snapshot;
}
void* CPartInstance::AddToPageList(CSchPage* page) { return page->GetPartList()->AddTail(this); }

CGraphicItem* CPartInstance::GetOutlineItem() { return nullptr; }
char* CPartInstance::ReadInstanceRecord(CSchPage*, CManagedFile*, char* line, int, int*) { return line; }
int CPartInstance::ProcessChildView(const char*, char*, int) { return 0; }
