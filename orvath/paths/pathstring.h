// pathstring: the engine's type for file and directory paths. A byte string
// holding one path in Windows form, kept tidy (no quotes, '\' separators, no
// doubled separators but a UNC start, no stray blanks, "." and ".." resolved),
// with the operations that take a path apart, rewrite it, relate it to other
// paths and ask the file system about it.
//
// Terms: a path has a drive when its second character is ':' (the drive is
// the first two characters); it is a UNC name when its first character that
// is not '\' stands at position 2 or later. Components: the drive is
// component 0, then the texts between separators (leading separators skipped,
// so a UNC name's server is component 0; a trailing separator adds none).
//
// Accessors come in three forms: a begin/end pair into the path's own text
// (valid until it changes; an empty part has begin == end), a library string
// that receives the part, and a new pathstring holding the part untidied.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/wintypes.h"

class pathstring : public std::string {
 public:
  using allocator = std::allocator<char>;

  // Empty path.
  pathstring(const allocator& = allocator()) {}
  // Copies are not tidied again.
  pathstring(const pathstring&) = default;
  // The characters of p from pos, at most n, tidied; std::out_of_range when
  // pos lies beyond p.
  pathstring(const pathstring& p, unsigned pos, unsigned n, const allocator& = allocator());
  // The first n characters of the text (fewer when it ends sooner), tidied.
  pathstring(const char* text, unsigned n, const allocator& = allocator());
  // The whole text, tidied; null is the empty path.
  pathstring(const char* text, const allocator& = allocator());
  // The characters from first up to last (excluded), tidied.
  pathstring(const char* first, const char* last, const allocator& = allocator());
  // The string's text unchanged, not tidied.
  pathstring(const std::string& text);

  pathstring& operator=(const pathstring&) = default;
  pathstring& operator=(const std::string& text);  // tidied
  pathstring& operator=(const char* text);         // tidied

  // --- tidying --------------------------------------------------------------
  // Removes extra characters, resolves dot components; with full non-zero
  // then makes the path absolute (the system's full path, at most 260
  // characters; a failing call leaves the text) and removes extra characters
  // once more.
  void tidyUp(int full);

  // --- tests ----------------------------------------------------------------
  int hasDriveLetter() const;
  int isUNCname() const;  // a path of backslashes alone is not one

  // --- accessors --------------------------------------------------------------
#define KSTV_PATHSTRING_ACCESSOR(name)                          \
  void name(const char*& begin, const char*& end) const;        \
  void name(std::string& out) const;                           \
  pathstring name() const;
  KSTV_PATHSTRING_ACCESSOR(getDrive)         // "C:"
  KSTV_PATHSTRING_ACCESSOR(getDriveNoColon)  // "C"
  KSTV_PATHSTRING_ACCESSOR(getDirectory)     // after the drive up to the last separator, with it
  KSTV_PATHSTRING_ACCESSOR(getPath)          // from the start up to the last separator, with it
  KSTV_PATHSTRING_ACCESSOR(getPathNoSlash)   // the same without that separator
  KSTV_PATHSTRING_ACCESSOR(getBase)          // the last component
  KSTV_PATHSTRING_ACCESSOR(getRoot)          // the last component without its extension
  KSTV_PATHSTRING_ACCESSOR(getExt)           // ".sch"
  KSTV_PATHSTRING_ACCESSOR(getExtNoDot)      // "sch"
  KSTV_PATHSTRING_ACCESSOR(getNameNoExt)     // the whole path without its extension
  KSTV_PATHSTRING_ACCESSOR(getUNCShareName)  // "\\server\share" of a UNC name
#undef KSTV_PATHSTRING_ACCESSOR
  // Component i (empty for a negative i or one beyond the last).
  void getPathComponent(int i, const char*& begin, const char*& end) const;
  void getPathComponent(int i, std::string& out) const;
  pathstring getPathComponent(int i) const;
  int getNumberOfComponents() const;

  // --- comparisons ------------------------------------------------------------
  // The system's case-insensitive order of the two texts (lstrcmpi): 0 when
  // equal. A plain text is made a tidied path first.
  int compareExactNames(const pathstring& other) const;
  int compareExactNames(const char* text) const;
  // 1 when both texts have the same length and equal characters without
  // regard to case, else 0.
  int compareEqualQuickly(const pathstring& other) const;
  // 1 when the path lies in the directory or is the directory (whole
  // components compared without regard to case, both tidied), else 0.
  int isInDirectory(const pathstring& dir) const;
  int isInDirectory(const char* dir) const;

