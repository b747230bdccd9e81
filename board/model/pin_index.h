// The pin index: a sorted table of every pin of every component of a
// design, keyed by "REFDES.PINNUMBER" without regard to case, so that a
// netlist or connection record finds a pin from its name by a binary
// search. Keys are formed whole from the two names, however long, so a
// long name never finds another pin whose key begins the same way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class PCBDesign;
class PCBItem;
class PCBNetTerminal;

class PinIndex {
 public:
  // Empty; with a design, Build and, when it succeeds, Sort.
  explicit PinIndex(PCBDesign* design = nullptr);

  // Empties the table.
  void Clear();
  // Every pin of the live, not superseded items that have a pin list, in
  // list order (the walk ends at the first item above the design's current
  // edit level). 0, or -1 without a design or without pins.
  int Build(PCBDesign* design);
  // Shell sort over the keys, the gap starting at half the count and halved
  // down to 1.
  void Sort();
  // 1 and the pair when the key of refdes and pinNumber is in the table;
  // else 0 (the outputs untouched).
  int Find(const char* refdes, const char* pinNumber, PCBItem** component, PCBNetTerminal** pin) const;

  int Count() const { return static_cast<int>(m_entries.size()); }
  // The pair at index (after Sort, in key order); null outside the table.
  PCBItem* ComponentAt(int index) const;
  PCBNetTerminal* PinAt(int index) const;
  const std::string& KeyAt(int index) const;

 private:
  struct Entry {
    PCBItem* component;
    PCBNetTerminal* pin;
    std::string key;  // "REFDES.PINNUMBER"
  };
  std::vector<Entry> m_entries;
};

// The key of a component's pin: refdes, ".", the pin number.
std::string PinIndexKey(const char* refdes, const char* pinNumber);
// A component's REFDES value ("" when it has none or the value is empty).
std::string ComponentRefdes(PCBItem* component);
