// The net: its versions and what each version frees, its name and id, the
// member operations forwarded to the four lists and the attributes, its
// properties, extent and rule shapes, and the "*net" record with its "+"
// connection lines.
#include "board/model/net.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "board/model/area_fill_maker.h"
#include "board/model/attribute_keys.h"
#include "board/model/attribute_list.h"
#include "board/changeorders/backward_eco_log.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/check_shape.h"
#include "board/model/drc_error.h"
#include "board/model/item_texts.h"
#include "board/model/layer.h"
#include "board/model/layer_messages.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_list.h"
#include "board/model/pcb_units.h"
#include "board/model/pick_filter.h"
#include "board/model/pin.h"
#include "board/model/poly_item_iter.h"
#include "board/model/shape_records.h"
#include "board/model/token_reader.h"
#include "common/managedfile.h"
#include "common/textops.h"

namespace net_parts {

// Absorb's mask bits.
constexpr int kAbsorbConnections = 0x1;
constexpr int kAbsorbSegments = 0x2;
constexpr int kAbsorbVias = 0x4;
constexpr int kAbsorbFills = 0x8;
constexpr int kAbsorbAttributesWithName = 0x10;
constexpr int kAbsorbAttributes = 0x20;
// These two bits say how members change hands: 0 takes all as borrowed, 0x40 takes all as owned,
// and 0x80 or 0xC0 keep each as the source holds it. A mask of 0x4F, for example, takes
// connections, segments, vias and fills, all owned.
constexpr int kAbsorbHowMask = 0xC0;
constexpr int kAbsorbAllOwned = 0x40;

// The room AppendTypeName of a member gets.
constexpr int kTypeNameRoom = 256;

// Copies the members of from into to: all owned, all borrowed, or as from
// holds them.
template <class List>
void TakeMembers(List* to, List* from, int how) {
  // A net made bare may lack a list on either side; nothing is taken then.
  if (to == nullptr || from == nullptr) return;
  // The source keeps its borrowed members at the front and its owned ones behind them, so this
  // count is the index of the first owned member. With 2 borrowed out of 5, indexes 0 and 1 are
  // borrowed and 2 to 4 owned.
  const int borrowed = from->BorrowedCount();
  int index = 0;
  for (CPtrDListNode* node = from->Items()->GetHead(); node != nullptr; node = node->next, ++index) {
    // decltype only takes the type of Current(), it does not call it, so the source's cursor stays
    // where it is.
    auto* member = static_cast<decltype(from->Current())>(node->data);
    bool owned;
    if (how == kAbsorbAllOwned)
      owned = true;
    else if (how == 0)
      owned = false;
    else
      owned = index >= borrowed;
    if (owned)
      to->AddOwned(member);
    else
      to->AddBorrowed(member);
  }
}

// Takes every member out of list; none is deleted.
template <class List>
void EmptyList(List* list) {
  // The loop asks for the first member afresh after each removal, so no node pointer is held
  // across a change of the list.
  if (list == nullptr) return;
  while (list->First() != nullptr) list->RemoveCurrent();
}

// The first token of line (after blanks) and where it starts.
const char* FirstToken(const char* line) {
  // The result points into line itself and goes stale when the next line is read into the same
  // buffer. Null means that there was no line or that it holds nothing but blanks.
  if (line == nullptr) return nullptr;
  const char* token = line + std::strspn(line, " \t");
  return *token == '\0' || *token == '\r' || *token == '\n' ? nullptr : token;
}

// Whether token starts with keyword as a whole word, in any case. The character after the keyword
// has to be a blank or the end, so "@segment" is not taken for "@seg", nor "+5" for "+".
bool TokenIs(const char* token, const char* keyword) {
  const std::size_t length = std::strlen(keyword);
  return strncasecmp(token, keyword, length) == 0 &&
         (token[length] == '\0' || std::strchr(" \t\r\n", token[length]) != nullptr);
}

// Whether a fixed attribute's value sets the flag: "YES" in any case.
bool IsYes(const PCBAttribute* attr) {
  // An attribute without a value is read as an empty text and so leaves the flag off.
  return strcasecmp(attr->GetValue() != nullptr ? attr->GetValue() : "", "YES") == 0;
}

}  // namespace net_parts

using namespace net_parts;

// --- construction and versions ----------------------------------------------

PCBNet::PCBNet()
    : m_attributes(new PCBAttributeList),
      m_connections(new ConnectionIter),
      m_segments(new SegmentIter),
      m_vias(new ViaIter),
      m_fills(new PCBNetFillList) {
  // The name is kept as an entry of the attribute list. A new net starts with an empty one, put in
  // the same way as SetName does it.
  PCBAttribute name(PCBKey::NETNAME);
  name.SetValue("");
  SetAttribute(&name);
}

// Makes no lists, no attributes and no name. Clone starts from this, so that it can point at this
// net's attributes, and its callers fill in the four lists, without freeing parts made for
// nothing.
PCBNet::PCBNet(Bare) {}

// Whether one of the directly linked versions points at the same part. FreeOwnParts, Unshare and
// Absorb ask this before they free or change a part, as a shared part must outlive this net. The
// links of a linked version are not followed. A null pointer counts as not shared, which is
// harmless to the deletes that follow.
bool PCBNet::LinkedHolds(const void* pointer) const {
  if (m_links == nullptr || pointer == nullptr) return false;
  for (CPtrDListNode* node = m_links->GetHead(); node != nullptr; node = node->next) {
    // The node holds a PCBItem pointer as void, so it has to go back to PCBItem before it is cast
    // down to PCBNet; a direct cast could give a wrong address.
    auto* other = static_cast<PCBNet*>(static_cast<PCBItem*>(node->data));
    if (other == nullptr) continue;
    if (other->m_connections == pointer || other->m_segments == pointer || other->m_vias == pointer ||
        other->m_fills == pointer || other->m_attributes == pointer || other->m_name == pointer)
      return true;
  }
  return false;
}

// Frees the parts that no linked version points at and forgets all of them, shared or not, so a
// second call finds nothing to free. It needs m_links still in place, since LinkedHolds reads the
// sharing from there.
void PCBNet::FreeOwnParts() {
  if (!LinkedHolds(m_connections)) delete m_connections;
  if (!LinkedHolds(m_segments)) delete m_segments;
  if (!LinkedHolds(m_vias)) delete m_vias;
  if (!LinkedHolds(m_fills)) delete m_fills;
  m_connections = nullptr;
  m_segments = nullptr;
  m_vias = nullptr;
  m_fills = nullptr;
  // Asked before anything is cleared, as m_name is the pointer being compared. The answer is used
  // further down, once the attribute list has gone.
  const bool nameShared = LinkedHolds(m_name);
  if (m_attributes != nullptr && !LinkedHolds(m_attributes)) {
    // The name is freed on its own below (or stays with the version that
    // shares it).
    if (m_name != nullptr) m_attributes->Remove(m_name);
    // The entries have to go before the list object. When the list is shared this whole branch is
    // skipped and the linked version keeps both.
    m_attributes->DeleteAll();
    delete m_attributes;
  }
  m_attributes = nullptr;
  if (!nameShared) delete m_name;
  m_name = nullptr;
}

// The links go last: FreeOwnParts walks them to learn which parts are shared. With the links gone
// first, every part would look unshared and be freed under the linked version.
PCBNet::~PCBNet() {
  FreeOwnParts();
  delete m_links;
  m_links = nullptr;
}

// Makes a version that points at this net's own attribute list and name and has none of the four
// lists yet. The copy does not know of the sharing until SetLink gives it this net. Code that
// drops an unlinked copy must clear its m_attributes and m_name first, or the copy's destructor
// frees this net's; MergeWith and DuplicateInto do so when copying attributes fails.
PCBItem* PCBNet::Clone() {
  auto* copy = new PCBNet(Bare{});
  copy->m_block = m_block;
  copy->m_boundContext = m_boundContext;
  copy->m_attributes = m_attributes;
  copy->m_name = m_name;
  copy->m_netId = m_netId;
  // The copy takes every flag but PCB_FLAGGED, which marks the one version and not the net.
  copy->m_flags = m_flags & ~PCB_FLAGGED;
  copy->m_editLevel = 0;
  copy->m_connectivityCanvas = m_connectivityCanvas;
  return copy;
}

// Null drops all links; otherwise previous is added behind those already there, so a net can be
// linked to several versions at once. LinkedHolds and MergeIntoLink walk them all.
void PCBNet::SetLink(PCBItem* previous) {
  if (previous == nullptr) {
    delete m_links;
    m_links = nullptr;
    return;
  }
  if (m_links == nullptr) m_links = new PCBItemList;
  m_links->AddTail(previous);
}

namespace {

// The step list of the context, null without one.
PCBItemList* StepItemsOf(PCBItemContext* ctx) { return ctx != nullptr ? ctx->stepItems : nullptr; }

// The bit is toggled, not set, so two calls on the same item cancel out. Items without a flag word
// are left alone.
void FlipFillsPending(PCBItem* item) {
  if (std::uint32_t* flags = item->GetFlagWord()) *flags ^= PCB_NET_FILLS_PENDING;
}

}  // namespace

// Brings the linked versions back: each loses its flagged mark, has its fills-pending bit toggled,
// is selected and joins the context's step list. This net itself is not touched. The result is 1
// with or without links.
int PCBNet::ClearLinkedMarks(PCBItemContext* ctx) {
  if (m_links == nullptr) return 1;
  PCBItemList* step = StepItemsOf(ctx);
  for (CPtrDListNode* node = m_links->GetHead(); node != nullptr; node = node->next) {
    auto* linked = static_cast<PCBItem*>(node->data);
    if (linked == nullptr) continue;
    linked->ClearFlagged();
    linked->Invalidate();
    FlipFillsPending(linked);
    linked->SetSelected(1);
    if (step != nullptr) step->AddTail(linked);
  }
  return 1;
}

// The counterpart of ClearLinkedMarks: the linked versions are flagged, while the toggled bit, the
// selection and the entry in the step list go to this net instead of to them.
int PCBNet::SetLinkedMarks(PCBItemContext* ctx) {
  if (m_links != nullptr)
    for (CPtrDListNode* node = m_links->GetHead(); node != nullptr; node = node->next) {
      auto* linked = static_cast<PCBItem*>(node->data);
      if (linked == nullptr) continue;
      linked->SetFlagged();
      linked->Invalidate();
    }
  FlipFillsPending(this);
  SetSelected(1);
  if (PCBItemList* step = StepItemsOf(ctx)) step->AddTail(static_cast<PCBItem*>(this));
  return 1;
}

