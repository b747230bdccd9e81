// The edit window's side of the design hierarchy: the level pushed from a
// window, the showing of a level in its window, the window's level path as
// an object and as text, and the names of its levels from its own level
// up to the root (the Where command lists them).
#include <cstring>
#include <string>
#include <vector>

#include "common/pathname.h"
#include "platform/kernel/namespace.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/view/hier_node.h"
#include "schematic/design/schematic.h"
#include "schematic/objects/sch_object.h"
#include "schematic/render/cursor_set.h"

namespace {

constexpr int kErrNoLevel = 2602;
constexpr int kInstanceNameRoom = 1024;

char* CopyText(const std::string& text) {
  char* copy = new char[text.size() + 1];
  std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

// The design a schematic level shows: its window's, else its saved one.
CSchematic* LevelDesign(const navigation::CHierNode* node) {
  CPageEditContext* context = node->window ? node->window->GetPageContext() : nullptr;
  if (!context) context = node->GetDesignState();
  return context ? context->shownSchematic : nullptr;
}

// The name of one level: the file name of its design ("<new>" without
// one), or the symbol a symbol level edits.
std::string LevelName(const navigation::CHierNode* node) {
  if (!node->isSchematic) {
    const CSymbolWindowState* state = node->GetSymbolState();
    if (!state || state->symbolName.empty()) return "<symbol>: <new>";
    return "<symbol>: " + state->symbolName;
  }
  CSchematic* design = LevelDesign(node);
  if (!design || !CDrevnaApp::DesignHasFileName(design)) return "<new>";
  return static_cast<const char*>(PathGetFileName(CDrevnaApp::DesignFileName(design).c_str()));
}

std::string CurrentDirectory() {
  char folder[1024] = "";
  const DWORD length = GetCurrentDirectory(sizeof folder, folder);
  return length > 0 && length < sizeof folder ? folder : "";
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

navigation::CHierNode* CEditWindow::PushHierarchyLevel(CSchematic* design, CSchObject* instance) {
  CDrevnaApp* app = CDrevnaApp::Get();
  CPtrDList* roots = app ? app->GetHierRoots() : nullptr;
  if (!roots) return nullptr;
  if (!m_hierNode) {
    // A window pushed from for the first time becomes a level of its own:
    // the node of its design's level when no other window holds that one.
    CPageEditContext* context = GetPageContext();
    navigation::CHierNode* level = context ? app->MakeWindowNode(context->shownSchematic) : nullptr;
    if (!level || (level->window && level->window != this)) {
      level = new navigation::CHierNode(this);
      roots->AddTail(level);
    }
    SetHierNode(level);
  }
  navigation::CHierNode* node = m_hierNode->AddChild(nullptr);
  if (design) {
    auto* state = new CPageEditContext(nullptr);
    state->shownSchematic = design;
    state->secondSchematic = design->Top();
    state->pageNumber = 1;
    node->savedState = state;
  }
  if (instance) {
    node->instanceId = static_cast<std::int32_t>(instance->GetId());
    node->isBlock = instance->IsBlock() ? 1 : 0;
    CPageEditContext* context = GetPageContext();
    char name[kInstanceNameRoom] = "";
    if (context && context->currentPage && instance->GetInstancePath(context->currentPage, name, sizeof name) &&
        name[0])
      node->SetInstanceText(name);
  }
  const std::string folder = CurrentDirectory();
  if (!folder.empty()) node->SetDirectory(folder.c_str());
  return node;
}

int CEditWindow::OpenHierarchyLevel(navigation::CHierNode* level) {
  if (!level) return kErrNoLevel;
  if (level->directory && *level->directory) SetCurrentDirectory(level->directory);
  CWaitShape wait;
  CDrevnaApp* app = CDrevnaApp::Get();
  if (!level->isSchematic) {
    if (app) app->OpenSymbolLevel(level);
    return 0;
  }
  CPageEditContext* context = GetPageContext();
  if (context) context->selection.Clear();
  CSchematic* shown = context ? context->shownSchematic : nullptr;
  CSchematic* design = LevelDesign(level);
  // Only a level pushed from this window lies below its design; a level
  // above it never takes it as its parent (the hierarchy would loop).
  if (design && shown && design != shown && m_hierNode && level->parent == m_hierNode) design->parent = shown;
  return app && app->OpenDesignWindow(level, context, nullptr) ? 0 : 1;
}

void CEditWindow::GetHierarchyPath(CHierPath* path, char* buffer, int length) {
  navigation::CHierNode* node = GetHierNode();
  if (path) {
    const CHierPath empty;
    path->CopyFrom(&empty);
    if (node && node->isSchematic && path != &node->path) path->CopyFrom(&node->path);
  }
  if (!buffer || length <= 0) return;
  buffer[0] = '\0';
  std::vector<const navigation::CHierNode*> levels;
  for (const navigation::CHierNode* n = node; n; n = n->parent) levels.push_back(n);
  CHierPath text;
  // From the root down; the root names no instance.
  for (auto n = levels.rbegin(); n != levels.rend(); ++n) {
    if (n == levels.rbegin() || !(*n)->isSchematic) continue;
    text.Append(LevelName(*n).c_str());
    text.Append((*n)->instanceText);
  }
  CString formatted;
  text.Format(&formatted);
  std::strncpy(buffer, formatted, static_cast<std::size_t>(length) - 1);
  buffer[length - 1] = '\0';
}
