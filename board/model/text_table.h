// A small table of texts addressed by three names, as sections,
// subsections and keys: table[a][b][c] = value. The bill of materials
// report collects the attribute values of the components it groups into one
// line here, and asks whether a further component's values differ.
//
// Names are compared without regard to case; every level keeps its children
// in the order they were made and remembers the child it found or made
// last, so that repeated writes to the same place search nothing. Every
// level owns the levels below it.
#pragma once

class CPtrDList;
class TextTable;
class TextTableSection;

// The last level: a list of key/value entries (CStringPair, both flag bits
// clear when made) in insertion order.
class TextTableSubsection {
 public:
  TextTableSubsection(const char* name, TextTableSection* section);
  ~TextTableSubsection();
  TextTableSubsection(const TextTableSubsection&) = delete;
  TextTableSubsection& operator=(const TextTableSubsection&) = delete;

  const char* GetName() const { return m_name; }
  TextTableSection* GetSection() const { return m_section; }
  // The key/value entries (CStringPair elements).
  CPtrDList* GetEntries() const { return m_entries; }
  // The value of key c (compared without case), null when there is none.
  const char* GetValue(const char* c) const;

  // An empty key does nothing (0). An existing key takes a copy of value;
  // otherwise a new entry with copies of key and value goes at the end. 0,
  // or 1 when memory for the entry or its texts runs out.
  int Set(const char* c, const char* value);
  // 1 when some entry of entries (CStringPair elements; may be null) has no
  // key of its name here, or a value that differs without regard to case;
  // else 0.
  int Differs(CPtrDList* entries) const;

 private:
  char* m_name;
  TextTableSection* m_section;
  CPtrDList* m_entries;
};

class TextTableSection {
 public:
  TextTableSection(const char* name, TextTable* table);
  ~TextTableSection();
  TextTableSection(const TextTableSection&) = delete;
  TextTableSection& operator=(const TextTableSection&) = delete;

  const char* GetName() const { return m_name; }
  TextTable* GetTable() const { return m_table; }
  CPtrDList* GetSubsections() const { return m_subsections; }
  // The subsection of that name; made and appended when there is none
  // (null only when memory runs out).
  TextTableSubsection* FindOrAdd(const char* b);
  // The subsection of that name, null when there is none.
  TextTableSubsection* Find(const char* b);

 private:
  char* m_name;
  TextTable* m_table;
  CPtrDList* m_subsections;
  TextTableSubsection* m_last = nullptr;
};

class TextTable {
 public:
  explicit TextTable(const char* name);
  ~TextTable();
  TextTable(const TextTable&) = delete;
  TextTable& operator=(const TextTable&) = delete;

  const char* GetName() const { return m_name; }
  CPtrDList* GetSections() const { return m_sections; }

  // Finds or makes section a and subsection b in it, then sets key c to
  // value there (TextTableSubsection::Set). An empty key changes nothing,
  // not even the sections. 0, or 1 when memory runs out.
  int Set(const char* a, const char* b, const char* c, const char* value);
  // Subsection b of section a, null when either is missing; nothing is made.
  TextTableSubsection* Find(const char* a, const char* b);

  TextTableSection* FindOrAdd(const char* a);
  TextTableSection* FindSection(const char* a);

 private:
  char* m_name;
  CPtrDList* m_sections;
  TextTableSection* m_last = nullptr;
};
