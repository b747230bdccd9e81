#include "schematic/objects/tests/support/library_preview.h"

#include <memory>
#include <string>

#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/window/cursor.h"
#include "schematic/library/symbol_generator.h"
#include "schematic/symedit/symbol.h"

PreviewLog& PreviewLibraryLog() {
  static PreviewLog log;
  return log;
}

int GenerateSubcircuitSymbol(const char* path, const char* symbolName, const char*) {
  PreviewLog& log = PreviewLibraryLog();
  log.generatedPath = path;
  log.waitCursorWhileGenerating = SystemCursorId(GetCursor()) == 32514;
  if (log.generatorFails) return 1;
  CManagedFile file(CPathName(path), "wb");
  const std::string body = std::string("*symbol ") + symbolName + "\nd\n";
  return file.Printf("*version 8.0 0\n@index\nsymloc %s 0 %zu\n%s", symbolName, body.size(), body.c_str());
}
