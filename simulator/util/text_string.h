// The simulator's own text string: a value object with copy semantics and no
// reference counting, shared with the model editor and the stimulus editor.
// Every empty string points at one static empty buffer, so empty strings
// allocate nothing. Besides plain text work it offers the path parts of a
// Windows-form path held in the text ("C:\dir\base.ext"), split by the suite's
// common path rules.
//
// Allocation failures are not reported: the string becomes empty.
#pragma once

class UtlString {
 public:
  UtlString();
  UtlString(const char* text);  // null or "" gives the empty string
  UtlString(const UtlString& other);
  UtlString(UtlString&& other) noexcept;
  ~UtlString();

  UtlString& operator=(const UtlString& other);
  UtlString& operator=(UtlString&& other) noexcept;
  UtlString& operator=(const char* text);

  // Frees the buffer (never the shared empty one) and becomes empty.
  void Empty();

  UtlString& operator+=(const char* text);
  UtlString& operator+=(const UtlString& text);
  friend UtlString operator+(const UtlString& a, const UtlString& b);
  friend UtlString operator+(const UtlString& a, const char* b);
  friend UtlString operator+(const char* a, const UtlString& b);

  // Room for at least minLength characters, the contents kept. After writing
  // call ReleaseBuffer with the new length, or -1 to measure up to the NUL.
  char* GetBuffer(int minLength);
  void ReleaseBuffer(int newLength = -1);

  // Position of c (from start), or -1.
  int Find(char c) const;
  int Find(char c, int start) const;

  // Sub-strings, clamped to the string.
  UtlString Mid(int start, int count) const;
  UtlString Mid(int start) const;
  UtlString Left(int n) const;
  UtlString Right(int n) const;

  // printf-style; the buffer is sized from the format before formatting.
  void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));

  int GetLength() const { return m_length; }
  bool IsEmpty() const { return m_length == 0; }
  const char* GetText() const { return m_data; }
  operator const char*() const { return m_data; }
  char GetAt(int index) const;           // NUL outside the string
  void SetAt(int index, char c);         // ignored outside the string
  void MakeUpper();                      // code page 1252 upper case

  // Byte-wise order: negative, 0, positive.
  int Compare(const char* text) const;
  int Compare(const UtlString& text) const { return Compare(text.m_data); }
  friend bool operator==(const UtlString& a, const UtlString& b) { return a.Compare(b) == 0; }
  friend bool operator==(const UtlString& a, const char* b) { return a.Compare(b) == 0; }
  friend bool operator!=(const UtlString& a, const UtlString& b) { return a.Compare(b) != 0; }
  friend bool operator!=(const UtlString& a, const char* b) { return a.Compare(b) != 0; }
  friend bool operator<(const UtlString& a, const UtlString& b) { return a.Compare(b) < 0; }
  friend bool operator<(const UtlString& a, const char* b) { return a.Compare(b) < 0; }

  // In place: every `from` becomes `to`; every character of `set` goes.
  void ReplaceChar(char from, char to);
  void RemoveChars(const char* set);
  // In place: white space (space, tab, line feed, vertical tab, form feed,
  // carriage return) at the start, respectively the end, goes; the buffer
  // keeps its size.
  void TrimLeft();
  void TrimRight();

  // Path parts of the text.
  UtlString GetExt(bool withDot = false) const;  // "sch" or ".sch"
  UtlString GetFileBase() const;                 // name without extension
  UtlString GetFileName() const;                 // name with extension
  UtlString GetDir() const;                      // drive and directory, ending in '\'
  UtlString GetDrive() const;                    // "c:", empty without a drive
  // Replaces the extension ("ind" and ".ind" alike; "" or null removes it with
  // its dot) and answers the old one without its dot.
  UtlString ReplaceExt(const char* newExt);
  // Replaces the file name without extension, keeping directory and extension.
  void ReplaceFileBase(const char* newBase);

  // Makes this string the display title of path: its file title, with the
  // drive and directory when withDir is set, shortened to maxWidth characters
  // with "..." when shorten is set. Answers the width used; negative when
  // even the shortest form does not fit.
  int GetDisplayName(const char* path, bool withDir, bool shorten, int maxWidth);

  // How the editors show this path in a menu: below base (the current
  // directory when null) it is shown relative to base, on base's drive
  // without the drive letter, else whole; the extension is dropped when the
  // system hides it. With shorten and an out length the text is cut to
  // maxLen characters by ShortenPath, which sets *outLen (maxLen 0: the text
  // whole, *outLen 0). A full form longer than 259 characters is no path
  // and gives an empty text, *outLen 0.
  UtlString GetRelativeDisplayPath(const char* base, int shorten, int maxLen, int* outLen) const;
  // path cut to at most maxLen characters with "..." in place of
  // components. *outLen gets the result's length, or -n when at least n
  // characters are needed (the result is then empty); 0 for an empty path,
  // maxLen 0 or less, or a path longer than 259 characters. Without outLen
  // the result is empty.
  static UtlString ShortenPath(const char* path, int maxLen, int* outLen);
  // This absolute path (drive or network form) cut to at most maxLen
  // characters: the drive, respectively "\\server\share", then "...", then
  // the trailing components that fit, or the file name cut with "...".
  // *outLen as for ShortenPath; empty without outLen or for maxLen 0 or less.
  UtlString ShortenAbsolutePath(int maxLen, int* outLen) const;

  // "\\server\share" of a network path, else empty.
  UtlString GetUncRoot() const;
  // The n-th backslash-separated component from 0, after a leading pair of
  // backslashes; empty when n is negative or beyond the last.
  UtlString GetComponent(int n) const;
  // The first c at or after start; -1 when none or start is negative.
  int FindChar(int start, char c) const;
  // 0 when the string equals text with text's '/' read as '\', letter case
  // ignored; otherwise the order, as Compare gives it.
  int SamePath(const char* text) const;
  void ToBackslashes();

  // File queries on the path the string holds.
  bool IsRegularFile() const;
  bool IsDirectory() const;
  bool Exists() const;
  long long GetFileSize() const;  // -1 when empty or the file cannot be asked
  int DeleteFile() const;         // 0 when removed, 1 when not
  // The program's string-table text id (at most 1023 characters); answers
  // its length, 0 and an empty string when there is none. Defined with the
  // window layer (winlayer/wl_path.cpp), which holds a string table.
  int LoadString(unsigned id);

 private:
  // Makes room for exactly n characters (contents dropped when keep is
  // false); false when the allocation failed (the string is then empty).
  bool AllocExact(int n, bool keep);
  void Assign(const char* text, int n);

  char* m_data;    // NUL-ended; the shared empty buffer when capacity is 0
  int m_length;    // characters in use
  int m_capacity;  // characters the buffer holds without the NUL
};

// 1 when the system shows file names with extension ext ("lib" or ".lib")
// in full.
int IsExtensionShown(const char* ext);
