// The board database's core: the item list in level order and its steps.
#include "board/model/pcb_design.h"

#include <cctype>
#include <unistd.h>

#include <string>
#include <vector>

#include "board/model/attribute_keys.h"
#include "board/model/back_annotation_log.h"
#include "board/model/drc_error.h"
#include "board/model/layer_table.h"
#include "board/model/member_list.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_context.h"

namespace {
PCBItem* ItemOf(CPtrDListNode* node) { return node ? static_cast<PCBItem*>(node->data) : nullptr; }
}  // namespace

PCBDesign::PCBDesign(const char* path, int layerMode)
    : m_ownLayers(std::make_unique<PCBLayerTable>(layerMode, 1)), m_path(path != nullptr ? path : "") {
  // A fresh table's layers all stand at order 0; the history starts here,
  // which numbers them, so that layers tell apart by order (copper on two
  // layers must never share a node).
  m_ownLayers->ResetHistory();
  m_layers = m_ownLayers.get();
  std::vector<char> directory(4096);
  if (getcwd(directory.data(), directory.size()) != nullptr) m_workingDirectory = directory.data();
}

PCBDesign::~PCBDesign() {
  // The errors first: they point at items of the list.
  DRCErrorIter(&m_errors).DeleteAll();
  for (CPtrDListNode* n = m_items.GetHead(); n; n = n->next) delete ItemOf(n);
  m_items.RemoveAll();
}

std::int32_t PCBDesign::PadstackIdByName(const char* name) {
  // An entry keeps at most the name's first 199 characters; a longer name
  // is looked up by what its entry keeps, so it finds that entry again.
  std::string wanted = name != nullptr ? name : "";
  if (wanted.size() > static_cast<std::size_t>(PCBPadstack::kNameSize - 1)) wanted.resize(PCBPadstack::kNameSize - 1);
  int at = m_padstackNames.IndexOfName(wanted.c_str());
  if (at >= 0) return m_padstackNames.At(at)->id;
  auto entry = std::make_unique<PCBPadstack>(wanted);
  std::int32_t id = m_padstackNames.GetCounter() + 1;
  m_padstackNames.SetCounter(id);
  entry->id = id;
  m_padstackNames.Append(std::move(entry));
  return id;
}

int PCBDesign::AddToHistory(PCBItem* item) {
  if (!item) return -1;
  const std::int32_t level = item->GetEditLevel();
  CPtrDListNode* after = m_items.GetTail();
  while (after && ItemOf(after)->GetEditLevel() > level) after = after->prev;
  if (!after) {
    m_items.AddHead(item);
    return 0;
  }
  CPtrDListCursor cursor{after};
  m_items.InsertAfter(item, cursor);
  return 0;
}

void PCBDesign::BeginEditStep() {
  m_history.SetLevel(m_history.GetLevel() + 1);
}

void PCBDesign::StampItem(PCBItem* item) {
  if (item) item->SetEditLevel(GetEditLevel());
}

void PCBDesign::DiscardNewerSteps() {
  const std::int32_t level = GetEditLevel();
  // The layer changes of the undone steps go with them; a kept snapshot
  // would let redo bring back a layer state no edit leads to any more.
  if (m_layers) m_layers->DiscardNewer(level);
  CPtrDListCursor cursor{m_items.GetHead()};
  while (cursor.node) {
    PCBItem* item = ItemOf(cursor.node);
    if (item && item->GetEditLevel() > level) {
      m_items.RemoveAt(cursor);
      // The rule-check errors of the undone steps go too: none may name an
      // item that is no more.
      DRCErrorIter(&m_errors).RemoveNaming(item, nullptr);
      delete item;
    } else {
      cursor.node = cursor.node->next;
    }
  }
  m_history.DropNewer();
}

void PCBDesign::CompactHistory() {
  DiscardNewerSteps();
  const std::int32_t level = GetEditLevel();
  CPtrDListCursor cursor{m_items.GetTail()};
  while (cursor.node) {
    CPtrDListNode* previous = cursor.node->prev;
    PCBItem* item = ItemOf(cursor.node);
    if (item && item->IsFlagged()) {
      m_items.RemoveAt(cursor);
      DRCErrorIter(&m_errors).RemoveNaming(item, nullptr);
      delete item;
    } else if (item) {
      // The superseded versions this one still borrows from are about to
      // go, and with them what they own: the live version takes copies of
      // its own first.
      item->Unshare();
      item->SetEditLevel(level);
    }
    cursor.node = previous;
  }
  BeginEditStep();
  // The board and the schematic agree again once the board is saved.
  if (m_backAnnotationLog) m_backAnnotationLog->Clear();
}

