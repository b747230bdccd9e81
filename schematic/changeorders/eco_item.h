// Engineering change order records: one recorded change of a design's parts
// or connectivity, as the schematic editor and the board editor exchange
// them in change-order files. CEcoItem is the base (kind, stamp, status,
// active flag and the table of virtual operations both programs share); one
// class per kind adds that kind's fields, its payload line, its description
// and its comparison. Records with equal stamps belong to one change group.
//
// Text fields are owned copies, null when not set; reading stores them in
// upper case. The kind classes keep their text fields in one array indexed by
// EcoField and answer a getter or setter of a field their kind does not have
// as the base does (null, or 1 for a setter).
//
// This library knows no schematic type: the board editor links it too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CManagedFile;
class CEcoFileReader;

// Kind codes: 4-7 deletions, 8-15 renames, swaps and changes, 16-20
// additions; 1 is a keyword that is not in the table.
enum EcoKind : int {
  kEcoUnknown = 1,
  kEcoGroupHeader = 2,
  kEcoSynchronized = 3,
  kEcoDelComp = 4,
  kEcoDelAttrFromComp = 5,
  kEcoDelPinFromNet = 6,
  kEcoDelAttrFromNet = 7,
  kEcoRefRename = 8,
  kEcoChangeCompAttrVal = 9,
  kEcoNetRename = 10,
  kEcoChangeNetAttrVal = 11,
  kEcoPinSwap = 12,
  kEcoGateSwap = 13,
  kEcoFootprintChange = 14,
  kEcoCompChange = 15,
  kEcoAddComp = 16,
  kEcoAddAttrToComp = 17,
  kEcoAddNet = 18,
  kEcoAddAttrToNet = 19,
  kEcoAddPinToNet = 20,
};

// The keyword of a kind ("*refrename"), null for a kind without one.
const char* EcoKeyword(int kind);
// The kind of a keyword (compared without regard to case); 1 when it is not
// in the table.
int EcoKindOfKeyword(const char* keyword);

// Error codes of reading a change-order file beyond the record texts: a line
// longer than a line buffer holds.
inline constexpr int kEcoLineTooLong = 1098;

// Reads the next line of file into buffer (size characters) as stored, its
// trailing white space removed (never its first character), and counts it in
// *lineCount when given. Null at the end of the file or on an error (*error
// the file layer's code, or kEcoLineTooLong when the line does not fit).
char* ReadEcoLine(CManagedFile* file, char* buffer, int size, int* error, int* lineCount);

// A text of the string table, and a text whose %s and %d places are filled
// with args in turn.
std::string LoadEcoText(int id);
std::string FillEcoText(const std::string& format, const std::vector<std::string>& args);

// The pins a net record carries after its payload line.
class CEcoPinList {
 public:
  // Takes the pin-list lines from buffer's line (not beginning with '*') up
  // to the next line that begins with '*' or the end of the file, joined with
  // ',' and in upper case. Returns that next line or null; an entry without
  // a designator (1094) or a pin number (1091) stops the reading with its
  // code in *error.
  char* Read(CManagedFile* file, char* buffer, int size, int* error, int* lineCount);
  // One entry per line: 0 or the first write error.
  int Write(CManagedFile* file) const;
  // "(" the first four entries with their commas, "..." when there are more,
  // ")" into out (room characters and the NUL), cut back to a ',' to fit
  // room; null when the list is empty or out is null.
  char* Summary(char* out, int room) const;
  // Stamp not 0: every blank becomes '.'; stamp 0: entries with a blank go.
  void Normalize(std::uint32_t stamp);
  // Renames the entries of oldRef to newRef as they stood when stamp began
  // (several renames with one stamp act on the designators of before). 1
  // when the list is empty or a name is null, else 0.
  int RenameRef(const char* oldRef, const char* newRef, std::uint32_t stamp);
  // Text and start text become a copy of text.
  void Set(const char* text);
  void Clear();

  bool IsEmpty() const { return m_text.empty(); }
  const char* GetText() const { return m_text.empty() ? nullptr : m_text.c_str(); }
  const std::string& GetStartText() const { return m_sharedStart ? m_text : m_start; }

