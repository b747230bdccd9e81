// The pages of a design: loading a page from its block on demand, unloading
// it, reading only its instances, the page files the page writer hands
// back, symbol lookup for the page reader, and creating, inserting, copying
// and deleting pages with the page index and the occurrence records
// renumbered around them.
#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "common/fsquery.h"
#include "common/managedfile.h"
#include "common/ptrlist.h"
#include "common/settings.h"
#include "common/tempfile.h"
#include "schematic/design/schematic.h"
#include "schematic/design/target_record.h"
#include "schematic/libfiles/library_list.h"
#include "schematic/library/page_index.h"
#include "schematic/library/symbol.h"
#include "schematic/library/symbol_library.h"
#include "schematic/objects/annotation_instance.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/conn_point.h"
#include "schematic/objects/net_object.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/sheet_sizes.h"

namespace {

constexpr int kErrNoPage = 2820;     // "Page does not exist"
constexpr int kErrOutOfMemory = 51;  // "Out of memory"

// Every object of every list of page, and every segment of its nets.
template <typename Visit>
void ForEachObject(CSchPage* page, Visit visit) {
  for (CPageObjList* list : {page->GetJunctionList(), page->GetPartList(), page->GetPortList(), page->GetWireList(),
                             page->GetGraphicList(), page->GetBusList(), page->GetViewpointList(),
                             page->GetTitleBlockList(), page->GetMarkerList()}) {
    // The next node and a net's segments are read after visit has run, so visit may change an
    // object but must not remove or free it.
    for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
      CSchObject* object = static_cast<CSchObject*>(n->data);
      visit(object);
      if (list == page->GetWireList() || list == page->GetBusList())
        for (CPtrDListNode* s = static_cast<CNetObject*>(object)->GetSegments()->GetHead(); s; s = s->next)
          visit(static_cast<CConnPoint*>(s->data));
    }
  }
}

}  // namespace

// ---------------------------------------------------------------- symbols

CSymbol* CSchematic::FindSymbol(const char* name) {
  // A child looks in its own libraries first and then asks its parent, so the search climbs to the
  // top-level design and the nearest symbol of that name wins. Null means that no level had it.
  if (!name) return nullptr;
  CSymbol* symbol = nullptr;
  if (IsTopLevel()) {
    // A design that opened no local library still sees the configured ones.
    FindLibraryEntry(symbolLibraries ? symbolLibraries : GetSymbolLibraryRegistry(), name, 1, &symbol, nullptr);
    return symbol;
  }
  if (symbolLibraries && FindLibraryEntry(symbolLibraries, name, 0, &symbol, nullptr)) return symbol;
  return parent->FindSymbol(name);
}

// ---------------------------------------------------------- loaded pages

int CSchematic::GetPageCount() { return pageIndex.GetCount(); }

// A page that exists but is not in memory answers 0 with a null page, so callers have to check
// both the code and the pointer; CopyPage uses this to tell whether it must unload the page again.
int CSchematic::FindLoadedPage(int i, CSchPage** out) {
  if (out) *out = nullptr;
  const CPageLoc* entry = pageIndex.Find(i);
  if (!entry) return kErrNoPage;
  if (out) *out = entry->page;
  return 0;
}

// After a failed read the page is still handed back with the read's code; only a failed allocation
// leaves it null.
int CSchematic::MakeLoadedPage(CPageLoc* entry, CSchPage** page) {
  *page = new (std::nothrow) CSchPage(this, entry);
  if (!*page) return kErrOutOfMemory;
  return (*page)->ReadBlock();
}

void CSchematic::FreeLoadedPage(CPageLoc* entry) { entry->FreePage(); }

int CSchematic::GetPage(int i, CSchPage** out, int withBias) {
  if (out) *out = nullptr;
  CPageLoc* entry = pageIndex.Find(i);
  if (!entry) return kErrNoPage;
  // A page already in memory is returned as it stands: withBias has no effect on it, and its
  // occurrence values are not applied again.
  if (entry->page) {
    if (out) *out = entry->page;
    return 0;
  }
  CSchPage* page = nullptr;
  const int result = MakeLoadedPage(entry, &page);
  if (!page) return result ? result : kErrOutOfMemory;
  // The page is kept even when its block could not be read completely, so a caller can get a
  // nonzero code and a page together, and the next call answers 0 with that same page.
  entry->page = page;
  // A child that is not shown as an occurrence is a plain definition and gets no occurrence
  // values.
  if (instanceView || IsTopLevel()) ApplyTargets(page);
  // Values stored with the page belong to some earlier run.
  page->ClearBiasValues();
  page->ClearViewpointValues();
  if (withBias && g_biasBackAnnotate.m_value) {
    if (CBiasPointFile* solution = GetBiasPointFile(0)) {
      page->UpdateViewpoints(solution);
      page->ShowBiasValues(solution);
    }
    // The release is paired with the request above and is made even when no solution was obtained.
    ReleaseBiasPointFile();
  }
  // Both attributes are set from the index at each load, whatever the block held: page 2 of 5 gets
  // count "5" and number "2".
  page->SetAttrById(CAttribute::WK_PAGECOUNT, std::to_string(GetPageCount()).c_str());
  page->SetAttrById(CAttribute::WK_PAGENO, std::to_string(i).c_str());
  if (out) *out = page;
  return result;
}

