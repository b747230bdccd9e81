// The new versions of a net that editing operations make, the connection
// ends that follow pins, and the trace tool's nearest unconnected points.
// A version borrows what it keeps of the source net and owns what it
// copies; the source stays unchanged.
#include <cmath>
#include <memory>
#include <type_traits>
#include <vector>

#include "board/changeorders/backward_eco_log.h"
#include "board/model/attribute_list.h"
#include "board/model/connection_list.h"
#include "board/model/net.h"
#include "board/model/net_connectivity.h"
#include "board/model/net_copper.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_canvas.h"
#include "board/model/pcb_design.h"
#include "board/model/pin.h"
#include "board/model/placeholder_item.h"
#include "board/model/poly_item_iter.h"

namespace {

// 1 when a pin of the list is an end of one of the connections.
bool EndsOnPins(ConnectionIter* connections, PolyItemIter* pins) {
  // A missing list on either side counts as no match, so callers may pass a net's m_connections
  // unchecked; a true result in turn proves that both lists exist.
  if (connections == nullptr || pins == nullptr) return false;
  for (PCBNetTerminal* pin = pins->First(); pin != nullptr; pin = pins->Next())
    if (connections->AnyEndOnPin(pin->GetId())) return true;
  return false;
}

// The back-annotation log of the design set aside for a scope and given
// back to the design afterwards.
class SuspendedLog {
 public:
  // The pointer is kept here while the design reads as having no log, so work done in the scope
  // finds none through the design. A null design makes both constructor and destructor do nothing.
  explicit SuspendedLog(PCBDesign* design) : m_design(design) {
    if (m_design != nullptr) {
      m_log = m_design->GetBackAnnotationLog();
      m_design->SetBackAnnotationLog(nullptr);
    }
  }
  ~SuspendedLog() {
    if (m_design != nullptr) m_design->SetBackAnnotationLog(m_log);
  }
  // A copy would hand the log back a second time, possibly after the design had been given another
  // one.
  SuspendedLog(const SuspendedLog&) = delete;
  SuspendedLog& operator=(const SuspendedLog&) = delete;

 private:
  PCBDesign* m_design;
  BackwardEcoLog* m_log = nullptr;
};

// The pins a net's new version drops are logged as leaving the net, each
// tied to the version made in *out (known once the copy is over).
class LoggedNetCopy {
 public:
  // The log is fetched once and kept, so EndNetCopy reaches the same log BeginNetCopy was called
  // on, even if a SuspendedLog empties the design's slot in between. out must stay valid until the
  // destructor has run.
  LoggedNetCopy(PCBDesign* design, PCBNet* net, PCBItem** out)
      : m_log(design != nullptr ? design->GetBackAnnotationLog() : nullptr) {
    if (m_log != nullptr) m_log->BeginNetCopy(net, out);
  }
  ~LoggedNetCopy() {
    if (m_log != nullptr) m_log->EndNetCopy();
  }
  LoggedNetCopy(const LoggedNetCopy&) = delete;
  LoggedNetCopy& operator=(const LoggedNetCopy&) = delete;

 private:
  BackwardEcoLog* m_log;
};

double Manhattan(const PCBPoint& a, const PCBPoint& b) { return std::fabs(a.x - b.x) + std::fabs(a.y - b.y); }

// The connection ends at the pins for a rebuilt connection list (none
// without a list): each pin's id and where it stands.
std::vector<PCBConnectionEnd> EndsAtPins(PolyItemIter* pins) {
  // The entries keep raw pin pointers, so the pins must outlive the vector. Ends come out in the
  // list's own order, and duplicates in the list are not filtered.
  std::vector<PCBConnectionEnd> ends;
  if (pins != nullptr)
    for (PCBNetTerminal* pin = pins->First(); pin != nullptr; pin = pins->Next()) {
      PCBConnectionEnd end;
      const PCBPoint at = pin->PositionIn(nullptr);
      end.x = at.x;
      end.y = at.y;
      end.pinId = pin->GetId();
      end.pin = pin;
      ends.push_back(end);
    }
  return ends;
}

// A list of the version's own with a copy of every attribute of list
// (empty for none); null when the copy failed, nothing left over.
PCBAttributeList* CopyOfAttributes(PCBAttributeList* list) {
  auto* own = new PCBAttributeList;
  if (list != nullptr && list->CopyAllTo(own) != 0) {
    // CopyAllTo may have appended some copies before it failed; they are deleted along with the
    // list, so the caller has nothing to free on null.
    own->DeleteAll();
    delete own;
    return nullptr;
  }
  return own;
}

}  // namespace

