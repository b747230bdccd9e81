// The board document: its design's life and the few things it forwards.
#include "board/document/pcb_doc.h"

#include <memory>
#include <new>

#include "board/model/environment.h"
#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "common/ipcclient.h"
#include "common/msgbox.h"
#include "common/mvrecord.h"
#include "common/pathname.h"
#include "common/suiteini.h"
#include "platform/framework/doctemplate.h"
#include "platform/framework/view.h"
#include "platform/kernel/strings.h"

namespace {
PCBToolbarLists* g_toolbarLists = nullptr;

// The main window's text while a board window is active.
constexpr unsigned kBoardTitleText = 128;
// "Out of memory" (common.kres): the design could not be made.
constexpr unsigned kOutOfMemoryText = 51;

// The extension of path with its dot ("" when it has none).
CString ExtensionOf(const char* path) {
  const char* dot = nullptr;
  for (const char* at = path; *at != '\0'; ++at) {
    if (*at == '.') dot = at;
    if (*at == '/' || *at == '\\') dot = nullptr;
  }
  return dot != nullptr ? CString(dot) : CString();
}
}  // namespace

PCBToolbarLists* SetToolbarLists(PCBToolbarLists* lists) {
  PCBToolbarLists* before = g_toolbarLists;
  g_toolbarLists = lists;
  return before;
}

PCBToolbarLists* GetToolbarLists() { return g_toolbarLists; }

IMPLEMENT_DYNCREATE(PCBDoc, CDocument)

// The document handles no command itself.
BEGIN_MESSAGE_MAP(PCBDoc, CDocument)
END_MESSAGE_MAP()

PCBDoc::~PCBDoc() { delete m_design; }

void PCBDoc::Serialize(CArchive&) {}

void PCBDoc::SetPathName(const char* path, BOOL addToMRU) {
  if (path == nullptr || *path == '\0') {
    m_strPathName.Empty();
    return;
  }
  CString extension;
  if (CDocTemplate* docTemplate = GetDocTemplate()) docTemplate->GetDocString(extension, CDocTemplate::filterExt);
  if (lstrcmpi(ExtensionOf(path), extension) != 0) addToMRU = FALSE;
  CDocument::SetPathName(path, addToMRU);
}

PCBDesign* PCBDoc::CreateDesign(const char* path, bool named) {
  std::unique_ptr<PCBDesign> design;
  try {
    // A document's design, unlike a batch tool's, reports to the message
    // viewer and exchanges change orders with the schematic editor through
    // a link of its own. A program the hub does not know can reach no
    // viewer; a link would only answer every record with the box that says
    // so, so its designs leave their messages to the program's reporter, as
    // the schematic editor's do.
    design = IpcOwnId() > 0 ? std::make_unique<PCBDesign>(path, 1, DesignLayerMode())
                           : std::make_unique<PCBDesign>(path, DesignLayerMode());
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  design->SetNewDesign(named ? 0 : 1);
  return design.release();
}

BOOL PCBDoc::TakeDesign(const char* path, bool named) {
  delete m_design;
  m_design = CreateDesign(CPathName(path).GetFullPath(), named);
  // Without a design every forwarder would do nothing: the document is of
  // no use, and the template takes FALSE to drop it with its window. The
  // template says nothing itself, so the user is told why no window came.
  if (m_design == nullptr) {
    MsgBoxWarningId(kOutOfMemoryText, nullptr);
    return FALSE;
  }
  SetModifiedFlag(TRUE);
  return TRUE;
}

BOOL PCBDoc::OnNewDocument() {
  if (!CDocument::OnNewDocument()) return FALSE;
  return TakeDesign(GetTitle(), false);
}

BOOL PCBDoc::OnOpenDocument(const char* path) {
  if (!CDocument::OnOpenDocument(path)) return FALSE;
  return TakeDesign(path, true);
}

void PCBDoc::OnCloseDocument() {
  if (PCBToolbarLists* lists = GetToolbarLists()) lists->EmptyLists();
  CDocument::OnCloseDocument();
}

BOOL PCBDoc::SaveModified() {
  for (POSITION position = GetFirstViewPosition(); position != nullptr;) {
    auto* view = dynamic_cast<PCBDocumentView*>(GetNextView(position));
    if (view != nullptr && view->QueryClose() == 0) return FALSE;
  }
  return TRUE;
}

void PCBDoc::FillList(PCBToolbarList list, HWND box) {
  if (m_design == nullptr) return;
  PCBEnvironment& settings = m_design->GetEnvironment();
  switch (list) {
    case PCB_TOOLBAR_STYLES: settings.FillStyleCombo(box); break;
    case PCB_TOOLBAR_LAYERS: settings.FillLayerCombo(box); break;
    case PCB_TOOLBAR_GRIDS: settings.FillGridCombo(box); break;
  }
}

void PCBDoc::ListSelectionMade(PCBToolbarList list, const char* text) {
  if (m_design == nullptr) return;
  PCBEnvironment& settings = m_design->GetEnvironment();
  switch (list) {
    case PCB_TOOLBAR_STYLES: settings.SelectStyle(text); break;
    case PCB_TOOLBAR_LAYERS: settings.SelectLayer(text); break;
    case PCB_TOOLBAR_GRIDS: settings.SelectGrid(text); break;
  }
}

BOOL PCBDoc::GetLayerColor(const char* name, COLORREF* colour) {
  PCBLayerTable* table = m_design != nullptr ? m_design->GetLayerTable() : nullptr;
  std::uint32_t value = 0;
  if (table == nullptr || name == nullptr || table->GetColourByName(name, &value) == 0) return FALSE;
  if (colour != nullptr) *colour = value;
  return TRUE;
}

void PCBDoc::OnActivateApp() {
  if (m_design != nullptr) m_design->MarkActivated();
}

std::string PCBDoc::SetDesignTitle(const std::string& fileName) {
  SetTitle(fileName.c_str());
  char text[256] = "";
  LoadString(nullptr, kBoardTitleText, text, sizeof text);
  return text;
}
