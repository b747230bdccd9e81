// Two neighbours of a design behind interfaces with the least the design
// needs, so that tests can put tables of their own in their place: the
// bias-point results of a simulation and the package pin lookup of the
// swaps.
#pragma once

#include <string>
#include <utility>
#include <vector>

// The bias-point results of the last simulation (".1op").
class CBiasPointFile {
 public:
  CBiasPointFile(const char* path, int digits) : path(path ? path : ""), digits(digits) {}
  virtual ~CBiasPointFile() = default;
  // Whether the file could be read as bias-point results.
  virtual bool IsValid() const;
  // The text of the first entry of kind (0 node voltage, 1 pin current)
  // whose key (a node name, or a path, REFDES, ':' and pin name) is key: 1
  // and *text, else 0. The file's reader is CBiasPointResults
  // (schematic/analysis/bias_point_results.h); this base finds nothing.
  virtual int FindEntry(const char* key, int kind, std::string* text) const;
  // Every value of the entry whose key is key, in the order read, as
  // (unit, text) pairs, the unit "V", "I" or "LVL": 1 and *values, else 0.
  // This base finds nothing.
  virtual int FindValues(const char* key, std::vector<std::pair<std::string, std::string>>* values) const;

  std::string path;
  int digits;
};
// Makes the bias-point results of a path: by default the file's reader
// (CBiasPointResults); tests put a table of their own in its place.
using BiasPointFileFactory = CBiasPointFile* (*)(const char* path, int digits);
void SetBiasPointFileFactory(BiasPointFileFactory factory);
CBiasPointFile* MakeBiasPointFile(const char* path, int digits);

// The package (or, without one, the symbol) of a part as the swaps need it;
// the design registry installs CPackagePinResolver (package_pin_resolver.h)
// on every design it opens, tests a table of their own.
class CPinGateResolver {
 public:
  virtual ~CPinGateResolver() = default;
  // Maps a pin number of the part (its package definition's name) in the
  // package type package to its pin name and gate: 0, or an error code (2814 when the part's symbol is missing and
  // there is no package either). *viaPackage tells whether the package was
  // found (else the part's symbol was used).
  virtual int MapPin(const char* package, const char* part, const char* pin, std::string* pinName,
                     std::string* gate, bool* viaPackage) = 0;
  // Whether the part's package type package has a gate of that name.
  virtual bool HasGate(const char* package, const char* part, const char* gate) = 0;
};
