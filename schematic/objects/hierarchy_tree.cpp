/*
 * Builds the graph of schematics reachable from a top schematic and uses it to find tool outputs
 * older than their sources. The tree's constructor walks its node list while the list grows: each
 * schematic node is loaded, expanded into child nodes and let go again. A file has one node
 * however many blocks refer to it, so a node can have several parents, but a link that would close
 * a cycle is refused. The head of the list stands for the caller's schematic, which the tree uses
 * without releasing it. CheckNode loads nodes again on demand and skips those already marked, so
 * ClearVisited has to run before a new round.
 */
#include "schematic/objects/hierarchy_tree.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include "common/diagreport.h"
#include "common/fsquery.h"
#include "common/textops.h"
#include "schematic/design/schematic.h"
#include "schematic/design/schematic_list.h"
#include "schematic/netlist/netlist_files.h"
#include "schematic/objects/tool_output.h"

namespace {

// "Cannot find subschematic"
constexpr unsigned kNoSubschematic = 2500;

constexpr int kTitleSize = 1024;
constexpr int kDescriptionSize = 1024;

// Shared by all trees and not owned here. While it is null, cycles are still refused but not
// reported.
CDiagReporter* g_reporter = nullptr;

// Frees the temporary lists a schematic fills with its block implementations.
void FreeChildLists(CPtrDList& files, CPtrDList& texts, CPtrDList& paths) {
  // Each list is freed the way its entries were allocated: objects with delete, texts with free.
  // Nodes hold their own copies of all three, so nothing in the tree points into these lists.
  for (CPtrDListNode* n = files.GetHead(); n; n = n->next) delete static_cast<CPathName*>(n->data);
  files.RemoveAll();
  for (CPtrDListNode* n = texts.GetHead(); n; n = n->next) std::free(n->data);
  texts.RemoveAll();
  DeleteListObjects(&paths);
}

// The modification time of a file, 0 when test says it is not there.
long FileTime(const char* path, int (*test)(const char*)) {
  // A time of 0 makes a missing file older than any existing one, which IsOutOfDate builds on.
  if (!path || !*path || !test(path)) return 0;
  return PathGetFileTime(path, 1);
}

}  // namespace

// --- nodes ---

CHierNode::CHierNode(const CPathName& file, const char* text, const CHierPath* path) : m_file(file) {
  if (path && path != &m_path) m_path.CopyFrom(path);
  if (text) m_text = StrDup(text);
}

CHierNode::~CHierNode() {
  std::free(m_text);
  // A node of a tree was let go by the tree; a node of its own has no
  // parents and releases what it loaded.
  if (m_schematic && !m_parents.GetHead()) GetSchematicList()->Release(&m_schematic, 1);
}

// Following the first parent is enough: within a tree every chain of parents ends at the head, the
// one node without parents.
CHierNode* CHierNode::GetTop() {
  CHierNode* node = this;
  // Parents are links the tree refused to close into a cycle, so this ends.
  while (node->m_parents.GetHead()) node = static_cast<CHierNode*>(node->m_parents.GetHead()->data);
  return node;
}

// Undoes Load. The parent links must still be intact, because the top is found through them.
void CHierNode::LetGo() {
  if (!m_schematic) return;
  CHierNode* top = GetTop();
  if (top == this) return;  // the caller's schematic
  // The top's schematic was taken without a use of its own.
  if (m_schematic != top->m_schematic) GetSchematicList()->Release(&m_schematic, 1);
  m_schematic = nullptr;
}

// A node below the top should hold no schematic when this is called: a second call would take a
// second use, while LetGo gives back only one.
int CHierNode::Load() {
  CHierNode* top = GetTop();
  if (top == this && m_schematic) return 0;
  CSchematic* loaded = GetSchematicList()->FindByFileName(m_file);
  // A file that is the top's own schematic is borrowed without a use, matching the test in LetGo.
  if (loaded && loaded == top->m_schematic) {
    m_schematic = loaded;
    return 0;
  }
  if (loaded) {
    // This use keeps the schematic open and is the one LetGo releases.
    GetSchematicList()->AddRef(loaded);
    m_schematic = loaded;
    char title[kTitleSize] = {};
    loaded->GetTitleText(title, kTitleSize);
    title[kTitleSize - 1] = '\0';
    // For a schematic that is already open, its own title and path replace those the node got from
    // the referring block.
    std::free(m_text);
    m_text = StrDup(title);
    m_path.CopyFrom(loaded->GetHierPath());
    return 0;
  }
  CSchematic* opened = nullptr;
  int code = GetSchematicList()->Open(m_file, top->m_schematic, m_text, &m_path, &opened, 0);
  if (code == 0) m_schematic = opened;
  return code;
}

