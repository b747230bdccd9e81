// Queries over a selection of graphic items that the property commands use
// (the kind they share, the display attributes they share) and the on/off
// setting that chooses how texts follow rotated and mirrored owners.
#pragma once

#include <cstdint>

#include "common/ptrlist.h"
#include "common/settings.h"
#include "schematic/objects/display_attrs.h"

// "53DRAWINGMODE", default off: texts of rotated or mirrored owners are
// placed by their extent's side of the anchor (see the text layout).
extern CBoolSetting g_drawingMode;

// The GetItemKind that every CGraphicItem of the list answers; 2 when they
// differ or the list is empty.
int CommonKind(const CPtrDList& list);

// The effective attributes of the first item of the list into *out, and
// into *mask one bit per display property (the override bit order) that is
// set when every item has the same value for it (face names compared
// without regard to case). An empty list: 0xffff and *out unchanged.
void CommonDisplayAttrs(std::uint32_t* mask, const CPtrDList& list, CDisplayAttrs* out);
