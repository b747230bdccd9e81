// Selection queries over lists of graphic items, and the text drawing mode
// setting.
#include "schematic/objects/selection_queries.h"

#include <vector>

#include "schematic/objects/graphic_item.h"

CBoolSetting g_drawingMode("53DRAWINGMODE", 0, nullptr, 1);

// The first item sets the kind and the walk stops at the first that differs. ITEMKIND_INTERFACE is
// also a real kind, so that answer alone does not tell a uniform list from a mixed one.
int CommonKind(const CPtrDList& list) {
  CPtrDListNode* node = list.GetHead();
  if (!node) return ITEMKIND_INTERFACE;
  const int kind = static_cast<CGraphicItem*>(node->data)->GetItemKind();
  for (node = node->next; node; node = node->next) {
    if (static_cast<CGraphicItem*>(node->data)->GetItemKind() != kind) return ITEMKIND_INTERFACE;
  }
  return kind;
}

void CommonDisplayAttrs(std::uint32_t* mask, const CPtrDList& list, CDisplayAttrs* out) {
  std::vector<CDisplayAttrs> sets;
  sets.reserve(static_cast<std::size_t>(list.GetCount()));
  for (CPtrDListNode* node = list.GetHead(); node; node = node->next) {
    sets.push_back(static_cast<CGraphicItem*>(node->data)->GetEffectiveAttrs());
  }
  // Pointers are taken only once sets is full, since a vector that grows moves its elements and
  // would leave them dangling.
  std::vector<const CDisplayAttrs*> pointers;
  pointers.reserve(sets.size());
  for (const CDisplayAttrs& s : sets) pointers.push_back(&s);
  const std::uint32_t common = CommonDisplayAttrs(pointers.data(), static_cast<int>(pointers.size()), out);
  if (mask) *mask = common;
}
