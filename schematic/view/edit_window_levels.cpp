// The names of an edit window's hierarchy levels, from its own level up
// to the root, as the Where command lists them.
#include <cstring>
#include <string>

#include "common/pathname.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/design/hier_node.h"
#include "schematic/design/schematic.h"

namespace {

char* CopyText(const std::string& text) {
  char* copy = new char[text.size() + 1];
  std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

// The name of one level: the file name of its design ("<new>" without
// one), or the symbol a symbol level edits.
std::string LevelName(const navigation::CHierNode* node) {
  if (!node->isSchematic) {
    const CSymbolWindowState* state = node->GetSymbolState();
    if (!state || state->symbolName.empty()) return "<symbol>: <new>";
    return "<symbol>: " + state->symbolName;
  }
  CPageEditContext* context = node->window ? node->window->GetPageContext() : nullptr;
  if (!context) context = node->GetDesignState();
  CSchematic* design = context ? context->shownSchematic : nullptr;
  if (!design || !CDrevnaApp::DesignHasFileName(design)) return "<new>";
  return static_cast<const char*>(PathGetFileName(CDrevnaApp::DesignFileName(design).c_str()));
}

}  // namespace

int CEditWindow::GetLevelNames(char*** out) {
  *out = nullptr;
  navigation::CHierNode* node = GetHierNode();
  if (!node) return 0;
  const int depth = node->depth;
  char** names = new char*[depth];
  int count = 0;
  for (; node && count < depth; node = node->parent) names[count++] = CopyText(LevelName(node));
  for (int i = count; i < depth; ++i) names[i] = CopyText("");
  *out = names;
  return depth;
}
