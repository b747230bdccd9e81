// Find, Replace and the global attribute update of the Edit menu. Find
// selects the objects whose attributes meet a list of name/value criteria
// on the page or on every page of the design; Replace gives parts the
// symbol of another library part; the global update sets one value for an
// attribute on every selected object in one undo step.
#include "schematic/commands/find_commands.h"

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <memory>
#include <string>
#include <vector>

#include "common/msgbox.h"
#include "common/ptrlist.h"
#include "platform/kernel/strings.h"
#include "platform/window/window.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/main_status_bar.h"
#include "schematic/commands/schematic_commands.h"
#include "schematic/view/hier_node.h"
#include "schematic/design/schematic.h"
#include "schematic/objects/attribute.h"
#include "schematic/objects/attribute_list.h"
#include "schematic/objects/sch_object.h"
#include "schematic/render/cursor_set.h"
#include "schematic/sheets/edit_levels.h"
#include "schematic/sheets/page.h"
#include "schematic/shell/editor_settings.h"
#include "schematic/shell/part_browser.h"
#include "schematic/view/zoom_commands.h"

namespace {

constexpr int kItemsSelected = 13045;  // "%d item(s) selected"
constexpr int kItemsReplaced = 13050;  // "%d item(s) replaced"
constexpr int kItemsUpdated = 13049;   // "%d item(s) updated"
constexpr std::uint32_t kReplacedFlag = 0x100;

CCommandDialogs* g_dialogs = nullptr;

int RunDialog(const char* templateName, CDialogRecord* record) {
  return g_dialogs ? g_dialogs->RunDialog(templateName, record) : IDCANCEL;
}

// Criteria that differ only in letter case meet the same objects (names
// and values match without regard to case): the search goes on from the
// last match.
bool SameCriteria(const CPageEditContext::FindRequest& a, const CPageEditContext::FindRequest& b) {
  if (a.criteria.size() != b.criteria.size()) return false;
  for (std::size_t i = 0; i < a.criteria.size(); ++i)
    if (strcasecmp(a.criteria[i].first.c_str(), b.criteria[i].first.c_str()) != 0 ||
        strcasecmp(a.criteria[i].second.c_str(), b.criteria[i].second.c_str()) != 0)
      return false;
  return true;
}

// The status bar's prompt pane shows the text of id with count put in.
void ShowCount(int id, int count) {
  char format[128] = "";
  LoadString(nullptr, static_cast<UINT>(id), format, sizeof format);
  char text[160];
  std::snprintf(text, sizeof text, format, count);
  CDrevnaApp* app = CDrevnaApp::Get();
  if (CMainStatusBar* bar = app ? app->GetStatusBar() : nullptr) bar->SetPrompt(text);
}

// The criteria as the attribute list the objects match against.
class CCriteriaList {
 public:
  explicit CCriteriaList(const CPageEditContext::FindRequest& request) {
    for (const auto& [name, value] : request.criteria) {
      m_owned.push_back(std::make_unique<CAttribute>(name.c_str(), value.c_str()));
      m_list.AddTail(m_owned.back().get());
    }
  }
  ~CCriteriaList() { m_list.RemoveAll(); }
  CCriteriaList(const CCriteriaList&) = delete;
  CCriteriaList& operator=(const CCriteriaList&) = delete;
  CPtrDList* Get() { return &m_list; }

