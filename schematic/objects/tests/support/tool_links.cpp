// Test definition of the known implementation views: a fixed list.
#include "schematic/flow/tool_links.h"

#include "common/ptrlist.h"

void ListKnownViews(CPtrDList* views) {
  static const char* const kViews[] = {"DEFAULT", "XILINX"};
  for (const char* v : kViews) views->AddTail(const_cast<char*>(v));
}
