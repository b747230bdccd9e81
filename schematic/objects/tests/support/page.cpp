// Test definitions of the page operations that the part operations own (the
// page itself, its edit levels, its block and its connectivity are real).
#include <map>
#include <memory>

#include "common/ptrlist.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/annotation_instance.h"
#include "schematic/objects/attribute.h"
#include "common/pathname.h"
#include "schematic/objects/tests/support/test_objects.h"

namespace {
std::map<const CSchPage*, std::unique_ptr<PageTestHooks>>& HookTable() {
  static std::map<const CSchPage*, std::unique_ptr<PageTestHooks>> table;
  return table;
}
}  // namespace

PageTestHooks& TestHooksOf(const CSchPage* page) {
  std::unique_ptr<PageTestHooks>& slot = HookTable()[page];
  if (!slot) slot = std::make_unique<PageTestHooks>();
  return *slot;
}
void ClearPageTestHooks() { HookTable().clear(); }


void CSchPage::GetDesignPath(CPathName* out) { *out = CPathName(""); }

CSchObject* CSchPage::NewInstanceForType(CSymbol* symbol, const char* name, unsigned long id, int rotation,
                                         int mirror, const CSchPoint& position) {
  const char letter[2] = {CSymbolInstance::OrientationLetter(rotation, mirror), 0};
  return new CAnnotationInstance(name, symbol, letter, position.x, position.y, id);
}

int CSchPage::TakeOverPathAttribute(CAttribute* a) {
  TestHooksOf(this).takenOver.AddTail(a);
  return 0;
}

// ---- the test part ----

int CTestPart::AttachToPage(CSchPage* page, int) {
  page->GetPartList()->AddTail(this);
  return 0;
}
void* CTestPart::AddToPageList(CSchPage* page) { return page->GetPartList()->AddTail(this); }

std::string CTestPart::RefDes() {
  const char* v = GetAttrValueById(m_attributes, CAttribute::WK_REFDES);
  return v ? v : "";
}
