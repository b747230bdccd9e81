// The board's pending footprint list (the board file's "*pendingNewFPs"):
// pairs of a footprint name and the footprint that is to replace it, kept
// until the replacement is carried out. Names compare without regard to
// case; each footprint name has at most one pair when only Set adds them
// (the board file may still hold two).
#pragma once

#include <memory>
#include <string>
#include <vector>

struct PendingFootprint {
  PendingFootprint(const char* footprint, const char* pending)
      : name(footprint != nullptr ? footprint : ""), newName(pending != nullptr ? pending : "") {}
  std::string name;
  std::string newName;
};

class PendingFootprintList {
 public:
  // The first pair of that footprint name; null when none or for no name.
  PendingFootprint* Find(const char* name) const;
  // Gives the first pair of footprint name the new name, or appends a new
  // pair when there is none. 1.
  int Set(const char* newName, const char* name);
  // Appends to target every pair whose pending new name is newName;
  // nothing for no name.
  void CollectByNewName(const char* newName, std::vector<PendingFootprint*>* target) const;
  // Appends the pair (name, newName) as it stands, as the board file's
  // record gives them: a name may then have more than one pair.
  void Append(const char* name, const char* newName);
  // Removes and deletes every pair of footprint name.
  void RemoveByName(const char* name);
  void DeleteAll() { m_pairs.clear(); }

  int GetCount() const { return static_cast<int>(m_pairs.size()); }
  PendingFootprint* At(int index) const {
    return index >= 0 && index < GetCount() ? m_pairs[static_cast<std::size_t>(index)].get() : nullptr;
  }

 private:
  std::vector<std::unique_ptr<PendingFootprint>> m_pairs;
};