 private:
  std::string m_text;
  std::string m_start;        // the text as the current stamp began
  bool m_sharedStart = true;  // the start text is the text itself
  std::uint32_t m_stamp = 0;  // the stamp of the last rename
};

class CEcoItem {
 public:
  // Kind 1, stamp 0, status 0, active 1: the scratch record of a reader.
  CEcoItem();
  // Kind and stamp of source (a record of any class).
  CEcoItem(const CEcoItem& source);
  CEcoItem& operator=(const CEcoItem&) = delete;

  // 0 destructor
  virtual ~CEcoItem();
  // 1: the record's lines; 0 or the file layer's error code (also in status).
  virtual int Write(CManagedFile* file);
  // 2: parses buffer's line and reads the next one into buffer: the buffer,
  // or null at the end of the file or after an error (its code in status and
  // *error). The base parses a keyword line ("*keyword stamp").
  virtual char* Read(CManagedFile* file, char* buffer, int size, int* error, int* lineCount);
  // 3: the record's text for lists and reports; null when buffer is null or
  // a field the text needs is missing.
  virtual char* Describe(char* buffer, int size);
  // 4: 1 when other is null; else other's kind minus own kind, then the key
  // fields without regard to case.
  virtual int Compare(const CEcoItem* other);
  // 5: folds this record into the earlier records of reader's main list: 0,
  // 1 (pin list handed on), 2 (records removed or changed), 3 (this record
  // must go: its effect lives in an earlier one).
  virtual int Reduce(CEcoFileReader* reader);
  // 6
  virtual void NormalizePinList();
  // 7: a record of the same class made from this one.
  virtual CEcoItem* Clone();
  // 8-19
  virtual const char* GetRef();
  virtual const char* GetNet();
  virtual const char* GetNewRef();
  virtual const char* GetNewNet();
  virtual const char* GetPin();
  virtual const char* GetPin2();
  virtual const char* GetPartType();
  virtual const char* GetFootprint();
  virtual const char* GetAttrName();
  virtual const char* GetAttrValue();
  virtual std::uint32_t GetGroupNumber();
  virtual const char* GetPinList();
  // 20-24
  virtual double GetX();
  virtual double GetY();
  virtual std::int32_t GetPlacementFlag();
  virtual double GetPlacementReal();
  virtual std::int32_t GetPlacementWord();
  // 25-34: 0, or 1 when the text is null or the kind has no such field.
  virtual int SetRef(const char* text, std::uint32_t stamp);
  virtual int SetNet(const char* text);
  virtual int SetNewRef(const char* text);
  virtual int SetNewNet(const char* text);
  virtual int SetPin(const char* text);
  virtual int SetPin2(const char* text);
  virtual int SetPartType(const char* text);
  virtual int SetFootprint(const char* text);
  virtual int SetAttrName(const char* text);
  virtual int SetAttrValue(const char* text);
  // 35
  virtual int SetPinList(const char* text);
  // 36
  virtual int RenameRefInPinList(const char* oldRef, const char* newRef, std::uint32_t stamp);
  // 37
  virtual void SetPlacement(const double* x, const double* y, const std::int32_t* flag, const double* real,
                            const std::int32_t* word);

  std::int32_t kind = kEcoUnknown;
  std::uint32_t stamp = 0;
  std::int32_t status = 0;
  std::int32_t active = 1;

 protected:
  // The keyword line alone: 0 or the write error.
  int WriteKeywordLine(CManagedFile* file);
  // What Read answers after reading the next line: next, or null with code
  // in status and *error when reading it failed.
  char* NextLineRead(char* next, int code, int* error);
};

// The text fields of the kind classes.
enum EcoField : int {
  kEcoFieldRef,
  kEcoFieldNet,
  kEcoFieldNewRef,
  kEcoFieldNewNet,
  kEcoFieldPin,
  kEcoFieldPin2,
  kEcoFieldPartType,
  kEcoFieldFootprint,
  kEcoFieldAttrName,
  kEcoFieldAttrValue,
  kEcoFieldCount,
};

struct EcoKindRow;

