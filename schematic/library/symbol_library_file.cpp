// The symbol library opened for changing: a symbol library whose new symbols
// arrive as texts, each kept in a body file of its own until the write.
#include "schematic/library/symbol_library_file.h"

#include <cstring>

#include "common/fsquery.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "common/tempfile.h"
#include "schematic/library/lib_index.h"
#include "schematic/library/symbol_library.h"

struct ptSymLib::Contents {
  CSymbolLibrary library;
};

ptSymLib* ptSymLib::Open(const CPathName& path) {
  const CString full = path.GetFullPath();
  if (PathIsReadOnly(full) < 0) return nullptr;  // no such file
  auto* lib = new ptSymLib;
  lib->m_contents = new Contents;
  CSymbolLibrary& library = lib->m_contents->library;
  // An empty file is a library without symbols yet.
  const int rc = PathGetFileSize(full) < 1 ? library.OpenFile(full, "r+b") : library.Read(path);
  if (rc != 0) {
    lib->Close();
    return nullptr;
  }
  return lib;
}

int ptSymLib::HasSymbol(const char* name) {
  return m_contents->library.index->FindEntry(name) != nullptr ? 1 : 0;
}

int ptSymLib::RemoveSymbol(const char* name) {
  if (!HasSymbol(name)) return 1;
  m_contents->library.RemoveEntry(name);
  return 0;
}

int ptSymLib::AddSymbol(const char* name, const char* text) {
  if (HasSymbol(name)) return 1;
  CManagedFile* body = nullptr;
  if (int rc = OpenTempFile("w+b", &body, nullptr, nullptr, "sym", nullptr)) return rc;
  const size_t length = std::strlen(text);
  if (int rc = body->Write(text, 1, length)) {
    const CString bodyPath = body->m_path.GetFullPath();
    delete body;
    PathDeleteFile(bodyPath);
    return rc;
  }
  body->Suspend();
  auto* entry = new CSymbolEntry;
  entry->SetName(name);
  return m_contents->library.AttachBody(name, body, static_cast<long>(length), entry, nullptr);
}

int ptSymLib::Write() { return m_contents->library.Save(); }

void ptSymLib::Close() {
  delete m_contents;
  delete this;
}
