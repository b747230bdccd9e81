// A library symbol definition: the drawing, pins and attributes that placed
// parts refer to.
//
// Only what the symbol wizard's preview needs is declared here so far; the
// symbol model defines it.
#pragma once

class CSymbol {
 public:
  // An empty symbol of that name.
  explicit CSymbol(const char* name);
  virtual ~CSymbol();
  CSymbol(const CSymbol&) = delete;
  CSymbol& operator=(const CSymbol&) = delete;

  // Makes this symbol a copy of other; 0 on success.
  int AssignFrom(const CSymbol& other);
  const char* GetName() const;

 private:
  struct Contents;
  Contents* m_contents;
};
