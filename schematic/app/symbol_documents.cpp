// The symbol library document and view of the symbol library type.
#include "schematic/app/symbol_documents.h"

IMPLEMENT_DYNCREATE(CSymDoc, CDocument)
IMPLEMENT_DYNCREATE(CSymView, CView)

BOOL CSymDoc::OnOpenDocument(const char*) {
  DeleteContents();
  SetModifiedFlag(FALSE);
  return TRUE;
}

void CSymView::OnDraw(CDC*) {}
