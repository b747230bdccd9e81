// The packaging part record: copies, name/value pairs and the occurrence key.
#include "schematic/netlist/part_record.h"

#include <strings.h>

#include <cstdio>

namespace {

// Indexed by the Field enum, so the order here must match the enumerators. A string missing at the
// end would leave a null pointer for FieldName to return.
const char* const kFieldNames[CNetPartRecord::kFieldCount] = {"COMPONENT", "PKGREF",  "GATE",  "PKGTYPE",
                                                             "GATETYPE",  "SYMREF", "REFDES"};

PackagingPass g_pass = nullptr;

// The second word of text: words are separated by white space, which does
// not count between double quotes (the quotes stay in the word).
std::string SecondWord(const std::string& text) {
  int word = 0;
  std::string current;
  bool quoted = false;
  bool inWord = false;
  for (char c : text) {
    const bool blank = !quoted && (c == ' ' || c == '\t' || c == '\r' || c == '\n');
    if (blank) {
      if (inWord) {
        // A word is counted only when a blank ends it, so runs of blanks add nothing. The text `a
        // "b c" d` yields `"b c"`.
        if (++word == 2) return current;
        current.clear();
        inWord = false;
      }
      continue;
    }
    // An unclosed quote keeps every later blank inside the word, up to the end of the text.
    if (c == '"') quoted = !quoted;
    current += c;
    inWord = true;
  }
  // A second word that ends the text has no blank after it, so word is still 1 here. A single word
  // leaves it at 0 and gives an empty string.
  return inWord && word == 1 ? current : std::string();
}

}  // namespace

const char* CNetPartRecord::FieldName(int field) {
  return field >= 0 && field < kFieldCount ? kFieldNames[field] : "";
}

// Copying goes through the assignment, so a member added to the class must be copied there or both
// kinds of copy lose it.
CNetPartRecord::CNetPartRecord(const CNetPartRecord& other) { *this = other; }

CNetPartRecord& CNetPartRecord::operator=(const CNetPartRecord& other) {
  if (this == &other) return *this;
  flags = other.flags;
  for (int i = 0; i < kFieldCount; ++i) fields[i] = other.fields[i];
  package = other.package;
  page = other.page;
  objectId = other.objectId;
  x = other.x;
  y = other.y;
  path.CopyFrom(&other.path);
  occurrence = other.occurrence;
  pairs = other.pairs;
  return *this;
}

const std::string* CNetPartRecord::FindPair(const char* name) const {
  for (const auto& [key, value] : pairs)
    if (strcasecmp(key.c_str(), name) == 0) return &value;
  return nullptr;
}

void CNetPartRecord::SetPair(const char* name, const char* value) {
  for (auto& [key, current] : pairs) {
    if (strcasecmp(key.c_str(), name) == 0) {
      current = value ? value : "";
      return;
    }
  }
  AddPair(name, value);
}

void CNetPartRecord::AddPair(const char* name, const char* value) { pairs.emplace_back(name, value ? value : ""); }

std::string CNetPartRecord::OccurrenceKey() const {
  char tail[40];
  // Page 2 and id 17 append "2;17:". The longest int and 32-bit id still fit the 40 bytes.
  std::snprintf(tail, sizeof tail, "%d;%lu:", page, static_cast<unsigned long>(objectId));
  return SecondWord(occurrence) + tail;
}

PackagingPass SetPackagingPass(PackagingPass pass) {
  PackagingPass previous = g_pass;
  g_pass = pass;
  return previous;
}

PackagingPass GetPackagingPass() { return g_pass; }