int CSchematic::UnloadPage(int i) {
  CPageLoc* entry = pageIndex.Find(i);
  if (!entry) return 1;
  if (entry->page) FreeLoadedPage(entry);
  return 0;
}

// The caller owns the copy and gets it even when reading fails. The entry's own page pointer is
// not changed, so GetPage still loads a separate page.
int CSchematic::ReadPageCopy(int i, CSchPage** out) {
  *out = nullptr;
  CPageLoc* entry = pageIndex.Find(i);
  if (!entry) return kErrNoPage;
  auto* copy = new (std::nothrow) CSchPage(this, nullptr);
  if (!copy) return kErrOutOfMemory;
  // The copy reads through the entry without becoming its loaded page.
  copy->AttachToSchematic(this, entry);
  *out = copy;
  return copy->ReadPartsAndPorts();
}

int CSchematic::SetPageBlock(int i, CManagedFile* stream, long length, CPageLoc* fresh, int mode) {
  CPageLoc* entry = pageIndex.Find(i);
  // fresh is taken into the index only when page i has no entry yet. With neither an entry nor
  // fresh, the call does nothing and does not take over the stream.
  if (!entry && fresh) {
    pageIndex.AddTail(fresh);
    entry = fresh;
  }
  if (!entry) return 0;
  // A page file that is being replaced is closed and deleted from disk. The stream being set again
  // and the design's own file are left alone, and the path is copied first because it goes with
  // the stream object.
  if (entry->ownsStream && entry->stream && entry->stream != stream && entry->stream != file) {
    const std::string old = static_cast<const char*>(entry->stream->m_path.GetFullPath());
    entry->stream->Close();
    delete entry->stream;
    PathDeleteFile(old.c_str());
  }
  entry->stream = stream;
  entry->ownsStream = 1;
  // The page file holds just this block, so it is read from the start.
  entry->offset = 0;
  entry->length = static_cast<std::int32_t>(length);
  // Mode 2 goes through MarkNeedsSave; any other value is added to fileState as bits, so 0 leaves
  // the state unchanged.
  if (mode == 2)
    MarkNeedsSave();
  else
    fileState |= static_cast<std::uint32_t>(mode);
  return 0;
}

// ------------------------------------------------------ making pages

void CSchematic::PlaceDefaultTitleBlock(CSchPage* page) {
  if (!page) return;
  const char* name = DefaultTitleSymbolSetting().m_value;
  // An empty setting or an unknown symbol means no title block, but the page's modified flag is
  // still cleared at the end.
  CSymbol* symbol = name[0] ? FindSymbol(name) : nullptr;
  bool present = false;
  if (symbol) {
    CObjFilterIter it(page->GetTitleBlockList(), 1);
    for (CSchObject* o = it.First(); o && !present; o = it.Next()) present = o->GetSymbol() == symbol;
  }
  if (symbol && !present) {
    auto* block = new CAnnotationInstance(name, symbol);
    int width = 0;
    int height = 0;
    int units = 'i';
    page->GetSizeExtent(&width, &height, nullptr, &units);
    int pinToPin = 0;
    PageSizeExtent(page->GetSizeLetter(), nullptr, nullptr, &pinToPin, nullptr);
    // The block is placed at the sheet's full width and height converted to drawing units, the
    // corner opposite the origin.
    block->SetPosition(CSchPoint(SheetToDrawingUnits(width, units, pinToPin),
                                 SheetToDrawingUnits(height, units, pinToPin)));
    block->SetId(page->NextObjectId(), this);
    // The block is part of making the page, not an edit of the design.
    const std::int32_t dirty = autosaveDirty;
    page->AddTitleBlock(block);
    autosaveDirty = dirty;
  }
  page->SetFlags(page->GetFlags() & ~std::uint32_t(PAGE_MODIFIED));
}

