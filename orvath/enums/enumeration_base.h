// The engine's enumeration family: enumBaseClass holds one value and the
// virtual operations every closed value set answers (range, iteration,
// lookup by keyword); designManagerDLLenum adds the texts of the engine's
// string table. Each DME_ class derives from designManagerDLLenum with its
// own member table, whose last row is the end mark "invalid" (message 1).
// A value outside the members never survives construction or assignment:
// it becomes the end mark.
#pragma once

class enumBaseClass {
 public:
  enumBaseClass() = default;
  // Value objects, never deleted through a base pointer: no virtual
  // destructor, so the table of virtual operations is the twelve below.
  ~enumBaseClass() = default;

  int value() const { return m_value; }

  bool operator==(const enumBaseClass& other) const { return m_value == other.m_value; }
  bool operator!=(const enumBaseClass& other) const { return m_value != other.m_value; }
  bool operator==(const int& v) const { return m_value == v; }
  bool operator!=(const int& v) const { return m_value != v; }
  // Store, then the virtual validate.
  enumBaseClass& operator=(const int& v);
  enumBaseClass& operator=(const enumBaseClass& other);
  // setNext; the postfix form answers a plain enumBaseClass (whose own
  // operations are the base class's) holding the old value.
  enumBaseClass& operator++();
  enumBaseClass operator++(int);

  // Virtual operations, in their slot order.
  virtual int begin() const;                 // 0
  virtual int end() const;                   // the end mark (0 here)
  virtual const char* getFileString() const; // the member's keyword ("invalid" here)
  virtual int getIndex() const;              // the value when valid, else end
  virtual int getMessageID() const;          // string-table id (0 here)
  virtual int isValid() const;               // 1 when begin <= value < end
  virtual int numValidMembers() const;       // end
  // First member whose keyword equals the text without regard to case;
  // the end mark when none does.
  virtual void setByFileString(const char* text);
  virtual void setByIndex(int i);            // stores i unchecked
  virtual void setFirst();
  virtual void setNext();                    // the next member; from the last, the end mark
  virtual void validate();                   // the end mark unless valid

 protected:
  enumBaseClass(const enumBaseClass&) = default;
  explicit enumBaseClass(int v) : m_value(v) {}

  int m_value = 0;
};

class designManagerDLLenum : public enumBaseClass {
 public:
  // The member's text from the engine's string table: at most size - 1
  // characters and a NUL; answers the number copied (0 when missing).
  virtual int getMessageString(char* buffer, int size) const;
  // First member whose whole text equals the text without regard to case;
  // the end mark when none does.
  virtual void setByMessageString(const char* text);

 protected:
  designManagerDLLenum() = default;
  designManagerDLLenum(const designManagerDLLenum&) = default;
  designManagerDLLenum& operator=(const designManagerDLLenum&) = default;
  explicit designManagerDLLenum(int v) : enumBaseClass(v) {}
};

// The member table row shared by the simple enumerations: keyword and
// string-table id.
struct EnumKeywordRow {
  const char* fileString;
  int messageID;
};

// Row v of a table of count rows when 0 <= v < count, else the last row (the
// end mark). Shared by every lookup of the family.
template <typename Row, int count>
const Row& EnumRow(const Row (&rows)[count], int v) {
  return rows[v >= 0 && v < count ? v : count - 1];
}