namespace {
// Case-blind equality by the same character folding as strcasecmp, with the
// folding looked up in a table made once per search rather than asked of
// the locale for every character of every item.
struct CaseFold {
  unsigned char to[256];
  CaseFold() {
    for (int c = 0; c < 256; ++c) to[c] = static_cast<unsigned char>(std::tolower(c));
  }
  bool Same(const char* a, const char* b) const {
    const auto* x = reinterpret_cast<const unsigned char*>(a);
    const auto* y = reinterpret_cast<const unsigned char*>(b);
    for (;; ++x, ++y) {
      if (*x != *y && to[*x] != to[*y]) return false;
      if (*x == 0) return true;
    }
  }
};

PCBItem* FindByAttribute(PCBDesign& design, int key, const char* text) {
  if (text == nullptr) return nullptr;
  // One probe serves the whole walk: each item is asked with it put back to
  // a fresh attribute of the key, and its storage is reused from item to
  // item.
  const CaseFold fold;
  PCBAttribute probe(key);
  bool asked = false;
  PCBLiveWalk walk(design);
  for (PCBItem* item = walk.First(); item; item = walk.Next()) {
    if (item->IsFlagged()) continue;
    if (asked) probe.Reset(key);
    asked = true;
    // An attribute present without a value matches no text, not even "".
    if (item->GetAttribute(&probe) != 0 && probe.HasValue() && fold.Same(probe.GetValue(), text)) return item;
  }
  return nullptr;
}
}  // namespace

PCBItem* PCBDesign::FindComponentByRefdes(const char* text) { return FindByAttribute(*this, PCBKey::REFDES, text); }

PCBItem* PCBDesign::FindNetByName(const char* text) { return FindByAttribute(*this, PCBKey::NETNAME, text); }

int PCBDesign::CheckAllItems(PCBItemContext* ctx) {
  PCBLiveWalk walk(*this);
  for (PCBItem* item = walk.First(); item; item = walk.Next()) {
    if (MemberWalkAborted()) return -1;
    if (!item->IsFlagged()) item->CheckRulesIn(ctx, nullptr);
  }
  return 0;
}

void PCBDesign::GetExtents(const PCBItemContext* ctx, double* width, double* height) {
  PCBItemContext empty;
  empty.design = this;
  empty.layers = m_layers;
  const PCBItemContext& base = ctx != nullptr ? *ctx : empty;
  double left = 1e6, bottom = 1e6, right = -1e6, top = -1e6;
  PCBLiveWalk walk(*this);
  for (PCBItem* item = walk.First(); item; item = walk.Next()) {
    if (item->IsFlagged()) continue;
    PCBItemContext probe = base;
    probe.hasExtent = 0;
    item->GrowExtent(&probe);
    if (!probe.hasExtent) continue;
    if (probe.extent.left < left) left = probe.extent.left;
    if (probe.extent.right > right) right = probe.extent.right;
    if (probe.extent.top > top) top = probe.extent.top;
    if (probe.extent.bottom < bottom) bottom = probe.extent.bottom;
  }
  if (width != nullptr) *width = right - left;
  if (height != nullptr) *height = top - bottom;
}

int PCBDesign::CollectObstacles(PCBItemContext* ctx, PCBLayer* layer, double clearance, PCBShapeList* out) {
  PCBLiveWalk walk(*this);
  for (PCBItem* item = walk.First(); item; item = walk.Next()) {
    if (MemberWalkAborted()) return -1;
    if (!item->IsFlagged()) item->CollectObstacles(ctx, layer, clearance, out);
  }
  return 0;
}

int PCBDesign::CollectByKind(PCBItemList* list, int kind) {
  int count = 0;
  PCBLiveWalk walk(*this);
  for (PCBItem* item = walk.First(); item; item = walk.Next())
    if (!item->IsFlagged() && item->CollectByKind(list, kind)) ++count;
  return count;
}

PCBItem* PCBLiveWalk::Stop(CPtrDListNode* node) {
  m_node = node;
  PCBItem* item = ItemOf(node);
  if (item && item->GetEditLevel() > m_design->GetEditLevel()) m_node = nullptr;
  return ItemOf(m_node);
}

PCBItem* PCBLiveWalk::First() { return Stop(m_design->GetItems().GetHead()); }

PCBItem* PCBLiveWalk::Next() { return m_node ? Stop(m_node->next) : nullptr; }

PCBLayerTable* LayersOf(const PCBItemContext* ctx) {
  if (ctx == nullptr) return nullptr;
  if (ctx->layers != nullptr) return ctx->layers;
  return ctx->design != nullptr ? ctx->design->GetLayerTable() : nullptr;
}
