// The records of the bill of materials: a part entry as read from the
// layout netlist (its keys, reference designator and chosen attributes) and
// the report item that collects the designators of equal entries and prints
// them as fixed-width report lines.
#pragma once

class CBomReport;
class CManagedFile;
class CPtrDList;
struct CStringPair;

class CBomEntry {
 public:
  // wantedNames: the attribute names kept when reading (any case); with
  // count 0 every attribute is kept.
  CBomEntry(const char* const* wantedNames, int count);
  virtual ~CBomEntry();
  CBomEntry(const CBomEntry&) = delete;
  CBomEntry& operator=(const CBomEntry&) = delete;

  const char* GetKey1() const { return m_key1; }
  const char* GetKey2() const { return m_key2; }
  const char* GetRefDes() const { return m_refdes; }
  CPtrDList* GetAttributes() const { return m_attributes; }

  // Reads the entry whose first line is in line (size bytes) and the
  // attribute lines that follow it in file. The line that ends the entry is
  // left in line (emptied at the end of the file). 0, or 50 (also in *err)
  // for a first line of fewer than four tokens or an attribute line without
  // a name.
  int Read(CManagedFile* file, char* line, int size, int* err);

  // 0 when both keys and every attribute value agree (ignoring case), else 1.
  int Differs(const CBomEntry& other) const;

  int m_merged = 0;  // set by the report once merged into an item

 protected:
  char* m_key1 = nullptr;
  char* m_key2 = nullptr;
  char* m_refdes = nullptr;
  CPtrDList* m_attributes;

 private:
  int IsWanted(const char* name) const;

  int m_wantedCount;
  const char* const* m_wantedNames;
};

class CBomItem : public CBomEntry {
 public:
  // Widest report line.
  static constexpr int kLineWidth = 80;

  // The entry's keys, designator and attributes copied; kept attributes
  // "value" and "tolerance".
  explicit CBomItem(const CBomEntry& entry);
  ~CBomItem() override;

  // The designator text stays owned by its entry.
  void AddRefDes(const char* refdes);
  // Natural order: R2 before R10.
  void SortRefDes();
  CPtrDList* GetRefDesList() const { return m_refdesList; }

  int SetItemText(const char* text);
  const char* GetItemText() const { return m_itemText; }
  CStringPair* AddColumn(const char* name, const char* value);
  // Drops every column pair.
  void ClearColumns();
  CPtrDList* GetColumns() const { return m_columns; }

  // Rebuilds the report lines from lineFormat, which takes four texts:
  // quantity (8 wide), item (16), description (32) and designators (16).
  // Headings come from report, or are the attribute names without one.
  // Every designator and every description word appears once; a designator
  // or a word too wide for its column is cut at the column and continued on
  // the next line. 0.
  int Format(const char* lineFormat, CBomReport* report);
  CPtrDList* GetLines() const { return m_lines; }

  int m_described = 0;  // set by the report while a description gives the item text

 private:
  int m_lineCount = 0;
  CPtrDList* m_refdesList;
  char* m_itemText = nullptr;
  CPtrDList* m_lines;
  CPtrDList* m_columns;
};
