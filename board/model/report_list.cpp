// The record list of a board report.
#include "board/model/report_list.h"

#include <new>

// Appends, walks and frees a report's records through a list the report keeps. One cursor serves
// First and Next, so a walk starts with First and a second walk on the same object would disturb
// it.
int PCBReportList::Append(PCBReportRecord* record) {
  if (record == nullptr) return 0;
  if (m_records == nullptr) {
    delete record;
    return 1;
  }
  try {
    m_records->AddTail(record);
  } catch (const std::bad_alloc&) {
    delete record;
    return 1;
  }
  return 0;
}

PCBReportRecord* PCBReportList::First() {
  m_cursor.node = m_records != nullptr ? m_records->GetHead() : nullptr;
  return m_cursor.node != nullptr ? static_cast<PCBReportRecord*>(m_cursor.node->data) : nullptr;
}

PCBReportRecord* PCBReportList::Next() {
  if (m_cursor.node == nullptr) return nullptr;
  m_cursor.node = m_cursor.node->next;
  return m_cursor.node != nullptr ? static_cast<PCBReportRecord*>(m_cursor.node->data) : nullptr;
}

void PCBReportList::DeleteAll() {
  if (m_records == nullptr) return;
  for (CPtrDListNode* n = m_records->GetHead(); n != nullptr; n = n->next) delete static_cast<PCBReportRecord*>(n->data);
  m_records->RemoveAll();
  // RemoveAll has just released the nodes; with the cursor cleared, Next returns null instead of
  // following one.
  m_cursor.node = nullptr;
}
