// The DXF import's assignment of file layer names to board layers: a list
// of (name, layer or none) in the order the names were entered. Names are
// kept with their trailing blanks cut and compared exactly (case counts)
// after the same cut. The layers are not owned.
#pragma once

#include <string>

class PCBLayer;

class LayerNameMap {
 public:
  LayerNameMap() = default;
  ~LayerNameMap();
  LayerNameMap(const LayerNameMap&) = delete;
  LayerNameMap& operator=(const LayerNameMap&) = delete;

  // Replaces the layer of an existing name, else appends the name. A null
  // name is not entered.
  void Set(const char* name, PCBLayer* layer);
  // The layer of the name, or null (also for an unknown name).
  PCBLayer* Lookup(const char* name) const;
  // Every entry gets layer (null for none).
  void SetAll(PCBLayer* layer);
  // The names in list order: FirstName starts the walk, NextName goes on;
  // null at the end.
  const char* FirstName();
  const char* NextName();
  int GetCount() const;

 private:
  struct Entry {
    std::string name;
    PCBLayer* layer = nullptr;
    Entry* next = nullptr;
  };
  Entry* Find(const std::string& name) const;

  Entry* m_first = nullptr;
  Entry* m_last = nullptr;
  Entry* m_walk = nullptr;
};
