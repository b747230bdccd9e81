// The board database's core: the item list in level order and its steps.
#include "board/model/pcb_design.h"

#include <cctype>
#include <cstring>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "board/model/attribute_keys.h"
#include "board/changeorders/backward_eco_log.h"
#include "board/model/board_file.h"
#include "board/model/cam_settings.h"
#include "board/model/drc_error.h"
#include "board/model/environment.h"
#include "board/model/footprint.h"
#include "board/model/fp_lib_index.h"
#include "board/model/fp_library.h"
#include "board/model/jobs.h"
#include "board/model/keep_area.h"
#include "board/model/shape_records.h"
#include "board/model/layer_table.h"
#include "board/model/library_lists.h"
#include "board/model/member_list.h"
#include "board/model/net.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_context.h"
#include "common/mvrecord.h"
#include "common/suiteini.h"
#include "schematic/libfiles/library_file.h"
#include "schematic/libfiles/library_list.h"

namespace {
PCBItem* ItemOf(CPtrDListNode* node) { return node ? static_cast<PCBItem*>(node->data) : nullptr; }
// The help file a reporting design's messages open; its viewer connection
// names the suite's ini file beside it.
constexpr char kSchematicHelpFile[] = "drevnaer.hlp";
}  // namespace

PCBDesign::PCBDesign(const char* path, int layerMode)
    : m_ownLayers(std::make_unique<PCBLayerTable>(layerMode, 1)),
      m_footprintIndex(std::make_unique<FPLibIndex>()),
      m_path(path != nullptr ? path : "") {
  m_environment = std::make_unique<PCBEnvironment>(this);
  // The settings made the board's log with it: edits are logged there.
  m_backAnnotationLog = &m_environment->GetBackwardLog();
  m_camSettings = std::make_unique<PCBCamSettings>();
  m_jobs = std::make_unique<PCBJobList>();
  m_bindingContext = std::make_unique<PCBItemContext>();
  m_bindingContext->design = this;
  m_bindingContext->units = m_environment.get();
  // The components' packages and footprints come from the program's
  // library lists.
  m_packageLibraries = std::make_unique<CPackageLibraryList>();
  m_componentSources.packageLibraries = m_packageLibraries.get();
  m_componentSources.footprintLibraries = PCBLibraryLists::FootprintLibraries();
  // A fresh table's layers all stand at order 0; the history starts here,
  // which numbers them, so that layers tell apart by order (copper on two
  // layers must never share a node).
  m_ownLayers->ResetHistory();
  m_layers = m_ownLayers.get();
  std::vector<char> directory(4096);
  if (getcwd(directory.data(), directory.size()) != nullptr) m_workingDirectory = directory.data();
}

PCBDesign::PCBDesign(const char* path, int reporter, int layerMode) : PCBDesign(path, layerMode) {
  if (reporter != 0)
    m_messageViewerClient = std::make_unique<CMessageViewerClient>(GetSuiteIniName(), kSchematicHelpFile, m_path.c_str());
  else
    m_quiet = true;
}

PCBDesign::~PCBDesign() {
  // The errors first: they point at items of the list.
  DRCErrorIter(&m_errors).DeleteAll();
  // Newest first: a version still borrowing members of the one it
  // replaced asks that older version whether it holds them, so the older
  // one must still be there.
  for (CPtrDListNode* n = m_items.GetTail(); n; n = n->prev) delete ItemOf(n);
  m_items.RemoveAll();
  // The footprints before their index: each lets go of its entry.
  FootprintList(&m_footprints).DeleteAll();
  FootprintList(&m_retiredFootprints).DeleteAll();
}

void PCBDesign::DeleteAllItems() {
  DRCErrorIter(&m_errors).DeleteAll();
  for (CPtrDListNode* n = m_items.GetTail(); n; n = n->prev) delete ItemOf(n);
  m_items.RemoveAll();
}

void PCBDesign::SetLayerTable(PCBLayerTable* layers) {
  m_layers = layers;
  m_bindingContext->layers = layers;
}

