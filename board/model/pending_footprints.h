// The board's pending footprint list (the board file's "*pendingNewFPs"):
// pairs of a footprint name and the footprint that is to replace it, kept
// until the replacement is carried out. Names compare without regard to
// case; each footprint name has at most one pair when only Set adds them
// (the board file may still hold two).
#pragma once

#include <memory>
#include <string>
#include <vector>

class CManagedFile;

// The record's message (pending_footprints.kres).
enum PendingFootprintMessage : unsigned {
  BOARD_MSG_PENDING_SYNTAX = 10330,  // "*pendingNewFPs : syntax error: "
};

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

  // --- the board file record (board_file.cpp reads and writes it)
  // Reads the pairs after the "*pendingNewFPs" line in line: one pair of
  // the first two words of each line up to the next record. A line short
  // of a word sets *error 10330, is reported and ends the record; the line
  // after it is answered. Answers the first line of the next record (null
  // at the end of the file; *error then the file's code when it failed).
  char* ReadRecord(CManagedFile* file, char* line, int size, int* error);
  // Nothing for an empty list, else the "*pendingNewFPs" line and one line
  // of a pair each: 0, or the first write's code.
  int WriteRecord(CManagedFile* file) const;

  int GetCount() const { return static_cast<int>(m_pairs.size()); }
  PendingFootprint* At(int index) const {
    return index >= 0 && index < GetCount() ? m_pairs[static_cast<std::size_t>(index)].get() : nullptr;
  }

 private:
  std::vector<std::unique_ptr<PendingFootprint>> m_pairs;
};