// Makes the net stand on its own, sharing nothing with its linked versions. Returns -1 when the
// attributes cannot be copied; the net, its lists and its links are then as they were.
int PCBNet::Unshare() {
  // This has to come before the links are dropped below, because the sharing is read from them.
  if (m_attributes != nullptr && LinkedHolds(m_attributes)) {
    auto* own = new PCBAttributeList;
    if (m_attributes->CopyAllTo(own) != 0) {
      own->DeleteAll();
      delete own;
      return -1;
    }
    // The name is the list's entry: the copy's entry takes its place.
    m_attributes = own;
    // The old entry belongs to the shared list and stays with the linked version, so it is let go
    // here and not deleted.
    m_name = nullptr;
    RefreshAttributes();
  }
  if (m_connections != nullptr) m_connections->TakeOwnership();
  if (m_segments != nullptr) m_segments->TakeOwnership();
  if (m_vias != nullptr) m_vias->TakeOwnership();
  if (m_fills != nullptr) m_fills->TakeOwnership();
  // From here on LinkedHolds answers false for every part, and the destructor frees them all. That
  // is right only because the lists above have taken over their members.
  delete m_links;
  m_links = nullptr;
  FreePadShapes();
  return 0;
}

// Folds the linked versions of this net's own edit level into it, so that older levels are what
// remains linked. Returns 1 when flag is 0 and there is nothing to do, else 0.
int PCBNet::MergeIntoLink(int flag) {
  if (flag == 0) return 1;
  if (m_links == nullptr) return 0;
  // The versions are gathered first because the loop below both adds to m_links and removes from
  // it, which would upset a walk over its nodes.
  std::vector<PCBNet*> merged;
  for (CPtrDListNode* node = m_links->GetHead(); node != nullptr; node = node->next) {
    auto* other = static_cast<PCBNet*>(static_cast<PCBItem*>(node->data));
    if (other != nullptr && other->m_editLevel == m_editLevel) merged.push_back(other);
  }
  for (PCBNet* other : merged) {
    // When both versions hold the same list, the other one gives it up, so that it is freed once.
    // When they hold different lists, mine takes over its members, which must not depend on the
    // version that is leaving.
    auto settle = [](auto*& mine, auto*& theirs) {
      if (mine == nullptr) return;
      if (mine == theirs)
        theirs = nullptr;
      else
        mine->TakeOwnership();
    };
    settle(m_connections, other->m_connections);
    settle(m_segments, other->m_segments);
    settle(m_vias, other->m_vias);
    settle(m_fills, other->m_fills);
    // Same rule for the name: one entry, one holder.
    if (m_name != nullptr && m_name == other->m_name) other->m_name = nullptr;
    // The list stays with this net, and RefreshAttributes runs since the list is now its own.
    if (m_attributes != nullptr && m_attributes == other->m_attributes) {
      other->m_attributes = nullptr;
      RefreshAttributes();
    }
    // The merged version's own older links, at any depth, become this
    // net's.
    std::vector<PCBNet*> pending{other};
    // Walks the older links with a stack instead of recursion. A version below this net's edit
    // level becomes a direct link and is not searched further; one at the same level or above is
    // passed through to its own links. At level 3, a linked level 2 is kept, while a second level
    // 3 is opened to see what lies behind it.
    while (!pending.empty()) {
      PCBNet* at = pending.back();
      pending.pop_back();
      if (at->m_links == nullptr) continue;
      for (CPtrDListNode* node = at->m_links->GetHead(); node != nullptr; node = node->next) {
        auto* deeper = static_cast<PCBNet*>(static_cast<PCBItem*>(node->data));
        if (deeper == nullptr || deeper == this) continue;
        if (deeper->m_editLevel < m_editLevel) {
          // Two merged versions can lead to the same older one, which must be linked once.
          if (!m_links->Contains(deeper)) m_links->AddTail(deeper);
        } else {
          pending.push_back(deeper);
        }
      }
    }
    CPtrDListNode* found = nullptr;
    // The merged version leaves the links last, after its own links have been read.
    if (m_links->Find(other, found)) {
      CPtrDListCursor at{found};
      m_links->RemoveAt(at);
    }
  }
  return 0;
}

// --- name and id -------------------------------------------------------------

int PCBNet::CountAreaFills() {
  // Counts the fills that are NetConnectivityFill; fills of other classes are in m_fills too and
  // are passed over.
  int count = 0;
  if (m_fills == nullptr) return 0;
  for (CPtrDListNode* node = m_fills->Items()->GetHead(); node != nullptr; node = node->next)
    if (dynamic_cast<NetConnectivityFill*>(static_cast<PCBItem*>(node->data)) != nullptr) ++count;
  return count;
}

// The index counts NetConnectivityFill members alone, in the order of CountAreaFills, and is not a
// position in m_fills. Null for an index below 0 or past the last.
NetConnectivityFill* PCBNet::GetAreaFill(int index) {
  if (m_fills == nullptr || index < 0) return nullptr;
  for (CPtrDListNode* node = m_fills->Items()->GetHead(); node != nullptr; node = node->next) {
    auto* fill = dynamic_cast<NetConnectivityFill*>(static_cast<PCBItem*>(node->data));
    // The index goes down only when the member is of the right class, as the null test comes
    // first. With fills X, A and B, X of another class, index 1 skips X, goes to 0 at A and
    // returns B.
    if (fill != nullptr && index-- == 0) return fill;
  }
  return nullptr;
}

// A null text gives the net an empty name and does not remove the entry.
void PCBNet::SetName(const char* text) {
  PCBAttribute name(PCBKey::NETNAME);
  name.SetValue(text != nullptr ? text : "");
  SetAttribute(&name);
}

// Null when the net has no name entry, which is why callers in this file put an empty text in its
// place.
const char* PCBNet::GetNameText() const { return m_name != nullptr ? m_name->GetValue() : nullptr; }

// Cuts the name to room - 1 characters and ends it: "CLOCK" in a room of 5 becomes "CLOC". Without
// a name the buffer is left as it was, so the caller should have set it beforehand.
void PCBNet::CopyName(char* buffer, int room) const {
  if (buffer == nullptr || room <= 0 || m_name == nullptr) return;
  std::snprintf(buffer, static_cast<std::size_t>(room), "%s", m_name->GetValue());
}

// Looks in the given context first, then at the design of its canvas, and last at the design the
// net was bound to. A context passed in therefore wins over the binding, and a net that is bound
// can be asked with a null context.
PCBDesign* PCBNet::DesignOf(PCBItemContext* ctx) const {
  if (ctx != nullptr && ctx->design != nullptr) return ctx->design;
  if (ctx != nullptr && ctx->canvas != nullptr && ctx->canvas->design != nullptr) return ctx->canvas->design;
  if (m_boundContext != nullptr && m_boundContext->design != nullptr) return m_boundContext->design;
  return nullptr;
}

// Returns -1 without a design, and the net then keeps the name and id it had.
int PCBNet::AssignAutoName(PCBItemContext* ctx) {
  PCBDesign* design = DesignOf(ctx);
  if (design == nullptr) return -1;
  // The name has a counter of its own; the id comes from the item ids, as
  // every net read from a file takes it, so that no two nets share one.
  std::string name = design->NewNetName();
  m_netId = design->NewItemId();
  SetName(name.c_str());
  return 0;
}

// ReadRecord calls this right after it has named the net, so that later messages can say where
// they belong: for a net GND the context is "*net, GND".
void PCBNet::SetReportContext() {
  std::string text = "*net, ";
  const char* name = GetNameText();
  text += name != nullptr ? name : "";
  BoardDiagReporter().SetContext(text.c_str());
}

// --- members -----------------------------------------------------------------

void PCBNet::AddConnection(PCBConnection* connection) {
  // The net owns what it is given. With a null pointer or no list nothing happens, and the
  // connection stays the caller's. The other three Add methods work alike.
  if (connection != nullptr && m_connections != nullptr) m_connections->AddOwned(connection);
}
void PCBNet::AddSegment(PCBSegment* segment) {
  if (segment != nullptr && m_segments != nullptr) m_segments->AddOwned(segment);
}
void PCBNet::AddVia(PCBVia* via) {
  if (via != nullptr && m_vias != nullptr) m_vias->AddOwned(via);
}
void PCBNet::AddFill(PCBItem* fill) {
  if (fill != nullptr && m_fills != nullptr) m_fills->AddOwned(fill);
}

// Takes the members out without deleting them, so whoever calls this must hold them elsewhere or
// they are lost. The attributes and the name stay. The cached extent and rule shapes go too,
// because they describe members that are no longer here.
void PCBNet::ClearMembers() {
  EmptyList(m_connections);
  EmptyList(m_segments);
  EmptyList(m_vias);
  EmptyList(m_fills);
  m_extent.reset();
  FreePadShapes();
}

// Takes the design from the context alone, without falling back on the canvas or the binding as
// DesignOf does, and answers -1 when the context has none.
int PCBNet::CollectPins(PCBItemContext* ctx, PCBItemList* list) {
  PCBDesign* design = ctx != nullptr ? ctx->design : nullptr;
  if (design == nullptr || list == nullptr) return -1;
  return design->CollectNetPins(this, list);
}

// Null stands both for a net without pins and for pins that could not be collected; CollectPins
// tells the two apart.
PCBNetTerminal* PCBNet::FirstPin(PCBItemContext* ctx) {
  PCBItemList pins;
  if (CollectPins(ctx, &pins) != 0 || pins.GetHead() == nullptr) return nullptr;
  return static_cast<PCBNetTerminal*>(static_cast<PCBItem*>(pins.GetHead()->data));
}

// Adds to what out already holds. A canvas decides the design: the one given, else the net's
// connectivity canvas; the bound design is asked only when there is neither. Returns -1 without a
// design or when the pins cannot be collected.
int PCBNet::CollectTerminals(PCBCanvas* canvas, std::vector<PCBNetTerminal*>* out) {
  if (out == nullptr) return -1;
  PCBCanvas* from = canvas != nullptr ? canvas : m_connectivityCanvas;
  PCBDesign* design = from != nullptr ? from->design : DesignOf(nullptr);
  if (design == nullptr) return -1;
  PCBItemList pins;
  if (design->CollectNetPins(this, &pins) != 0) return -1;
  for (CPtrDListNode* node = pins.GetHead(); node != nullptr; node = node->next)
    out->push_back(static_cast<PCBNetTerminal*>(static_cast<PCBItem*>(node->data)));
  return 0;
}

// Takes members and attributes of another net as the mask says. The members stay in the other
// net's lists as well, so the ownership bits must fit what the caller does with that net
// afterwards.
void PCBNet::Absorb(PCBNet* other, int mask) {
  if (other == nullptr) return;
  const int how = mask & kAbsorbHowMask;
  if (mask & kAbsorbConnections) TakeMembers(m_connections, other->m_connections, how);
  if (mask & kAbsorbSegments) TakeMembers(m_segments, other->m_segments, how);
  if (mask & kAbsorbVias) TakeMembers(m_vias, other->m_vias, how);
  if (mask & kAbsorbFills) TakeMembers(m_fills, other->m_fills, how);
  if ((mask & (kAbsorbAttributesWithName | kAbsorbAttributes)) && other->m_attributes != nullptr) {
    // Copied into a string because the entry the text belongs to may be deleted a few lines below.
    const std::string keep = GetNameText() != nullptr ? GetNameText() : "";
    auto* copies = new PCBAttributeList;
    other->m_attributes->CopyAllTo(copies);
    // A list that a linked version shares is left to that version; this net merely stops pointing
    // at it.
    if (m_attributes != nullptr && !LinkedHolds(m_attributes)) {
      // The name leaves the list before DeleteAll, or it would be deleted there and again just
      // below.
      if (m_name != nullptr) m_attributes->Remove(m_name);
      m_attributes->DeleteAll();
      delete m_attributes;
      if (!LinkedHolds(m_name)) delete m_name;
    }
    m_attributes = copies;
    m_name = nullptr;
    RefreshAttributes();
    // The copies brought the other net's name with them. With mask 0x20 the net gets its own name
    // back; with 0x10 it goes by the other's.
    if (!(mask & kAbsorbAttributesWithName)) SetName(keep.c_str());
  }
  RefreshAttributes();
}

