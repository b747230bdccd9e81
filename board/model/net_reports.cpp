// What a net hands the board reports: its connections still to be routed,
// its share of the statistics and its user attributes.
#include <memory>
#include <new>

#include "board/model/attribute_list.h"
#include "board/model/connection_list.h"
#include "board/model/member_list.h"
#include "board/model/net.h"
#include "board/model/pcb_attribute.h"
#include "board/model/pcb_item_context.h"
#include "board/model/report_list.h"

// Passes one net's data to the board reports, reading straight from the net's own member lists,
// where a missing list counts as nothing. Unrouted connections are added by the connection list
// itself, counts are summed into a shared record, and user attributes are copied into a record
// given to the report list.
int PCBNet::WriteConnections(PCBReportList* list, PCBItemContext* ctx) {
  if (m_connections == nullptr) return 0;
  return m_connections->AddUnroutedEntries(list, this, ::DesignOf(ctx));
}

// Adds to the totals without resetting them, so one record can sum over many nets.
void PCBNet::AddCounts(PCBReportCounts* counts) {
  if (counts == nullptr) return;
  counts->nets += 1;
  if (m_vias != nullptr) counts->vias += m_vias->Count();
  if (m_segments != nullptr) counts->segments += m_segments->Count();
  if (m_connections != nullptr) counts->connections += m_connections->Count();
}

void PCBNet::CollectUserAttributes(PCBReportList* list) {
  if (list == nullptr || m_attributes == nullptr) return;
  std::unique_ptr<PCBUserAttributeRecord> record;
  for (AttributeIter walk(m_attributes); PCBAttribute* attr = walk.Current(); walk.Next()) {
    if (attr->GetKey() != 0) continue;
    // The record is made at the first attribute with key 0, so a net without one adds no entry.
    if (record == nullptr) {
      record.reset(new (std::nothrow) PCBUserAttributeRecord);
      if (record == nullptr) return;
      record->name = GetNameText() != nullptr ? GetNameText() : "";
    }
    auto* copy = new (std::nothrow) PCBAttribute;
    if (copy == nullptr || attr->CopyTo(copy) != 0) {
      delete copy;
      // Leaving here frees the record, so the list gets a complete record or none.
      return;
    }
    record->attributes.Append(copy);
  }
  if (record != nullptr) list->Append(record.release());
}
