// The pages of a design: creating, inserting, copying and deleting pages,
// with the page index renumbered around them, and the list of page titles.
#include <cstdio>
#include <memory>

#include "common/managedfile.h"
#include "common/fsquery.h"
#include "common/ptrlist.h"
#include "common/tempfile.h"
#include "schematic/design/schematic.h"
#include "schematic/library/page_index.h"
#include "schematic/objects/conn_point.h"
#include "schematic/objects/net_object.h"
#include "schematic/sheets/page.h"

CSchPage* CSchematic::NewPage(int number, const char* title) {
  CPageLoc* entry = new CPageLoc(number, 0, 0, "");
  CSchPage* page = new CSchPage(this, entry);
  entry->page = page;
  pageIndex.Renumber(number, 1);
  pageIndex.AddTail(entry);
  if (title) entry->SetTitle(title);
  // A new page is not a change of its own; earlier edits of the design stay
  // marked for the autosave.
  page->SetFlags(page->GetFlags() & ~std::uint32_t(PAGE_MODIFIED));
  return page;
}

int CSchematic::InsertPage(int number, CSchPage* page, const char* title) {
  if (!page) return 1;
  CPageLoc* entry = new CPageLoc(number, 0, 0, title ? title : "");
  page->AttachToSchematic(this, entry);
  entry->page = page;
  pageIndex.Renumber(number, 1);
  for (CPageObjList* list : {page->GetJunctionList(), page->GetPartList(), page->GetPortList(), page->GetWireList(),
                             page->GetGraphicList(), page->GetBusList(), page->GetViewpointList(),
                             page->GetTitleBlockList(), page->GetMarkerList()}) {
    for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
      CSchObject* object = static_cast<CSchObject*>(n->data);
      object->SetId(NextObjectId(), this);
      if (list == page->GetWireList() || list == page->GetBusList())
        for (CPtrDListNode* s = static_cast<CNetObject*>(object)->GetSegments()->GetHead(); s; s = s->next)
          static_cast<CConnPoint*>(s->data)->SetId(NextObjectId(), this);
    }
  }
  pageIndex.AddTail(entry);
  return 0;
}

int CSchematic::CopyPage(CSchematic* source, int sourceNumber, int number) {
  if (!source) return 2820;
  CSchPage* original = nullptr;
  if (int err = source->GetPage(sourceNumber, &original, 0)) return err;
  if (!original) return 2820;
  // The copy is read from the source page's block, so the source design
  // keeps its page object and its unsaved edits.
  CManagedFile* spool = nullptr;
  if (int err = OpenTempFile("w+b", &spool, nullptr, nullptr, "pg", nullptr)) return err;
  std::unique_ptr<CManagedFile> owned(spool);
  int err = original->WriteBlock(spool, nullptr);
  if (!err) err = spool->Seek(0, SEEK_SET);
  auto copy = std::make_unique<CSchPage>(this, nullptr);
  if (!err) {
    err = copy->ReadBlockFrom(spool);
    if (err == 2839 || err == 2809) err = 0;
  }
  spool->Close();
  PathDeleteFile(spool->m_path.GetFullPath().c_str());
  if (err) return err;
  CPageLoc* from = source->pageIndex.Find(sourceNumber);
  if (int inserted = InsertPage(number, copy.get(), from && from->title ? from->title : "")) return inserted;
  CSchPage* page = copy.release();
  return page->Write(nullptr, 0);
}

int CSchematic::DeletePage(int number) {
  if (CPageLoc* entry = pageIndex.Remove(number)) delete entry;
  pageIndex.Renumber(number + 1, -1);
  Touch();
  MarkNeedsSave();
  return 0;
}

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
