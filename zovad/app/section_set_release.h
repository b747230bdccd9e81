// The release rule of the shared x value lists and section index lists of
// the x axes: a holder gives up a list, and the last holder frees it.
#pragma once

#include <cstdint>

struct XValueList;
class XAxisData;

// Counts the holders of the list: the fields of the current window's x data
// records (and of releasing, when named and not among them), and the
// current document's merged x values; frees the list when the count is
// exactly 1. A null list does nothing.
void SectionSetRelease(XValueList* list, XAxisData* releasing);
// The same over the sectionIndexes fields; the list was made with new[].
void SectionIndexesRelease(std::int32_t* indexes, XAxisData* releasing);