// The caller must still supply the four member lists, and either lend this net's attributes and
// name or give the version its own. Lending goes together with SetLink, which marks the version as
// based on this net.
PCBNet* PCBNet::NewVersionShell() {
  auto* version = static_cast<PCBNet*>(Clone());
  // Nothing of this net is the version's until it is given: a version
  // dropped half made frees nothing the net holds.
  version->m_attributes = nullptr;
  version->m_name = nullptr;
  return version;
}

// Needs all four lists to be present, since each is dereferenced without a test; CopyForMovedPins
// checks them before it calls.
PCBNet* PCBNet::NewFullVersion() {
  auto* version = NewVersionShell();
  version->m_connections = m_connections->CloneList(nullptr, 0);
  version->m_segments = m_segments->CloneList(nullptr, 0);
  version->m_vias = m_vias->CloneList(nullptr, 0);
  version->m_fills = m_fills->CloneList(nullptr, 0);
  version->m_attributes = m_attributes;
  version->m_name = m_name;
  version->SetLink(this);
  return version;
}

// Connections and fills carry over while segments and vias start empty, ready for new routing.
// Null means a list was missing and nothing was made.
PCBNet* PCBNet::NewRoutedVersion() {
  if (m_connections == nullptr || m_segments == nullptr || m_vias == nullptr || m_fills == nullptr) return nullptr;
  auto* version = NewVersionShell();
  version->m_connections = m_connections->CloneList(nullptr, 0);
  version->m_segments = new SegmentIter;
  version->m_vias = new ViaIter;
  version->m_fills = m_fills->CloneList(nullptr, 0);
  version->m_attributes = m_attributes;
  version->m_name = m_name;
  constexpr std::uint32_t kKept = std::uint32_t{PCB_FIXED} | PCB_NET_RATS_HIDDEN;
  // The two kept bits are cleared in the version first and then taken from this net, so they match
  // this net whether they were set or not; the version's other flags stay as Clone left them.
  version->m_flags = (version->m_flags & ~kKept) | (m_flags & kKept);
  version->SetLink(this);
  return version;
}

int PCBNet::CloneInto(PCBItemContext* ctx, PCBItem** out) { return CloneInto(out, ctx, nullptr); }

// Builds the net as it stands once the selected members and the given pins are gone: the
// connections are rebuilt without those pins and the other lists take their unselected members.
// Returns 0 with a net or a placeholder in *out, or -1 with *out null.
int PCBNet::CloneInto(PCBItem** out, PCBItemContext* ctx, PolyItemIter* pins) {
  if (out == nullptr) return -1;
  *out = nullptr;
  if (m_connections == nullptr || m_segments == nullptr || m_vias == nullptr || m_fills == nullptr) return -1;
  std::unique_ptr<PCBNet> version(NewVersionShell());
  std::vector<PCBConnectionEnd> leaving = EndsAtPins(pins);
  {
    // The braces confine the suspension to the rebuild, so the design has its log back before the
    // copper is copied and on each later return.
    SuspendedLog suspended(DesignOf(ctx));
    version->m_connections = m_connections->Rebuild(ctx != nullptr ? ctx->canvas : nullptr, this, &leaving);
  }
  version->m_segments = m_segments->CopyUnselected();
  version->m_vias = m_vias->CopyUnselected();
  version->m_fills = m_fills->CopyUnselected();
  if (version->m_connections == nullptr || version->m_segments == nullptr || version->m_vias == nullptr ||
      version->m_fills == nullptr)
    return -1;
  // With a selected attribute the version can't borrow the list, because it must differ from this
  // net's: of three attributes with one selected, it owns copies of the other two. Its name then
  // stays null from the shell until RefreshAttributes runs.
  if (m_attributes != nullptr && m_attributes->AnySelected()) {
    auto* own = new PCBAttributeList;
    for (AttributeIter walk(m_attributes); PCBAttribute* attr = walk.Current(); walk.Next()) {
      if (attr->IsSelected()) continue;
      auto* copy = new PCBAttribute;
      if (attr->CopyTo(copy) != 0) {
        // The failed copy is not in the list yet, so DeleteAll would miss it and it is deleted
        // separately.
        delete copy;
        own->DeleteAll();
        delete own;
        return -1;
      }
      own->Append(copy);
    }
    version->m_attributes = own;
  } else {
    version->m_attributes = m_attributes;
    version->m_name = m_name;
  }
  version->RefreshAttributes();
  version->SetLink(this);
  // Counts come after the selected members were left out, so a net whose whole content was
  // selected ends up here with zero. Attributes don't count: a net with nothing else is still
  // empty.
  if (version->m_connections->Count() + version->m_segments->Count() + version->m_vias->Count() +
          version->m_fills->Count() ==
      0) {
    // Nothing left: the version goes (it holds only what the net holds or
    // its own empty lists) and an empty item stands in for it.
    version.reset();
    *out = new PCBPlaceholderItem;
    return 0;
  }
  *out = version.release();
  return 0;
}

