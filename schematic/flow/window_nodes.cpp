// The window tree's node of a design level: a window opened on a
// sub-design hangs in the tree under the window of the hierarchy's top
// design, so that closing that window closes the levels opened from it.
#include "common/pathname.h"
#include "common/ptrlist.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/view/hier_node.h"
#include "schematic/design/schematic.h"
#include "schematic/view/page_edit_context.h"

namespace {

// The saved state of a schematic level: the design, on its first page.
CPageEditContext* LevelState(CSchematic* design) {
  auto* state = new CPageEditContext(nullptr);
  state->shownSchematic = design;
  state->secondSchematic = design->Top();
  state->pageNumber = 1;
  return state;
}

}  // namespace

navigation::CHierNode* CDrevnaApp::MakeWindowNode(CSchematic* design) {
  CPtrDList* roots = GetHierRoots();
  if (!design || !roots) return nullptr;
  CSchematic* top = design->Top();
  // The node of the top design's window, made when that window has none.
  CEditWindow* topWindow = FindEditWindow(top, nullptr);
  navigation::CHierNode* under = topWindow ? navigation::FindNodeForWindow(roots, topWindow) : nullptr;
  if (topWindow && !under) {
    under = new navigation::CHierNode(topWindow);
    under->SetDirectory(PathGetDirPath(top->GetPathName().GetFullPath()).GetFullPath());
    roots->AddTail(under);
    topWindow->SetHierNode(under);
  }
  if (design == top && under) return under;
  // The level's node when one was made before.
  CPtrDList* level = under ? &under->children : roots;
  for (CPtrDListNode* n = level->GetHead(); n; n = n->next) {
    auto* node = static_cast<navigation::CHierNode*>(n->data);
    CPageEditContext* state = node->GetDesignState();
    if (state && state->shownSchematic == design) return node;
  }
  navigation::CHierNode* node = nullptr;
  if (under) {
    node = under->AddChild(nullptr);
  } else {
    node = new navigation::CHierNode(nullptr);
    roots->AddTail(node);
  }
  node->savedState = LevelState(design);
  node->SetPath(design->GetHierPath());
  node->SetDirectory(PathGetDirPath(design->GetPathName().GetFullPath()).GetFullPath());
  return node;
}