// Builds a new net from this one and other, leaving both as they are; other may be null, which
// gives a plain copy. The result has its own lists and its own copies of the attributes, and it
// belongs to the caller.
PCBNet* PCBNet::MergeWith(PCBNet* other, int ownOther) {
  std::unique_ptr<PCBNet> merged(static_cast<PCBNet*>(Clone()));
  if (m_connections == nullptr || m_segments == nullptr || m_vias == nullptr || m_fills == nullptr) return nullptr;
  merged->m_connections = m_connections->CloneList(other != nullptr ? other->m_connections : nullptr, ownOther);
  merged->m_segments = m_segments->CloneList(other != nullptr ? other->m_segments : nullptr, ownOther);
  merged->m_vias = m_vias->CloneList(other != nullptr ? other->m_vias : nullptr, ownOther);
  merged->m_fills = m_fills->CloneList(other != nullptr ? other->m_fills : nullptr, ownOther);
  auto* own = new PCBAttributeList;
  if (m_attributes != nullptr && m_attributes->CopyAllTo(own) != 0) {
    own->DeleteAll();
    delete own;
    // Until now the merged net still points at this net's attributes, and it has no link to say
    // so. Both pointers are cleared before it is destroyed, or its destructor would free them
    // here.
    merged->m_attributes = nullptr;
    merged->m_name = nullptr;
    return nullptr;
  }
  merged->m_attributes = own;
  merged->m_name = nullptr;
  merged->RefreshAttributes();
  // The highlight follows the other net, so the merged one is lit exactly when that one was.
  if (other != nullptr) SetBits(&merged->m_flags, PCB_HIGHLIGHTED, (other->m_flags & PCB_HIGHLIGHTED) != 0);
  return merged.release();
}

// A missing list counts as an empty one. GetOrigin and WriteNetlistRecord rely on this and use
// m_connections without a test of their own.
int PCBNet::HasNoConnections() const {
  return m_connections == nullptr || m_connections->Count() == 0 ? 1 : 0;
}

int PCBNet::HasRuleAttribute(const PCBAttribute* attr) const {
  if (attr == nullptr) return 0;
  const int key = attr->GetKey();
  // A range test on the key values: it holds as long as the rule keys stand together from
  // NET_CLEARANCE to NET_ADDTESTPOINT. A key added outside that range is not seen as a rule.
  if (key < PCBKey::NET_CLEARANCE || key > PCBKey::NET_ADDTESTPOINT) return 0;
  // The fixed state lives in the net's flags and not in the attribute list, so the list would give
  // the wrong answer here.
  if (key == PCBKey::NET_FIXED) return (m_flags & PCB_FIXED) ? 1 : 0;
  return m_attributes != nullptr && m_attributes->HasKey(key) ? 1 : 0;
}

// Adds up the fills whose layer is the very same object as layer. Fills that overlap are counted
// in full each.
double PCBNet::FillAreaOnLayer(PCBLayer* layer, PCBItemContext*) {
  double area = 0.0;
  if (m_fills == nullptr) return area;
  for (CPtrDListNode* node = m_fills->Items()->GetHead(); node != nullptr; node = node->next) {
    auto* fill = static_cast<PCBItem*>(node->data);
    if (fill->GetLayer() == layer) area += fill->ComputeArea();
  }
  return area;
}

void PCBNet::SelectConnections() {
  if (m_connections != nullptr) m_connections->SetMembersSelected(1);
}

// --- drawing and picking -----------------------------------------------------

namespace {

// While a highlighted net draws, its canvas is in highlight mode, so that
// the net's copper and rats come out in the highlight pens; the mode the
// canvas had comes back afterwards.
class PCBHighlightPass {
 public:
  // For a net that is not highlighted m_canvas stays null, and neither end of the pass touches the
  // canvas.
  PCBHighlightPass(PCBCanvas* canvas, bool highlighted)
      : m_canvas(highlighted ? canvas : nullptr), m_was(canvas != nullptr ? canvas->highlightOnly : 0) {
    if (m_canvas != nullptr) m_canvas->highlightOnly = 1;
  }
  ~PCBHighlightPass() {
    if (m_canvas != nullptr) m_canvas->highlightOnly = m_was;
  }
  // A copy would put the old mode back a second time, and too early.
  PCBHighlightPass(const PCBHighlightPass&) = delete;
  PCBHighlightPass& operator=(const PCBHighlightPass&) = delete;

 private:
  PCBCanvas* m_canvas;
  int m_was;
};

}  // namespace

// Draws the members that pass clip and returns 1 if any of them drew. The lit flag records the
// same answer; when the net as a whole fails the filter the flag keeps its old value.
int PCBNet::Draw(PCBCanvas* canvas, const PCBPickFilter* clip) {
  if (clip != nullptr && !PassesFilter(clip)) return 0;
  m_flags &= ~PCB_LIT;
  // A copy, so that the canvas and design set here do not stay behind in the net's own context.
  PCBItemContext ctx = m_block;
  ctx.canvas = canvas != nullptr ? canvas : GetBoardCanvas();
  if (m_boundContext != nullptr) ctx.design = m_boundContext->design;
  PCBHighlightPass pass(ctx.canvas, (m_flags & PCB_HIGHLIGHTED) != 0);
  int drawn = 0;
  // Each list is drawn whatever the one before it answered. The connections are left out while the
  // net's rats are hidden.
  if (!(m_flags & PCB_NET_RATS_HIDDEN) && m_connections != nullptr && m_connections->DrawLitMembers(&ctx, clip))
    drawn = 1;
  if (m_segments != nullptr && m_segments->DrawLitMembers(&ctx, clip)) drawn = 1;
  if (m_vias != nullptr && m_vias->DrawLitMembers(&ctx, clip)) drawn = 1;
  if (m_fills != nullptr && m_fills->DrawLitMembers(&ctx, clip)) drawn = 1;
  if (m_attributes != nullptr)
    for (PCBAttribute* attr = m_attributes->First(); attr != nullptr; attr = m_attributes->Next())
      if (attr->DrawLit(&ctx, clip)) drawn = 1;
  SetBits(&m_flags, PCB_LIT, drawn);
  return drawn;
}

// Draws without a filter and leaves the lit flag alone. Highlighting and hidden rats are honoured
// as in Draw, and the result is 0 in every case.
int PCBNet::DrawPlain(PCBCanvas* canvas) {
  PCBItemContext ctx = m_block;
  ctx.canvas = canvas != nullptr ? canvas : GetBoardCanvas();
  PCBHighlightPass pass(ctx.canvas, (m_flags & PCB_HIGHLIGHTED) != 0);
  if (!(m_flags & PCB_NET_RATS_HIDDEN) && m_connections != nullptr) m_connections->RedrawMembers(&ctx);
  if (m_segments != nullptr) m_segments->RedrawMembers(&ctx);
  if (m_vias != nullptr) m_vias->RedrawMembers(&ctx);
  if (m_fills != nullptr) m_fills->RedrawMembers(&ctx);
  if (m_attributes != nullptr)
    for (PCBAttribute* attr = m_attributes->First(); attr != nullptr; attr = m_attributes->Next()) attr->Redraw(&ctx);
  return 0;
}

// The extent is gathered in the context, which all members widen in turn. Nothing is cached, and
// hidden connections count as well.
void PCBNet::GrowExtent(PCBItemContext* ctx) {
  if (ctx == nullptr) return;
  if (m_connections != nullptr) m_connections->GrowExtentMembers(ctx);
  if (m_segments != nullptr) m_segments->GrowExtentMembers(ctx);
  if (m_vias != nullptr) m_vias->GrowExtentMembers(ctx);
  if (m_fills != nullptr) m_fills->GrowExtentMembers(ctx);
  if (m_attributes != nullptr)
    for (PCBAttribute* attr = m_attributes->First(); attr != nullptr; attr = m_attributes->Next()) attr->AddExtent(ctx);
}

double PCBNet::PickDistance(const PCBPoint* point, PCBItemContext* ctx) {
  PCBItemContext* at = ctx != nullptr ? ctx : &m_block;
  // The context collects the best hit over all the lists, so it is reset once here and not between
  // them; an old hit would otherwise beat the new ones.
  at->ResetPick();
  if (m_connections != nullptr) m_connections->PickDistanceMembers(at, point);
  if (m_segments != nullptr) m_segments->PickDistanceMembers(at, point);
  if (m_vias != nullptr) m_vias->PickDistanceMembers(at, point);
  if (m_fills != nullptr) m_fills->PickDistanceMembers(at, point);
  if (m_attributes != nullptr)
    for (PCBAttribute* attr = m_attributes->First(); attr != nullptr; attr = m_attributes->Next())
      attr->DistanceToPoint(at, point);
  // The hit member is kept for GetSelectionGroup. A distance not below kPCBNoDistance means that
  // nothing was hit, and then a part left from an earlier pick must not remain.
  m_group.part = at->bestDistance < kPCBNoDistance ? at->hitItem : nullptr;
  return at->bestDistance;
}

// Returns the net's own record, not a new one. Its part is what the last PickDistance found, so a
// caller that wants the member under a point picks first and asks afterwards.
PCBSelectionGroup* PCBNet::GetSelectionGroup() {
  m_group.x = m_block.originX;
  m_group.y = m_block.originY;
  m_group.main = this;
  return &m_group;
}

int PCBNet::CountInRect(const PCBRect* rect) {
  int count = 0;
  if (m_connections != nullptr) count += m_connections->CountPickedMembers(nullptr, rect);
  if (m_segments != nullptr) count += m_segments->CountPickedMembers(nullptr, rect);
  if (m_vias != nullptr) count += m_vias->CountPickedMembers(nullptr, rect);
  if (m_fills != nullptr) count += m_fills->CountPickedMembers(nullptr, rect);
  if (m_attributes != nullptr)
    for (PCBAttribute* attr = m_attributes->First(); attr != nullptr; attr = m_attributes->Next())
      if (attr->PickInRect(nullptr, rect)) ++count;
  return count;
}