// The reverse choice to CloneInto: copies of the selected copper become a separate net with no
// connections, net id 0 and a full attribute copy of its own. No SetLink is made, as nothing here
// is borrowed from this net's attributes or name.
int PCBNet::CloneWithMembers(PCBItemContext* ctx, PCBItem** out) {
  if (out == nullptr) return -1;
  *out = nullptr;
  if (m_segments == nullptr || m_vias == nullptr || m_fills == nullptr) return -1;
  std::unique_ptr<PCBNet> lifted(NewVersionShell());
  lifted->m_connections = new ConnectionIter;
  lifted->m_segments = m_segments->CopySelected();
  lifted->m_vias = m_vias->CopySelected();
  lifted->m_fills = m_fills->CopySelected(ctx != nullptr ? ctx : &m_block);
  lifted->m_attributes = new PCBAttributeList;
  if (lifted->m_segments == nullptr || lifted->m_vias == nullptr || lifted->m_fills == nullptr) return -1;
  // The new list already belongs to lifted, so on failure the unique_ptr disposes of it with the
  // rest.
  if (m_attributes != nullptr && m_attributes->CopyAllTo(lifted->m_attributes) != 0) return -1;
  lifted->RefreshAttributes();
  lifted->SetName("(null)");
  lifted->m_netId = 0;
  *out = lifted.release();
  return 0;
}

int PCBNet::MoveConnectionEnds(PolyItemIter* pins) {
  if (m_connections == nullptr || pins == nullptr) return 0;
  // The list copies the borrowed connections it changes: the older version
  // keeps its ends where they were.
  return m_connections->Retarget(pins);
}

// Changes this net in place, unlike the copying methods. Returns 0 when no connection ends on the
// pins, 1 after a rebuild and -1 on failure.
int PCBNet::RebuildRatsForPins(PCBItemContext* ctx, PolyItemIter* pins) {
  if (!EndsOnPins(m_connections, pins)) return 0;
  ConnectionIter* rebuilt = m_connections->Rebuild(ctx != nullptr ? ctx->canvas : nullptr, this, nullptr);
  if (rebuilt == nullptr) return -1;
  // The old list goes once its replacement exists, so a failed rebuild leaves the net as it was.
  // On a version from NewFullVersion the deleted list is the version's clone, and the source net
  // keeps its own.
  delete m_connections;
  m_connections = rebuilt;
  RebuildRats(ctx, 0);
  return 1;
}

// Returns 0 with the new version in *out, 1 when this net needs no change or can't be copied, and
// -1 when a step failed. The unique_ptr drops a half-changed version on failure.
int PCBNet::CopyForMovedPins(PolyItemIter* before, PolyItemIter* after, PolyItemIter* gone, PCBItem** out,
                             PCBItemContext* ctx) {
  if (out == nullptr) return 1;
  *out = nullptr;
  // Both tests run on this net's connections before anything is rebuilt. A move needs connections
  // ending on pins of both lists, matched by pin id.
  const bool moves = EndsOnPins(m_connections, before) && EndsOnPins(m_connections, after);
  const bool rebuilds = EndsOnPins(m_connections, gone);
  if (!moves && !rebuilds) return 1;
  // m_connections needs no test here: one of the two flags is true, which EndsOnPins can't give
  // for a null list.
  if (m_segments == nullptr || m_vias == nullptr || m_fills == nullptr) return 1;
  std::unique_ptr<PCBNet> version(NewFullVersion());
  if (version == nullptr) return -1;
  // In the order a change in place takes: the rebuild for the pins that
  // went, then the ends that follow the pins kept.
  if (rebuilds && version->RebuildRatsForPins(ctx, gone) < 0) return -1;
  if (moves && version->MoveConnectionEnds(after) != 0) return -1;
  *out = version.release();
  return 0;
}