  // --- edits ------------------------------------------------------------------
  // Appends '\' and the name, then removes extra characters.
  void appendComponent(const char* name);
  void appendComponent(const std::string& name);
  // Resolves a relative path against base (taken as a directory); an
  // absolute path, or a drive-relative one on another drive, stays.
  void assignRelativeTo(const pathstring& base);
  void assignRelativeTo(const char* base);
  // The path becomes text (untidied), then as above.
  void assignRelativeTo(const char* text, const char* base);
  void assignRelativeTo(const char* text, const pathstring& base);
  void assignRelativeTo(const std::string& text, const char* base);
  void assignRelativeTo(const std::string& text, const pathstring& base);
  // Rewrites the path relative to base; answers the number of leading
  // components the two share (0: unchanged). One dot stands for base itself,
  // two for its parent, three for the grandparent, and so on.
  int makeRelativeTo(const pathstring& base);
  int makeRelativeTo(const char* base);
  // The new extension is ext's extension without its dot, else all of ext;
  // it replaces the path's extension or is appended after a '.'; an empty
  // one removes the extension with its dot.
  void changeExt(const pathstring& ext);
  void changeExt(const char* ext);
  // Keeps the last component and puts dir's text up to and including its
  // last separator before it; only the component when dir has none.
  void changePath(const pathstring& dir);
  void changePath(const char* dir);
  // Ends the path in exactly one separator.
  void forceEndInSlash();
  // Appends '.' when the path is not empty, does not end in a separator and
  // its last component has no extension.
  void forceDotIfNoExt();

  // --- file system (a path holding a NUL byte or a wildcard names nothing) --
  int exists() const;
  int existsDirectory() const;
  int existsFile() const;
  int isReadOnly() const;
  // 0 when the attributes cannot be read; 1 when the read-only bit already
  // has the wanted state; else whether setting it worked.
  int setReadOnly(int on) const;
  // From the file's find data; 0 when it is not found.
  long long getFileSize() const;
  // The last-write time and 1; a zero time and 0 when not found.
  int getFileTime_LastWrite(FILETIME& t) const;
  // Sets the last-write time of an existing file (opened for writing, not
  // shared, then closed again): 1, or 0 when it cannot be opened or set.
  int setFileTime_LastWrite(const FILETIME& t) const;
  // Creates the directory and every missing parent; 1 when the whole path
  // then is a directory, 0 when an existing prefix is a file or a creation
  // failed.
  int createDirectory() const;
  // The long, respectively short (8.3), form of the path: the longest run of
  // leading components the file system resolves, in its resolved form, then
  // the other components as they stand. Answers the number of components not
  // resolved (0: all); an empty path answers 0 and leaves out alone.
  int getLFN(std::string& out) const;
  int getSFN(std::string& out) const;

 private:
  struct Span {
    size_t begin = 0, end = 0;  // end excluded
  };
  // One pass: quotes dropped, '/' made '\', doubled separators dropped but
  // at the second character, blanks dropped at the start, after a separator
  // or colon and before one, other white space made one blank each.
  void removeExtraCharacters();
  // Resolves components made of dots only (n dots remove themselves and the
  // n - 1 components before them), never above the drive, the root or a UNC
  // name's server and share.
  void removeDotDirectorySpecifiers();

  Span driveSpan() const;
  Span directorySpan() const;
  Span pathSpan() const;
  Span pathNoSlashSpan() const;
  Span baseSpan() const;
  Span rootSpan() const;
  Span extSpan() const;
  Span extNoDotSpan() const;
  Span nameNoExtSpan() const;
  Span uncShareNameSpan() const;
  std::vector<Span> componentSpans() const;
  Span componentSpan(int i) const;
  size_t lastSeparator() const;  // npos when none
  size_t lastExtensionDot() const;  // npos when the path has no extension
  // The text up to the end of component k - 1 (k >= 1), or empty.
  std::string leadingComponents(int k) const;
  void setPart(Span s, const char*& begin, const char*& end) const;
  pathstring partOf(Span s) const;
  // The text as the system is given it; false when it can name no file.
  bool systemName(std::string& name) const;
};
