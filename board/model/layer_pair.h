// Layer pairs: which two layers are used together (a via or drill span
// from one layer to another), and the list of them that a layer table
// keeps. Pairs name their layers by id.
#pragma once

#include <cstdint>

#include "common/ptrlist.h"

class PCBLayer;
class PCBLayerTable;

class PCBLayerPair {
 public:
  // The two layers' ids (0 for a missing layer), both counts 0.
  PCBLayerPair(const PCBLayer* first, const PCBLayer* second);
  PCBLayerPair(std::int32_t firstId, std::int32_t secondId) : m_first(firstId), m_second(secondId) {}

  // The first layer's name, " / ", the second layer's name, each part cut
  // to the buffer, which always ends with a terminator; a layer whose id
  // the table lacks contributes nothing. Nothing without buffer or size.
  void GetName(char* buffer, int length, const PCBLayerTable* table) const;
  // The same, the two swapped when the second layer is the table's current
  // layer.
  void GetNameCurrentFirst(char* buffer, int length, const PCBLayerTable* table) const;
  // The first layer's name into one buffer, the second's into the other,
  // each cut to its buffer and terminated ("" for a layer the table lacks).
  void GetLayerNames(char* first, int firstLength, char* second, int secondLength,
                     const PCBLayerTable* table) const;

  std::int32_t FirstId() const { return m_first; }
  std::int32_t SecondId() const { return m_second; }
  std::int32_t UseCount() const { return m_useCount; }
  std::int32_t FlaggedCount() const { return m_flaggedCount; }
  void Register(int flag) {
    ++m_useCount;
    if (flag) ++m_flaggedCount;
  }

 private:
  std::int32_t m_first = 0;
  std::int32_t m_second = 0;
  std::int32_t m_useCount = 0;      // times the pair was registered
  std::int32_t m_flaggedCount = 0;  // of those, the ones made with the flag set
};

// An owning list of pairs, in the order they were appended.
class PCBLayerPairList {
 public:
  PCBLayerPairList() = default;
  ~PCBLayerPairList() { FreeAll(); }
  PCBLayerPairList(const PCBLayerPairList&) = delete;
  PCBLayerPairList& operator=(const PCBLayerPairList&) = delete;

  // The first pair with that id first or second, or null.
  PCBLayerPair* FindContaining(std::int32_t id) const;
  // The first pair with exactly these first and second ids (order counts).
  PCBLayerPair* FindPair(std::int32_t firstId, std::int32_t secondId) const;
  // FindPair of the two layers' ids; null when a layer is missing.
  PCBLayerPair* FindPairOfLayers(const PCBLayer* first, const PCBLayer* second) const;
  // Appends pair (owned from now on).
  void Append(PCBLayerPair* pair);
  // Registers a use of the two layers: their pair (found in this order, or
  // appended) counts one more use, and one more flagged use when flag is
  // set. The pair, or null when a layer is missing.
  PCBLayerPair* AddPair(int flag, const PCBLayer* first, const PCBLayer* second);
  // The n-th pair from 0, or null.
  PCBLayerPair* GetAt(int n) const;
  int GetCount() const { return m_list.GetCount(); }
  // Takes the n-th pair out of the list and hands it to the caller (not
  // freed); null and nothing changed for a position outside the list.
  PCBLayerPair* RemoveAt(int n);
  // Appends a copy of every pair, counts included, to other.
  void CopyTo(PCBLayerPairList* other) const;
  // Frees every pair and empties the list.
  void FreeAll();
  // Frees the pairs one of whose layers the table no longer holds, then
  // sorts (as Sort).
  void Purge(const PCBLayerTable* table, int currentFirst);
  // Orders the pairs by name without regard to case: GetNameCurrentFirst
  // when currentFirst is set, else GetName, names cut to 100 characters.
  // Pairs of equal names keep no defined order.
  void Sort(const PCBLayerTable* table, int currentFirst);

 private:
  CPtrDList m_list;
};