// Unlike PickDistance this does not reset the context, so an earlier result there stays in play,
// and it does not ask the attributes.
void PCBNet::PickNearest(PCBPoint* point, PCBItemContext* ctx) {
  PCBItemContext* at = ctx != nullptr ? ctx : &m_block;
  if (m_connections != nullptr) m_connections->PickNearestMembers(at, point);
  if (m_segments != nullptr) m_segments->PickNearestMembers(at, point);
  if (m_vias != nullptr) m_vias->PickNearestMembers(at, point);
  if (m_fills != nullptr) m_fills->PickNearestMembers(at, point);
}

// Collects for display, so the connections are left out while the rats are hidden, as in Draw.
int PCBNet::CollectShapes(PCBShapeList* list, const PCBPlacement* transform) {
  if (!(m_flags & PCB_NET_RATS_HIDDEN) && m_connections != nullptr)
    m_connections->CollectMemberShapes(nullptr, list, transform);
  if (m_segments != nullptr) m_segments->CollectMemberShapes(nullptr, list, transform);
  if (m_vias != nullptr) m_vias->CollectMemberShapes(nullptr, list, transform);
  if (m_fills != nullptr) m_fills->CollectMemberShapes(nullptr, list, transform);
  if (m_attributes != nullptr)
    for (PCBAttribute* attr = m_attributes->First(); attr != nullptr; attr = m_attributes->Next())
      attr->AddShapes(0, list, transform);
  return 0;
}

int PCBNet::CollectSelectedShapes(PCBShapeList* list, const PCBPlacement* transform) {
  if (!(m_flags & PCB_NET_RATS_HIDDEN) && m_connections != nullptr)
    m_connections->CollectSelectedMemberShapes(nullptr, list, transform);
  if (m_segments != nullptr) m_segments->CollectSelectedMemberShapes(nullptr, list, transform);
  if (m_vias != nullptr) m_vias->CollectSelectedMemberShapes(nullptr, list, transform);
  if (m_fills != nullptr) m_fills->CollectSelectedMemberShapes(nullptr, list, transform);
  if (m_attributes != nullptr)
    for (PCBAttribute* attr = m_attributes->First(); attr != nullptr; attr = m_attributes->Next())
      if (attr->IsSelected()) attr->AddSelectedShapes(0, list, transform);
  return 0;
}

// Makes a net of the moved copies of the members. On failure the result is -1 and *out is null;
// otherwise the new net belongs to the caller.
int PCBNet::DuplicateInto(const PCBPlacement* transform, PCBItem** out, PCBItemContext*) {
  if (out == nullptr) return -1;
  *out = nullptr;
  if (m_connections == nullptr || m_segments == nullptr || m_vias == nullptr || m_fills == nullptr) return -1;
  std::unique_ptr<PCBNet> copy(static_cast<PCBNet*>(Clone()));
  // The members are asked for their moved copies (a via gives none unless
  // asked so); a member that gave none would end its list there.
  constexpr int kMovedCopy = 1;
  copy->m_connections = m_connections->CopyTransformed(transform, kMovedCopy);
  copy->m_segments = m_segments->CopyTransformed(transform, kMovedCopy);
  copy->m_vias = m_vias->CopyTransformed(transform, kMovedCopy);
  copy->m_fills = m_fills->CopyTransformed(transform, kMovedCopy);
  // The attributes are copied only when at least one is selected. Otherwise the copy goes on
  // sharing this net's list, as Clone left it.
  if (m_attributes != nullptr && m_attributes->AnySelected()) {
    auto* own = new PCBAttributeList;
    for (PCBAttribute* attr = m_attributes->First(); attr != nullptr; attr = m_attributes->Next()) {
      PCBItem* moved = nullptr;
      // Selected attributes move with the transform and the others are copied as they stand, so
      // the new list has every attribute in the same order.
      if (attr->IsSelected()) {
        attr->Duplicate(0, transform, &moved);
      } else {
        auto* same = new PCBAttribute;
        if (attr->CopyTo(same) == 0) moved = same; else delete same;
      }
      if (moved == nullptr) {
        own->DeleteAll();
        delete own;
        // The copy still points at this net's attributes here. Its destructor runs on return and
        // would free them if these two were not cleared.
        copy->m_attributes = nullptr;
        copy->m_name = nullptr;
        return -1;
      }
      own->Append(static_cast<PCBAttribute*>(moved));
    }
    copy->m_attributes = own;
    // The name pointer still names this net's entry; RefreshAttributes runs with the new list in
    // place.
    copy->m_name = nullptr;
    copy->RefreshAttributes();
  }
  *out = copy.release();
  return 0;
}

// Moves the copper and leaves the connections and the attributes where they are.
void PCBNet::Translate(double dx, double dy) {
  if (m_segments != nullptr) m_segments->TranslateMembers(dx, dy);
  if (m_vias != nullptr) m_vias->TranslateMembers(dx, dy);
  if (m_fills != nullptr) m_fills->TranslateMembers(dx, dy);
}

// --- selection -----------------------------------------------------------------

int PCBNet::IsSelected() {
  // A net has no selection of its own: it counts as selected as soon as one member or attribute
  // is.
  if (m_connections != nullptr && m_connections->AnyMemberSelected()) return 1;
  if (m_segments != nullptr && m_segments->AnyMemberSelected()) return 1;
  if (m_vias != nullptr && m_vias->AnyMemberSelected()) return 1;
  if (m_fills != nullptr && m_fills->AnyMemberSelected()) return 1;
  if (m_attributes != nullptr)
    for (PCBAttribute* attr = m_attributes->First(); attr != nullptr; attr = m_attributes->Next())
      if (attr->IsSelected()) return 1;
  return 0;
}

void PCBNet::SetSelected(int on) {
  // The pending mark for the rats follows the selection, on and off alike.
  SetBits(&m_flags, PCB_NET_RATS_PENDING, on);
  if (m_connections != nullptr) m_connections->SetMembersSelected(on);
  if (m_segments != nullptr) m_segments->SetMembersSelected(on);
  if (m_vias != nullptr) m_vias->SetMembersSelected(on);
  if (m_fills != nullptr) m_fills->SetMembersSelected(on);
  if (m_attributes != nullptr)
    for (PCBAttribute* attr = m_attributes->First(); attr != nullptr; attr = m_attributes->Next()) attr->SetSelected(on);
}

void PCBNet::ClearPicked() {
  if (m_connections != nullptr) m_connections->ClearMembersPicked();
  if (m_segments != nullptr) m_segments->ClearMembersPicked();
  if (m_vias != nullptr) m_vias->ClearMembersPicked();
  if (m_fills != nullptr) m_fills->ClearMembersPicked();
  if (m_attributes != nullptr)
    for (PCBAttribute* attr = m_attributes->First(); attr != nullptr; attr = m_attributes->Next()) attr->ClearPicked();
}

int PCBNet::SelectPickedAll() {
  PCBItemContext* ctx = &m_block;
  if (m_connections != nullptr) m_connections->SelectPickedMembers(ctx);
  if (m_segments != nullptr) m_segments->SelectPickedMembers(ctx);
  if (m_vias != nullptr) m_vias->SelectPickedMembers(ctx);
  if (m_fills != nullptr) m_fills->SelectPickedMembers(ctx);
  if (m_attributes != nullptr)
    for (PCBAttribute* attr = m_attributes->First(); attr != nullptr; attr = m_attributes->Next())
      attr->SelectPicked(ctx);
  // The pick marks have been turned into a selection above, so they are cleared last; cleared
  // earlier, there would be nothing to select from.
  ClearPicked();
  return 0;
}

// Attributes are counted by the answer of DeselectIfCurrent and not by IsSelected, so this does
// more than read.
int PCBNet::CountSelected() {
  PCBItemContext* ctx = &m_block;
  int count = 0;
  if (m_connections != nullptr) count += m_connections->CountSelectedMembers(ctx);
  if (m_segments != nullptr) count += m_segments->CountSelectedMembers(ctx);
  if (m_vias != nullptr) count += m_vias->CountSelectedMembers(ctx);
  if (m_fills != nullptr) count += m_fills->CountSelectedMembers(ctx);
  if (m_attributes != nullptr)
    for (PCBAttribute* attr = m_attributes->First(); attr != nullptr; attr = m_attributes->Next())
      if (attr->DeselectIfCurrent(ctx)) ++count;
  return count;
}

// Returns 1 if the net's flag or at least one pin really changed, which lets a caller skip a
// redraw that would show nothing new.
int PCBNet::SetHighlighted(PCBItemContext* ctx, int on) {
  const std::uint32_t before = m_flags;
  SetBits(&m_flags, PCB_HIGHLIGHTED, on);
  int changed = before != m_flags ? 1 : 0;
  // A net with id 0 has not been given an identity in a design, so its pins are not looked for.
  if (m_netId != 0) {
    PCBItemList pins;
    if (CollectPins(ctx, &pins) == 0)
      for (CPtrDListNode* node = pins.GetHead(); node != nullptr; node = node->next)
        if (static_cast<PCBItem*>(node->data)->SetHighlighted(ctx, on)) changed = 1;
  }
  return changed;
}

// Asks every connection, without stopping at the first that answers yes, because each has to set
// its own ends. The pending mark is cleared when none matched.
int PCBNet::SelectAtPins(PCBItemList* pins) {
  int any = 0;
  if (m_connections != nullptr)
    for (PCBConnection* c = m_connections->First(); c != nullptr; c = m_connections->Next())
      if (c->SelectAtPins(pins) != 0) any = 1;
  SetBits(&m_flags, PCB_NET_RATS_PENDING, any);
  return any;
}

int PCBNet::TakeNewIdentity(PCBItemContext* ctx) {
  // The new name and id come first, as the log entry below is made from the net itself.
  AssignAutoName(ctx);
  // A net new to the design under its new name, as the schematic is told.
  if (PCBDesign* design = DesignOf(ctx))
    if (BackwardEcoLog* log = design->GetBackAnnotationLog()) log->LogNetAdded(this);
  return 1;
}

// A net counts as part of the design when it has an id and at least one pin there.
int PCBNet::IsInDesign(PCBItemContext* ctx) {
  PCBItemList pins;
  if (m_netId == 0 || CollectPins(ctx, &pins) != 0) return 0;
  return pins.GetHead() != nullptr ? 1 : 0;
}

namespace {

// The three state words of every segment, to tell whether a step changed
// any of them.
std::vector<std::uint32_t> EndWords(SegmentIter* segments) {
  // Three words per segment in list order: 4 segments give 12. Two such lists taken around a step
  // differ as soon as one bit of one segment does.
  std::vector<std::uint32_t> words;
  for (CPtrDListNode* node = segments->Items()->GetHead(); node != nullptr; node = node->next) {
    auto* segment = static_cast<PCBSegment*>(static_cast<PCBItem*>(node->data));
    words.push_back(segment->startState);
    words.push_back(segment->endState);
    words.push_back(*segment->GetFlagWord());
  }
  return words;
}

}  // namespace

