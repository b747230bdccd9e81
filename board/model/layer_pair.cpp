// Layer pairs and their list.
#include "board/model/layer_pair.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "board/model/layer.h"
#include "board/model/layer_table.h"

namespace {

// Appends text to the buffer as far as it fits (length counts the
// terminator).
void AppendCut(char* buffer, int length, const char* text) {
  // Counts from the text already present, so successive calls build one string. In a buffer of 8
  // holding "Top", adding " / " makes 6 characters and leaves room for one more before the
  // terminator.
  int used = static_cast<int>(std::strlen(buffer));
  for (const char* p = text; *p != '\0' && used < length - 1; ++p) buffer[used++] = *p;
  buffer[used] = '\0';
}

// Gives an empty string and not null for a missing table or an unknown id, so callers can append
// the result unchecked.
const char* NameOf(const PCBLayerTable* table, std::int32_t id) {
  const PCBLayer* layer = table != nullptr ? table->FindById(id) : nullptr;
  return layer != nullptr ? layer->GetName() : "";
}

void Compose(char* buffer, int length, const char* first, const char* second) {
  if (buffer == nullptr || length <= 0) return;
  // AppendCut measures the text already in the buffer, so it must hold an empty string before the
  // first part is added.
  buffer[0] = '\0';
  AppendCut(buffer, length, first);
  AppendCut(buffer, length, " / ");
  AppendCut(buffer, length, second);
}

void CopyCut(char* buffer, int length, const char* text) {
  if (buffer == nullptr || length <= 0) return;
  buffer[0] = '\0';
  AppendCut(buffer, length, text);
}

// The longest name Sort compares, terminator excluded.
constexpr int kSortNameLength = 100;

// Holds a pair with its finished name, so that Sort composes each text once and not at every
// comparison. It must stay plain data, because qsort moves it as raw bytes.
struct NamedPair {
  PCBLayerPair* pair;
  char name[kSortNameLength + 1];
};

int CompareNamedPairs(const void* a, const void* b) {
  return strcasecmp(static_cast<const NamedPair*>(a)->name, static_cast<const NamedPair*>(b)->name);
}

}  // namespace

// Only the ids are stored, so a pair may outlive its layers; NameOf then yields nothing for the id
// that has gone.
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

void PCBLayerPair::GetLayerNames(char* first, int firstLength, char* second, int secondLength,
                                 const PCBLayerTable* table) const {
  CopyCut(first, firstLength, NameOf(table, m_first));
  CopyCut(second, secondLength, NameOf(table, m_second));
}

// When several pairs share a layer, the earliest in the list wins, so Sort can change the answer.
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

// Makes no search for an equal pair, unlike AddPair. The same object must not be appended twice,
// since FreeAll deletes once per node.
void PCBLayerPairList::Append(PCBLayerPair* pair) {
  if (pair != nullptr) m_list.AddTail(pair);
}

PCBLayerPair* PCBLayerPairList::GetAt(int n) const {
  if (n < 0) return nullptr;
  CPtrDListNode* node = m_list.GetHead();
  for (int i = 0; node != nullptr && i < n; ++i) node = node->next;
  return node != nullptr ? static_cast<PCBLayerPair*>(node->data) : nullptr;
}

// Pointers handed out by the finders end here, so an owner that remembers one must reset it, as
// PCBLayerTable::Clear does with its current pair.
void PCBLayerPairList::FreeAll() {
  for (CPtrDListNode* node = m_list.GetHead(); node != nullptr; node = node->next)
    delete static_cast<PCBLayerPair*>(node->data);
  m_list.RemoveAll();
}

PCBLayerPair* PCBLayerPairList::AddPair(int flag, const PCBLayer* first, const PCBLayer* second) {
  if (first == nullptr || second == nullptr) return nullptr;
  PCBLayerPair* pair = FindPairOfLayers(first, second);
  if (pair == nullptr) {
    pair = new PCBLayerPair(first, second);
    m_list.AddTail(pair);
  }
  // Runs for a new pair as well as for a found one, so a fresh pair leaves with a use count of 1.
  pair->Register(flag);
  return pair;
}

PCBLayerPair* PCBLayerPairList::RemoveAt(int n) {
  if (n < 0) return nullptr;
  CPtrDListCursor at{m_list.GetHead()};
  for (int i = 0; at.node != nullptr && i < n; ++i) at.node = at.node->next;
  if (at.node == nullptr) return nullptr;
  // The pair is read out first, because the node is gone after the removal.
  auto* pair = static_cast<PCBLayerPair*>(at.node->data);
  m_list.RemoveAt(at);
  return pair;
}

void PCBLayerPairList::CopyTo(PCBLayerPairList* other) const {
  // Copying a list onto itself is refused, as the walk would keep meeting the copies it has just
  // appended.
  if (other == nullptr || other == this) return;
  for (CPtrDListNode* node = m_list.GetHead(); node != nullptr; node = node->next)
    other->m_list.AddTail(new PCBLayerPair(*static_cast<PCBLayerPair*>(node->data)));
}

void PCBLayerPairList::Purge(const PCBLayerTable* table, int currentFirst) {
  if (table == nullptr) return;
  CPtrDListCursor at{m_list.GetHead()};
  while (at.node != nullptr) {
    auto* pair = static_cast<PCBLayerPair*>(at.node->data);
    if (table->FindById(pair->FirstId()) == nullptr || table->FindById(pair->SecondId()) == nullptr) {
      // This branch does not step on: the loop relies on RemoveAt to move the cursor to the
      // following node. The pair was fetched before, so it can still be deleted.
      m_list.RemoveAt(at);
      delete pair;
    } else {
      at.node = at.node->next;
    }
  }
  Sort(table, currentFirst);
}

void PCBLayerPairList::Sort(const PCBLayerTable* table, int currentFirst) {
  if (m_list.GetCount() < 2) return;
  std::vector<NamedPair> entries;
  entries.reserve(static_cast<std::size_t>(m_list.GetCount()));
  for (CPtrDListNode* node = m_list.GetHead(); node != nullptr; node = node->next) {
    NamedPair entry{};
    entry.pair = static_cast<PCBLayerPair*>(node->data);
    if (currentFirst)
      entry.pair->GetNameCurrentFirst(entry.name, sizeof entry.name, table);
    else
      entry.pair->GetName(entry.name, sizeof entry.name, table);
    entries.push_back(entry);
  }
  std::qsort(entries.data(), entries.size(), sizeof(NamedPair), CompareNamedPairs);
  // RemoveAll drops the nodes but not the pairs, which entries still points to. FreeAll here would
  // delete them before they are added back in their new order.
  m_list.RemoveAll();
  for (const NamedPair& entry : entries) m_list.AddTail(entry.pair);
}