// points[0] is the caller's reference point, and up to count - 1 results follow it, in no order of
// distance. The return value is how many were written, so with count 3 the results fill points[1]
// and points[2]. With count 1 there is no room and it is 0.
int PCBNet::NearestUnconnectedPoints(PCBItemContext* ctx, PCBPoint* points, int count, std::uint32_t node) {
  PCBCanvas* canvas = ctx != nullptr ? ctx->canvas : nullptr;
  if (points == nullptr || count < 1 || node == 0 || canvas == nullptr) return 0;
  NetConnectivity graph(this, NET_CONNECTIVITY_COPPER);
  const PCBPoint reference = points[0];
  int last = 0;
  auto offer = [&](double x, double y, std::int32_t candidateNode) {
    // Node 0 is treated as no node. A candidate already joined to the starting node through the
    // graph is no use as a target and is dropped.
    if (candidateNode == 0 || graph.AreConnected(canvas, node, static_cast<std::uint32_t>(candidateNode), 0)) return;
    const PCBPoint candidate{x, y};
    // Starting at 0 also rejects points that coincide with the reference, and ends shared by
    // several members take one slot.
    for (int i = 0; i <= last; ++i)
      if (RepairPointsEqual(points[i], candidate)) return;
    if (last < count - 1) {
      points[++last] = candidate;
      return;
    }
    // With the slots full, the farthest held point gives way to a nearer candidate. Held distances
    // 3 and 5 and a candidate at 4: the 5 is replaced. Index 0 stands for none found, which keeps
    // the reference from being overwritten when count is 1.
    int farthest = 0;
    for (int i = 1; i <= last; ++i)
      if (farthest == 0 || Manhattan(points[i], reference) > Manhattan(points[farthest], reference)) farthest = i;
    if (farthest != 0 && Manhattan(points[farthest], reference) + kPCBRepairTolerance > Manhattan(candidate, reference))
      points[farthest] = candidate;
  };
  if (m_connections != nullptr)
    for (CPtrDListNode* n = m_connections->Items()->GetHead(); n != nullptr; n = n->next) {
      auto* c = static_cast<PCBConnection*>(n->data);
      offer(c->x1, c->y1, c->node1);
      offer(c->x2, c->y2, c->node2);
    }
  if (m_segments != nullptr)
    for (CPtrDListNode* n = m_segments->Items()->GetHead(); n != nullptr; n = n->next) {
      auto* s = static_cast<PCBSegment*>(n->data);
      offer(s->x1, s->y1, static_cast<std::int32_t>(s->tags[0]));
      offer(s->x2, s->y2, static_cast<std::int32_t>(s->tags[1]));
    }
  return last;
}

namespace {

// Marks the one end and the segment as a whole; the other end's state is left alone.
void SelectEnd(PCBSegment* segment, int end) {
  (end == 0 ? segment->startState : segment->endState) |= PCB_END_SELECTED;
  segment->state |= PCB_SELECTED | PCB_PICKABLE;
}

}  // namespace

// tags[0] is the node at x1, y1 and tags[1] the node at x2, y2, so a segment may get one end
// selected or both. Zero tags are skipped, so that untagged ends don't match a zero argument. Pass
// the same node twice to select at one node.
void PCBNet::SelectAtNodes(std::uint32_t a, std::uint32_t b) {
  for (CPtrDListNode* n = m_segments->Items()->GetHead(); n != nullptr; n = n->next) {
    auto* s = static_cast<PCBSegment*>(n->data);
    for (int end = 0; end < 2; ++end)
      if (s->tags[end] != 0 && (s->tags[end] == a || s->tags[end] == b)) SelectEnd(s, end);
  }
}

// Returns how many segments and vias are selected, or 0 if a connection or fill is selected too.
// The pointers hold the last match of each kind, so they identify the selection only when the
// count is 1.
int PCBNet::SelectedCopper(PCBSegment** segment, PCBVia** via) {
  *segment = nullptr;
  *via = nullptr;
  if (m_connections == nullptr || m_segments == nullptr || m_vias == nullptr) return 0;
  if (m_connections->AnyMemberSelected() || (m_fills != nullptr && m_fills->AnyMemberSelected())) return 0;
  int selected = 0;
  for (PCBSegment* s = m_segments->First(); s != nullptr; s = m_segments->Next())
    if (s->IsSelected()) *segment = s, ++selected;
  for (PCBVia* v = m_vias->First(); v != nullptr; v = m_vias->Next())
    if (v->IsSelected()) *via = v, ++selected;
  return selected;
}