 private:
  std::vector<std::unique_ptr<CAttribute>> m_owned;
  CPtrDList m_list;
};

// The matches of the page context's window shows, selected there.
int SelectMatches(CPageEditContext* context, CCriteriaList* criteria) {
  return context->window ? context->window->SelectObjects(context->findRequest, criteria->Get()) : 0;
}

// Another page of the design with matches is shown in a window of its own
// (the one that shows it already, or a new one), which selects them and
// fits the page. The number selected there.
int FindOnOtherPage(CPageEditContext* context, int pageNumber, CCriteriaList* criteria) {
  CSchematic* design = context->shownSchematic;
  CDrevnaApp* app = CDrevnaApp::Get();
  CSchPage* loaded = nullptr;
  design->FindLoadedPage(pageNumber, &loaded);
  CSchPage* page = loaded;
  const int loadResult = page ? 0 : design->GetPage(pageNumber, &page, 0);
  if (!page) return 0;
  // Every page is searched for every match (Find forces Select All then).
  const int matches = page->FindMatches(criteria->Get(), nullptr, nullptr, 1);
  if (matches <= 0) {
    if (!loaded && app) app->UnloadPageIfUnused(design, pageNumber);
    return 0;
  }
  if (loadResult != 0) MsgBoxWarningId(static_cast<UINT>(loadResult), design->GetPathName().GetFullPath());
  if (!app) return 0;
  CEditWindow* window = app->FindEditWindowForFile(design->GetPathName().GetFullPath(), pageNumber);
  if (!window) {
    CPageEditContext opened;
    opened.CopyState(*context);
    opened.pageNumber = pageNumber;
    opened.currentPage = page;
    window = app->OpenPageWindow(&opened, &design->GetPathName(), nullptr, nullptr);
    // The new window stands at the searching window's place in the
    // hierarchy: it takes a copy of that window's level.
    navigation::CHierNode* level = context->window ? context->window->GetHierNode() : nullptr;
    if (window && level && !window->GetHierNode()) window->SetHierNode(level->Clone());
  }
  CPageEditContext* shown = window ? window->GetPageContext() : nullptr;
  if (!shown || shown == context) return 0;
  shown->findRequest = context->findRequest;
  CEditWindow* previous = CEditWindow::MakeCurrent(window);
  const int selected = SelectMatches(shown, criteria);
  if (selected) {
    FitView(shown, 0);
    app->BringPageWindowToTop(shown, pageNumber);
  }
  CEditWindow::MakeCurrent(previous);
  return selected;
}

// The changeable attribute of that name on o; null.
CAttribute* ChangeableAttribute(CSchObject* o, const char* name) {
  CAttribute* a = o->GetAttributes() ? FindAttrByName(o->GetAttributes(), name, 0) : nullptr;
  return a && (a->GetAttrFlags() & CAttribute::kChangeable) ? a : nullptr;
}

}  // namespace

CCommandDialogs* SetFindCommandDialogs(CCommandDialogs* dialogs) {
  CCommandDialogs* previous = g_dialogs;
  g_dialogs = dialogs;
  return previous;
}

int CSchematicCommands::OnFind(CPageEditContext* context, int repeat) {
  if (!context || !context->currentPage || !context->shownSchematic) return 0;
  if (!repeat || context->findRequest.criteria.empty()) {
    CFindRecord record;
    record.request = context->findRequest;
    if (RunDialog(kFindDialog, &record) != IDOK) return 0;
    if (record.changed || !SameCriteria(record.request, context->findRequest)) context->lastFound = nullptr;
    context->findRequest = record.request;
    // Every page means every match: Select Next has no order across pages.
    if (context->findRequest.allPages) context->findRequest.selectAll = 1;
  }
  CCriteriaList criteria(context->findRequest);
  int total = 0;
  {
    CWaitShape wait;
    CSchematic* design = context->shownSchematic;
    const int pages = context->findRequest.allPages ? design->GetPageCount() : 1;
    for (int number = 1; number <= pages; ++number) {
      if (!context->findRequest.allPages || number == context->pageNumber) {
        total += SelectMatches(context, &criteria);
      } else {
        total += FindOnOtherPage(context, number, &criteria);
      }
    }
  }
  ShowCount(kItemsSelected, total);
  context->currentPage->ReleaseWorkSet();
  return 0;
}

int CSchematicCommands::OnReplace(CPageEditContext* context) {
  if (!context || !context->currentPage || !context->shownSchematic) return 0;
  CSchPage* page = context->currentPage;
  CSchematic* design = context->shownSchematic;
  CDrevnaApp* app = CDrevnaApp::Get();
  CReplaceRecord record;
  record.selectedCount = context->selection.objects.GetCount();
  CollectLibrariesInUse(design, &record.libraries);
  CPageEditContext::ReplaceRequest& kept = context->replaceRequest;
  record.keepAttributeValues = kept.keepAttributeValues;
  record.scope = kept.scope;
  record.target = kept.target;
  record.replacement = kept.replacement;
  if (RunDialog(kReplaceDialog, &record) != IDOK) return 0;
  kept = {record.keepAttributeValues, record.scope, record.target, record.replacement};
  if (app && !app->ConfirmIrreversible(context)) return 1;
  page->FlattenHistory();
  int total = 0;
  CWaitShape wait;
  if (record.scope == 2) {
    for (int number = 1; number <= design->GetPageCount(); ++number) {
      if (number == context->pageNumber) continue;
      // A page loaded before keeps what it holds: the loop lets go only
      // of what it loaded itself.
      CSchPage* loaded = nullptr;
      design->FindLoadedPage(number, &loaded);
      CSchPage* other = loaded;
      if (!other && (design->GetPage(number, &other, 0) != 0 || !other)) continue;
      int count = 0;
      if (other->ReplaceSymbol(&count, record.target.c_str(), record.replacement.c_str(),
                               record.keepAttributeValues, nullptr, 0, g_autoRefDes.m_value) == 0 &&
          count > 0) {
        // The changed page goes back into the design before it is let go,
        // so that the replacement outlives the loaded page.
        const int written = other->Write(nullptr, nullptr);
        if (written != 0) MsgBoxWarningId(static_cast<UINT>(written), design->GetPathName().GetFullPath());
        total += count;
        // A window that shows the page draws the replacement.
        if (app) app->InvalidatePageWindows(design, other);
      }
      // A page another window shows stays loaded: that window draws it.
      if (!loaded && app && app->CountViews(design, number) == 0) app->UnloadPageIfUnused(design, number);
    }
  }
  int count = 0;
  const int result = page->ReplaceSymbol(&count, record.target.c_str(), record.replacement.c_str(),
                                         record.keepAttributeValues, nullptr, record.scope == 0,
                                         g_autoRefDes.m_value);
  if (result != 0) {
    MsgBoxWarningId(static_cast<UINT>(result), record.replacement.c_str());
  } else {
    total += count;
  }
  // The instances that gave way to others leave the selection.
  std::vector<CSchObject*> gone;
  for (CPtrDListNode* n = context->selection.objects.GetHead(); n; n = n->next) {
    auto* o = static_cast<CSchObject*>(n->data);
    if (o->GetFlags() & kReplacedFlag) gone.push_back(o);
  }
  for (CSchObject* o : gone) context->selection.Remove(o);
  context->selection.Revalidate(page);
  ShowCount(kItemsReplaced, total);
  if (app) app->InvalidatePageWindows(design, page);
  page->ReleaseWorkSet();
  return 0;
}

