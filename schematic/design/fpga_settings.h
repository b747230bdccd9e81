// The FPGA tool settings of the suite ini file's section "XILINX": the
// command lines of the vendor's design manager and XNF merge programs, and
// the configured device families, each with the names (libraries) a design
// of that family needs.
#pragma once

#include <string>
#include <utility>
#include <vector>

class CPtrDList;

// Answer of GetFamilyItems for a family that is not configured.
constexpr int kMsgFamilyNotConfigured = 1215;  // "Family is not configured"

class CFpgaSettings {
 public:
  // The two commands end in a blank so that arguments can follow directly.
  static constexpr const char* kDefaultDesignManagerCommand = "dsgnmgr ";
  static constexpr const char* kDefaultMergeCommand = "xnfmerge ";

  CFpgaSettings();

  // Reads the section: "CMDLINE" and "MRGCMDLINE" (compared without case)
  // are the two commands, every other key a family {key, value} in file
  // order. A missing section or an empty command gives the defaults.
  void Load();

  // 1 when a family has that name (compared without case), else 0 (also
  // for a null name).
  int IsFamilyConfigured(const char* name) const;
  // Appends the items of the family's value (split at ';', a part in
  // double quotes may hold ';') to items: 0, or kMsgFamilyNotConfigured.
  int GetFamilyItems(const char* name, std::vector<std::string>* items) const;
  // Appends every family's name; answers how many there are.
  int GetFamilyNames(std::vector<std::string>* names) const;

  std::string designManagerCommand;
  // CMDLINE as the section gives it: empty when not set.
  std::string configuredCommand;
  std::string mergeCommand;
  std::vector<std::pair<std::string, std::string>> families;  // {name, value}
};

// The program's settings, loaded on first use.
CFpgaSettings& ProgramFpgaSettings();

// The external pins ("EXT" lines) of an XNF netlist file as a new list of
// CPinSpec* (the caller frees it with DeletePinSpecs): names in upper case,
// a bus "A<0-7>" as "A[0:7]" with the single-bit pins it covers left out;
// directions I, O and B ('i', 'o', 'b'), lines with another one skipped.
// Null when the file cannot be read or yields no pin (fpga_files.cpp).
CPtrDList* ReadXnfExternalPins(const char* path);

// The newest copy of the file name in directory and, recursively, its
// subdirectories: its path into *path and 1, or 0 when there is none (also
// for a directory that does not exist). Equal times keep the first found,
// the directory's own copy before its subdirectories'. Linked directories
// are not followed, so a link loop cannot recurse forever.
int FindNewestFile(const char* name, const char* directory, std::string* path);
