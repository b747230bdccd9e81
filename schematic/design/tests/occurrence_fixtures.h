// Test helpers of the cross-reference operations: a package resolver with
// two gates and the occurrence records of a design as text.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "common/ptrlist.h"
#include "schematic/design/design_seams.h"
#include "schematic/design/target_record.h"

// A 7400-like package "DIP14": pins 1..3 gate A, 4..6 gate B; parts of any
// other package map by their symbol into one gate.
class DualGatePackages : public CPinGateResolver {
 public:
  int MapPin(const char* package, const char*, const char* pin, std::string* name, std::string* gate,
             bool* viaPackage) override {
    *viaPackage = std::string(package) == "DIP14";
    *name = std::string("P") + pin;
    *gate = *viaPackage ? (std::atoi(pin) <= 3 ? "A" : "B") : "";
    return 0;
  }
  bool HasGate(const char* package, const char*, const char* gate) override {
    return std::string(package) == "DIP14" && (std::string(gate) == "A" || std::string(gate) == "B");
  }
};

// The records as "path name=value" in list order.
inline std::vector<std::string> OccurrenceRecords(CPtrDList* targets) {
  std::vector<std::string> out;
  for (CPtrDListNode* n = targets ? targets->GetHead() : nullptr; n; n = n->next) {
    auto* t = static_cast<CTarget*>(n->data);
    out.push_back(std::string(t->path) + " " + t->name + "=" + t->value);
  }
  return out;
}
