// CString: the class library's 8-bit string value as the suite's programs use
// it. Bytes are code page 1252 text; a CString never holds an interior NUL
// (the length is that of the C text, as with the class library).
#pragma once

#include <cstdarg>
#include <string>

class CString {
 public:
  CString() = default;
  CString(const char* s) : s_(s ? s : "") {}
  CString(const char* s, int n);
  CString(char c, int repeat = 1);
  CString(const std::string& s) : s_(s.c_str()) {}

  // --- size and access ---
  int GetLength() const { return static_cast<int>(s_.size()); }
  bool IsEmpty() const { return s_.empty(); }
  void Empty() { s_.clear(); }
  char GetAt(int i) const { return s_[static_cast<size_t>(i)]; }
  void SetAt(int i, char c);  // c must not be NUL
  char operator[](int i) const { return GetAt(i); }
  operator const char*() const { return s_.c_str(); }
  const char* c_str() const { return s_.c_str(); }
  const std::string& str() const { return s_; }

  // --- assignment and concatenation ---
  CString& operator=(const char* s);
  CString& operator=(char c);
  CString& operator+=(const char* s);
  CString& operator+=(const CString& s);
  CString& operator+=(char c);
  friend CString operator+(const CString& a, const CString& b);
  friend CString operator+(const CString& a, const char* b);
  friend CString operator+(const char* a, const CString& b);
  friend CString operator+(const CString& a, char b);
  friend CString operator+(char a, const CString& b);

  // --- comparison: byte order; NoCase compares in capitals ---
  int Compare(const char* s) const;
  int CompareNoCase(const char* s) const;
  friend bool operator==(const CString& a, const CString& b) { return a.s_ == b.s_; }
  friend bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
  friend bool operator==(const char* a, const CString& b) { return b.Compare(a) == 0; }
  friend bool operator<(const CString& a, const CString& b) { return a.s_ < b.s_; }

  // --- extraction (indices are clamped to the text, as the class library does) ---
  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Left(int count) const;
  CString Right(int count) const;
  CString SpanIncluding(const char* set) const;
  CString SpanExcluding(const char* set) const;

  // --- searching: index or -1 ---
  int Find(char c) const { return Find(c, 0); }
  int Find(char c, int start) const;
  int Find(const char* sub) const { return Find(sub, 0); }
  int Find(const char* sub, int start) const;
  int ReverseFind(char c) const;
  int FindOneOf(const char* set) const;

  // --- editing ---
  void MakeUpper();
  void MakeLower();
  void MakeReverse();
  void TrimLeft();                 // white space
  void TrimRight();
  void TrimLeft(char c);
  void TrimRight(char c);
  void TrimLeft(const char* set);
  void TrimRight(const char* set);
  int Replace(char from, char to);                      // count replaced
  int Replace(const char* from, const char* to);        // count replaced
  int Remove(char c);                                   // count removed
  int Insert(int index, char c);                        // new length
  int Insert(int index, const char* s);
  int Delete(int index, int count = 1);                 // new length

  // --- formatting (printf rules) ---
  void Format(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  void FormatV(const char* fmt, va_list args);

  // --- buffer access: GetBuffer gives room for at least minLength characters
  // plus the terminator; ReleaseBuffer(-1) takes the length of the C text,
  // ReleaseBuffer(n) cuts to n characters. ---
  char* GetBuffer(int minLength);
  char* GetBufferSetLength(int length);
  void ReleaseBuffer(int newLength = -1);

 private:
  std::string s_;
};
