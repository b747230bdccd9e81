// The viewer's current document slot.
#include "zovad/app/current_document.h"

namespace {
DUzavuZer* g_currentDocument = nullptr;
}

DUzavuZer* CurrentDocument() { return g_currentDocument; }

void SetCurrentDocument(DUzavuZer* document) { g_currentDocument = document; }