// Brings the end marks of the segments up to date from the vias and the connections, then the fill
// outlines. The result counts the steps that changed something, not the segments: 0 for none, up
// to 4.
int PCBNet::UpdateEndMarks() {
  int changed = 0;
  if (m_segments != nullptr) {
    // The leading colons reach the free function; without them the member DesignOf would be found.
    PCBDesign* design = ::DesignOf(m_boundContext);
    const std::uint32_t options = design != nullptr ? design->GetEnvironmentOptions() : 0;
    std::vector<std::uint32_t> before = EndWords(m_segments);
    // Runs one step and compares the segment words before and after it. The new words then become
    // the start for the next step, so a change is counted once, in the step that made it.
    auto step = [&](auto&& mark) {
      mark();
      std::vector<std::uint32_t> after = EndWords(m_segments);
      if (after != before) ++changed;
      before = std::move(after);
    };
    step([&] {
      if (m_vias != nullptr) m_vias->MarkSegmentEnds(options, m_segments);
    });
    step([&] {
      if (m_connections == nullptr) return;
      for (CPtrDListNode* node = m_connections->Items()->GetHead(); node != nullptr; node = node->next) {
        auto* rat = static_cast<PCBConnection*>(static_cast<PCBItem*>(node->data));
        // An end the connectivity has not numbered is tied to no copper.
        if (rat->node1 != 0)
          m_segments->MarkEnds(options, static_cast<std::uint32_t>(rat->node1), (rat->end1Flags & PCB_SELECTED) ? 1 : 0,
                               nullptr);
        if (rat->node2 != 0)
          m_segments->MarkEnds(options, static_cast<std::uint32_t>(rat->node2), (rat->end2Flags & PCB_SELECTED) ? 1 : 0,
                               nullptr);
      }
    });
    // Comes after both marking steps, so that it sees the ends as the vias and connections have
    // marked them.
    step([&] { m_segments->UpdateEnds(options); });
  }
  if (m_fills != nullptr && m_fills->UpdateMemberOutlines() != 0) ++changed;
  return changed;
}

// Passes the call on to the fills alone. Each is asked, even after one has answered yes.
int PCBNet::Invalidate() {
  int any = 0;
  if (m_fills != nullptr)
    for (CPtrDListNode* node = m_fills->Items()->GetHead(); node != nullptr; node = node->next)
      if (static_cast<PCBItem*>(node->data)->Invalidate()) any = 1;
  return any;
}

// Returns how many kinds of member have something that passes, from 0 to 5, not how many members
// pass: three segments and one via give 2. Draw uses it as a plain yes or no.
int PCBNet::PassesFilter(const PCBPickFilter* filter) {
  PCBItemContext* ctx = m_boundContext != nullptr ? m_boundContext : &m_block;
  int count = 0;
  if (m_connections != nullptr) {
    int passing = 0;
    // This loop has no early exit, so each connection is asked; it is told whether the net's rats
    // are hidden. The attribute loop below does stop at the first that passes.
    for (PCBConnection* c = m_connections->First(); c != nullptr; c = m_connections->Next())
      if (c->PassesFilterIn(ctx, filter, (m_flags & PCB_NET_RATS_HIDDEN) ? 1 : 0)) passing = 1;
    count += passing;
  }
  if (m_segments != nullptr && m_segments->CountPassingMembers(ctx, filter) > 0) ++count;
  if (m_vias != nullptr && m_vias->CountPassingMembers(ctx, filter) > 0) ++count;
  if (m_fills != nullptr && m_fills->CountPassingMembers(ctx, filter) > 0) ++count;
  if (m_attributes != nullptr) {
    for (PCBAttribute* attr = m_attributes->First(); attr != nullptr; attr = m_attributes->Next()) {
      if (attr->PassesFilterIn(ctx, filter)) {
        ++count;
        break;
      }
    }
  }
  return count;
}

void PCBNet::BindToDesign(PCBItemContext* ctx) {
  // The extent and the rule shapes were worked out for the old design and its layers, so they are
  // dropped and made again when next asked for.
  m_extent.reset();
  FreePadShapes();
  // The caller's context may end when it returns; the design's own lives
  // as long as the design.
  PCBDesign* design = ctx != nullptr && ctx->design != nullptr ? ctx->design
                      : ctx != nullptr && ctx->canvas != nullptr ? ctx->canvas->design
                                                                 : nullptr;
  // A context without a design unbinds the net; the old binding is not kept.
  m_boundContext = design != nullptr ? design->GetBindingContext() : nullptr;
  if (m_vias != nullptr) m_vias->BindMembers(ctx);
}

// Adds the copper of this net that something on layer must keep clear of, and returns how many
// obstacles were added. The net's fills are not among them.
int PCBNet::CollectObstacles(PCBItemContext* ctx, PCBLayer* layer, double clearance, PCBShapeList* out) {
  int count = 0;
  // A fill of this net joins the net's own tracks: only its vias (and
  // whatever other nets have) keep the fill away.
  const PCBItem* fill = ctx != nullptr ? ctx->obstacleFill : nullptr;
  const bool ownFill = fill != nullptr && m_fills != nullptr && PtrListHolds(m_fills->Items(), fill);
  if (m_segments != nullptr && !ownFill) count += m_segments->AddMemberObstacles(ctx, layer, clearance, out);
  if (m_vias != nullptr) count += m_vias->AddMemberObstacles(ctx, layer, clearance, out);
  return count;
}

int PCBNet::AddFillConnections(PCBItemContext* ctx, PCBLayer* layer, PCBAreaFill* fill, PCBItemList* pins) {
  // Only a fill of this very net is connected; for any other the answer is 0 and nothing is
  // touched.
  if (pins == nullptr || fill == nullptr || m_fills == nullptr || !PtrListHolds(m_fills->Items(), fill)) return 0;
  int sum = AddPinFillConnections(pins, ctx, layer, fill);
  if (m_vias != nullptr) sum += m_vias->AddFillConnections(ctx, layer, fill);
  return sum;
}

// The vias' answers are joined bit by bit, so a bit is set if one via set it.
int PCBNet::CollectPadstacks(PCBItemList* list) {
  int result = 0;
  if (m_vias != nullptr)
    for (PCBVia* via = m_vias->First(); via != nullptr; via = m_vias->Next()) result |= via->CollectPadstacks(list);
  return result;
}

// Adds the net, not the connection, and stops at the first match, so that the net enters the list
// once however many connections reach the component.
int PCBNet::AddConnectionsTo(std::int32_t componentId, PCBItemList* list) {
  if (list == nullptr || m_connections == nullptr) return 0;
  for (PCBConnection* c = m_connections->First(); c != nullptr; c = m_connections->Next()) {
    if (c->componentId1 == componentId || c->componentId2 == componentId) {
      list->AddTail(static_cast<PCBItem*>(this));
      return 1;
    }
  }
  return 0;
}

int PCBNet::CollectByKind(PCBItemList* list, int kind) {
  int count = 0;
  if (m_fills != nullptr)
    for (CPtrDListNode* node = m_fills->Items()->GetHead(); node != nullptr; node = node->next)
      count += static_cast<PCBItem*>(node->data)->CollectByKind(list, kind);
  return count;
}

int PCBNet::GetVertices(PCBLayer* layer, PCBRect* bounds, PCBShapeList* vertices, PCBItemContext* ctx) {
  // The first fill in the list speaks for the net, and a net without fills has no vertices.
  if (m_fills == nullptr || m_fills->Items()->GetHead() == nullptr) return 0;
  // The first fill is asked on the same layer, without a context.
  (void)ctx;
  return static_cast<PCBItem*>(m_fills->Items()->GetHead()->data)->GetVertices(layer, bounds, vertices, nullptr);
}

// The argument is an array of at least two lists, and the net goes into the first two.
void PCBNet::AddToLists(PCBItemList* lists) {
  if (lists == nullptr) return;
  lists[0].AddTail(static_cast<PCBItem*>(this));
  lists[1].AddTail(static_cast<PCBItem*>(this));
}

void PCBNet::CollectDrills(PCBDrillToolTable* drills) {
  if (m_vias != nullptr)
    for (PCBVia* via = m_vias->First(); via != nullptr; via = m_vias->Next()) via->CollectDrills(drills);
}

// Tests segments, then vias, then fills, and stops at the first hit. Only the answer 1 counts as a
// hit, so any other value from a member is a no. SegmentTouches and ContainsPointOn go the same
// way, and none of them looks at the connections.
int PCBNet::IntersectsPolygon(const PCBShapeList* vertices, PCBLayer* layer, PCBItemContext* ctx) {
  if (m_segments != nullptr)
    for (PCBSegment* s = m_segments->First(); s != nullptr; s = m_segments->Next())
      if (s->IntersectsPolygon(vertices, layer, ctx) == 1) return 1;
  if (m_vias != nullptr)
    for (PCBVia* v = m_vias->First(); v != nullptr; v = m_vias->Next())
      if (v->IntersectsPolygon(vertices, layer, ctx) == 1) return 1;
  if (m_fills != nullptr)
    for (CPtrDListNode* node = m_fills->Items()->GetHead(); node != nullptr; node = node->next)
      if (static_cast<PCBItem*>(node->data)->IntersectsPolygon(vertices, layer, ctx) == 1) return 1;
  return 0;
}

int PCBNet::SegmentTouches(const PCBPoint* points, PCBLayer* layer, PCBItemContext* ctx) {
  if (m_segments != nullptr)
    for (PCBSegment* s = m_segments->First(); s != nullptr; s = m_segments->Next())
      if (s->SegmentTouches(points, layer, ctx) == 1) return 1;
  if (m_vias != nullptr)
    for (PCBVia* v = m_vias->First(); v != nullptr; v = m_vias->Next())
      if (v->SegmentTouches(points, layer, ctx) == 1) return 1;
  if (m_fills != nullptr)
    for (CPtrDListNode* node = m_fills->Items()->GetHead(); node != nullptr; node = node->next)
      if (static_cast<PCBItem*>(node->data)->SegmentTouches(points, layer, ctx) == 1) return 1;
  return 0;
}

int PCBNet::ContainsPointOn(const PCBPoint* point, PCBLayer* layer, PCBItemContext* ctx) {
  if (m_segments != nullptr)
    for (PCBSegment* s = m_segments->First(); s != nullptr; s = m_segments->Next())
      if (s->ContainsPointOn(point, layer, ctx) == 1) return 1;
  if (m_vias != nullptr)
    for (PCBVia* v = m_vias->First(); v != nullptr; v = m_vias->Next())
      if (v->ContainsPointOn(point, layer, ctx) == 1) return 1;
  if (m_fills != nullptr)
    for (CPtrDListNode* node = m_fills->Items()->GetHead(); node != nullptr; node = node->next)
      if (static_cast<PCBItem*>(node->data)->ContainsPointOn(point, layer, ctx) == 1) return 1;
  return 0;
}

// --- attributes and properties -------------------------------------------------

int PCBNet::GetAttributeKeys(const int** keys, int* count, PCBAttributeList** list) {
  // The outputs are filled in even when the net has no attribute list and the result is -1.
  AnswerKindKeys(PCB_KEYS_NET, m_attributes, keys, count, list);
  return m_attributes != nullptr ? 0 : -1;
}

