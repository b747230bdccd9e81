// One step of a descent into the design hierarchy: when the user pushes
// from a hierarchical block into the design or symbol behind it, the edit
// window keeps a node with its editing state at that moment, the
// hierarchical path, the block instance pushed through and the working
// directory, so that popping returns to the same place. Nodes form trees:
// a node owns the nodes pushed from it and knows the one it was pushed
// from; the application keeps the roots.
//
// The class shares its name with the node of the netlisters' hierarchy tree
// (objects/hierarchy_tree.h), a different thing: it lives in the namespace
// navigation.
#pragma once

#include <cstdint>

#include "common/ptrlist.h"
#include "schematic/objects/hierarchy_path.h"

class CEditWindow;
class CPageEditContext;
class CSymbolWindowState;

namespace navigation {

class CHierNode {
 public:
  // A root node (depth 1) for window (null: a schematic level without a
  // saved state); with a window, a copy of its current editing state.
  explicit CHierNode(CEditWindow* window);
  // Destroys the children, the texts, the path and the saved state.
  ~CHierNode();
  CHierNode(const CHierNode&) = delete;
  CHierNode& operator=(const CHierNode&) = delete;

  // A new node for window pushed from this one (depth + 1), appended to
  // the children.
  CHierNode* AddChild(CEditWindow* window);
  // A copy (window, kind, parent, path, texts, instance id, depth and a copy
  // of the saved state), entered beside this node: in the parent's
  // children, or for a root in the application's root list.
  CHierNode* Clone();
  void SetPath(const CHierPath* path);
  void SetDirectory(const char* directory);
  // Null clears the text.
  void SetInstanceText(const char* text);
  // The saved state of a schematic level, else null.
  CPageEditContext* GetDesignState() const;
  // The saved state of a symbol level, else null.
  CSymbolWindowState* GetSymbolState() const;
  // Unlinks child from the children (not destroyed).
  void RemoveChild(CHierNode* child);
  // Clears the window link of every child and the mark: the child count.
  int DetachChildren();
  // Appends every node below this one, each child followed by its own
  // descendants. 0.
  int CollectDescendants(CPtrDList* out) const;

  // ---- fields, in their order ----
  void* savedState = nullptr;  // owned: CPageEditContext or CSymbolWindowState by isSchematic
  std::int32_t isSchematic = 1;
  CHierPath path;
  char* instanceText = nullptr;  // owned: occurrence key of the block instance pushed through
  std::int32_t instanceId = 0;
  std::int32_t isBlock = 0;      // that instance is a hierarchical block
  char* directory = nullptr;     // owned: working directory at the push
  CEditWindow* window = nullptr; // not owned
  void* mark = nullptr;          // not owned
  CHierNode* parent = nullptr;   // not owned; null for a root
  CPtrDList children;            // CHierNode*, owned
  std::int32_t depth = 1;
};

// The window's own node when it has one, else the first node of list whose
// window it is; null for an empty list or no window.
CHierNode* FindNodeForWindow(CPtrDList* list, CEditWindow* window);
// Destroys every node of list and empties it.
void DeleteNodeList(CPtrDList* list);
// Unlinks node from list.
void RemoveNode(CPtrDList* list, CHierNode* node);

}  // namespace navigation
