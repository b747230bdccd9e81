/*
 * Groups the vertical spans of an area fill into connected pieces, one scan line at a time, and
 * then answers which pieces other copper touches. JoinScanLine grows and merges pieces by moving
 * span pointers between lists, while each span's piece pointer names its current group. Once the
 * pieces are complete, FindTouching sorts a piece's spans by x, indexes them on demand and records
 * the node numbers that JoinTouches later passes to the connectivity. Adding a span discards the
 * index together with those recorded numbers, so grouping has to come before touch tests.
 */
#include "board/model/fill_piece.h"

#include <new>
#include <utility>

#include "board/model/net_connectivity.h"

namespace {

// Spans closer than this along y still count as meeting.
constexpr double kSpanSlack = 0.0001;

bool StrictlyWithin(double value, double low, double high) {
  return low - kSpanSlack < value && value < high + kSpanSlack;
}

// The sort hands over the addresses of the stored pointers, hence the double indirection.
int CompareStartX(const void* a, const void* b) {
  const auto* s = *static_cast<PCBFillSegment* const*>(a);
  const auto* t = *static_cast<PCBFillSegment* const*>(b);
  return s->x1 < t->x1 ? -1 : (s->x1 > t->x1 ? 1 : 0);
}

}  // namespace

int PCBFillSegment::Overlaps(const PCBFillSegment* other) const {
  if (other == nullptr) return 0;
  const double a = other->y1, f = other->y2, b = y1, d = y2;
  // Tests the other span's ends against this one; the next test covers this span lying wholly
  // inside the other. With 2..3 here and 0..10 there, only the second test succeeds. The x values
  // are not compared, so callers must choose spans that are near each other.
  if (StrictlyWithin(a, b, d) || StrictlyWithin(f, b, d)) return 1;
  if (StrictlyWithin(b, a, f) || StrictlyWithin(d, a, f)) return 1;
  return 0;
}

PCBFillPiece::~PCBFillPiece() {
  ResetIndex();
  segments.RemoveAll();
}

void PCBFillPiece::AddSegment(PCBFillSegment* segment) {
  ResetIndex();
  segments.AddTail(segment);
}

void PCBFillPiece::ResetIndex() {
  delete[] m_buckets;
  m_buckets = nullptr;
  m_bucketCount = 0;
  for (CPtrDListNode* at = touches.GetHead(); at != nullptr; at = at->next) delete static_cast<std::uint32_t*>(at->data);
  touches.RemoveAll();
  // BuildIndex comes through here too, so a node number set before the first walk is lost; assign
  // it after the index exists.
  node = 0;
}

void PCBFillPiece::SortByX() { segments.Sort(CompareStartX); }

void PCBFillPiece::BuildIndex() {
  ResetIndex();
  SortByX();
  m_buckets = new (std::nothrow) CPtrDListNode*[kBuckets];
  if (m_buckets == nullptr) return;
  m_bucketCount = kBuckets;
  for (int k = 0; k < kBuckets; ++k) m_buckets[k] = nullptr;
  // With 100 spans the stride is 3, less one gives 2 skipped between entries: buckets hold spans
  // 0, 3, up to 93, and spans 94 to 99 are reached by walking on from the last bucket.
  int stride = segments.GetCount() / kBuckets;
  if (stride > 0) --stride;
  int k = 0;
  int skip = 0;
  for (CPtrDListNode* at = segments.GetHead(); at != nullptr && k < kBuckets; at = at->next) {
    if (skip-- > 0) continue;
    m_buckets[k++] = at;
    skip = stride;
  }
}

const PCBFillSegment* PCBFillPiece::BucketSegment(int k) const {
  if (k < 0 || k >= m_bucketCount || m_buckets[k] == nullptr) return nullptr;
  return SegmentAt(m_buckets[k]);
}

CPtrDListNode* PCBFillPiece::WalkFrom(double low) {
  if (m_bucketCount == 0) BuildIndex();
  CPtrDListNode* from = segments.GetHead();
  // The last starting point left of the window; the walk from there on
  // passes over at most one bucket's worth of spans before it.
  for (int k = m_bucketCount - 1; k >= 0; --k) {
    if (m_buckets[k] == nullptr) continue;
    // Strictly less, because spans with x equal to low may also stand just before the bucket's
    // span and would be missed.
    if (SegmentAt(m_buckets[k])->x1 < low) {
      from = m_buckets[k];
      break;
    }
  }
  return from;
}

int PCBFillPiece::FindTouching(const PCBFillSegment* segment, double tolerance, std::uint32_t touchNode) {
  if (segment == nullptr) return 0;
  const double low = segment->x1 - tolerance;
  const double high = segment->x1 + tolerance;
  for (CPtrDListNode* at = WalkFrom(low); at != nullptr; at = at->next) {
    const PCBFillSegment* s = SegmentAt(at);
    if (s->x1 < low) continue;
    // The list is sorted by x, so nothing further on can fall inside the window.
    if (s->x1 > high) return 0;
    if (s->Overlaps(segment)) {
      touched = 1;
      // A zero node leaves only the touched mark. Repeated numbers are not filtered out.
      if (touchNode != 0) touches.AddTail(new std::uint32_t(touchNode));
      return 1;
    }
  }
  return 0;
}