int CSchematicCommands::GlobalEditAttributes(CPageEditContext* context) {
  if (!context || !context->currentPage) return 0;
  CSchPage* page = context->currentPage;
  CSelection& selection = context->selection;

  CGlobalEditRecord record;
  for (CPtrDListNode* n = selection.objects.GetHead(); n; n = n->next) {
    CPtrDList* attributes = static_cast<CSchObject*>(n->data)->GetAttributes();
    for (CPtrDListNode* a = attributes ? attributes->GetHead() : nullptr; a; a = a->next) {
      auto* attribute = static_cast<CAttribute*>(a->data);
      if (!(attribute->GetAttrFlags() & CAttribute::kChangeable)) continue;
      const char* value = attribute->GetValue() ? attribute->GetValue() : "";
      CGlobalEditRecord::Entry* entry = nullptr;
      for (CGlobalEditRecord::Entry& e : record.entries)
        if (lstrcmpi(e.name.c_str(), attribute->GetName()) == 0) entry = &e;
      if (!entry) {
        record.entries.push_back({attribute->GetName(), value, 0});
      } else if (entry->value != value) {
        entry->value.clear();
      }
    }
  }
  if (RunDialog(kGlobalEditDialog, &record) != IDOK) return 0;

  std::vector<CGlobalEditRecord::Entry> changed;
  for (const CGlobalEditRecord::Entry& e : record.entries)
    if (e.changed) changed.push_back(e);
  int updated = 0;
  {
    CPageEditScope step(page);
    for (CPtrDListNode* n = selection.objects.GetHead(); n; n = n->next) {
      auto* o = static_cast<CSchObject*>(n->data);
      if (!o->GetAttributes()) continue;
      const int state = o->GetSelectionState();
      CSchObject* copy = nullptr;
      CSchPage::SavedState saved;
      bool failed = false;
      for (const CGlobalEditRecord::Entry& e : changed) {
        CAttribute* own = ChangeableAttribute(copy ? copy : o, e.name.c_str());
        if (!own || std::strcmp(own->GetValue() ? own->GetValue() : "", e.value.c_str()) == 0) continue;
        if (!copy) {
          step.BeginLevel();
          page->SaveState(&saved);
          copy = o->BeginEdit(page);
          if (!copy) break;
          own = ChangeableAttribute(copy, e.name.c_str());
          if (!own) continue;
        }
        auto* replacement = new CAttribute(*own);
        replacement->SetValue(e.value.c_str());
        const int rc = copy->ApplyAttributeList(nullptr, replacement, page, context->shownSchematic);
        // 1 is an answer, not a failure: the emptied value gave way to the
        // symbol's, or a part took another package.
        if (rc > 1) {
          MsgBoxWarningId(static_cast<UINT>(rc), e.name.c_str());
          failed = true;
          break;
        }
      }
      if (!copy) continue;
      if (failed) {
        page->RestoreState(saved);
        continue;
      }
      copy->Invalidate();
      copy->SetSelectionState(state);
      if (copy != o) o->SetSelectionState(0);
      n->data = copy;
      ++updated;
    }
    if (updated) step.Accept();
    step.Close();
  }
  selection.Revalidate(page);
  if (updated) {
    page->SetModified(1);
    if (context->shownSchematic) context->shownSchematic->SetModified(1);
  }
  ShowCount(kItemsUpdated, updated);
  return 0;
}
