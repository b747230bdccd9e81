// The pending footprint list: look-ups and updates by name, case ignored.
#include "board/model/pending_footprints.h"

#include <strings.h>

#include <algorithm>

PendingFootprint* PendingFootprintList::Find(const char* name) const {
  if (name == nullptr) return nullptr;
  for (const auto& pair : m_pairs)
    if (strcasecmp(pair->name.c_str(), name) == 0) return pair.get();
  return nullptr;
}

int PendingFootprintList::Set(const char* newName, const char* name) {
  if (PendingFootprint* pair = Find(name)) {
    pair->newName = newName != nullptr ? newName : "";
    return 1;
  }
  m_pairs.push_back(std::make_unique<PendingFootprint>(name, newName));
  return 1;
}

void PendingFootprintList::Append(const char* name, const char* newName) {
  m_pairs.push_back(std::make_unique<PendingFootprint>(name, newName));
}

void PendingFootprintList::CollectByNewName(const char* newName, std::vector<PendingFootprint*>* target) const {
  if (newName == nullptr || target == nullptr) return;
  for (const auto& pair : m_pairs)
    if (strcasecmp(pair->newName.c_str(), newName) == 0) target->push_back(pair.get());
}

void PendingFootprintList::RemoveByName(const char* name) {
  if (name == nullptr) return;
  std::erase_if(m_pairs, [name](const std::unique_ptr<PendingFootprint>& pair) {
    return strcasecmp(pair->name.c_str(), name) == 0;
  });
}