// Spreads the selection from a single segment or via to the copper meeting it, returning 1 when it
// did and 0 when not. The list pointers need no tests of their own: if one is missing,
// SelectedCopper leaves segment and via null and each path returns before using them.
int PCBNet::RebuildConnections(const PCBPoint* point) {
  PCBSegment* segment = nullptr;
  PCBVia* via = nullptr;
  if (SelectedCopper(&segment, &via) > 1) return 0;
  if (point != nullptr) {
    std::uint32_t node = 0;
    if (segment != nullptr) {
      if (RepairPointsEqual(*point, PCBPoint{segment->x1, segment->y1}))
        node = segment->tags[0];
      else if (RepairPointsEqual(*point, PCBPoint{segment->x2, segment->y2}))
        node = segment->tags[1];
    } else if (via != nullptr && RepairPointsEqual(*point, PCBPoint{via->GetX(), via->GetY()})) {
      node = static_cast<std::uint32_t>(via->GetNode());
    }
    if (node == 0) return 0;
    // The old segment selection is cleared so that just the ends at the node remain. For a segment
    // with tags 7 and 9 and the point at its first end, node is 7: end 0 is selected again and end
    // 1 is not.
    m_segments->SetMembersSelected(0);
    SelectAtNodes(node, node);
    for (PCBVia* v = m_vias->First(); v != nullptr; v = m_vias->Next())
      if (static_cast<std::uint32_t>(v->GetNode()) == node) v->SetSelected(1);
    return 1;
  }
  if (via != nullptr) {
    m_segments->SetMembersSelected(0);
    SelectAtNodes(static_cast<std::uint32_t>(via->GetNode()), static_cast<std::uint32_t>(via->GetNode()));
    return 1;
  }
  if (segment == nullptr) return 0;
  const std::uint32_t a = segment->tags[0];
  const std::uint32_t b = segment->tags[1];
  // A connection at either node stops the spread before any selection changes: a segment between
  // nodes 7 and 9 with a connection from 9 to 12 gives 0.
  for (PCBConnection* c = m_connections->First(); c != nullptr; c = m_connections->Next()) {
    const auto n1 = static_cast<std::uint32_t>(c->node1);
    const auto n2 = static_cast<std::uint32_t>(c->node2);
    if (n1 == a || n1 == b || n2 == a || n2 == b) return 0;
  }
  segment->SetSelected(1);
  SelectAtNodes(a, b);
  for (PCBVia* v = m_vias->First(); v != nullptr; v = m_vias->Next()) {
    const auto node = static_cast<std::uint32_t>(v->GetNode());
    if (node == a || node == b) v->SetSelected(1);
  }
  return 1;
}

// The answer travels in *status, as the return value is 0 on every path. On a match 1 becomes 4, 4
// stays 4 and other values become 0; without one *status is untouched.
int PCBNet::NearestMember(PCBItemList*, int* status, const PCBPoint* point) {
  if (status == nullptr || point == nullptr) return 0;
  PCBSegment* segment = nullptr;
  PCBVia* via = nullptr;
  if (SelectedCopper(&segment, &via) != 1) return 0;
  // A count of exactly 1 means one of the two pointers is set, so via can be used when segment is
  // null.
  const PCBPoint at = segment != nullptr ? PCBPoint{segment->x1, segment->y1} : PCBPoint{via->GetX(), via->GetY()};
  if (!RepairPointsEqual(*point, at)) return 0;
  if (*status == 1)
    *status = 4;
  else if (*status != 4)
    *status = 0;
  return 0;
}

