// Saving designs: a design keeps its pages in its design file, each loaded
// page with its own unsaved-changes flags, so a save first writes every
// changed loaded page to a page file of its own and only then rewrites the
// design file from the header and all page blocks. The close question of a
// design's document, the file name of a new design, and the saves a netlist
// needs sit on top of that.
#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/managedfile.h"
#include "common/msgbox.h"
#include "common/pathname.h"
#include "common/ptrlist.h"
#include "schematic/app/resource_ids.h"
#include "schematic/app/app.h"
#include "schematic/app/edit_window.h"
#include "schematic/app/main_status_bar.h"
#include "schematic/commands/save_questions.h"
#include "schematic/design/design_file.h"
#include "schematic/design/schematic.h"
#include "schematic/dialogs/sch_dialog.h"
#include "schematic/design/schematic_list.h"
#include "schematic/render/cursor_set.h"
#include "schematic/sheets/page.h"
#include "schematic/shell/editor_settings.h"

namespace {


// The loaded pages of the design, by page number (null where not loaded);
// index 0 stays empty.
std::vector<CSchPage*> LoadedPages(CSchematic* design) {
  const int count = design->GetPageCount();
  std::vector<CSchPage*> pages(static_cast<size_t>(count) + 1, nullptr);
  for (int i = 1; i <= count; ++i) design->FindLoadedPage(i, &pages[static_cast<size_t>(i)]);
  return pages;
}

// Whether a path component fits the old short form: at most eight
// characters of name and three of extension, of the characters it allows.
bool IsShortComponent(const std::string& part) {
  const std::size_t dot = part.find('.');
  const std::string name = part.substr(0, dot);
  const std::string ext = dot == std::string::npos ? std::string() : part.substr(dot + 1);
  if (name.empty() || name.size() > 8 || ext.size() > 3 || ext.find('.') != std::string::npos) return false;
  for (char c : part) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '.') continue;
    if (u < 0x21 || u >= 0x7f || std::strchr("\"*+,/:;<=>?[\\]|", c) != nullptr) return false;
  }
  return true;
}

bool IsShortName(const std::string& path) {
  std::size_t start = 0;
  if (path.size() >= 2 && path[1] == ':') start = 2;
  while (start < path.size()) {
    std::size_t end = path.find_first_of("\\/", start);
    if (end == std::string::npos) end = path.size();
    if (end > start && !IsShortComponent(path.substr(start, end - start))) return false;
    start = end + 1;
  }
  return true;
}

bool SameName(const char* a, const char* b) { return PathCompare(a ? a : "", b ? b : "") == 0; }

}  // namespace

bool CDrevnaApp::PageHasChanges(const CSchPage* page) {
  return page != nullptr && (page->GetFlags() & (PAGE_NEW | PAGE_MODIFIED)) != 0;
}

bool CDrevnaApp::DesignHasFileName(CSchematic* design) {
  if (!design || design->GetPathName().IsEmpty()) return false;
  const CString name = PathGetFileName(design->GetPathName());
  return !name.IsEmpty() && static_cast<const char*>(name)[0] != '.';
}

std::string CDrevnaApp::DesignFileName(CSchematic* design) {
  return DesignHasFileName(design) ? static_cast<const char*>(design->GetPathName()) : "";
}

bool CDrevnaApp::DesignHasChanges(CSchematic* design) {
  if (!design) return false;
  if (design->NeedsSave()) return true;
  for (CSchPage* page : LoadedPages(design))
    if (PageHasChanges(page)) return true;
  return false;
}

