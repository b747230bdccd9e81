// Name maps: names turned into replacement texts by a map file, so that a
// target's part, package and net names change without touching the design
// (the layout targets' ".xmp", ".xpk" and ".xnt", the board's part-type
// and package maps of a translated netlist). A map file holds one entry per
// line: patterns separated by ',' (a pattern ending in '*' matches every
// name beginning with the text before it; "default" names the entry of
// names nothing matches), then the new text, or "ako" and the name whose
// mapping the entry takes over. Later lines win over earlier ones.
#pragma once

#include <memory>
#include <unordered_map>
#include <string>
#include <utility>
#include <vector>

class CManagedFile;

struct CNameMapEntry {
  std::string value;        // the new text of a plain entry
  std::string base;         // the name an ako entry is a kind of
  std::string resolved;     // an ako entry's text once resolved
  bool hasResolved = false;
  bool isAko = false;
  bool visiting = false;    // set while (and after) the entry is resolved
};

class CNameMap {
 public:
  CNameMap();
  ~CNameMap();
  CNameMap(const CNameMap&) = delete;
  CNameMap& operator=(const CNameMap&) = delete;

  // Reads the map file fileName, looked for in directory (may be empty)
  // and then along the LIBPATH setting; a missing file leaves the map with
  // only its empty default entry. 1 when a file was read, else 0.
  int Load(const char* fileName, const char* directory);
  // Reads the lines of an open file (the map is cleared first).
  void Read(CManagedFile* file);
  // The entry of the newest pattern that matches name (ignoring case); the
  // default entry when none does. Never null.
  CNameMapEntry* Find(const char* name);
  // The entry's text; for an ako entry the text at the end of its chain.
  // A chain that comes back to itself writes "circular ako!" to the
  // standard error stream once and resolves to "error".
  const std::string& Resolve(CNameMapEntry* entry);
  // Whether a pattern of the map matches name (the default entry aside).
  bool HasEntry(const char* name) { return Find(name) != m_default; }
  // Resolve(Find(name)).
  const std::string& Map(const char* name) { return Resolve(Find(name)); }
  // The newest pattern whose plain entry's own value equals text (ignoring
  // case; ako entries and the default entry are not considered), else text.
  const char* FindPattern(const char* text) const;
  // Frees the patterns and entries; the default entry is empty again.
  void Clear();

  int PatternCount() const { return static_cast<int>(m_patterns.size()); }

 private:
  void ReadLine(char* line);

  std::vector<std::unique_ptr<CNameMapEntry>> m_entries;       // in the order read
  std::vector<std::pair<std::string, CNameMapEntry*>> m_patterns;  // oldest first
  // The newest position of each pattern without '*' (by its upper-case
  // text) and the positions of the patterns with one, oldest first.
  std::unordered_map<std::string, std::size_t> m_exact;
  std::vector<std::size_t> m_wildcards;
  CNameMapEntry* m_default = nullptr;
  CNameMapEntry m_emptyDefault;
};
