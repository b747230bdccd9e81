// The OLE classes, as stand-ins: embedding, in-place editing, automation
// and drag and drop between programs do not exist on this system, so a
// program's OLE set-up compiles and runs and nothing is ever activated.
// AfxOleInit succeeds; a server document is an ordinary document that is
// never embedded; the template server and the class factories register
// nothing; no container ever asks for an item, so the in-place frame and
// its resize bar are never made; a drop target is registered and never
// gets a drop. Only the clipboard is real: a data source puts its blocks
// on the clipboard, and a data object attached to the clipboard reads them.
#pragma once

#include <cstdint>
#include <map>

#include "platform/controls/commctrl.h"
#include "platform/framework/control_bars.h"
#include "platform/framework/doctemplate.h"
#include "platform/framework/document.h"
#include "platform/framework/frame.h"
#include "platform/kernel/find.h"

// Starts OLE for the program: TRUE (there is nothing to start).
BOOL AfxOleInit();
// Control containment: nothing to enable.
void AfxEnableControlContainer();
// The application's lock count while OLE objects live (kept, never consulted).
void AfxOleLockApp();
void AfxOleUnlockApp();
LONG AfxOleLockCount();

// A class identifier.
struct CLSID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];
};
bool operator==(const CLSID& a, const CLSID& b);
// An interface identifier.
using IID = CLSID;

// --- COM objects of the system ---
// No system class is registered here: CoCreateInstance answers
// REGDB_E_CLASSNOTREG for every class and leaves *object null, so a program
// takes the road it has for a class that is not installed (a shortcut file
// that cannot be resolved is opened as the file itself).
constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
class IUnknown {
 public:
  virtual HRESULT QueryInterface(const IID& iid, void** object) = 0;
  virtual DWORD AddRef() = 0;
  virtual DWORD Release() = 0;

 protected:
  virtual ~IUnknown() = default;
};
HRESULT CoCreateInstance(const CLSID& clsid, IUnknown* outer, DWORD context, const IID& iid, void** object);

// The shell's shortcut object and what a program asks of it.
extern const CLSID CLSID_ShellLink;  // {00021401-0000-0000-C000-000000000046}
extern const IID IID_IShellLink;     // {000214EE-0000-0000-C000-000000000046}
extern const IID IID_IPersistFile;   // {0000010B-0000-0000-C000-000000000046}
using OLECHAR = wchar_t;
constexpr DWORD STGM_READ = 0x00000000;
constexpr DWORD SLR_NO_UI = 0x0001;
constexpr DWORD SLR_ANY_MATCH = 0x0002;
constexpr DWORD SLGP_SHORTPATH = 0x0001;
constexpr DWORD SLGP_UNCPRIORITY = 0x0002;
class IPersistFile : public IUnknown {
 public:
  virtual HRESULT Load(const OLECHAR* fileName, DWORD mode) = 0;
};
class IShellLink : public IUnknown {
 public:
  virtual HRESULT Resolve(HWND owner, DWORD flags) = 0;
  virtual HRESULT GetPath(char* file, int size, WIN32_FIND_DATA* data, DWORD flags) = 0;
};

// The drawing aspects of an item.
enum DVASPECT { DVASPECT_CONTENT = 1, DVASPECT_THUMBNAIL = 2, DVASPECT_ICON = 4, DVASPECT_DOCPRINT = 8 };

// The registry entries an update writes (none here).
enum OLE_APPTYPE { OAT_INPLACE_SERVER = 0, OAT_SERVER = 1, OAT_CONTAINER = 2, OAT_DISPATCH_OBJECT = 3 };

class COleObjectFactory : public CCmdTarget {
  DECLARE_DYNAMIC(COleObjectFactory)
 public:
  // Registers every class factory of the program: TRUE, with nothing registered.
  static BOOL RegisterAll();
  static BOOL UpdateRegistryAll(BOOL registerThem = TRUE);
};

class COleTemplateServer : public COleObjectFactory {
  DECLARE_DYNAMIC(COleTemplateServer)
 public:
  // Keeps the template and the class id; no container will ask for its documents.
  void ConnectTemplate(const CLSID& clsid, CDocTemplate* tmpl, BOOL multiInstance);
  void UpdateRegistry(OLE_APPTYPE type = OAT_INPLACE_SERVER, const char** insertable = nullptr,
                      const char** others = nullptr);
  CDocTemplate* GetTemplate() const { return template_; }

 private:
  CDocTemplate* template_ = nullptr;
  CLSID clsid_{};
};

// A document kept in a compound file when embedded; here a plain document.
class COleDocument : public CDocument {
  DECLARE_DYNAMIC(COleDocument)
 public:
  void EnableCompoundFile(BOOL enable = TRUE) { compound_ = enable != 0; }
  // Automation: nothing drives documents from outside.
  void EnableAutomation() {}

