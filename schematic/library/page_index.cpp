// The page index of a design file.
#include "schematic/library/page_index.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/fsquery.h"
#include "common/managedfile.h"
#include "common/textops.h"
#include "schematic/objects/attribute.h"

namespace {

// Keeps one entry for each page of a design file and follows a page from its block in the file to
// its loaded form. Entries start with an offset and length; a stream is attached later, by Rebase
// for the whole index, and OpenBlock then seeks to the block. Loaded pages are reached only
// through the functions held here, so freeing or updating a page depends on SetLoadedPageOps
// having run first. When a file is saved, WriteLine hands each entry's end to the next one as its
// start.
CLoadedPageOps g_pageOps;

void SetPageAttr(CSchPage* page, int id, const char* value) {
  if (page != nullptr && g_pageOps.setAttr != nullptr) g_pageOps.setAttr(page, id, value);
}

}  // namespace

void SetLoadedPageOps(const CLoadedPageOps& ops) { g_pageOps = ops; }

CPageLoc::CPageLoc(int number, long blockOffset, long blockLength, const char* pageTitle)
    : offset(static_cast<int32_t>(blockOffset)),
      length(static_cast<int32_t>(blockLength)),
      pageNumber(number),
      title(StrDup(pageTitle != nullptr ? pageTitle : "")) {}

// Pointers are cleared as they are freed, so the destructor may run this again after an explicit
// call. A borrowed stream is neither closed nor reset.
void CPageLoc::Free() {
  std::free(title);
  title = nullptr;
  FreePage();
  if (ownsStream && stream != nullptr) {
    stream->Close();
    delete stream;
  }
  if (ownsStream) stream = nullptr;
  ownsStream = 0;
}

void CPageLoc::FreePage() {
  if (page != nullptr && g_pageOps.free != nullptr) g_pageOps.free(page);
  page = nullptr;
}

int CPageLoc::OpenBlock(long* outLength, CManagedFile** outStream) {
  *outStream = stream;
  *outLength = length;
  // Answers 0 here too, so a caller must test the stream as well as the code.
  if (stream == nullptr) return 0;
  if (std::strchr(stream->m_mode, '+') == nullptr && std::strchr(stream->m_mode, 'r') == nullptr) {
    if (int rc = stream->ChangeMode("r+b")) return rc;
  }
  return stream->Seek(offset, SEEK_SET);
}

void CPageLoc::SetTitle(const char* newTitle) {
  // The old text goes before the copy is made, so newTitle must not point into title.
  std::free(title);
  title = StrDup(newTitle != nullptr ? newTitle : "");
  SetPageAttr(page, CAttribute::WK_PAGETITLE, title);
}

int CPageLoc::WriteLine(CManagedFile* file, long runningOffset, long* next) {
  // From here on offset describes the file being written, no longer the old stream. With
  // runningOffset 100 and length 40, *next is 140.
  offset = static_cast<int32_t>(runningOffset);
  *next = runningOffset + length;
  return file->Printf("pageloc %d %ld %ld %s%s", pageNumber, runningOffset, static_cast<long>(length),
                      title != nullptr ? title : "", "\n");
}

CPageLoc* CPageIndex::Find(int number) const {
  for (CPtrDListNode* n = GetHead(); n != nullptr; n = n->next) {
    auto* loc = static_cast<CPageLoc*>(n->data);
    if (loc->pageNumber == number) return loc;
  }
  return nullptr;
}

CPageLoc* CPageIndex::Remove(int number) {
  for (CPtrDListNode* n = GetHead(); n != nullptr; n = n->next) {
    auto* loc = static_cast<CPageLoc*>(n->data);
    if (loc->pageNumber != number) continue;
    CPtrDListCursor cursor{n};
    RemoveAt(cursor);
    // The entry is unlinked but not deleted; it now belongs to the caller.
    return loc;
  }
  return nullptr;
}

void CPageIndex::Renumber(int from, int delta) {
  for (CPtrDListNode* n = GetHead(); n != nullptr; n = n->next) {
    auto* loc = static_cast<CPageLoc*>(n->data);
    if (loc->pageNumber < from) continue;
    // With from 2 and delta 1, pages 1, 2, 3 become 1, 3, 4.
    loc->pageNumber += delta;
    SetPageAttr(loc->page, CAttribute::WK_PAGENO, std::to_string(loc->pageNumber).c_str());
  }
}

void CPageIndex::Rebase(long delta, CManagedFile* file) {
  for (CPtrDListNode* n = GetHead(); n != nullptr; n = n->next) {
    auto* loc = static_cast<CPageLoc*>(n->data);
    // The old pointer is overwritten without being closed, so owned page files have to be dropped
    // beforehand.
    loc->stream = file;
    loc->ownsStream = 0;
    loc->offset = static_cast<int32_t>(loc->offset + delta);
  }
}

void CPageIndex::DropSpoolFiles() {
  for (CPtrDListNode* n = GetHead(); n != nullptr; n = n->next) {
    auto* loc = static_cast<CPageLoc*>(n->data);
    if (!loc->ownsStream || loc->stream == nullptr) continue;
    // The path is copied out because it is a member of the stream deleted below.
    const std::string path = static_cast<const char*>(loc->stream->m_path.GetFullPath());
    loc->stream->Close();
    delete loc->stream;
    loc->stream = nullptr;
    loc->ownsStream = 0;
    PathDeleteFile(path.c_str());
  }
}

void CPageIndex::Clear() {
  // Comes before the entries are deleted: their destructor closes an owned stream but leaves its
  // file on disk.
  DropSpoolFiles();
  while (GetHead() != nullptr) {
    auto* loc = static_cast<CPageLoc*>(GetHead()->data);
    CPtrDListCursor cursor{GetHead()};
    RemoveAt(cursor);
    delete loc;
  }
}