// An owned copy of a text, null when not set.
class CEcoText {
 public:
  CEcoText() = default;
  ~CEcoText();
  CEcoText(const CEcoText&) = delete;
  CEcoText& operator=(const CEcoText&) = delete;
  const char* get() const { return m_text; }
  // false when no copy could be made (the text is then unchanged).
  bool set(const char* text);

 private:
  char* m_text = nullptr;
};

// A record of one of the kinds 4 to 20: its text fields, and for the net
// kinds its pin list. The kind row (the table in eco_item.cpp) says which
// fields the class has, its payload line, its read errors, its description
// and its key fields.
class CEcoFieldItem : public CEcoItem {
 public:
  int Write(CManagedFile* file) override;
  char* Read(CManagedFile* file, char* buffer, int size, int* error, int* lineCount) override;
  char* Describe(char* buffer, int size) override;
  int Compare(const CEcoItem* other) override;
  void NormalizePinList() override;

  const char* GetRef() override { return Field(kEcoFieldRef); }
  const char* GetNet() override { return Field(kEcoFieldNet); }
  const char* GetNewRef() override { return Field(kEcoFieldNewRef); }
  const char* GetNewNet() override { return Field(kEcoFieldNewNet); }
  const char* GetPin() override { return Field(kEcoFieldPin); }
  const char* GetPin2() override { return Field(kEcoFieldPin2); }
  const char* GetPartType() override { return Field(kEcoFieldPartType); }
  const char* GetFootprint() override { return Field(kEcoFieldFootprint); }
  const char* GetAttrName() override { return Field(kEcoFieldAttrName); }
  const char* GetAttrValue() override { return Field(kEcoFieldAttrValue); }
  const char* GetPinList() override;

  int SetRef(const char* text, std::uint32_t stamp) override;
  int SetNet(const char* text) override { return SetField(kEcoFieldNet, text); }
  int SetNewRef(const char* text) override { return SetField(kEcoFieldNewRef, text); }
  int SetNewNet(const char* text) override { return SetField(kEcoFieldNewNet, text); }
  int SetPin(const char* text) override { return SetField(kEcoFieldPin, text); }
  int SetPin2(const char* text) override { return SetField(kEcoFieldPin2, text); }
  int SetPartType(const char* text) override { return SetField(kEcoFieldPartType, text); }
  int SetFootprint(const char* text) override { return SetField(kEcoFieldFootprint, text); }
  int SetAttrName(const char* text) override { return SetField(kEcoFieldAttrName, text); }
  int SetAttrValue(const char* text) override { return SetField(kEcoFieldAttrValue, text); }
  int SetPinList(const char* text) override;
  int RenameRefInPinList(const char* oldRef, const char* newRef, std::uint32_t stamp) override;

  // Whether the class keeps a pin list.
  bool IsNetKind() const;

 protected:
  // An empty record of the class of classKind.
  explicit CEcoFieldItem(int classKind);
  // A record of the class of classKind from any record.
  CEcoFieldItem(int classKind, const CEcoItem& source);

  const char* Field(EcoField field) const;
  int SetField(EcoField field, const char* text);
  bool HasField(EcoField field) const;

  const EcoKindRow* m_row;
  CEcoText m_fields[kEcoFieldCount];
  CEcoPinList m_pins;

 private:
  void CopyFrom(CEcoItem& source);
};

// ---------------------------------------------------------------------------
// The kind classes

class CEcoGroupHeader : public CEcoItem {
 public:
  CEcoGroupHeader();
  explicit CEcoGroupHeader(const CEcoItem& source);
  int Write(CManagedFile* file) override;
  char* Read(CManagedFile* file, char* buffer, int size, int* error, int* lineCount) override;
  int Compare(const CEcoItem* other) override;
  int Reduce(CEcoFileReader* reader) override;
  CEcoItem* Clone() override { return new CEcoGroupHeader(*this); }
  std::uint32_t GetGroupNumber() override { return m_group; }
  void SetGroupNumber(std::uint32_t group) { m_group = group; }

 private:
  std::uint32_t m_group = 0;
};

