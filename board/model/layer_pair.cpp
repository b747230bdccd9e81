// Layer pairs and their list.
#include "board/model/layer_pair.h"

#include <cstring>

#include "board/model/layer.h"
#include "board/model/layer_table.h"

namespace {

// Appends text to the buffer as far as it fits (length counts the
// terminator).
void AppendCut(char* buffer, int length, const char* text) {
  int used = static_cast<int>(std::strlen(buffer));
  for (const char* p = text; *p != '\0' && used < length - 1; ++p) buffer[used++] = *p;
  buffer[used] = '\0';
}

const char* NameOf(const PCBLayerTable* table, std::int32_t id) {
  const PCBLayer* layer = table != nullptr ? table->FindById(id) : nullptr;
  return layer != nullptr ? layer->GetName() : "";
}

void Compose(char* buffer, int length, const char* first, const char* second) {
  if (buffer == nullptr || length <= 0) return;
  buffer[0] = '\0';
  AppendCut(buffer, length, first);
  AppendCut(buffer, length, " / ");
  AppendCut(buffer, length, second);
}

}  // namespace

PCBLayerPair::PCBLayerPair(const PCBLayer* first, const PCBLayer* second)
    : m_first(first != nullptr ? first->GetId() : 0), m_second(second != nullptr ? second->GetId() : 0) {}

void PCBLayerPair::GetName(char* buffer, int length, const PCBLayerTable* table) const {
  Compose(buffer, length, NameOf(table, m_first), NameOf(table, m_second));
}

void PCBLayerPair::GetNameCurrentFirst(char* buffer, int length, const PCBLayerTable* table) const {
  const PCBLayer* current = table != nullptr ? table->GetCurrent() : nullptr;
  if (current != nullptr && current->GetId() == m_second) {
    Compose(buffer, length, NameOf(table, m_second), NameOf(table, m_first));
  } else {
    Compose(buffer, length, NameOf(table, m_first), NameOf(table, m_second));
  }
}

PCBLayerPair* PCBLayerPairList::FindContaining(std::int32_t id) const {
  for (CPtrDListNode* node = m_list.GetHead(); node != nullptr; node = node->next) {
    auto* pair = static_cast<PCBLayerPair*>(node->data);
    if (pair->FirstId() == id || pair->SecondId() == id) return pair;
  }
  return nullptr;
}

PCBLayerPair* PCBLayerPairList::FindPair(std::int32_t firstId, std::int32_t secondId) const {
  for (CPtrDListNode* node = m_list.GetHead(); node != nullptr; node = node->next) {
    auto* pair = static_cast<PCBLayerPair*>(node->data);
    if (pair->FirstId() == firstId && pair->SecondId() == secondId) return pair;
  }
  return nullptr;
}

PCBLayerPair* PCBLayerPairList::FindPairOfLayers(const PCBLayer* first, const PCBLayer* second) const {
  if (first == nullptr || second == nullptr) return nullptr;
  return FindPair(first->GetId(), second->GetId());
}

void PCBLayerPairList::Append(PCBLayerPair* pair) {
  if (pair != nullptr) m_list.AddTail(pair);
}

PCBLayerPair* PCBLayerPairList::GetAt(int n) const {
  if (n < 0) return nullptr;
  CPtrDListNode* node = m_list.GetHead();
  for (int i = 0; node != nullptr && i < n; ++i) node = node->next;
  return node != nullptr ? static_cast<PCBLayerPair*>(node->data) : nullptr;
}

void PCBLayerPairList::FreeAll() {
  for (CPtrDListNode* node = m_list.GetHead(); node != nullptr; node = node->next)
    delete static_cast<PCBLayerPair*>(node->data);
  m_list.RemoveAll();
}