PCBItemContext* PCBDesign::GetBindingContext() {
  m_bindingContext->layers = m_layers;
  return m_bindingContext.get();
}

std::uint32_t PCBDesign::GetEnvironmentOptions() const { return m_environment->GetOptions().flags; }

void PCBDesign::SetEnvironmentOptions(std::uint32_t options) { m_environment->GetOptions().flags = options; }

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
  ++m_changeCount;
}

void PCBDesign::StepBackEditLevel() {
  if (m_history.GetLevel() <= 0) return;
  m_history.SetLevel(m_history.GetLevel() - 1);
  ++m_changeCount;
}

int PCBDesign::HasUndoableStep() {
  const std::int32_t level = GetEditLevel();
  // Below the first level there is nothing to go back to: an undo offered
  // there would do nothing.
  if (level <= 0) return 0;
  PCBLayerTable* table = GetLayerTable();
  if (table != nullptr && table->CanUndo(level)) return 1;
  const std::int32_t tableLevel = table != nullptr ? table->GetEditLevel() : 0;
  for (CPtrDListNode* n = m_items.GetTail(); n != nullptr; n = n->prev) {
    const std::int32_t itemLevel = ItemOf(n)->GetEditLevel();
    if (itemLevel == level || (itemLevel < level && itemLevel < tableLevel)) return 1;
  }
  return 0;
}

void PCBDesign::StampItem(PCBItem* item) {
  if (item) item->SetEditLevel(GetEditLevel());
}

void PCBDesign::DiscardNewerSteps() {
  const std::int32_t level = GetEditLevel();
  // The layer changes of the undone steps go with them; a kept snapshot
  // would let redo bring back a layer state no edit leads to any more.
  if (m_layers) m_layers->DiscardNewer(level);
  // Newest first, as when the board closes: an undone version still
  // borrowing members of an older undone one asks that older version
  // whether it holds them while it lets go, so the older one must still
  // be there.
  CPtrDListCursor cursor{m_items.GetTail()};
  while (cursor.node) {
    CPtrDListNode* previous = cursor.node->prev;
    PCBItem* item = ItemOf(cursor.node);
    if (item && item->GetEditLevel() > level) {
      m_items.RemoveAt(cursor);
      // The rule-check errors of the undone steps go too: none may name an
      // item that is no more.
      DRCErrorIter(&m_errors).RemoveNaming(item, nullptr);
      delete item;
    }
    cursor.node = previous;
  }
  m_history.DropNewer();
}

double PCBDesign::BoardKeepinExtent(PCBCanvas* canvas) {
  PCBLayer* layer = m_layers != nullptr ? m_layers->GetBoardKeepin() : nullptr;
  if (layer == nullptr) return 0.0;
  PCBItemContext ctx;
  ctx.design = this;
  ctx.canvas = canvas;
  ctx.layers = m_layers;
  bool found = false;
  double left = 0.0, right = 0.0, bottom = 0.0, top = 0.0;
  PCBLiveWalk walk(*this);
  for (PCBItem* item = walk.First(); item != nullptr; item = walk.Next()) {
    if (item->IsFlagged() || item->GetLayer() != layer) continue;
    const PCBItemExtent* box = item->GetExtent(&ctx);
    if (box == nullptr || box->state != PCB_KEEPIN_BOX) continue;
    if (!found) {
      left = box->left;
      right = box->right;
      bottom = box->bottom;
      top = box->top;
      found = true;
      continue;
    }
    left = std::min(left, box->left);
    right = std::max(right, box->right);
    bottom = std::min(bottom, box->bottom);
    top = std::max(top, box->top);
  }
  return found ? std::max(right - left, top - bottom) : 0.0;
}

