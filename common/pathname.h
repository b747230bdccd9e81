// Path names of the suite: a file name as the user or a file gave it, with the
// full path every file operation uses, and the text operations that split,
// join, shorten and compare paths in the Windows form ("C:\dir\f.sch",
// "\\server\share\f.sch", backslash separators).
//
// Operations that only read a path take const char* (a CString or a CPathName
// converts); they answer a new text and never touch the file system unless
// they say so (resolving asks the kernel's name space for the full path).
#pragma once

#include "platform/framework/cstring.h"

class CPathName {
 public:
  CPathName() = default;
  // The given name is name. With a directory the full path is directory + "\"
  // + name, normalised as text only (slashes, doubled separators, "." and
  // ".." segments); without one (null) the full path is resolved.
  CPathName(const char* name, const char* dir);
  // The given name is the text; the full path is resolved.
  CPathName(const char* text);
  CPathName(const CPathName&) = default;
  CPathName& operator=(const CPathName&) = default;
  // Sets both the full path and the given name to the text, unresolved.
  CPathName& operator=(const char* text);

  const CString& GetFullPath() const { return m_fullPath; }
  const CString& GetGivenName() const { return m_givenName; }
  operator const char*() const { return m_fullPath; }
  bool IsEmpty() const { return m_fullPath.IsEmpty(); }

  // The directory of the full path with its trailing separator, no drive.
  CString GetDir() const;
  // The short (8.3) form of the full path; empty when the system has none.
  CPathName GetShortPath() const;
  // 1 when every component of the full path is valid on its volume, 0 when
  // not (with a name-check code in *code), -1 for an empty path or a volume
  // that cannot be asked. Defined with the file-system queries.
  int IsValidOnVolume(int* code) const;
  // The kind of file system the full path's volume has: 0 when it cannot
  // be determined (an empty path, one longer than MAX_PATH, a volume that
  // cannot be asked), 1 any other, 2 NTFS, 3 HPFS, 4 FAT32, 5 NetWare.
  // Defined with the file-system queries.
  int GetFileSystemType() const;

  CString m_fullPath;   // backslashes only, normalised
  CString m_givenName;  // the text the path was made from
};

// Normalises slashes, collapses separators and asks the system for the full
// path; when the system fails, the collapsed text is answered.
CString PathResolveFull(const char* text);

// In-place text normalisation.
void PathNormalizeSlashes(CString& text);    // every '/' becomes '\'
void PathCollapseSeparators(CString& text);  // doubled separators, first and last kept
void PathRemoveDotSegments(CString& text);   // "\.\" and "\..\" segments

// Parts of a path; each is empty for an empty path.
CString PathGetDrive(const char* path);       // "C:", empty for UNC paths
CString PathGetDriveDir(const char* path);    // drive and directory, trailing separator
CPathName PathGetDirPath(const char* path);   // full: no trailing separator; given: with it
CString PathGetBaseName(const char* path);    // file name without extension
CString PathGetFileName(const char* path);    // file name with extension
CString PathGetExt(const char* path, bool keepDot = false);
CString PathRemoveExt(const char* path);      // drive, directory, base name
CString PathGetUncRoot(const char* path);     // "\\server\share" or empty
CString PathGetComponent(const char* path, int n);  // n-th '\' component, 0 first

// Replaces the extension (an empty one removes it); answers the old extension
// without its dot. On a CPathName both fields become the new text.
CString PathChangeExt(CString& path, const char* newExt);
CString PathChangeExt(CPathName& path, const char* newExt);

// Moves the path into dir (dir + "\" + file name, resolved) and answers the
// old directory as PathGetDirPath gives it. An empty path stays empty.
CPathName PathMoveToDir(CPathName& path, const char* dir);

// 0 when equal: '/' in text reads as '\', letter case is ignored; path is
// compared as it is.
int PathCompare(const char* path, const char* text);

// The path shortened to at most maxLen characters with "..." in place of
// leading directories. *outLen (when given) is the result's length, or a
// negative number when the path cannot be shortened that far.
CString PathAbbreviate(const char* path, int maxLen, int* outLen);
// The same cut with the root ending at the separator at position root (it
// and everything before it stay in front of the "..."), so that a network
// path can keep its share.
CString PathAbbreviateAfterRoot(const char* path, int root, int maxLen, int* outLen);

// The text shown for a file: its title, with the drive and directory when
// withDir is set; with limit set shortened to maxLen characters. *outLen as
// for PathAbbreviate (-8 when a title without directory cannot be cut).
CString MakeDisplayName(const char* path, bool withDir, bool limit, int maxLen, int* outLen);

// Resolve path and copy its file name (respectively drive and directory) into
// buf when it is shorter than size; answer buf, or null when it does not fit
// or an argument is missing.
char* PathFileNameToBuffer(const char* path, char* buf, int size);
char* PathDriveDirToBuffer(const char* path, char* buf, int size);
