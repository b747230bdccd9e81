// Release of the x axes' shared lists (see the header).
#include "zovad/app/section_set_release.h"

#include "plot/model/x_axis_data.h"
#include "zovad/app/current_document.h"
#include "zovad/app/viewer_document.h"

// Call it before clearing the releasing field, which must still count as a holder. The document's
// merged list is a member of the document, so counting that holder stops one axis from deleting
// it.
void SectionSetRelease(XValueList* list, XAxisData* releasing) {
  if (!list) return;
  const DUzavuZer* document = CurrentDocument();
  const bool heldByDocument = document && list == &document->mergedX;
  if (XValueListWindowHolders(list, releasing) + (heldByDocument ? 1 : 0) == 1) delete list;
}

void SectionIndexesRelease(std::int32_t* indexes, XAxisData* releasing) {
  if (indexes && SectionIndexesWindowHolders(indexes, releasing) == 1) delete[] indexes;
}