// Needs a loaded schematic, so Load comes first. An error from collecting the files does not stop
// the loop: whatever was collected is still linked.
int CHierNode::Expand(const char* view, CHierTree* tree) {
  if (!view || !tree || !m_schematic) return kNoSubschematic;
  CPtrDList files, texts, paths;
  int result = m_schematic->CollectViewFiles(view, &files, 1, 1, &texts, &paths, 1);
  for (int i = 0; i < files.GetCount(); ++i) {
    auto* file = static_cast<CPathName*>(GetAtIndex(&files, i));
    if (!file) continue;
    auto* text = static_cast<const char*>(GetAtIndex(&texts, i));
    auto* path = static_cast<CHierPath*>(GetAtIndex(&paths, i));
    auto* made = new CHierNode(*file, text, path);
    CHierNode* child = CHierTree::FindByFile(&tree->GetNodes(), file->GetFullPath());
    if (!child) {
      // Adding at the tail lets the constructor's walk reach the new node later and expand it in
      // turn.
      tree->GetNodes().AddTail(made);
      child = made;
    }
    // If A refers to B and B to A, expanding B finds A, an ancestor of B, and refuses the link. A
    // schematic that refers to itself is caught the same way. One used by both A and B is fine and
    // gets two parents.
    if (IsSelfOrAncestor(this, child)) {
      // Linking would close a cycle: refuse and say where.
      if (CDiagReporter* reporter = CHierTree::GetReporter()) {
        CString argument = path ? CString(path->GetTopName()) : CString();
        argument += "  ";
        argument += file->GetFullPath();
        char description[kDescriptionSize] = {};
        m_schematic->GetHierDescription(description, kDescriptionSize);
        description[kDescriptionSize - 1] = '\0';
        const double none = std::numeric_limits<double>::infinity();
        reporter->ReportId(HIER_REFERS_TO_PARENT, 0, argument, description, -1, none, none, none, none,
                           nullptr, 0, nullptr);
      }
      result = HIER_REFERS_TO_PARENT;
    } else {
      // The link is stored on both sides. Two blocks using the same file must not link the nodes
      // twice, hence AddIfAbsent.
      CPtrDListCursor cursor;
      cursor.node = child->m_parents.GetTail();
      child->m_parents.AddIfAbsent(this, cursor);
      cursor.node = m_children.GetTail();
      m_children.AddIfAbsent(child, cursor);
    }
    // The file already had a node, so the new one is dropped, together with this reference's text
    // and path.
    if (child != made) delete made;
  }
  FreeChildLists(files, texts, paths);
  return result;
}

bool IsSelfOrAncestor(const CHierNode* node, const CHierNode* other) {
  if (!node || !other) return false;
  if (other == node) return true;
  // All parents are followed, not just the first as in GetTop, since a cycle could close through
  // any of them.
  for (CPtrDListNode* n = node->m_parents.GetHead(); n; n = n->next)
    if (IsSelfOrAncestor(static_cast<const CHierNode*>(n->data), other)) return true;
  return false;
}

// --- the tree ---

void CHierTree::SetReporter(CDiagReporter* reporter) { g_reporter = reporter; }
CDiagReporter* CHierTree::GetReporter() { return g_reporter; }

// Later errors overwrite earlier ones in *err. m_complete is assigned only after a full walk, so a
// tree built with expand 0 does not get it set here.
CHierTree::CHierTree(CSchematic* top, int* err, const CToolOutput* tool, int expand) {
  int dummy = 0;
  if (!err) err = &dummy;
  *err = 0;
  if (!tool) {
    *err = -1;
    return;
  }
  m_tool = new CToolOutput(*tool);
  if (top && !top->GetPathName().IsEmpty()) {
    if (m_tool->name) top->FindRootAttr(m_tool->name, m_view, sizeof m_view);
    m_view[sizeof m_view - 1] = '\0';
    auto* node = new CHierNode(top->GetPathName(), "", nullptr);
    // Taken without a use of its own, so the caller must keep the schematic open as long as the
    // tree lives.
    node->m_schematic = top;
    m_nodes.AddTail(node);
  }
  if (!expand) return;
  // The list grows while it is walked: every node found is expanded in turn.
  for (CPtrDListNode* n = m_nodes.GetHead(); n; n = n->next) {
    auto* node = static_cast<CHierNode*>(n->data);
    // Files of other kinds stay in the list as nodes without children.
    if (!IsSchematicFileName(node->m_file.GetFullPath())) continue;
    int code = node->Load();
    if (code != 0) {
      *err = code;
      // One file that fails to load does not end the walk; the other nodes are still expanded.
      continue;
    }
    code = node->Expand(m_view, this);
    if (code != 0) *err = code;
    // Letting go at once means the walk holds at most one schematic besides the top's.
    node->LetGo();
  }
  m_complete = *err == 0;
}

CHierTree::~CHierTree() {
  // Let every schematic go while the links to the top are intact; the top's
  // belongs to the caller.
  for (CPtrDListNode* n = m_nodes.GetHead(); n; n = n->next) static_cast<CHierNode*>(n->data)->LetGo();
  // The head has no parents, so its destructor would otherwise release the caller's schematic.
  if (CPtrDListNode* n = m_nodes.GetHead()) static_cast<CHierNode*>(n->data)->m_schematic = nullptr;
  for (CPtrDListNode* n = m_nodes.GetHead(); n; n = n->next) delete static_cast<CHierNode*>(n->data);
  m_nodes.RemoveAll();
  delete m_tool;
}