class CEcoSynchronized : public CEcoItem {
 public:
  CEcoSynchronized();
  explicit CEcoSynchronized(const CEcoItem& source);
  int Write(CManagedFile* file) override;
  char* Read(CManagedFile* file, char* buffer, int size, int* error, int* lineCount) override;
  char* Describe(char* buffer, int size) override;
  int Compare(const CEcoItem* other) override;
  int Reduce(CEcoFileReader* reader) override;
  CEcoItem* Clone() override { return new CEcoSynchronized(*this); }
};

// The kinds whose classes add nothing to the fields but their row.
#define KSTV_ECO_FIELD_CLASS(Name, Kind)                                                   \
  class Name : public CEcoFieldItem {                                                      \
   public:                                                                                 \
    Name() : CEcoFieldItem(Kind) {}                                                        \
    explicit Name(const CEcoItem& source) : CEcoFieldItem(Kind, source) {}                 \
    Name(const Name& source) : CEcoFieldItem(Kind, static_cast<const CEcoItem&>(source)) {} \
    CEcoItem* Clone() override { return new Name(*this); }                                 \
    int Reduce(CEcoFileReader* reader) override;                                           \
  };

KSTV_ECO_FIELD_CLASS(CEcoDelComp, kEcoDelComp)
KSTV_ECO_FIELD_CLASS(CEcoDelAttrFromComp, kEcoDelAttrFromComp)
KSTV_ECO_FIELD_CLASS(CEcoDelPinFromNet, kEcoDelPinFromNet)
KSTV_ECO_FIELD_CLASS(CEcoDelAttrFromNet, kEcoDelAttrFromNet)
KSTV_ECO_FIELD_CLASS(CEcoRefRename, kEcoRefRename)
KSTV_ECO_FIELD_CLASS(CEcoChangeCompAttrVal, kEcoChangeCompAttrVal)
KSTV_ECO_FIELD_CLASS(CEcoNetRename, kEcoNetRename)
KSTV_ECO_FIELD_CLASS(CEcoChangeNetAttrVal, kEcoChangeNetAttrVal)
KSTV_ECO_FIELD_CLASS(CEcoPinSwap, kEcoPinSwap)
KSTV_ECO_FIELD_CLASS(CEcoGateSwap, kEcoGateSwap)
KSTV_ECO_FIELD_CLASS(CEcoFootprintChange, kEcoFootprintChange)
KSTV_ECO_FIELD_CLASS(CEcoCompChange, kEcoCompChange)
KSTV_ECO_FIELD_CLASS(CEcoAddAttrToComp, kEcoAddAttrToComp)
KSTV_ECO_FIELD_CLASS(CEcoAddNet, kEcoAddNet)
KSTV_ECO_FIELD_CLASS(CEcoAddAttrToNet, kEcoAddAttrToNet)
KSTV_ECO_FIELD_CLASS(CEcoAddPinToNet, kEcoAddPinToNet)

#undef KSTV_ECO_FIELD_CLASS

// A new component also carries where the board editor placed it; the
// schematic editor neither reads nor writes these values.
class CEcoAddComp : public CEcoFieldItem {
 public:
  CEcoAddComp();
  explicit CEcoAddComp(const CEcoItem& source);
  CEcoAddComp(const CEcoAddComp& source);
  CEcoItem* Clone() override { return new CEcoAddComp(*this); }
  int Reduce(CEcoFileReader* reader) override;
  double GetX() override { return m_x; }
  double GetY() override { return m_y; }
  std::int32_t GetPlacementFlag() override { return m_flag; }
  double GetPlacementReal() override { return m_real; }
  std::int32_t GetPlacementWord() override { return m_word; }
  void SetPlacement(const double* x, const double* y, const std::int32_t* flag, const double* real,
                    const std::int32_t* word) override;

 private:
  void TakePlacement(CEcoItem& source);
  double m_x = 0.0, m_y = 0.0, m_real = 0.0;
  std::int32_t m_flag = 0, m_word = 0;
};

// A new record of the class of kind (4 to 20) as a copy of source; null for
// another kind.
CEcoItem* MakeEcoItem(int kind, const CEcoItem& source);
