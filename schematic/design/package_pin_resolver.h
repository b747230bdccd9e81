// The pin and gate lookup of a design's swaps: a package pin number of a
// part is mapped to its pin name and gate by the part's package definition
// in the design's package libraries, or, for a part without a package, by
// the pin numbers of its symbol.
#pragma once

#include <string>

#include "schematic/design/design_seams.h"

class CSchematic;

class CPackagePinResolver : public CPinGateResolver {
 public:
  explicit CPackagePinResolver(CSchematic* design) : m_design(design) {}

  // package is the part's package type (footprint), part its component
  // (the package definition's name). Through the package: its errors
  // (1024 for a package type it lacks, 1022 for a number no gate block
  // holds). Through the symbol: 2814 when the symbol is missing too, its
  // 3259 for a number none of its pins carries; the gate is empty.
  int MapPin(const char* package, const char* part, const char* pin, std::string* pinName, std::string* gate,
             bool* viaPackage) override;
  // Whether a gate block of the part's package type belongs to a gate type
  // with a gate of that name.
  bool HasGate(const char* package, const char* part, const char* gate) override;

 private:
  CSchematic* m_design;  // not owned
};
