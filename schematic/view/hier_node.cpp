// Hierarchy navigation nodes.
#include "schematic/view/hier_node.h"

#include <cstdlib>

#include "common/textops.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"

namespace navigation {

namespace {

void Replace(char** field, const char* text) {
  // The copy is made before the old text is freed, so a caller may pass the field's own text.
  char* copy = text ? StrDup(text) : nullptr;
  std::free(*field);
  *field = copy;
}

}  // namespace

// With a null window the defaults stay: a schematic node with a null saved state. Clone relies on
// this to fill the copy itself.
CHierNode::CHierNode(CEditWindow* w) : window(w) {
  if (!window) return;
  if (window->GetMode() == kEditWindowSymbol) {
    isSchematic = 0;
    savedState = new CSymbolWindowState(window);
  } else {
    auto* state = new CPageEditContext(window);
    if (CPageEditContext* current = window->GetPageContext()) state->CopyState(*current);
    savedState = state;
  }
}

// The node does not unlink itself from its parent or the root list; take it out with RemoveChild
// or RemoveNode before deleting it.
CHierNode::~CHierNode() {
  DeleteNodeList(&children);
  std::free(instanceText);
  std::free(directory);
  // savedState is a void pointer, so isSchematic must match the type stored there for the right
  // destructor to run.
  if (isSchematic)
    delete static_cast<CPageEditContext*>(savedState);
  else
    delete static_cast<CSymbolWindowState*>(savedState);
}

CHierNode* CHierNode::AddChild(CEditWindow* w) {
  auto* child = new CHierNode(w);
  child->parent = this;
  child->depth = depth + 1;
  children.AddTail(child);
  return child;
}

CHierNode* CHierNode::Clone() {
  // Built without a window so that the constructor does not capture the window's present state;
  // the state saved in this node is copied below instead. Children and mark are not carried over.
  auto* copy = new CHierNode(nullptr);
  copy->window = window;
  copy->isSchematic = isSchematic;
  copy->parent = parent;
  copy->path.CopyFrom(&path);
  copy->SetInstanceText(instanceText);
  copy->SetDirectory(directory);
  copy->instanceId = instanceId;
  copy->isBlock = isBlock;
  copy->depth = depth;
  if (CPageEditContext* state = GetDesignState()) {
    auto* again = new CPageEditContext(window);
    again->CopyState(*state);
    copy->savedState = again;
  } else if (CSymbolWindowState* symbolState = GetSymbolState()) {
    copy->savedState = new CSymbolWindowState(*symbolState);
  }
  // A root copy made when there is no application or root list ends up in no list, and the
  // returned pointer is then the one link to it.
  if (parent) {
    parent->children.AddTail(copy);
  } else if (CDrevnaApp* app = CDrevnaApp::Get()) {
    if (CPtrDList* roots = app->GetHierRoots()) roots->AddTail(copy);
  }
  return copy;
}

void CHierNode::SetPath(const CHierPath* other) {
  if (other != &path) path.CopyFrom(other);
}

void CHierNode::SetDirectory(const char* text) { Replace(&directory, text); }

void CHierNode::SetInstanceText(const char* text) { Replace(&instanceText, text); }

CPageEditContext* CHierNode::GetDesignState() const {
  return isSchematic ? static_cast<CPageEditContext*>(savedState) : nullptr;
}

CSymbolWindowState* CHierNode::GetSymbolState() const {
  return isSchematic ? nullptr : static_cast<CSymbolWindowState*>(savedState);
}

// The child keeps its parent pointer, and deleting it becomes the caller's task.
void CHierNode::RemoveChild(CHierNode* child) { RemoveNode(&children, child); }

int CHierNode::DetachChildren() {
  for (CPtrDListNode* n = children.GetHead(); n; n = n->next) static_cast<CHierNode*>(n->data)->window = nullptr;
  mark = nullptr;
  return children.GetCount();
}

int CHierNode::CollectDescendants(CPtrDList* out) const {
  for (CPtrDListNode* n = children.GetHead(); n; n = n->next) {
    auto* child = static_cast<CHierNode*>(n->data);
    out->AddTail(child);
    child->CollectDescendants(out);
  }
  return 0;
}

CHierNode* FindNodeForWindow(CPtrDList* list, CEditWindow* window) {
  if (!list || !list->GetHead() || !window) return nullptr;
  // The window's own node is returned without checking that it is in list, though an empty list
  // has already given null.
  if (CHierNode* own = window->GetHierNode()) return own;
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next)
    if (static_cast<CHierNode*>(n->data)->window == window) return static_cast<CHierNode*>(n->data);
  return nullptr;
}

void DeleteNodeList(CPtrDList* list) {
  if (!list) return;
  while (CPtrDListNode* n = list->GetHead()) {
    auto* node = static_cast<CHierNode*>(n->data);
    CPtrDListCursor c{n};
    // Unlinked before the delete, so the list never holds a destroyed node; the node's destructor
    // calls back here for its own children, which takes down the whole subtree.
    list->RemoveAt(c);
    delete node;
  }
}

void RemoveNode(CPtrDList* list, CHierNode* node) {
  if (list) PtrListRemove(list, node);
}

}  // namespace navigation
