// Reference designator numbering: every designator splits into a prefix
// (the characters before its first decimal digit) and a number (the value
// read from that digit on, -1 without a digit). The table remembers, per
// prefix, the highest number in use; new components ask it for a free name
// and reannotation draws fresh names from it, prefix by prefix.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class PCBComponent;
class PCBDesign;

class RefdesTable {
 public:
  // One prefix and its number (-1: none used yet).
  struct Entry {
    std::string prefix;
    std::int32_t number = -1;
  };

  // The table of design: a copy of its current component list, in the
  // design's order; no entries until first use.
  explicit RefdesTable(PCBDesign& design);

  // The split of name (null reads as empty).
  static Entry Split(const char* name);

  // Makes the entries from the components' designators (each read to at
  // most 100 characters), once: a prefix met again, letter case aside,
  // keeps the larger number.
  void Build();
  // Builds when needed, then sets every number to -1.
  void ResetNumbers();
  // The next name of name's prefix into buffer: on the first call the
  // table is built and its numbers reset, so every prefix starts again at
  // 1; an unknown prefix is entered at -1. 1, or 0 when name or buffer is
  // unusable or the name does not fit (the number has grown all the same).
  int NextSequential(const char* name, char* buffer, int size);
  // wanted asked for a new component: 1 when a component bears it (buffer:
  // the next name after the highest number of its prefix), 2 when it has
  // no number and is free (buffer: the prefix numbered), 0 when it is free
  // as it is (buffer untouched). 0 as well for an unusable wanted name or
  // buffer, or a proposal that does not fit.
  int NextFree(const char* wanted, char* buffer, int size) const;
  // NextFree's answer and proposal without a buffer (the proposal is empty
  // for an answer of 0).
  int Propose(const char* wanted, std::string* proposal) const;
  // Enters the components' designators into entries.
  void AddNames(std::vector<Entry>* entries) const;

  const std::vector<PCBComponent*>& Components() const { return m_components; }
  // The entries; empty before the first use.
  const std::vector<Entry>& Entries() const { return m_entries; }

 private:
  // The entry of prefix, letter case aside (entered at -1 when missing).
  Entry& EntryOf(const std::string& prefix);

  std::vector<PCBComponent*> m_components;
  std::vector<Entry> m_entries;
  bool m_built = false;
  bool m_sequenceStarted = false;
};
