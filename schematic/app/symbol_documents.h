// The symbol library document type's document and view. The symbol editor
// builds its editing on them; until it does, a symbol library window is
// empty and its document holds no library.
#pragma once

#include "platform/framework/document.h"
#include "platform/framework/view.h"

class CSymbolLibrary;

class CSymDoc : public CDocument {
  DECLARE_DYNCREATE(CSymDoc)
 public:
  // The symbol library the document edits; null while it edits none.
  CSymbolLibrary* GetSymbolLibrary() const { return m_library; }
  // The symbol editor hands the document the library it edits (borrowed).
  void SetSymbolLibrary(CSymbolLibrary* library) { m_library = library; }
  // A new library document opens empty; a library file is not read yet.
  BOOL OnOpenDocument(const char* path) override;

 private:
  CSymbolLibrary* m_library = nullptr;
};

class CSymView : public CView {
  DECLARE_DYNCREATE(CSymView)
 public:
  void OnDraw(CDC* dc) override;
};