void PCBFillPiece::HighestNode(std::uint32_t* highest) const {
  if (highest == nullptr) return;
  // The value passed in is only ever raised, so one variable can be carried across several pieces.
  if (node > *highest) *highest = node;
  for (CPtrDListNode* at = touches.GetHead(); at != nullptr; at = at->next) {
    const std::uint32_t n = *static_cast<std::uint32_t*>(at->data);
    if (n > *highest) *highest = n;
  }
}

int PCBFillPiece::JoinTouches(NetConnectivity* connectivity, std::uint32_t defaultNode) const {
  if (connectivity == nullptr || defaultNode == 0) return 0;
  const std::uint32_t own = node != 0 ? node : defaultNode;
  int count = 0;
  for (CPtrDListNode* at = touches.GetHead(); at != nullptr; at = at->next) {
    connectivity->Join(own, *static_cast<std::uint32_t*>(at->data));
    ++count;
  }
  return count;
}

std::uint32_t PCBFillPiece::TouchAt(int index) const {
  int i = 0;
  for (CPtrDListNode* at = touches.GetHead(); at != nullptr; at = at->next, ++i)
    if (i == index) return *static_cast<std::uint32_t*>(at->data);
  return 0;
}

PCBFillPiece* PCBFillPieceList::At(int index) const {
  int i = 0;
  for (CPtrDListNode* at = pieces.GetHead(); at != nullptr; at = at->next, ++i)
    if (i == index) return static_cast<PCBFillPiece*>(at->data);
  return nullptr;
}

int PCBFillPieceList::JoinScanLine(PCBFillPiece* previous, PCBFillPiece* current) {
  if (previous == nullptr || current == nullptr) return -1;
  // An ungrouped span of the previous line is refused before any span of
  // the current one joins a piece: a caller that then deletes the current
  // line's spans must not leave pieces holding them.
  if (current->segments.GetHead() != nullptr)
    for (CPtrDListNode* sn = previous->segments.GetHead(); sn != nullptr; sn = sn->next)
      if (previous->SegmentAt(sn)->piece == nullptr) return -1;
  for (CPtrDListNode* rn = current->segments.GetHead(); rn != nullptr; rn = rn->next) {
    PCBFillSegment* r = current->SegmentAt(rn);
    for (CPtrDListNode* sn = previous->segments.GetHead(); sn != nullptr; sn = sn->next) {
      PCBFillSegment* s = previous->SegmentAt(sn);
      // Every s has a piece here, so an ungrouped r never compares equal and s->piece can be
      // dereferenced below.
      if (r->piece == s->piece || !r->Overlaps(s)) continue;
      if (r->piece == nullptr) {
        r->piece = s->piece;
        s->piece->AddSegment(r);
        // The scan goes on, since r may bridge pieces: r at 0..10 over spans 1..2 and 5..6 of
        // different pieces joins the first, then merges it with the second.
        continue;
      }
      // Two pieces meet: the smaller (r's on a tie) goes into the other.
      PCBFillPiece* from = r->piece;
      PCBFillPiece* into = s->piece;
      if (from->CountSegments() > into->CountSegments()) std::swap(from, into);
      for (CPtrDListNode* at = from->segments.GetHead(); at != nullptr; at = at->next) {
        PCBFillSegment* moved = from->SegmentAt(at);
        // Repointing every moved span, r and s included, keeps later comparisons from using the
        // piece deleted below.
        moved->piece = into;
        into->AddSegment(moved);
      }
      from->segments.RemoveAll();
      CPtrDListNode* found = nullptr;
      // The emptied piece must leave the list before it is deleted, or DeleteAll would reach it
      // again.
      if (pieces.Find(from, found)) {
        CPtrDListCursor cursor{found};
        pieces.RemoveAt(cursor);
      }
      delete from;
    }
  }
  // Only the list is emptied; the spans live on in their pieces. An empty current line therefore
  // leaves previous empty, and spans after the gap start new pieces.
  previous->segments.RemoveAll();
  for (CPtrDListNode* rn = current->segments.GetHead(); rn != nullptr; rn = rn->next) {
    PCBFillSegment* r = current->SegmentAt(rn);
    previous->segments.AddTail(r);
    if (r->piece == nullptr) {
      auto* piece = new PCBFillPiece;
      r->piece = piece;
      piece->AddSegment(r);
      pieces.AddTail(piece);
    }
  }
  current->segments.RemoveAll();
  return 0;
}

void PCBFillPieceList::CopyFrom(const PCBFillPieceList& source) {
  for (CPtrDListNode* at = source.pieces.GetHead(); at != nullptr; at = at->next) {
    const auto* from = static_cast<const PCBFillPiece*>(at->data);
    auto* piece = new PCBFillPiece;
    for (CPtrDListNode* sn = from->segments.GetHead(); sn != nullptr; sn = sn->next) {
      auto* copy = new PCBFillSegment(*from->SegmentAt(sn));
      // The copied span still points at the source's piece until this is set.
      copy->piece = piece;
      piece->segments.AddTail(copy);
    }
    pieces.AddTail(piece);
  }
}

void PCBFillPieceList::DeleteAll() {
  for (CPtrDListNode* at = pieces.GetHead(); at != nullptr; at = at->next) {
    auto* piece = static_cast<PCBFillPiece*>(at->data);
    // Spans go first, because the piece's destructor drops its list without deleting them.
    for (CPtrDListNode* sn = piece->segments.GetHead(); sn != nullptr; sn = sn->next) delete piece->SegmentAt(sn);
    delete piece;
  }
  pieces.RemoveAll();
}