void PCBDesign::CompactHistory(PCBCanvas* canvas) {
  // The canvas of this design's window makes the window's part of the
  // steps too: its selection and picks let go of the undone versions.
  PCBCanvas* window = canvas != nullptr && canvas->design == this ? canvas : nullptr;
  if (window != nullptr)
    window->DiscardNewerSteps();
  else
    DiscardNewerSteps();
  // Nothing the window keeps for its next event or its next repaint may
  // name a version the walk deletes.
  if (window != nullptr) window->CancelPending();
  // The versions the errors name may be the ones about to go: the errors
  // hold names meanwhile.
  if (canvas != nullptr) PCBRuleCheck::UnbindErrors(this, canvas);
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
      // go, and with them what they own. The live version takes over what
      // it shares with them, the very members the rest of the board (a
      // net's connections naming a component's pins) points at; what no
      // kind can take over it copies.
      for (PCBItem* link = item->GetLink(); link != nullptr && link->IsFlagged(); link = item->GetLink()) {
        link->SetEditLevel(item->GetEditLevel());
        item->MergeIntoLink(1);
        if (item->GetLink() == link) break;
      }
      item->Unshare();
      item->SetEditLevel(level);
    }
    cursor.node = previous;
  }
  if (window != nullptr)
    window->BeginEditStep();
  else
    BeginEditStep();
  if (canvas != nullptr) PCBRuleCheck::RefreshErrors(this, canvas, GetEditLevel());
  // Every item is of the new level now and many hold copies of their own
  // in place of what they shared: the window draws them afresh, layer by
  // layer as its paint passes go.
  if (window != nullptr) window->RedrawAll();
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
  // The text with every character folded: two texts are Same exactly when
  // their folded texts are equal.
  std::string Folded(const char* text) const {
    std::string folded(text);
    for (char& c : folded) c = static_cast<char>(to[static_cast<unsigned char>(c)]);
    return folded;
  }
};

// The question every look-up asks an item: a probe put back to a fresh
// attribute of the key before each item (its storage reused from item to
// item), and the item's answer compared with the text.
class LookUpProbe {
 public:
  explicit LookUpProbe(int key) : m_key(key), m_probe(key) {}
  // The value item answers for the key when it has one (an attribute
  // present without a value has none, not even ""), else null.
  const char* ValueOf(PCBItem* item) {
    if (m_asked) m_probe.Reset(m_key);
    m_asked = true;
    if (item->GetAttribute(&m_probe) == 0 || !m_probe.HasValue()) return nullptr;
    return m_probe.GetValue();
  }

 private:
  int m_key;
  PCBAttribute m_probe;
  bool m_asked = false;
};

// Whether the item's answer for the key is made only of what a plain net
// keeps and tells the look-ups about: its name attribute (NETNAME) or its
// attribute list (any other key). A class derived from the net may answer
// otherwise, so only the net itself qualifies.
bool AnswerIsFollowed(PCBItem* item) { return typeid(*item) == typeid(PCBNet); }

// The plain walk of the list: the first live, not superseded item whose
// value equals text.
PCBItem* WalkFor(PCBDesign& design, int key, const char* text, const CaseFold& fold) {
  LookUpProbe probe(key);
  PCBLiveWalk walk(design);
  for (PCBItem* item = walk.First(); item; item = walk.Next()) {
    if (item->IsFlagged()) continue;
    const char* value = probe.ValueOf(item);
    if (value != nullptr && fold.Same(value, text)) return item;
  }
  return nullptr;
}
}  // namespace

// What one walk of the whole list found for a key: the plain nets that
// answer a value, by folded value, and every other item, each in list
// order. An entry keeps the highest level of the plain nets up to it (itself
// included): the walk never gets past a net above the current level, so an
// entry behind such a net is out of reach. Flags and the current level are
// read afresh at every look-up; anything else that could change an answer
// changes one of the counts the index was made under.
struct PCBDesign::LookUpIndex {
  struct Entry {
    PCBItem* item;
    std::size_t position;
    std::int32_t reach;
  };
  std::uint64_t listChanges = 0;
  std::uint64_t generation = 0;
  unsigned char fold[256] = {};
  std::unordered_map<std::string, std::vector<Entry>> followed;
  std::vector<Entry> asked;
  bool made = false;

