// A file path of the simulator and its editors: the full Windows-form path
// that file operations use, and the name as the caller gave it. Every
// constructor and setter normalises the full path ('/' read as '\', doubled
// separators collapsed except the leading pair of a network path, "." and
// ".." components removed).
#pragma once

#include "platform/kernel/wintypes.h"
#include "simulator/util/text_string.h"

class UtlPath {
 public:
  UtlPath() = default;
  // Given name = name; full path = the platform's full path of the name.
  UtlPath(const char* name);
  // Full path = dir + "\" + name, normalised as text; a null or empty dir
  // behaves as the constructor above.
  UtlPath(const char* name, const char* dir);
  UtlPath(const UtlPath&) = default;
  UtlPath& operator=(const UtlPath&) = default;
  // Both parts become the text, unresolved.
  UtlPath& operator=(const char* text);

  // Assigns, normalises, then resolves with the platform's full path (the
  // normalised text stays when resolution fails). The given name is kept.
  void SetFullPath(const char* text);
  // Keeps the file name under a new directory; answers the old directory.
  UtlPath MoveToDir(const char* dir);
  // Appends "\" and the component, then normalises.
  void AppendComponent(const char* component);

  UtlString GetFullPath() const { return m_fullPath; }
  const UtlString& GetGivenName() const { return m_givenName; }
  const char* GetText() const { return m_fullPath.GetText(); }
  operator const char*() const { return m_fullPath.GetText(); }
  bool IsEmpty() const { return m_fullPath.IsEmpty(); }

  // By the file's status; a trailing '\' or '/' is ignored.
  bool IsDirectory() const;
  bool IsFile() const;

  UtlString m_fullPath;
  UtlString m_givenName;
};

// Lists the entries matching dir + "\" + pattern ("." and ".." skipped) that
// have every attribute of `required` and none of `excluded` (bits also in
// `required` do not exclude). *result gets a new[]-allocated array (free it
// with delete[]; null when nothing is listed) and *count its length. Answers
// the count; 0 when nothing matches or the directory or network path is
// missing; -1 for bad arguments or no memory.
int ListDirectory(const char* dir, const char* pattern, UtlPath** result, int* count, DWORD required,
                  DWORD excluded);