 private:
  bool compound_ = false;
};

class COleLinkingDoc : public COleDocument {
  DECLARE_DYNAMIC(COleLinkingDoc)
};

class COleServerItem;

class COleServerDoc : public COleLinkingDoc {
  DECLARE_DYNAMIC(COleServerDoc)
 public:
  ~COleServerDoc() override;
  // Never embedded, never edited in place.
  BOOL IsEmbedded() const { return FALSE; }
  BOOL IsInPlaceActive() const { return FALSE; }
  // The item a container would get (made by OnGetEmbeddedItem on the first call).
  COleServerItem* GetEmbeddedItem();
  // Tells the containers of the document's items that they changed: no
  // container holds one, so nothing is sent (the items are left as they are).
  void UpdateAllItems(COleServerItem* sender, LPARAM hint = 0, CObject* hintObject = nullptr,
                      DVASPECT aspect = DVASPECT_CONTENT);
  // Ends in-place editing's user interface: never active here, so nothing to end.
  virtual void OnDeactivateUI(BOOL undoable);
  // Errors are deferred to a container that asked without a user: never here.
  BOOL m_bDeferErrors = FALSE;

 protected:
  virtual COleServerItem* OnGetEmbeddedItem() = 0;

 private:
  COleServerItem* item_ = nullptr;
};

// The item a container would show of a server document.
class COleServerItem : public CCmdTarget {
  DECLARE_DYNAMIC(COleServerItem)
 public:
  COleServerItem(COleServerDoc* doc, BOOL autoDelete);
  COleServerDoc* GetDocument() const { return doc_; }
  // A link to part of a document (never made here), or the embedded item.
  BOOL IsLinkedItem() const { return FALSE; }
  void Serialize(CArchive&) override {}
  virtual BOOL OnDraw(CDC* dc, CSize& size) = 0;
  // The item's size for an aspect; the base class knows none (FALSE).
  virtual BOOL OnGetExtent(DVASPECT aspect, CSize& size);

 private:
  COleServerDoc* doc_;
};

// The frame of a document edited in place inside a container: never made
// here, as no container activates one.
class COleIPFrameWnd : public CFrameWnd {
  DECLARE_DYNCREATE(COleIPFrameWnd)
 public:
  // Where the in-place toolbars would be made: in the container's frame.
  virtual BOOL OnCreateControlBars(CFrameWnd* frame, CFrameWnd* doc);
};

// The resize handles around an item edited in place.
class COleResizeBar : public CControlBar {
  DECLARE_DYNAMIC(COleResizeBar)
 public:
  BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE, UINT id = 59395);
  void OnUpdateCmdUI(CCmdTarget*, BOOL) override {}
};

// Drops from other programs: registered, never dropped on.
class COleDropTarget : public CCmdTarget {
  DECLARE_DYNAMIC(COleDropTarget)
 public:
  BOOL Register(CWnd* wnd);
  void Revoke() { wnd_ = nullptr; }

 private:
  CWnd* wnd_ = nullptr;
};

// Blocks offered on the clipboard.
class COleDataSource : public CCmdTarget {
  DECLARE_DYNAMIC(COleDataSource)
 public:
  ~COleDataSource() override;
  // Takes the global memory block over as the data of format.
  void CacheGlobalData(UINT format, HANDLE block);
  // Puts every cached block on the clipboard (which takes them over) and
  // hands this source (made with new) to the clipboard, which deletes it
  // when the next source comes.
  void SetClipboard();

 private:
  std::map<UINT, HANDLE> blocks_;
};

// What the clipboard offers, read through a data object.
class COleDataObject {
 public:
  ~COleDataObject() { Release(); }
  BOOL AttachClipboard();
  void Release();
  BOOL IsDataAvailable(UINT format) const;
  // A copy of the clipboard's block of format (the caller frees it); null
  // when there is none.
  HANDLE GetGlobalData(UINT format) const;

 private:
  bool attached_ = false;
};

// The program's filter of calls between COM objects: none are made here,
// so its busy and not-responding boxes never show; switching them off or
// on is kept and changes nothing else.
class COleMessageFilter : public CCmdTarget {
  DECLARE_DYNAMIC(COleMessageFilter)
 public:
  void EnableBusyDialog(BOOL enable = TRUE) { busyDialog_ = enable != 0; }
  void EnableNotRespondingDialog(BOOL enable = TRUE) { notRespondingDialog_ = enable != 0; }
  BOOL IsBusyDialogEnabled() const { return busyDialog_; }

 private:
  bool busyDialog_ = true;
  bool notRespondingDialog_ = true;
};
COleMessageFilter* AfxOleGetMessageFilter();