int CDrevnaApp::SaveDesign(CEditWindow* window, CSchematic* design, const char* fileName, int clearUndo) {
  if (!design) return 0;
  std::string target = fileName && *fileName ? fileName : DesignFileName(design);
  if (target.empty() && !AskDesignFileName(design, &target)) return kDrevnaCancelled;
  CDesignFile* file = GetSchematicList()->GetDesignFile(design);
  if (!file) return DESIGN_ERR_WRITE_OPEN;
  CMainStatusBar* bar = GetStatusBar();

  // The pages' states before the save, to be put back when the design file
  // cannot be written.
  std::vector<CSchPage*> pages = LoadedPages(design);
  std::vector<CSchPage::SavedState> states(pages.size());
  for (size_t i = 1; i < pages.size(); ++i) {
    CSchPage* page = pages[i];
    if (!page) continue;
    page->SaveState(&states[i]);
    if (!PageHasChanges(page)) continue;
    if (window && bar) bar->SetPromptId(kDrevnaSavingPage);
    const int rc = page->Write(nullptr, nullptr);
    if (window && bar) bar->SetPrompt(nullptr);
    // Pages written before keep their new state; the design file keeps the
    // old blocks.
    if (rc != 0) return rc;
  }

  if (bar) bar->SetPromptId(kDrevnaSavingSchematic);
  const int rc = file->Save(CPathName(target.c_str()));
  if (rc != 0) {
    for (size_t i = 1; i < pages.size(); ++i)
      if (pages[i]) pages[i]->RestoreState(states[i]);
    return rc;
  }
  if (bar) bar->SetPromptId(kDrevnaSchematicSaved);
  // Saved under a new name, the design is looked up by that name.
  GetSchematicList()->TakeNewPath(design);
  RefreshDesignViews(design);
  if (clearUndo) {
    for (CSchPage* page : pages)
      if (page) page->FlattenHistory();
  }
  return 0;
}

bool CDrevnaApp::AskDesignFileName(CSchematic* design, std::string* out) {
  if (!design || !out) return false;
  // The dialog may choose the design's own file, which is then replaced.
  if (design->file) design->file->Suspend();
  const std::string current = DesignFileName(design);
  std::string proposed = current.empty() ? DefaultDesignName(design) : current;
  std::string extension = DialogText(IDS_DREVNA_DESIGN_EXTENSION);
  if (extension.empty()) extension = ".sch";
  for (;;) {
    // The class library's save dialog, offering the file types of every
    // document template.
    CString chosen = proposed.c_str();
    if (!DoPromptFileName(chosen, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, FALSE, nullptr)) return false;
    std::string name = static_cast<const char*>(chosen);
    if (name.empty()) return false;
    const std::size_t base = name.find_last_of("\\/:");
    if (name.find('.', base == std::string::npos ? 0 : base + 1) == std::string::npos) name += extension;
    const std::string full = static_cast<const char*>(CPathName(name.c_str()).GetFullPath());
    proposed = full;
    if (design->HasValidImpl() && !IsShortName(full) &&
        MsgBoxOkCancelWarnId(kDrevnaLongFileName, IDS_DREVNA_CAPTION, nullptr, 1) != MSGBOX_OK)
      continue;
    CSchematic* other = GetSchematicList()->FindByFileName(full.c_str());
    if (other && other != design && !SameName(full.c_str(), current.c_str())) {
      MsgBoxWarningId(kDrevnaNameInUse, nullptr);
      continue;
    }
    if ((current.empty() || !SameName(full.c_str(), current.c_str())) &&
        GetSchematicList()->RequestFile(full.c_str()) != 0) {
      MsgBoxWarningId(kDrevnaErrFileInUse, nullptr);
      continue;
    }
    *out = full;
    return true;
  }
}

