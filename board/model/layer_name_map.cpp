// The DXF layer name map.
#include "board/model/layer_name_map.h"

namespace {

// Keeps the entries in a singly linked list with a tail pointer, so Set appends without a walk and
// the order of entry is kept. Set and Lookup send the name through the same cut before the search,
// so "TOP  " and "TOP" meet in one entry. FirstName and NextName share one walk position inside
// the map, so two walks cannot run side by side.
std::string Trimmed(const char* name) {
  std::string text(name);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

LayerNameMap::~LayerNameMap() {
  while (m_first != nullptr) {
    Entry* next = m_first->next;
    delete m_first;
    m_first = next;
  }
}

LayerNameMap::Entry* LayerNameMap::Find(const std::string& name) const {
  for (Entry* entry = m_first; entry != nullptr; entry = entry->next)
    if (entry->name == name) return entry;
  return nullptr;
}

void LayerNameMap::Set(const char* name, PCBLayer* layer) {
  if (name == nullptr) return;
  std::string key = Trimmed(name);
  if (Entry* existing = Find(key)) {
    existing->layer = layer;
    return;
  }
  auto* entry = new Entry{key, layer, nullptr};
  if (m_last != nullptr) {
    m_last->next = entry;
  } else {
    m_first = entry;
  }
  m_last = entry;
}

PCBLayer* LayerNameMap::Lookup(const char* name) const {
  if (name == nullptr) return nullptr;
  Entry* entry = Find(Trimmed(name));
  return entry != nullptr ? entry->layer : nullptr;
}

void LayerNameMap::SetAll(PCBLayer* layer) {
  for (Entry* entry = m_first; entry != nullptr; entry = entry->next) entry->layer = layer;
}

// The text returned is the entry's own string. Set may run during a walk, as it only changes a
// layer or appends an entry.
const char* LayerNameMap::FirstName() {
  m_walk = m_first;
  return m_walk != nullptr ? m_walk->name.c_str() : nullptr;
}

const char* LayerNameMap::NextName() {
  if (m_walk != nullptr) m_walk = m_walk->next;
  return m_walk != nullptr ? m_walk->name.c_str() : nullptr;
}

int LayerNameMap::GetCount() const {
  int count = 0;
  for (Entry* entry = m_first; entry != nullptr; entry = entry->next) ++count;
  return count;
}
