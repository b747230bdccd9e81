// The OLE stand-ins: start-up that succeeds, registrations that register
// nothing, documents that are never embedded, and the clipboard's data
// source and data object over the platform's clipboard.
#include "platform/framework/ole_standins.h"

#include <cstring>

#include "platform/window/window.h"

// Lets a program's OLE set-up run with fixed answers and stored settings, while clipboard transfer
// does real work. COleDataSource collects global memory blocks by format and hands them over in
// SetClipboard; COleDataObject opens the clipboard, copies blocks out and closes it again. Memory
// ownership moves along that path, from the data source to the clipboard, while a reader gets a
// separate copy. The lock count, the message filter and the current clipboard source are shared by
// the whole program.
IMPLEMENT_DYNAMIC(COleObjectFactory, CCmdTarget)
IMPLEMENT_DYNAMIC(COleTemplateServer, COleObjectFactory)
IMPLEMENT_DYNAMIC(COleDocument, CDocument)
IMPLEMENT_DYNAMIC(COleLinkingDoc, COleDocument)
IMPLEMENT_DYNAMIC(COleServerDoc, COleLinkingDoc)
IMPLEMENT_DYNAMIC(COleServerItem, CCmdTarget)
IMPLEMENT_DYNCREATE(COleIPFrameWnd, CFrameWnd)
IMPLEMENT_DYNAMIC(COleResizeBar, CControlBar)
IMPLEMENT_DYNAMIC(COleDropTarget, CCmdTarget)
IMPLEMENT_DYNAMIC(COleDataSource, CCmdTarget)
IMPLEMENT_DYNAMIC(COleMessageFilter, CCmdTarget)

// The identifiers of the shell's shortcut object and its interfaces.
const CLSID CLSID_ShellLink = {0x00021401, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IShellLink = {0x000214EE, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IPersistFile = {0x0000010B, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

bool operator==(const CLSID& a, const CLSID& b) {
  // Compared field by field; as IID is the same type, this serves interface identifiers too.
  return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 && std::memcmp(a.Data4, b.Data4, sizeof a.Data4) == 0;
}

HRESULT CoCreateInstance(const CLSID&, IUnknown*, DWORD, const IID&, void** object) {
  if (!object) return E_INVALIDARG;
  *object = nullptr;
  return REGDB_E_CLASSNOTREG;
}

COleMessageFilter* AfxOleGetMessageFilter() {
  static COleMessageFilter filter;
  return &filter;
}

namespace {
LONG g_lockCount = 0;
COleDataSource* g_onClipboard = nullptr;  // the last source handed to the clipboard
}  // namespace

BOOL AfxOleInit() { return TRUE; }

void AfxEnableControlContainer() {}

void AfxOleLockApp() { ++g_lockCount; }

void AfxOleUnlockApp() {
  // An unlock without a matching lock leaves the count at 0 instead of going negative.
  if (g_lockCount > 0) --g_lockCount;
}

LONG AfxOleLockCount() { return g_lockCount; }

void CDocTemplate::SetServerInfo(UINT idOleEmbedding, UINT idOleInPlaceServer, CRuntimeClass* ipFrameClass) {
  m_nIDServerResource = idOleEmbedding;
  m_nIDServerInPlaceResource = idOleInPlaceServer;
  m_pOleIPFrameClass = ipFrameClass;
}

BOOL COleObjectFactory::RegisterAll() { return TRUE; }

BOOL COleObjectFactory::UpdateRegistryAll(BOOL) { return TRUE; }

void COleTemplateServer::ConnectTemplate(const CLSID& clsid, CDocTemplate* tmpl, BOOL) {
  clsid_ = clsid;
  template_ = tmpl;
}

void COleTemplateServer::UpdateRegistry(OLE_APPTYPE, const char**, const char**) {}

// The document owns the item that OnGetEmbeddedItem returned, so an override must hand over one
// made with new and not delete it elsewhere.
COleServerDoc::~COleServerDoc() { delete item_; }

COleServerItem* COleServerDoc::GetEmbeddedItem() {
  // If the hook returns null, nothing is remembered and the next call asks it again.
  if (!item_) item_ = OnGetEmbeddedItem();
  return item_;
}

void COleServerDoc::UpdateAllItems(COleServerItem*, LPARAM, CObject*, DVASPECT) {}

void COleServerDoc::OnDeactivateUI(BOOL) {}

COleServerItem::COleServerItem(COleServerDoc* doc, BOOL) : doc_(doc) {}

BOOL COleServerItem::OnGetExtent(DVASPECT, CSize&) { return FALSE; }

BOOL COleIPFrameWnd::OnCreateControlBars(CFrameWnd*, CFrameWnd*) { return TRUE; }

// No window is made; the result only tells whether a parent was given.
BOOL COleResizeBar::Create(CWnd* parent, DWORD, UINT) { return parent != nullptr; }

BOOL COleDropTarget::Register(CWnd* wnd) {
  wnd_ = wnd;
  // The window pointer is kept even when the answer is FALSE for a window without a handle.
  return wnd && wnd->m_hWnd;
}

COleDataSource::~COleDataSource() {
  // Forgetting itself here keeps a later SetClipboard from deleting this source a second time.
  if (g_onClipboard == this) g_onClipboard = nullptr;
  for (auto& [format, block] : blocks_) GlobalFree(block);
}

void COleDataSource::CacheGlobalData(UINT format, HANDLE block) {
  auto it = blocks_.find(format);
  // A format holds one block, so caching it again frees the earlier one; the caller must no longer
  // use that handle.
  if (it != blocks_.end()) GlobalFree(it->second);
  blocks_[format] = block;
}

void COleDataSource::SetClipboard() {
  if (OpenClipboard(nullptr)) {
    EmptyClipboard();
    // An accepted block belongs to the clipboard, so its entry is nulled and the loop below skips
    // it. With two formats of which one is refused, only the refused block is freed; if the
    // clipboard could not be opened, all of them are.
    for (auto& [format, block] : blocks_)
      if (SetClipboardData(format, block)) block = nullptr;
    CloseClipboard();
  }
  for (auto& [format, block] : blocks_)
    if (block) GlobalFree(block);
  blocks_.clear();
  // The clipboard holds on to the source it was handed until the next one comes.
  if (g_onClipboard != this) delete g_onClipboard;
  // Set last, because the deleted source's destructor resets this pointer to null.
  g_onClipboard = this;
}

BOOL COleDataObject::AttachClipboard() {
  // Closes an earlier attachment first, so each successful open is matched by one close.
  Release();
  attached_ = OpenClipboard(nullptr) != 0;
  return attached_;
}

void COleDataObject::Release() {
  if (attached_) CloseClipboard();
  // Clearing the flag lets Release be called again, as the destructor does, without a second
  // close.
  attached_ = false;
}

BOOL COleDataObject::IsDataAvailable(UINT format) const { return attached_ && IsClipboardFormatAvailable(format); }

HANDLE COleDataObject::GetGlobalData(UINT format) const {
  if (!attached_) return nullptr;
  // This handle stays the clipboard's property and must not be freed here, hence the copy, which
  // outlives Release.
  HANDLE data = GetClipboardData(format);
  if (!data) return nullptr;
  std::size_t size = GlobalSize(data);
  HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!copy) return nullptr;
  const void* from = GlobalLock(data);
  void* to = GlobalLock(copy);
  if (from && to) std::memcpy(to, from, size);
  if (to) GlobalUnlock(copy);
  if (from) GlobalUnlock(data);
  return copy;
}
