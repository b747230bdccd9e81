#include "schematic/objects/tests/support/library_preview.h"

#include <memory>

#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/window/cursor.h"
#include "schematic/library/library_file.h"
#include "schematic/library/symbol_generator.h"
#include "schematic/symedit/symbol.h"

PreviewLog& PreviewLibraryLog() {
  static PreviewLog log;
  return log;
}

struct CLibraryFile::Contents {
  std::string text;
  std::unique_ptr<CSymbol> symbol;
};
CLibraryFile::CLibraryFile() : m_contents(new Contents) {}
CLibraryFile::~CLibraryFile() { delete m_contents; }
int CLibraryFile::Read(const CPathName& path) {
  CManagedFile file(path, "rb");
  char line[256];
  if (!file.ReadLine(line, sizeof line)) return 1;
  PreviewLibraryLog().fileExistedWhileReading = true;
  m_contents->text = line;
  return 0;
}
int CLibraryFile::FindEntry(const char* name, CSymbol** symbol) {
  if (m_contents->text != std::string("*symbol ") + name) return 3220;
  m_contents->symbol = std::make_unique<CSymbol>(name);
  *symbol = m_contents->symbol.get();
  return 0;
}
int GenerateSubcircuitSymbol(const char* path, const char* symbolName, const char*) {
  PreviewLog& log = PreviewLibraryLog();
  log.generatedPath = path;
  log.waitCursorWhileGenerating = SystemCursorId(GetCursor()) == 32514;
  if (log.generatorFails) return 1;
  CManagedFile file(CPathName(path), "wb");
  return file.Printf("*symbol %s\n", symbolName);
}
