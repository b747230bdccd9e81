// The page index of a design file: where each page's block lies (offset and
// length, relative to the first block until rebased), the page's title, and
// the page once loaded or a temporary page file holding its new block.
#pragma once

#include <cstdint>

#include "common/ptrlist.h"

class CManagedFile;
class CSchPage;

class CPageLoc {
 public:
  // Copies the title; no stream, no page.
  CPageLoc(int number, long offset, long length, const char* title);
  ~CPageLoc() { Free(); }
  CPageLoc(const CPageLoc&) = delete;
  CPageLoc& operator=(const CPageLoc&) = delete;

  // Frees the title and the loaded page; an owned stream is closed and
  // freed.
  void Free();
  // Frees the loaded page (none: nothing).
  void FreePage();
  // The stream positioned at the block (a write-only stream is first turned
  // to "r+b") and the block length: 0 or the file layer's code. Without a
  // stream *stream is null and 0 is answered.
  int OpenBlock(long* length, CManagedFile** stream);
  // Replaces the title; a loaded page gets it as its PAGETITLE.
  void SetTitle(const char* title);
  // Sets offset to runningOffset and writes "pageloc number offset length
  // title": 0 or the write error; *next = runningOffset + length.
  int WriteLine(CManagedFile* file, long runningOffset, long* next);

  int32_t offset = 0;
  int32_t length = 0;
  int32_t pageNumber = 1;
  char* title = nullptr;      // owned
  int32_t ownsStream = 0;     // stream is the page's own temporary page file
  CManagedFile* stream = nullptr;
  CSchPage* page = nullptr;   // owned; null until loaded
};

// What the index does to a loaded page: free it, and set its number or
// title attribute. The page code sets these itself when it is part of a
// program, so that a program which never loads a page (the command-line
// tool) does without the page code.
struct CLoadedPageOps {
  void (*free)(CSchPage* page) = nullptr;
  void (*setAttr)(CSchPage* page, int id, const char* value) = nullptr;
};
void SetLoadedPageOps(const CLoadedPageOps& ops);

// The pages of a design in index order (CPageLoc*, owned).
class CPageIndex : public CPtrDList {
 public:
  CPageIndex() = default;
  ~CPageIndex() { Clear(); }

  CPageLoc* Find(int number) const;
  // Unlinks and answers the entry of a page number (null when none).
  CPageLoc* Remove(int number);
  // Every page numbered from or above gets delta added (a loaded page's
  // PAGENO follows).
  void Renumber(int from, int delta);
  // Every entry: stream = file, not owned, offset += delta.
  void Rebase(long delta, CManagedFile* file);
  // Closes, frees and deletes the page files the entries own.
  void DropSpoolFiles();
  // Drops the page files, frees pages, titles and entries.
  void Clear();
};