  bool Holds(PCBDesign& design, const CaseFold& now) const {
    return listChanges == design.GetItems().GetChangeCount() && generation == PCBLookUpGeneration() &&
           std::memcmp(fold, now.to, sizeof fold) == 0;
  }

  // Walks the whole list, above the current level too. False when the
  // index cannot be made: an empty node (which ends every walk) or a
  // change while it was being made.
  // Notes the counts as they stand, with nothing made under them yet.
  void Note(PCBDesign& design, const CaseFold& now) {
    listChanges = design.GetItems().GetChangeCount();
    generation = PCBLookUpGeneration();
    std::memcpy(fold, now.to, sizeof fold);
    made = false;
    followed.clear();
    asked.clear();
  }

  bool Make(PCBDesign& design, int key, const CaseFold& now) {
    Note(design, now);
    made = true;
    LookUpProbe probe(key);
    std::int32_t reach = std::numeric_limits<std::int32_t>::min();
    std::size_t position = 0;
    for (CPtrDListNode* node = design.GetItems().GetHead(); node; node = node->next, ++position) {
      PCBItem* item = ItemOf(node);
      if (item == nullptr) return false;
      if (!AnswerIsFollowed(item)) {
        asked.push_back({item, position, reach});
        continue;
      }
      reach = std::max(reach, item->GetEditLevel());
      const char* value = probe.ValueOf(item);
      if (value != nullptr) followed[now.Folded(value)].push_back({item, position, reach});
    }
    return Holds(design, now);
  }
};

PCBItem* PCBDesign::FindByAttribute(int key, const char* text, std::unique_ptr<LookUpIndex>& index) {
  if (text == nullptr) return nullptr;
  const CaseFold fold;
  // Making the index costs many walks. So the first look-up after a change
  // walks and only notes the counts. The index is made when a second look-up
  // finds them unchanged. A pass that edits between look-ups then costs what
  // the walk costs.
  if (index == nullptr) index = std::make_unique<LookUpIndex>();
  if (!index->Holds(*this, fold)) {
    index->Note(*this, fold);
    return WalkFor(*this, key, text, fold);
  }
  if (!index->made && !index->Make(*this, key, fold)) {
    index.reset();
    return WalkFor(*this, key, text, fold);
  }
  // The items the walk could stop at or match, in list order: the other
  // items, each asked, and the plain nets whose value folds to the text.
  static const std::vector<LookUpIndex::Entry> kNone;
  auto hit = index->followed.find(fold.Folded(text));
  const std::vector<LookUpIndex::Entry>& candidates = hit != index->followed.end() ? hit->second : kNone;
  const std::vector<LookUpIndex::Entry>& asked = index->asked;
  const std::int32_t level = GetEditLevel();
  LookUpProbe probe(key);
  std::size_t a = 0, c = 0;
  while (a < asked.size() || c < candidates.size()) {
    const bool isCandidate =
        a == asked.size() || (c < candidates.size() && candidates[c].position < asked[a].position);
    const LookUpIndex::Entry& entry = isCandidate ? candidates[c++] : asked[a++];
    if (entry.reach > level) return nullptr;
    if (!isCandidate && entry.item->GetEditLevel() > level) return nullptr;
    if (entry.item->IsFlagged()) continue;
    const char* value = probe.ValueOf(entry.item);
    if (value != nullptr && fold.Same(value, text)) return entry.item;
    // A net whose answer no longer is what the index holds (something
    // changed that the counts did not show), or an item that changed what
    // the index was made of while it was asked: the walk answers.
    if (isCandidate || !index->Holds(*this, fold)) {
      index.reset();
      return WalkFor(*this, key, text, fold);
    }
  }
  return nullptr;
}

PCBItem* PCBDesign::FindComponentByRefdes(const char* text) { return FindByAttribute(PCBKey::REFDES, text, m_refdesIndex); }

PCBItem* PCBDesign::FindNetByName(const char* text) { return FindByAttribute(PCBKey::NETNAME, text, m_netNameIndex); }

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
    if (!item->IsFlagged()) count += item->CollectByKind(list, kind);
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
