// Test points the autorouter assigned to a net's vias and pins.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "board/model/connection_list.h"
#include "board/model/item_iter.h"
#include "board/model/net.h"
#include "board/model/pad_item.h"
#include "board/model/test_point_record.h"
#include "board/model/via.h"

namespace {

// Positions closer than this in both coordinates are one test point.
constexpr double kTestPointTolerance = 1e-6;
constexpr std::uint32_t kTestPointBits = PCB_PAD_TESTPOINT_TOP | PCB_PAD_TESTPOINT_BOTTOM;

bool SamePlace(double x1, double y1, double x2, double y2) {
  return std::fabs(x1 - x2) < kTestPointTolerance && std::fabs(y1 - y2) < kTestPointTolerance;
}

// The records of the net named name.
std::vector<PCBTestPointRecord*> RecordsOf(std::vector<PCBTestPointRecord>* records, const char* name) {
  std::vector<PCBTestPointRecord*> mine;
  if (records == nullptr) return mine;
  const std::string net = name != nullptr ? name : "";
  for (PCBTestPointRecord& r : *records)
    if (r.net == net) mine.push_back(&r);
  return mine;
}

// The record at the via's place, or null.
PCBTestPointRecord* RecordAt(const std::vector<PCBTestPointRecord*>& records, const PCBVia* via) {
  for (PCBTestPointRecord* r : records)
    if (SamePlace(r->x, r->y, via->GetX(), via->GetY())) return r;
  return nullptr;
}

// The test-point bits the via should carry: its record's side, none
// without a record.
std::uint32_t WantedBits(const std::vector<PCBTestPointRecord*>& records, const PCBVia* via) {
  const PCBTestPointRecord* r = RecordAt(records, via);
  return r != nullptr ? PCBTestPointBits(r->side.c_str()) : 0;
}

std::uint32_t BitsOf(PCBVia* via) { return *via->GetFlagWord() & kTestPointBits; }

}  // namespace

int PCBNet::DiffTestPoints(std::vector<PCBTestPointRecord>* records, int apply, PCBItem** out) {
  if (out != nullptr) *out = nullptr;
  std::vector<PCBTestPointRecord*> mine = RecordsOf(records, GetNameText());
  bool differs = false;
  if (m_vias != nullptr)
    for (CPtrDListNode* n = m_vias->Items()->GetHead(); n != nullptr && !differs; n = n->next) {
      auto* via = static_cast<PCBVia*>(n->data);
      differs = BitsOf(via) != WantedBits(mine, via);
    }
  if (differs) {
    if (!apply) return 1;
    if (out == nullptr || m_connections == nullptr || m_segments == nullptr || m_vias == nullptr ||
        m_fills == nullptr)
      return -1;
    std::unique_ptr<PCBNet> version(NewFullVersion());
    if (version->m_connections == nullptr || version->m_segments == nullptr || version->m_vias == nullptr ||
        version->m_fills == nullptr || version->ApplyTestPoints(records) != 0)
      return -1;
    *out = version.release();
    return 1;
  }
  // Every via as its records say: the records at no via may be pins, at
  // the ends of the net's connections.
  if (m_connections == nullptr) return 0;
  for (PCBTestPointRecord* r : mine) {
    bool atVia = false;
    if (m_vias != nullptr)
      for (CPtrDListNode* n = m_vias->Items()->GetHead(); n != nullptr && !atVia; n = n->next) {
        auto* via = static_cast<PCBVia*>(n->data);
        atVia = SamePlace(r->x, r->y, via->GetX(), via->GetY());
      }
    if (atVia) continue;
    for (CPtrDListNode* n = m_connections->Items()->GetHead(); n != nullptr; n = n->next) {
      const auto* c = static_cast<PCBConnection*>(n->data);
      if (SamePlace(r->x, r->y, c->x1, c->y1)) {
        r->componentId = c->componentId1;
        r->pinId = c->pinId1;
        break;
      }
      if (SamePlace(r->x, r->y, c->x2, c->y2)) {
        r->componentId = c->componentId2;
        r->pinId = c->pinId2;
        break;
      }
    }
  }
  return 0;
}