int PCBNet::AttributeChanged(PCBAttribute* attr) {
  if (attr == nullptr || m_attributes == nullptr) return -1;
  if (attr->GetKey() == PCBKey::NETNAME) {
    // attr may be the caller's own object, such as the local one in SetName, so the name is
    // pointed at the entry in the list and not at attr.
    PCBAttribute* entry = m_attributes->FindByKey(PCBKey::NETNAME);
    if (entry != nullptr) m_name = entry;
  }
  return 0;
}

// Collects the net's own attributes as merge says, then merges in those of each selected segment,
// via and fill. The first failure ends it, with what was collected so far left in list.
int PCBNet::CollectAttributes(PCBAttributeList* list, int merge) {
  int result = CollectAttributesIn(nullptr, list, merge);
  if (result != 0) return result;
  if (m_segments != nullptr)
    for (PCBSegment* s = m_segments->First(); s != nullptr; s = m_segments->Next())
      if (s->IsSelected() && s->CollectAttributesIn(nullptr, list, 1) != 0) return -1;
  if (m_vias != nullptr)
    for (PCBVia* v = m_vias->First(); v != nullptr; v = m_vias->Next())
      if (v->IsSelected() && v->CollectAttributesIn(nullptr, list, 1) != 0) return -1;
  if (m_fills != nullptr)
    for (CPtrDListNode* node = m_fills->Items()->GetHead(); node != nullptr; node = node->next) {
      auto* fill = static_cast<PCBItem*>(node->data);
      if (fill->IsSelected() && fill->CollectAttributesIn(nullptr, list, 1) != 0) return -1;
    }
  return 0;
}

int PCBNet::MarkMatching(PCBAttributeList* list) {
  if (list == nullptr) return 0;
  // A member has to match every wanted attribute, and one it does not have at all counts as a
  // mismatch. An empty list asks for nothing, so every segment, via and fill matches it.
  auto matches = [list](PCBItem* member) {
    for (PCBAttribute* wanted = list->First(); wanted != nullptr; wanted = list->Next()) {
      PCBAttribute found(wanted->GetKey());
      // Key 0 stands for an attribute known by its name alone, so the name has to be set for the
      // lookup.
      if (wanted->GetKey() == 0) found.SetName(wanted->GetName());
      if (member->GetAttributeIn(nullptr, &found) == 0) return false;
      // The wanted value is the pattern and the member's value is the text tried against it.
      if (!WildcardMatch(wanted->GetValue(), found.GetValue())) return false;
    }
    return true;
  };
  int count = 0;
  auto mark = [&](PCBItem* member) {
    if (!matches(member)) return;
    // Members that do not match are left as they are, so a selection made before this call grows.
    member->SetSelected(1);
    ++count;
  };
  if (m_segments != nullptr)
    for (PCBSegment* s = m_segments->First(); s != nullptr; s = m_segments->Next()) mark(s);
  if (m_vias != nullptr)
    for (PCBVia* v = m_vias->First(); v != nullptr; v = m_vias->Next()) mark(v);
  if (m_fills != nullptr)
    for (CPtrDListNode* node = m_fills->Items()->GetHead(); node != nullptr; node = node->next)
      mark(static_cast<PCBItem*>(node->data));
  return count;
}

// Answers a property of the net. The result is 0 for a key that is not one of its properties, 1
// when the value is filled in, and 2 when the key is known but this net has no value for it.
int PCBNet::GetPropertyIn(PCBItemContext* ctx, PCBAttribute* attr) {
  if (attr == nullptr) return 0;
  // Old marks are cleared first, since the cases below only add theirs and the caller may use one
  // attribute for several questions.
  attr->Flag(PCB_MARK_CLEAR, PCB_MARK_ALL);
  const int key = attr->GetKey();
  // Depends on the order of the keys: NETNAME has to stay the lowest of the net's properties and
  // NET_FLOATING the highest.
  if (key < PCBKey::NETNAME || key > PCBKey::NET_FLOATING) return 0;
  PCBUnits* units = ctx != nullptr ? ctx->units : nullptr;
  // Copies the value of the list's entry for this key, and marks it as a length where asked. False
  // if there is no such entry.
  auto fromList = [&](bool length) {
    PCBAttribute* entry = m_attributes != nullptr ? m_attributes->FindByKey(key) : nullptr;
    if (entry == nullptr) return false;
    attr->SetValue(entry->GetValue());
    if (length) attr->Flag(PCB_MARK_SET, PCB_MARK_LENGTH);
    return true;
  };
  char number[32];
  const int connections = CountOf(m_connections);
  switch (key) {
    case PCBKey::NETNAME:
      attr->SetValue(GetNameText() != nullptr ? GetNameText() : "");
      attr->Flag(PCB_MARK_SET, PCB_MARK_ALWAYS_STORE);
      attr->Flag(PCB_MARK_SET, PCB_MARK_DIFFERENCES_MATTER);
      break;
    case PCBKey::NET_CLEARANCE:
    case PCBKey::NET_TRACE_WIDTH:
      if (!fromList(true)) return 2;
      break;
    case PCBKey::NET_FIXED:
      attr->SetValue((m_flags & PCB_FIXED) ? "YES" : "NO");
      break;
    case PCBKey::NET_SEG_LENGTH:
      attr->SetValue(LengthText(units, m_segments != nullptr ? m_segments->TotalLength() : 0.0).c_str());
      attr->Flag(PCB_MARK_SET, PCB_MARK_LENGTH);
      attr->Flag(PCB_MARK_SET, PCB_MARK_VALUES_DIFFER);
      break;
    case PCBKey::NET_PIN_COUNT:
      // The connections form a chain or tree, so n of them join n + 1 pins: 3 connections give 4
      // pins. No connections give 0 and not 1.
      std::snprintf(number, sizeof number, "%d", connections > 0 ? connections + 1 : 0);
      attr->SetValue(number);
      attr->Flag(PCB_MARK_SET, PCB_MARK_VALUES_DIFFER);
      break;
    case PCBKey::NET_VIA_COUNT:
      std::snprintf(number, sizeof number, "%d", CountOf(m_vias));
      attr->SetValue(number);
      attr->Flag(PCB_MARK_SET, PCB_MARK_VALUES_DIFFER);
      break;
    case PCBKey::NET_UNROUTED: {
      const bool unrouted = m_connections != nullptr && m_connections->AnyUnrouted();
      attr->SetValue(unrouted ? "YES" : "NO");
      attr->Flag(PCB_MARK_SET, PCB_MARK_VALUES_DIFFER);
      break;
    }
    case PCBKey::NET_FLOATING:
      // Floating means that the net has no connection at all; a net whose connections are not
      // routed yet is not floating.
      attr->SetValue(connections == 0 ? "YES" : "NO");
      attr->Flag(PCB_MARK_SET, PCB_MARK_VALUES_DIFFER);
      break;
    default:  // NET_PADSTACK, NET_ROUTING_STYLE, NET_PRIORITY, NET_ADDTESTPOINT
      if (!fromList(false)) return 2;
      break;
  }
  attr->Flag(PCB_MARK_SET, PCB_MARK_FROM_PROPERTY);
  return 1;
}

// Checks and puts in order a value about to be set. The result is 1 for a property that can be
// set, and 0 for a value the net works out itself or a key that is not its own. Apart from the
// fixed flag the net is not changed here.
int PCBNet::SetPropertyIn(PCBItemContext* ctx, PCBAttribute* attr) {
  if (attr == nullptr) return 0;
  const int key = attr->GetKey();
  PCBUnits* units = UnitsOf(ctx);
  switch (key) {
    case PCBKey::NETNAME: {
      attr->Flag(PCB_MARK_SET, PCB_MARK_ALWAYS_STORE);
      // The schematic takes over the rename of a net that joins pins.
      PCBDesign* design = DesignOf(ctx);
      BackwardEcoLog* log = design != nullptr ? design->GetBackAnnotationLog() : nullptr;
      // A net without pins is no net to the schematic (the log says 1).
      if (log != nullptr) log->LogNetRename(this, attr->GetValue() != nullptr ? attr->GetValue() : "");
      break;
    }
    case PCBKey::NET_CLEARANCE:
    case PCBKey::NET_TRACE_WIDTH: {
      // A bare number is in the unit shown, a text with a unit in that
      // unit; either way the value is kept as the unit shown writes it.
      const double inches = units->ParseLength(attr->GetValue() != nullptr ? attr->GetValue() : "");
      attr->SetValue(LengthText(units, inches).c_str());
      break;
    }
    case PCBKey::NET_PADSTACK:
    case PCBKey::NET_ROUTING_STYLE:
    case PCBKey::NET_PRIORITY:
    case PCBKey::NET_ADDTESTPOINT:
      break;
    case PCBKey::NET_FIXED:
      // Any value but "YES", an empty one included, clears the flag.
      SetBits(&m_flags, PCB_FIXED, IsYes(attr));
      break;
    case PCBKey::NET_SEG_LENGTH:
    case PCBKey::NET_PIN_COUNT:
    case PCBKey::NET_VIA_COUNT:
    case PCBKey::NET_UNROUTED:
    case PCBKey::NET_FLOATING:
      // These are worked out from the members in GetPropertyIn, so a value for them is marked as a
      // property but turned down.
      attr->Flag(PCB_MARK_SET, PCB_MARK_FROM_PROPERTY);
      return 0;
    default:
      attr->Flag(PCB_MARK_CLEAR, PCB_MARK_FROM_PROPERTY);
      return 0;
  }
  attr->Flag(PCB_MARK_SET, PCB_MARK_FROM_PROPERTY);
  return 1;
}

// Uses the middle of the first connection: ends at x 1 and 3 give 2. Without connections the
// answer is 0 and out is not touched.
int PCBNet::GetOrigin(PCBPoint* out) {
  if (HasNoConnections()) return 0;
  PCBConnection* first = m_connections->First();
  if (out != nullptr) {
    out->x = (first->x1 + first->x2) / 2.0;
    out->y = (first->y1 + first->y2) / 2.0;
  }
  return 1;
}

// --- find list and names -------------------------------------------------------

int PCBNet::DescribeMember(PCBItem* member, int room, char** text) {
  // Writes the net's name, a space and the member's own description. If *text is null the text is
  // allocated with malloc and the caller frees it; otherwise it is cut to fit the room characters
  // already there.
  if (text == nullptr) return 0;
  std::string line = GetNameText() != nullptr ? GetNameText() : "";
  if (member != nullptr) {
    char* own = nullptr;
    // own is null on entry, which asks the member to allocate its text in the same way; it is
    // freed below whatever the member answered.
    if (member->Describe(0, &own) && own != nullptr) {
      line += ' ';
      line += own;
    }
    std::free(own);
  }
  if (*text == nullptr) {
    *text = static_cast<char*>(std::malloc(line.size() + 1));
    if (*text == nullptr) return 0;
    std::memcpy(*text, line.c_str(), line.size() + 1);
    return 1;
  }
  if (room <= 0) return 0;
  std::snprintf(*text, static_cast<std::size_t>(room), "%s", line.c_str());
  return 1;
}

