// Template lookup by model kind, the replacements loaded from a template
// library, and the expansion of the model and symbol name marks.
#include "schematic/modelfiles/symbol_templates.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "common/pathname.h"
#include "schematic/modelfiles/symbol_index_file.h"

namespace {

// The replacement text of each row, in row order.
std::vector<std::optional<std::string>>& Replacements() {
  static std::vector<std::optional<std::string>> texts(static_cast<std::size_t>(SymbolTemplateCount()));
  return texts;
}

}  // namespace

void LoadTemplateOverrides(const char* libraryPath) {
  std::vector<std::optional<std::string>>& replacements = Replacements();
  for (std::optional<std::string>& r : replacements) r.reset();
  if (!libraryPath || !*libraryPath) return;
  // Opened as any symbol index file: one that does not exist yet is made,
  // empty, and replaces nothing.
  ptSymLib library{CPathName(libraryPath)};
  const CSymbolTemplate* rows = SymbolTemplateRows();
  for (int i = 0; i < SymbolTemplateCount(); ++i) {
    for (const char* name = library.FirstName(); name; name = library.NextName()) {
      if (strcasecmp(name, rows[i].name) != 0) continue;
      // GetText moves no cursor of the name listing.
      const char* text = library.GetText(name);
      const char* body = text ? std::strchr(text, '\n') : nullptr;
      if (body) replacements[static_cast<std::size_t>(i)] = body + 1;
      break;
    }
  }
}

char* TemplateSymbolText(int kind, const char* symbolName, const char* modelName) {
  if (kind == 0) return nullptr;
  const CSymbolTemplate* rows = SymbolTemplateRows();
  int row = 0;
  while (row < SymbolTemplateCount() && rows[row].modelKind != kind) ++row;
  if (row == SymbolTemplateCount()) return nullptr;
  const std::optional<std::string>& replacement = Replacements()[static_cast<std::size_t>(row)];
  const char* body = replacement ? replacement->c_str() : rows[row].text;

  std::string text = "*symbol ";
  text += symbolName ? symbolName : "";
  text += '\n';
  for (const char* p = body; *p; ++p) {
    if (p[0] == '`' && p[1] == 'M') {
      text += modelName ? modelName : "";
      ++p;
    } else if (p[0] == '`' && p[1] == 'S') {
      text += symbolName ? symbolName : "";
      ++p;
    } else {
      text += *p;
    }
  }
  return strdup(text.c_str());
}