int PCBNet::ApplyTestPoints(const std::vector<PCBTestPointRecord>* records) {
  if (m_vias == nullptr) return 0;
  std::vector<PCBTestPointRecord*> mine = RecordsOf(const_cast<std::vector<PCBTestPointRecord>*>(records), GetNameText());
  struct Entry {
    PCBVia* via;
    bool borrowed;
    std::uint32_t bits;  // the test-point bits it is to carry
    PCBVia* copy;        // a borrowed via's replacement, or null
  };
  std::vector<Entry> entries;
  PCBItem* mark = m_vias->GetFrontMark();
  bool borrowed = mark != nullptr;
  bool replaced = false;
  for (CPtrDListNode* n = m_vias->Items()->GetHead(); n != nullptr; n = n->next) {
    auto* via = static_cast<PCBVia*>(n->data);
    Entry e{via, borrowed, WantedBits(mine, via), nullptr};
    if (n->data == mark) borrowed = false;
    // A borrowed via belongs to an older version as well: this one takes
    // a copy to change.
    if (e.borrowed && BitsOf(via) != e.bits) {
      e.copy = static_cast<PCBVia*>(via->Clone());
      if (e.copy == nullptr) {
        for (Entry& made : entries) delete made.copy;
        return -1;
      }
      replaced = true;
    }
    entries.push_back(e);
  }
  // The new list is made before any via changes, so that running out of
  // memory leaves the net as it was.
  ViaIter* list = nullptr;
  if (replaced) {
    list = new (std::nothrow) ViaIter;
    if (list == nullptr) {
      for (Entry& made : entries) delete made.copy;
      return -1;
    }
  }
  for (Entry& e : entries) {
    PCBVia* target = e.copy != nullptr ? e.copy : e.via;
    std::uint32_t* word = target->GetFlagWord();
    *word = (*word & ~kTestPointBits) | e.bits;
    if (e.copy != nullptr) {
      *word &= ~static_cast<std::uint32_t>(PCB_VIA_BORROWED);
      e.via = e.copy;
      e.borrowed = false;
    }
  }
  if (!replaced) return 0;
  // Borrowed members sit in front of owned ones and go in at the head, so
  // the borrowed run is added back to front; copies join the owned ones.
  std::stable_partition(entries.begin(), entries.end(), [](const Entry& e) { return e.borrowed; });
  std::size_t kept = 0;
  while (kept < entries.size() && entries[kept].borrowed) ++kept;
  for (std::size_t i = kept; i-- > 0;) list->AddBorrowed(entries[i].via);
  for (std::size_t i = kept; i < entries.size(); ++i) list->AddOwned(entries[i].via);
  ViaIter* old = m_vias;
  m_vias = list;
  if (!LinkedHolds(old)) {
    old->Items()->RemoveAll();
    delete old;
  }
  FreeExtent();
  return 0;
}

int ItemIter::DiffTestPoints(std::vector<PCBTestPointRecord>* records, int apply, std::vector<PCBItem*>* versions) {
  int result = 0;
  for (CPtrDListNode* n = m_list ? m_list->GetHead() : nullptr; n; n = n->next) {
    PCBItem* item = static_cast<PCBItem*>(n->data);
    PCBNet* net = item != nullptr ? item->GetNet() : nullptr;
    if (net == nullptr) continue;
    PCBItem* version = nullptr;
    const int answer = net->DiffTestPoints(records, apply, &version);
    if (answer > 0) result = 1;
    if (version != nullptr) {
      if (versions != nullptr) {
        versions->push_back(version);
      } else {
        delete version;
      }
    }
  }
  return result;
}

void ItemIter::ApplyTestPoints(const std::vector<PCBTestPointRecord>* records) {
  for (CPtrDListNode* n = m_list ? m_list->GetHead() : nullptr; n; n = n->next)
    if (PCBItem* item = static_cast<PCBItem*>(n->data))
      if (PCBNet* net = item->GetNet()) net->ApplyTestPoints(records);
}