// Reads a text made by DescribeMember back to the item it names: the net's name, a space, then the
// member's part.
int PCBNet::MatchDescription(const char* text, int unused, PCBItem** out) {
  if (text == nullptr) return 0;
  const char* name = GetNameText() != nullptr ? GetNameText() : "";
  const std::size_t length = std::strlen(name);
  // The character after the name has to be a space, so net GND does not answer for "GND2 VIA". The
  // first test also makes sure that text is long enough for the second.
  if (std::strncmp(text, name, length) != 0 || text[length] != ' ') return 0;
  // Set to the net first; a matching member gets the same pointer and can put itself there. When
  // no member matches, the result is 0 but *out still names the net.
  if (out != nullptr) *out = this;
  // The kind word stays at the front, as the member expects it in its own description. For "GND
  // VIA x" this is "VIA x", which goes to the vias.
  const char* rest = text + length + 1;
  auto tryList = [&](auto* list) {
    if (list == nullptr) return 0;
    for (CPtrDListNode* node = list->Items()->GetHead(); node != nullptr; node = node->next)
      if (static_cast<PCBItem*>(node->data)->MatchDescription(rest, unused, out)) return 1;
    return 0;
  };
  if (std::strncmp(rest, "SEGMENT ", 8) == 0) return tryList(m_segments);
  if (std::strncmp(rest, "VIA ", 4) == 0) return tryList(m_vias);
  if (std::strncmp(rest, "AREAFILL ", 9) == 0) return tryList(m_fills);
  return 0;
}

// Nothing is returned: the name is shown as status text, and without a design or a display text
// nothing is shown.
void PCBNet::GetDisplayName(PCBItemContext* ctx, PCBItem*) {
  PCBDesign* design = DesignOf(ctx);
  if (design == nullptr) return;
  std::string text;
  if (!design->NetDisplayText(this, &text)) return;
  design->ShowStatusText(("net " + text).c_str());
}

void PCBNet::AppendTypeName(char* out, int room, PCBItem* member) {
  std::string text = GetNameText() != nullptr ? GetNameText() : "";
  if (member != nullptr) {
    // The member's own name, however long, in a buffer of the room it asks.
    std::vector<char> own(kTypeNameRoom, '\0');
    member->AppendTypeName(own.data(), static_cast<int>(own.size()), nullptr);
    text += '.';
    text += own.data();
  }
  // With a member the text has the form net.member, and it is added behind what out already holds.
  AppendText(out, room, text.c_str());
}

// --- extent and rule shapes ------------------------------------------------------

PCBNetExtent* PCBNet::ComputeExtentRecord(PCBItemContext* ctx) {
  auto extent = std::make_unique<PCBNetExtent>();
  auto grow = [&](PCBItem* member) {
    PCBClearanceBox box;
    // A member without a box takes no part in the extent.
    if (!member->GetClearanceBox(ctx, &box)) return;
    // Up is positive here, so top grows towards the maximum and bottom towards the minimum.
    extent->left = std::min(extent->left, box.left);
    extent->right = std::max(extent->right, box.right);
    extent->top = std::max(extent->top, box.top);
    extent->bottom = std::min(extent->bottom, box.bottom);
    // The largest clearance of the members holds around the whole net.
    extent->clearance = std::max(extent->clearance, box.clearance);
    // Both layers are tried for both limits, so it does not matter which of the two has the lower
    // index. A box from index 3 to index 0 still gives lowest 0 and highest 3.
    for (PCBLayer* layer : {box.startLayer, box.endLayer}) {
      if (layer == nullptr) continue;
      if (extent->lowest == nullptr || layer->GetIndex() < extent->lowest->GetIndex()) extent->lowest = layer;
      if (extent->highest == nullptr || layer->GetIndex() > extent->highest->GetIndex()) extent->highest = layer;
    }
  };
  if (m_segments != nullptr)
    for (PCBSegment* s = m_segments->First(); s != nullptr; s = m_segments->Next()) grow(s);
  if (m_vias != nullptr)
    for (PCBVia* v = m_vias->First(); v != nullptr; v = m_vias->Next()) grow(v);
  if (m_fills != nullptr)
    for (CPtrDListNode* node = m_fills->Items()->GetHead(); node != nullptr; node = node->next)
      grow(static_cast<PCBItem*>(node->data));
  extent->state = 2;
  // This frees the record made before, so a pointer from an earlier call must not be kept across a
  // new computation.
  m_extent = std::move(extent);
  return m_extent.get();
}

// Makes the record when first asked and hands out the same one until ClearMembers, BindToDesign or
// FreeExtent drops it. Null without a context or for a net without copper, which ClosestApproach
// takes to mean that nothing can conflict.
PCBNetExtent* PCBNet::GetExtentRecord(PCBItemContext* ctx) {
  if (ctx == nullptr) return nullptr;
  const int members = CountOf(m_segments) + CountOf(m_vias) + CountOf(m_fills);
  if (members == 0) return nullptr;
  if (m_extent == nullptr) ComputeExtentRecord(ctx);
  return m_extent.get();
}

PCBItemExtent* PCBNet::GetExtent(PCBItemContext* ctx) { return GetExtentRecord(ctx); }
// Works the extent out afresh even if one is cached, in the bound context or, failing that, the
// net's own.
int PCBNet::ComputeExtent() { return ComputeExtentRecord(m_boundContext != nullptr ? m_boundContext : &m_block) != nullptr; }

// The fills keep extents of their own, which have to go together with the net's.
void PCBNet::FreeExtent() {
  m_extent.reset();
  if (m_fills != nullptr)
    for (CPtrDListNode* node = m_fills->Items()->GetHead(); node != nullptr; node = node->next)
      static_cast<PCBItem*>(node->data)->FreeExtent();
}

// Makes one check shape per fill and segment, and for each via the shapes its padstack gives. The
// net keeps them for CollectRuleShapes; the result is their number.
int PCBNet::BuildPadShapes(PCBItemContext* ctx) {
  // Comes first because the lambda below adds to m_padSegments while the new shapes are still
  // being built.
  FreePadShapes();
  auto shapes = std::make_unique<std::vector<std::unique_ptr<PCBCheckShape>>>();
  PCBDesign* design = DesignOf(ctx);
  PCBLayerTable* table = design != nullptr ? design->GetLayerTable() : (ctx != nullptr ? ctx->layers : nullptr);
  // Makes an empty record that spans the whole layer table, first layer to last, until a member
  // narrows it. Its segment is owned by m_padSegments, and the shape merely points at it.
  auto fresh = [&]() {
    auto shape = std::make_unique<PCBCheckShape>();
    shape->canvas = ctx != nullptr ? ctx->canvas : nullptr;
    if (table != nullptr && table->GetCount() > 0) {
      shape->startLayer = table->GetAt(0);
      shape->endLayer = table->GetAt(table->GetCount() - 1);
    }
    m_padSegments.push_back(std::make_unique<PCBCheckSegment>());
    shape->segment = m_padSegments.back().get();
    return shape;
  };
  std::unique_ptr<PCBCheckShape> next = fresh();
  // The members find the design through the context; a net bound to a
  // design lends them its own when the caller's context has none.
  PCBItemContext lent;
  PCBItemContext* memberCtx = ctx;
  if (design != nullptr && (ctx == nullptr || ctx->design == nullptr)) {
    // Works on a copy, so the caller's context does not get a design it did not have. The copy
    // lasts for this call only.
    if (ctx != nullptr) lent = *ctx;
    lent.design = design;
    memberCtx = &lent;
  }
  auto offer = [&](PCBItem* member) {
    // A record the member did not fill is handed to the next one.
    next->owner = this;
    // The owner set above stays in the unused record, which does no harm as it is this net for
    // each member.
    if (!member->FillRuleShape(next.get(), memberCtx)) return;
    // The net's copper conducts and is named as copper in the check.
    if (next->kind == PCB_CHECK_UNSET) next->kind = PCB_CHECK_PLAIN_FIRST;
    next->category = PCB_CATEGORY_COPPER;
    next->netId = GetNetId();
    shapes->push_back(std::move(next));
    // next was moved from and is empty now, so the following member needs a new record.
    next = fresh();
  };
  // A via fills a record naming its padstack; its copper is resolved layer
  // by layer into shapes of their own.
  std::vector<std::unique_ptr<PCBCheckShape>> resolved;
  // Padstacks are looked up in the design, so without one the vias give no shapes.
  if (m_vias != nullptr && design != nullptr)
    for (PCBVia* v = m_vias->First(); v != nullptr; v = m_vias->Next()) {
      next->owner = this;
      if (!v->FillRuleShape(next.get(), memberCtx)) continue;
      next->kind = PCB_CHECK_PLAIN_FIRST;
      next->category = PCB_CATEGORY_COPPER;
      next->netId = GetNetId();
      resolved.clear();
      v->ResolveRuleShapes(*next, memberCtx, design, &resolved);
      // The shapes resolved from the via are stored, not the record it filled, which serves as
      // their pattern and is then replaced.
      for (auto& shape : resolved) shapes->push_back(std::move(shape));
      next = fresh();
    }
  if (m_fills != nullptr)
    for (CPtrDListNode* node = m_fills->Items()->GetHead(); node != nullptr; node = node->next)
      offer(static_cast<PCBItem*>(node->data));
  if (m_segments != nullptr)
    for (PCBSegment* s = m_segments->First(); s != nullptr; s = m_segments->Next()) offer(s);
  const int count = static_cast<int>(shapes->size());
  // Set even when no shape was made, so CollectRuleShapes can tell an empty result from one not
  // yet built.
  m_padShapes = std::move(shapes);
  return count;
}

void PCBNet::FreePadShapes() {
  // The shapes go before the segments they point at.
  m_padShapes.reset();
  m_padSegments.clear();
}

// Adds pointers to shapes that stay the net's. They go stale when FreePadShapes runs, as it does
// in Unshare, ClearMembers, BindToDesign and a new BuildPadShapes, so they should be used up
// before the net changes.
int PCBNet::CollectRuleShapes(PCBItemContext* ctx, std::vector<PCBCheckShape*>* out) {
  if (out == nullptr) return 0;
  if (m_padShapes == nullptr) BuildPadShapes(ctx);
  if (m_padShapes == nullptr) return 0;
  for (const auto& shape : *m_padShapes) out->push_back(shape.get());
  return static_cast<int>(m_padShapes->size());
}

int PCBNet::DrawRuleMarks(PCBItemContext* ctx) {
  PCBDesign* design = DesignOf(ctx);
  if (design == nullptr) return 0;
  // Nothing is drawn here: the checks add their errors to the design's own list. An error found on
  // a segment is given this net as its first owner.
  CPtrDList* errors = &design->GetErrors();
  if (m_segments != nullptr)
    for (PCBSegment* s = m_segments->First(); s != nullptr; s = m_segments->Next())
      if (PCBDrcError* error = s->CheckMinWidth(ctx, errors, nullptr)) error->first.owner = this;
  if (m_vias != nullptr)
    for (PCBVia* v = m_vias->First(); v != nullptr; v = m_vias->Next()) v->CheckRules(ctx, errors, this);
  return 0;
}