void CHierTree::ClearVisited() {
  for (CPtrDListNode* n = m_nodes.GetHead(); n; n = n->next) static_cast<CHierNode*>(n->data)->m_visited = 0;
}

// Answers the missing subschematic code when node is not loaded, and 0 for a null node.
int CHierTree::Expand(CHierNode* node) { return node ? node->Expand(m_view, this) : 0; }

CHierNode* CHierTree::FindByFile(CPtrDList* list, const CString& file) {
  if (!list) return nullptr;
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
    auto* node = static_cast<CHierNode*>(n->data);
    if (node && PathCompare(node->m_file.GetFullPath(), file) == 0) return node;
  }
  return nullptr;
}

int CHierTree::IsOutOfDate(CHierNode* node) {
  if (!node || !m_tool) return 0;
  CString output;
  OutputFileName(node, &output, m_tool);
  long outTime = FileTime(output, PathIsFile);
  long schTime = 0;
  if (!node->m_file.IsEmpty()) {
    CString source = node->m_file.GetFullPath();
    PathChangeExt(source, ".sch");
    schTime = FileTime(source, PathExists);
  }
  // A missing output (0) with a source time of 500 is out of date; with both missing, 0 < 0 is
  // false and it is not. Equal times count as up to date.
  return outTime < schTime;
}

int CHierTree::CountOutOfDate(CPtrDList* out, const long* since) {
  if (!m_tool) return -1;
  int count = 0;
  for (CPtrDListNode* n = m_nodes.GetHead(); n; n = n->next) {
    auto* node = static_cast<CHierNode*>(n->data);
    CString output;
    OutputFileName(node, &output, m_tool);
    long outTime = FileTime(output, PathIsFile);
    // An output written after *since counts too, even if current: time 700 with *since 600 is
    // included. The names added to out are copies for the caller to free.
    bool stale = IsOutOfDate(node) || (since && outTime > *since);
    if (!stale) continue;
    ++count;
    if (out) out->AddTail(StrDup(output));
  }
  return count;
}

int CHierTree::CheckNode(CHierNode* node, int mode) {
  if (!node) return 0;
  int result = 0;
  auto check = [&](CHierNode* n, int m) {
    if (n->m_visited) return;
    // Marked before loading, so a node that fails is not tried again until ClearVisited.
    n->m_visited = 1;
    bool loaded = false;
    if (!n->m_schematic) {
      int code = n->Load();
      if (code != 0) {
        result = code;
        return;
      }
      loaded = true;
    }
    int code = n->m_schematic->ResolvePartImplementations(m_view, m);
    if (code != 0) result = code;
    // Lets go only what was loaded here; a schematic the node already held stays with it.
    if (loaded) n->LetGo();
  };
  check(node, mode);
  // Goes one level down only, and the children are checked with mode 1 whatever mode the node got.
  for (CPtrDListNode* c = node->m_children.GetHead(); c; c = c->next) check(static_cast<CHierNode*>(c->data), 1);
  return result;
}

CString* OutputFileName(const CHierNode* node, CString* out, const CToolOutput* tool) {
  if (!out) return out;
  out->Empty();
  if (!node) return out;
  CSchematic* top = const_cast<CHierNode*>(node)->GetTop()->GetSchematic();
  *out = ToolOutputFileName(node->m_file, tool, top).GetFullPath();
  return out;
}

// --- list helpers ---

void DeleteListObjects(CPtrDList* list) {
  if (!list) return;
  while (CPtrDListNode* n = list->GetHead()) {
    // Entries must have been stored as CPtrCollection objects, such as CHierPath. Each is unlinked
    // before it is deleted, and the emptied list stays with the caller.
    auto* object = static_cast<CPtrCollection*>(n->data);
    CPtrDListCursor cursor{n};
    list->RemoveAt(cursor);
    delete object;
  }
}

void* GetAtIndex(CPtrDList* list, int i) {
  // Null can mean a bad index or a stored null, so Expand tests its entries.
  if (!list || i < 0 || i >= list->GetCount()) return nullptr;
  CPtrDListNode* n = list->GetHead();
  while (i-- > 0) n = n->next;
  return n->data;
}

void DeleteOwnedPairList(CPtrDList* list) {
  if (!list) return;
  for (CPtrDListNode* n = list->GetHead(); n; n = n->next) {
    if (!n->data) continue;
    // Each entry is a malloc block that starts with a pointer to another one; the inner block goes
    // first because its address is read from the outer. Unlike DeleteListObjects, this deletes the
    // list as well.
    std::free(*static_cast<void**>(n->data));
    std::free(n->data);
  }
  delete list;
}