CSchPage* CSchematic::NewPage(int number, const char* title) {
  CPageLoc* entry = new (std::nothrow) CPageLoc(number, 0, 0, "");
  if (!entry) return nullptr;
  CSchPage* page = new (std::nothrow) CSchPage(this, entry);
  if (!page) {
    delete entry;
    return nullptr;
  }
  // Room is made before the entry is added, since the entry already carries its final number and
  // would be moved along with the rest. A new page 2 among three turns 2 and 3 into 3 and 4.
  pageIndex.Renumber(number, 1);
  pageIndex.AddTail(entry);
  CTargetList::ShiftPages(targets, number, GetPageCount(), 1);
  page->UpdatePageAttributes();
  if (title) entry->SetTitle(title);
  PlaceDefaultTitleBlock(page);
  // A new page is not a change of its own; earlier edits of the design stay
  // marked for the autosave.
  page->SetFlags(page->GetFlags() & ~std::uint32_t(PAGE_MODIFIED));
  return page;
}

// On failure nothing has been changed and the page still belongs to the caller; on success it
// belongs to the design through its entry.
int CSchematic::InsertPage(int number, CSchPage* page, const char* title) {
  if (!page) return 1;
  CPageLoc* entry = new (std::nothrow) CPageLoc(number, 0, 0, title ? title : "");
  if (!entry) return 1;
  page->AttachToSchematic(this, entry);
  entry->page = page;
  pageIndex.Renumber(number, 1);
  // The entry is not in the index yet, so 1 is added to reach the same upper limit that NewPage
  // gets by counting after AddTail.
  CTargetList::ShiftPages(targets, number, GetPageCount() + 1, 1);
  // New ids only: the parts of the page keep their designators.
  ForEachObject(page, [this](CSchObject* object) { object->SetId(NextObjectId(), nullptr); });
  pageIndex.AddTail(entry);
  return 0;
}

int CSchematic::CopyPage(CSchematic* source, int sourceNumber, int number) {
  if (!source) return kErrNoPage;
  CSchPage* original = nullptr;
  if (source->FindLoadedPage(sourceNumber, &original)) return kErrNoPage;
  // A page loaded only for the copy is unloaded again on every way out; one that was already open
  // stays loaded.
  const bool loadedHere = original == nullptr;
  if (int err = source->GetPage(sourceNumber, &original, 0)) {
    if (loadedHere) source->UnloadPage(sourceNumber);
    return err;
  }
  // The copy is read from the source page's block, so the source design
  // keeps its page object and its unsaved edits.
  CManagedFile* spool = nullptr;
  if (int err = OpenTempFile("w+b", &spool, nullptr, nullptr, "pg", nullptr)) {
    if (loadedHere) source->UnloadPage(sourceNumber);
    return err;
  }
  std::unique_ptr<CManagedFile> owned(spool);
  int err = original->WriteBlock(spool, nullptr);
  if (!err) err = spool->Seek(0, SEEK_SET);
  auto copy = std::make_unique<CSchPage>(this, nullptr);
  if (!err) {
    err = copy->ReadBlockFrom(spool);
    // The read codes 2839 and 2809 do not stop the copy; any other code does.
    if (err == 2839 || err == 2809) err = 0;
  }
  spool->Close();
  PathDeleteFile(spool->m_path.GetFullPath().c_str());
  const CPageLoc* from = source->pageIndex.Find(sourceNumber);
  // Title and unloading are dealt with before InsertPage because source may be this design.
  // Copying page 3 to position 2 turns the original into page 4, and number 3 would then name the
  // former page 2.
  const std::string title = from && from->title ? from->title : "";
  if (loadedHere) source->UnloadPage(sourceNumber);
  if (err) return err;
  if (int inserted = InsertPage(number, copy.get(), title.c_str())) return inserted;
  // Ownership is given up only after the insertion succeeded, so a refused copy is still freed by
  // the unique_ptr.
  CSchPage* page = copy.release();
  // The new entry starts without a block, so the page is written at once. If that fails the code
  // is returned, but the page stays inserted.
  return page->Write(nullptr, nullptr);
}

int CSchematic::DeletePage(int number) {
  if (CPageLoc* entry = pageIndex.Remove(number)) {
    if (entry->page) FreeLoadedPage(entry);
    delete entry;
  }
  pageIndex.Renumber(number + 1, -1);
  // The upper limit is the largest int, so records of all later pages move down with their pages:
  // after deleting page 2 of 4, pages 3 and 4 are 2 and 3.
  CTargetList::ShiftPages(targets, number + 1, 0x7fffffff, -1);
  Touch();
  MarkNeedsSave();
  return 0;
}

// The caller frees the array with delete[], but the strings belong to the page entries and must
// not be freed or used after their page is deleted. The array has at least one element, even for a
// design without pages.
void CSchematic::GetPageTitles(int* count, const char*** titles) {
  const int pages = GetPageCount();
  if (count) *count = pages;
  if (!titles) return;
  *titles = new const char*[pages > 0 ? pages : 1];
  for (int i = 0; i < pages; ++i) {
    const CPageLoc* entry = pageIndex.Find(i + 1);
    (*titles)[i] = entry && entry->title ? entry->title : "";
  }
}