// Whether copper of this net conflicts with other, 1 or 0. The boxes are compared first, as most
// pairs end there cheaply; then vias, segments and fills are tested in turn until one reports a
// conflict.
int PCBNet::ClosestApproach(PCBItemContext* ctx, PCBItem* other, PCBOverlapList* conflicts, PCBItem* rule) {
  if (other == nullptr) return 0;
  const PCBNetExtent* own = GetExtentRecord(ctx);
  if (own == nullptr) return 0;
  PCBRect theirs;
  // For a net the cached extent is used, and one without copper ends the search; other items give
  // their box directly.
  PCBNet* otherNet = other->IsNet() ? other->GetNet() : nullptr;
  if (otherNet != nullptr) {
    const PCBNetExtent* extent = otherNet->GetExtentRecord(ctx);
    if (extent == nullptr) return 0;
    theirs = PCBRect{extent->left, extent->top, extent->right, extent->bottom};
  } else {
    PCBClearanceBox box;
    if (!other->GetClearanceBox(ctx, &box)) return 0;
    theirs = PCBRect{box.left, box.top, box.right, box.bottom};
  }
  // Boxes that touch count as meeting: copper on the edge is still near.
  const PCBRect ours{own->left, own->top, own->right, own->bottom};
  // Boxes ending and starting at the same 2.0 go on to the exact tests.
  if (!ours.NearRect(&theirs, 0.0)) return 0;
  if (m_vias != nullptr)
    for (PCBVia* v = m_vias->First(); v != nullptr; v = m_vias->Next())
      if (v->ConflictWith(ctx, other, conflicts, rule)) return 1;
  if (m_segments != nullptr)
    for (PCBSegment* s = m_segments->First(); s != nullptr; s = m_segments->Next())
      if (s->CheckClearanceWith(ctx, other, conflicts, rule)) return 1;
  if (m_fills != nullptr)
    for (CPtrDListNode* node = m_fills->Items()->GetHead(); node != nullptr; node = node->next)
      if (static_cast<PCBItem*>(node->data)->ClosestApproach(ctx, other, conflicts, rule) > 0) return 1;
  return 0;
}

// --- the "*net" record -------------------------------------------------------------

int PCBNet::WriteFixedAttribute(PCBItemContext* ctx, CManagedFile* file) {
  // Writes the fixed flag as an attribute line. It is left out if the list has such an entry,
  // since WriteRecord has written the list already and the line would appear twice. Returns 1 on
  // failure.
  if (!(m_flags & PCB_FIXED)) return 0;
  if (m_attributes != nullptr && m_attributes->HasKey(PCBKey::NET_FIXED)) return 0;
  PCBAttribute fixed(PCBKey::NET_FIXED);
  if (GetAttribute(&fixed) == 0) return 1;
  fixed.Flag(PCB_MARK_SET, PCB_MARK_STORED_KEY);
  return fixed.WriteLine(ctx, file) != 0 ? 1 : 0;
}

// Writes the header, then connections, segments, vias, fills and attributes, and the fixed flag
// last. Returns 1 as soon as something cannot be written, which leaves a part of the record in the
// file.
int PCBNet::WriteRecord(PCBItemContext* ctx, CManagedFile* file) {
  if (file == nullptr) return 1;
  const char* name = GetNameText() != nullptr ? GetNameText() : "";
  // The " s" is how hidden rats are stored: "*net GND s". ReadRecord sets the flag for any third
  // word on this line.
  if (file->Printf("*net %s%s\n", name, (m_flags & PCB_NET_RATS_HIDDEN) ? " s" : "") != 0) return 1;
  if (m_connections != nullptr) {
    for (PCBConnection* c = m_connections->First(); c != nullptr; c = m_connections->Next()) {
      const int result = c->WriteRecord(ctx, file);
      if (result == kPCBConnectionPinMissing) {
        // A connection to a pin that is gone is left out and said; the
        // rest of the board is still written.
        char text[160];
        std::snprintf(text, sizeof text, "%s (net %d, pins %d and %d)", name, m_netId, c->pinId1, c->pinId2);
        BoardDiagReporter().ReportError(BOARD_MSG_NET_PIN_GONE, text);
        continue;
      }
      if (result != 0) return 1;
    }
  }
  if (m_segments != nullptr && m_segments->WriteRecords(ctx, file) != 0) return 1;
  if (m_vias != nullptr && m_vias->WriteRecords(ctx, file) != 0) return 1;
  if (m_fills != nullptr && m_fills->WriteRecords(ctx, file) != 0) return 1;
  if (m_attributes != nullptr && m_attributes->WriteAll(ctx, file) != 0) return 1;
  return WriteFixedAttribute(ctx, file);
}

int PCBNet::WriteNetlistRecord(PCBItemContext* ctx, CManagedFile* file) {
  // A net without connections says nothing to a netlist, so it is left out and counts as written.
  if (HasNoConnections()) return 0;
  if (file == nullptr) return 1;
  if (int r = file->Printf("*net %s\n", GetNameText() != nullptr ? GetNameText() : "")) return r;
  for (PCBConnection* c = m_connections->First(); c != nullptr; c = m_connections->Next())
    if (int r = c->WriteRecord(ctx, file)) return r;
  return 0;
}

int PCBNet::WriteDsnShape(PCBItemContext* ctx, CManagedFile* file) {
  if (m_attributes == nullptr) return 0;
  for (PCBAttribute* attr = m_attributes->First(); attr != nullptr; attr = m_attributes->Next())
    if (int r = attr->WriteDisplayOutputs(0, file, ctx)) return r;
  return 0;
}

// Reads a "*net" record whose first line is already in line. Each later line goes into the same
// buffer, and the return value is the first line that is not part of the record, or null at the
// end. *status is 0 on success; the caller may pass null for it.
char* PCBNet::ReadRecord(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status) {
  int ignored = 0;
  int& code = status != nullptr ? *status : ignored;
  code = 0;
  if (line == nullptr || file == nullptr || size <= 0) return line;
  PCBDesign* design = DesignOf(ctx);
  // The file gives no id, so each net read takes a new one.
  if (design != nullptr) m_netId = design->NewItemId();
  if (m_attributes == nullptr) m_attributes = new PCBAttributeList;

  // No token can be longer than the line, so buffers of this size hold any of them.
  const int length = static_cast<int>(std::strlen(line));
  std::vector<char> word(static_cast<std::size_t>(length) + 1);
  std::vector<char> name(static_cast<std::size_t>(length) + 1);
  std::vector<char> third(static_cast<std::size_t>(length) + 1);
  int position = 0;
  GetToken(word.data(), length + 1, line, &position);
  const int named = GetToken(name.data(), length + 1, line, &position);
  if (strcasecmp(word.data(), "*net") != 0 || named == 0) {
    code = BOARD_MSG_NET_SYNTAX;
    ReportMemberLineError(code, line);
    int readCode = 0;
    // The faulty line is passed over, so the caller goes on with the next one and does not meet
    // the same line again.
    return file->ReadLine(line, size, &readCode);
  }
  SetName(name.data());
  SetReportContext();
  if (design != nullptr) design->ShowStatusText(name.data());
  if (GetToken(third.data(), length + 1, line, &position) > 0) m_flags |= PCB_NET_RATS_HIDDEN;

  int readCode = 0;
  line = file->ReadLine(line, size, &readCode);
  // A null line with a code is a failed read; without one it is the end of the file, which the
  // next test reports as a net without data.
  if (line == nullptr && readCode != 0) {
    code = 10257;
    BoardDiagReporter().ReportInContext(static_cast<UINT>(code), name.data());
    return nullptr;
  }
  // A star starts the next record, so the line is returned unread for the caller to take up.
  if (line == nullptr || line[0] == '*') {
    code = BOARD_MSG_NET_NO_DATA;
    BoardDiagReporter().ReportInContext(static_cast<UINT>(code), name.data());
    return line;
  }
  bool singlePin = false;
  // Each reader takes the lines that are its own and returns the next one, so the loop does not
  // advance by itself. The kinds may come in any order and more than once.
  while (line != nullptr && code == 0) {
    const char* token = FirstToken(line);
    if (token == nullptr) {
      code = BOARD_MSG_NET_SYNTAX;
      ReportMemberLineError(code, line);
      line = file->ReadLine(line, size, &readCode);
      break;
    }
    if (TokenIs(token, "+")) {
      int block = 0;
      line = m_connections->Read(ctx, design, file, line, size, this, &block);
      // One pin alone is not a syntax error: it is noted, and the rest of the record is still
      // read.
      if (block == BOARD_MSG_NET_SINGLE_PIN) {
        singlePin = true;
      } else if (block != 0) {
        code = BOARD_MSG_NET_SYNTAX;
        break;
      }
    } else if (TokenIs(token, "@seg")) {
      line = m_segments->ReadRecords(ctx, file, line, size, &code);
    } else if (TokenIs(token, "@via")) {
      line = m_vias->ReadRecords(ctx, file, line, size, &code);
    } else if (TokenIs(token, "@areaFill") && HasAreaFillMaker()) {
      // The number of fills is the sign of success, because the reader can return without an error
      // and without having made one.
      const int before = m_fills->Count();
      line = m_fills->ReadRecords(ctx, file, line, size, &code);
      // No fill could be made: the record ends at the line, as without
      // a fill kind.
      if (code == 0 && m_fills->Count() == before) break;
    } else if (TokenIs(token, "@attribute")) {
      auto attr = std::make_unique<PCBAttribute>(0);
      line = attr->ReadLine(ctx, file, line, size, &code);
      if (code != 0) break;
      attr->Flag(PCB_MARK_SET, PCB_MARK_FROM_FILE);
      // The fixed state goes to the flag and not into the list; SetPropertyIn keeps it in the same
      // place.
      if (attr->GetKey() == PCBKey::NET_FIXED) {
        if (IsYes(attr.get())) m_flags |= PCB_FIXED;
      } else if (SetAttributeIn(ctx, attr.get()) == 0) {
        break;
      }
    } else if (token[0] == '+') {
      // A plus with text directly behind it, as in "+5", is neither a connection line nor the
      // start of another record, so it is an error.
      code = BOARD_MSG_NET_SYNTAX;
      ReportMemberLineError(code, line);
      line = file->ReadLine(line, size, &readCode);
      break;
    } else {
      // The line belongs to the next record (an area fill too while no
      // fill kind is registered to read it).
      break;
    }
  }
  if (singlePin) {
    // An error found later in the record takes precedence over the single pin.
    if (code == 0) code = BOARD_MSG_NET_SINGLE_PIN;
  } else if (code == 0) {
    // Done only for a record read without error. The net is bound first, so that it has its design
    // context when Reconnect runs.
    BindToDesign(ctx);
    Reconnect(ctx, 0);
  }
  return line;
}