int CDrevnaApp::SaveSubDesigns(CEditWindow* window, CSchematic* design, int ask, int clearUndo) {
  if (!design) return 0;
  CPtrDList children;
  GetSchematicList()->CollectChildren(design, &children);
  std::vector<CSchematic*> subDesigns;
  for (CPtrDListNode* n = children.GetHead(); n != nullptr; n = n->next)
    subDesigns.push_back(static_cast<CSchematic*>(n->data));
  children.RemoveAll();
  if (subDesigns.empty()) return 0;
  if (ask) {
    bool changed = false;
    for (CSchematic* sub : subDesigns) changed = changed || DesignHasChanges(sub);
    if (changed && MsgBoxYesNoId(kDrevnaSaveSubDesignsQuestion, IDS_DREVNA_CAPTION, nullptr, 0) == MSGBOX_NO)
      return kDrevnaRefusedSubDesigns;
  }
  for (CSchematic* sub : subDesigns) {
    if (const int rc = SaveDesign(window, sub, nullptr, clearUndo)) {
      // A cancelled name for an unnamed sub-design is shown too: the
      // netlist that asked for the save does not come.
      MsgBoxWarningId(static_cast<UINT>(rc), nullptr);
      return rc;
    }
  }
  return 0;
}

int CDrevnaApp::SaveDesignForNetlist(CEditWindow* window, CSchematic* root, CSchematic* current, int clearUndo) {
  if (!root || !current) return 0;
  if (!DesignHasFileName(current)) {
    MsgBoxInfoId(kDrevnaSaveBeforeNetlist, IDS_DREVNA_CAPTION, nullptr);
    const int rc = SaveDesign(window, root, nullptr, clearUndo);
    if (rc != 0) return rc;
  }
  if (g_askSaveBeforeNetlist.m_value &&
      MsgBoxYesNoId(kDrevnaAllChangesSaved, IDS_DREVNA_CAPTION, nullptr, 0) == MSGBOX_NO)
    return kDrevnaCancelled;
  int rc = SaveSubDesigns(window, root, 0, clearUndo);
  if (rc != 0) return rc;  // shown by SaveSubDesigns
  if (DesignHasChanges(root)) rc = SaveDesign(window, root, nullptr, clearUndo);
  if (rc != 0) MsgBoxWarningId(static_cast<UINT>(rc), nullptr);
  return rc;
}

int CDrevnaApp::ConfirmCloseDesign(CSchematic* design) {
  if (!design) return 1;
  // Every level's sub-designs get their save question; only a root asks
  // about closing the whole hierarchy first. A level's close takes every
  // level below it along (the documents of the designs under it), so each
  // of them is asked about, the levels below a sub-design before it.
  std::vector<CSchematic*> subDesigns;
  auto collect = [&](auto& self, CSchematic* parent) -> void {
    CPtrDList children;
    GetSchematicList()->CollectChildren(parent, &children);
    std::vector<CSchematic*> found;
    for (CPtrDListNode* n = children.GetHead(); n != nullptr; n = n->next)
      found.push_back(static_cast<CSchematic*>(n->data));
    children.RemoveAll();
    for (CSchematic* child : found) {
      self(self, child);
      subDesigns.push_back(child);
    }
  };
  collect(collect, design);
  if (design->IsTopLevel() && !subDesigns.empty() &&
      MsgBoxYesNoId(kDrevnaCloseHierarchyQuestion, IDS_DREVNA_CAPTION, nullptr, 0) != MSGBOX_YES)
    return 0;
  // One question per changed design that a document shows, the
  // sub-designs first; No closes without saving, Cancel (or a failed save)
  // keeps the document.
  auto ask = [this](CSchematic* shown) {
    if (!DesignHasChanges(shown)) return true;
    CPageEditContext* context = FindChangedContext(shown);
    if (!context) return true;
    return AskSaveDesign(nullptr, context, 0) == 0;
  };
  for (CSchematic* sub : subDesigns)
    if (FindDesignDocument(sub) && !ask(sub)) return 0;
  return ask(design) ? 1 : 0;
}

void CDrevnaApp::SetDesignDocumentPath(CSchematic* design) {
  if (!design) return;
  const std::string path = DesignFileName(design);
  if (path.empty()) return;
  if (FindDesignDocument(design)) SetDocumentPathName(design, path.c_str());
  AddToRecentFiles(path.c_str());
}

void CDrevnaApp::AddToRecentFiles(const char* path) {
  if (path) AddToRecentFileList(path);
}
