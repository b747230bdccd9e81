// The neighbours of a design whose own code comes later, each as an
// interface with the least the design needs: the parasitic-extraction
// settings (the "@sendrik" section, kept as its raw lines and written back
// unchanged), the bias-point results of a simulation and the package pin
// lookup of the swaps.
#pragma once

#include <string>
#include <utility>
#include <vector>

class CManagedFile;

// A header section held as its raw lines (without the section line).
class CRawSection {
 public:
  virtual ~CRawSection() = default;
  // Lines up to one that begins with '@' or '*' (answered in line; null at
  // the end of the file, *error a file code on failure).
  char* Read(CManagedFile* file, char* line, int size, int* error);
  // Every line with a line feed: 0 or the first write error.
  int Write(CManagedFile* file) const;
  bool IsChanged() const { return changed; }
  void SetChanged(bool value) { changed = value; }

  std::vector<std::string> lines;
  // The section line as the design file held it (empty: the file had no
  // such section, and none is written back).
  std::string heading;
  bool changed = false;
};

// The parasitic-extraction settings of a design ("@sendrik").
class CExtractionSettings : public CRawSection {};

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
  // (schematic/flow/bias_point_results.h); this base finds nothing.
  virtual int FindEntry(const char* key, int kind, std::string* text) const;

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