// Unlike CloneInto, the copper is kept whether selected or not, and the pins that leave are
// logged.
int PCBNet::MergeInto(PCBItem** out, PCBItemContext* ctx, PolyItemIter* pins) {
  if (out == nullptr) return -1;
  *out = nullptr;
  // Declared before version, so it is destroyed last: EndNetCopy runs once *out has its final
  // value, on the error returns too.
  LoggedNetCopy logged(DesignOf(ctx), this, out);
  if (m_connections == nullptr || m_segments == nullptr || m_vias == nullptr || m_fills == nullptr) return -1;
  std::unique_ptr<PCBNet> version(NewVersionShell());
  std::vector<PCBConnectionEnd> leaving = EndsAtPins(pins);
  version->m_connections = m_connections->Rebuild(ctx != nullptr ? ctx->canvas : nullptr, this, &leaving);
  version->m_segments = m_segments->CloneList(nullptr, 0);
  version->m_vias = m_vias->CloneList(nullptr, 0);
  version->m_fills = m_fills->CloneList(nullptr, 0);
  if (version->m_connections == nullptr) return -1;
  version->m_attributes = m_attributes;
  version->m_name = m_name;
  version->SetLink(this);
  version->RebuildRats(ctx, 0);
  const int connections = version->m_connections->Count();
  const int copper = version->m_segments->Count() + version->m_vias->Count() + version->m_fills->Count();
  if (connections + copper == 0) {
    version.reset();
    *out = new PCBPlaceholderItem;
    return 0;
  }
  // The borrowed list is swapped for a full copy, and the borrowed name let go, before the
  // version's attributes can be changed; renaming through the shared list would alter this net.
  if ((m_attributes != nullptr && m_attributes->AnySelected()) || connections == 0) {
    PCBAttributeList* own = CopyOfAttributes(m_attributes);
    if (own == nullptr) return -1;
    version->m_attributes = own;
    version->m_name = nullptr;
    version->RefreshAttributes();
    if (connections == 0) {
      // Copper that no longer joins pins is a net of its own.
      SuspendedLog suspended(DesignOf(ctx));
      if (version->AssignAutoName(ctx) < 0) return -1;
    }
  }
  version->RefreshAttributes();
  *out = version.release();
  return 0;
}

// *out stays this net unless at least one attribute was accepted, so callers must compare it with
// the source before treating it as a new version. *count is added to, not set, which lets a caller
// total several nets.
int PCBNet::ApplyAttributesIn(PCBItemContext* ctx, PCBAttributeList* list, PCBItem** out, int* count) {
  if (list == nullptr || out == nullptr) return -1;
  *out = this;
  if (m_connections == nullptr || m_segments == nullptr || m_vias == nullptr || m_fills == nullptr) return -1;
  std::unique_ptr<PCBNet> version(NewVersionShell());
  version->m_attributes = m_attributes;
  version->m_name = m_name;
  // Linked from the start: a version given up frees nothing of this net.
  version->SetLink(this);
  version->m_connections = m_connections->CloneList(nullptr, 0);
  int accepted = 0;
  bool forTheNet = false;
  // Looks for one attribute that concerns the net itself, with key 0 or a property the net already
  // has, and stops at the first. The lookup fills a probe, so the caller's list is not written to.
  // Without such an attribute the version keeps borrowing this net's list.
  for (AttributeIter walk(list); PCBAttribute* attr = !forTheNet ? walk.Current() : nullptr; walk.Next()) {
    PCBAttribute probe(attr->GetKey());
    forTheNet = attr->GetKey() == 0 || GetPropertyIn(ctx, &probe) != 0;
  }
  if (forTheNet) {
    PCBAttributeList* own = CopyOfAttributes(m_attributes);
    if (own == nullptr) return -1;
    version->m_attributes = own;
    version->m_name = nullptr;
    version->RefreshAttributes();
    for (AttributeIter walk(list); PCBAttribute* attr = walk.Current(); walk.Next())
      if (version->SetAttributeIn(ctx, attr) > 0) ++accepted;
  }
  // Returns 0 when the list has no selected member and is cloned as it is, 1 when it was replaced
  // by one with the attributes applied, and -1 on failure. Acceptances add to the same total as
  // the net's own.
  auto members = [&](auto* source, auto** target) {
    using List = std::remove_pointer_t<decltype(source)>;
    if (!source->AnyMemberSelected()) {
      *target = source->CloneList(nullptr, 0);
      return 0;
    }
    List* replaced = nullptr;
    if (source->CopyWithAttributes(ctx, list, &replaced, &accepted) != 0) return -1;
    *target = replaced;
    return 1;
  };
  if (members(m_segments, &version->m_segments) < 0 || members(m_vias, &version->m_vias) < 0) return -1;
  const int fills = members(m_fills, &version->m_fills);
  if (fills < 0) return -1;
  // Set just for a replaced fill list; a cloned one has had no attributes applied.
  if (fills > 0) version->m_flags |= PCB_NET_FILLS_PENDING;
  if (count != nullptr) *count += accepted;
  if (accepted > 0) *out = version.release();
  return 0;
}
