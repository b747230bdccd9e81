// The schematic files of a design as one tool interface sees them: built
// top-down from the top-level schematic through its hierarchical blocks,
// one node per distinct file, each knowing its parents, its children, the
// hierarchy path it was first found on and, while needed, its loaded
// schematic. Netlisting walks it to check and write every schematic; the
// design counts the files whose outputs are out of date with it.
#pragma once

#include "common/pathname.h"
#include "common/ptrlist.h"
#include "schematic/objects/hierarchy_path.h"

class CDiagReporter;
class CHierTree;
class CSchematic;
class CToolOutput;

// "Hierarchical view cannot reference parent schematic: ": a schematic
// reached again below itself.
constexpr unsigned HIER_REFERS_TO_PARENT = 2463;

class CHierNode {
 public:
  // file copied; path and text copied when given.
  CHierNode(const CPathName& file, const char* text, const CHierPath* path);
  // Frees the text.
  ~CHierNode();
  CHierNode(const CHierNode&) = delete;
  CHierNode& operator=(const CHierNode&) = delete;

  // Takes the loaded schematic of the file (one more use), or opens it
  // below the top node's schematic. 0, or the opening's error code.
  int Load();
  // Adds a node for every block implementation of the schematic for view,
  // linking parents and children. A file that is this node or one above it
  // is refused with 2463. 2500 without view, tree or loaded schematic.
  int Expand(const char* view, CHierTree* tree);
  // Releases the schematic unless it is the top node's.
  void LetGo();

  CSchematic* GetSchematic() const { return m_schematic; }
  // Follows first parents to the node without parents.
  CHierNode* GetTop();

  CPathName m_file;
  CSchematic* m_schematic = nullptr;
  CHierPath m_path;
  char* m_text = nullptr;
  int m_visited = 0;
  CPtrDList m_parents;   // not owned
  CPtrDList m_children;  // not owned

};

class CHierTree {
 public:
  // Starts with the node of top's file (holding top); with expand set, adds
  // the nodes below it. *err: 0, -1 without a tool record, or the last
  // error met while loading or expanding.
  CHierTree(CSchematic* top, int* err, const CToolOutput* tool, int expand);
  ~CHierTree();
  CHierTree(const CHierTree&) = delete;
  CHierTree& operator=(const CHierTree&) = delete;

  void ClearVisited();
  int Expand(CHierNode* node);
  // The number of nodes whose output is older than their schematic (or,
  // with since, newer than *since); their output names are appended to out
  // as StrDup copies when out is given. -1 without a tool record.
  int CountOutOfDate(CPtrDList* out, const long* since);
  int IsOutOfDate(CHierNode* node);
  // Checks the pages of node and of its children (with mode 1) for the
  // tree's view, each node once until ClearVisited. The last error.
  int CheckNode(CHierNode* node, int mode);

  // The first element of list (nodes) whose file equals file.
  static CHierNode* FindByFile(CPtrDList* list, const CString& file);

  CPtrDList& GetNodes() { return m_nodes; }
  const char* GetView() const { return m_view; }
  int IsComplete() const { return m_complete; }

  // Where the diagnostics of refused references go (the program's
  // reporter); none: they are not reported.
  static void SetReporter(CDiagReporter* reporter);
  static CDiagReporter* GetReporter();

 private:
  CPtrDList m_nodes;
  CToolOutput* m_tool = nullptr;
  char m_view[100] = {};
  int m_complete = 0;
};

// True when other is node or one of the nodes above it.
bool IsSelfOrAncestor(const CHierNode* node, const CHierNode* other);
// The node's output file for the tool; out is returned.
CString* OutputFileName(const CHierNode* node, CString* out, const CToolOutput* tool);

// Deletes every element (hierarchy paths and other collections) through its
// virtual destructor and empties the list.
void DeleteListObjects(CPtrDList* list);
// The element at 0-based index i; null out of range.
void* GetAtIndex(CPtrDList* list, int i);
// Every element is a malloc'ed block whose first word is a malloc'ed block:
// frees both for each element, then deletes the list.
void DeleteOwnedPairList(CPtrDList* list);
