// The test part's page operations.
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/tests/support/test_objects.h"

int CTestPart::AttachToPage(CSchPage* page, int) {
  page->GetPartList()->AddTail(this);
  return 0;
}
void* CTestPart::AddToPageList(CSchPage* page) { return page->GetPartList()->AddTail(this); }

std::string CTestPart::RefDes() {
  const char* v = GetAttrValueById(m_attributes, CAttribute::WK_REFDES);
  return v ? v : "";
}
