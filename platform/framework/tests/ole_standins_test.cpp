// The OLE stand-ins: a server program's set-up runs and nothing is ever
// embedded; the clipboard's data source and data object carry a block.
#include <cstring>

#include "platform/framework/tests/fixture.h"

namespace {
namespace ole_standins_test {

class Item : public COleServerItem {
 public:
  explicit Item(COleServerDoc* doc) : COleServerItem(doc, TRUE) {}
  BOOL OnDraw(CDC*, CSize&) override { return TRUE; }
};

class ServerDoc : public COleServerDoc {
 public:
  int itemsMade = 0;

 protected:
  COleServerItem* OnGetEmbeddedItem() override {
    ++itemsMade;
    return new Item(this);
  }
};

class OleStandIns : public kstv::fwtest::FrameworkTest {};

TEST_F(OleStandIns, AServersSetUpRunsAndNothingIsEmbedded) {
  EXPECT_TRUE(AfxOleInit());
  AfxOleLockApp();
  EXPECT_EQ(AfxOleLockCount(), 1);
  AfxOleUnlockApp();
  AfxOleUnlockApp();  // never below zero
  EXPECT_EQ(AfxOleLockCount(), 0);

  using kstv::fwtest::NoteDoc;
  using kstv::fwtest::NoteFrame;
  using kstv::fwtest::NoteView;
  CMultiDocTemplate tmpl(kstv::fwtest::IDR_NOTETYPE, RUNTIME_CLASS(NoteDoc), RUNTIME_CLASS(NoteFrame),
                         RUNTIME_CLASS(NoteView));
  tmpl.SetServerInfo(5, 4, RUNTIME_CLASS(COleIPFrameWnd));
  COleTemplateServer server;
  server.ConnectTemplate(CLSID{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}}, &tmpl, FALSE);
  EXPECT_EQ(server.GetTemplate(), &tmpl);
  EXPECT_TRUE(COleTemplateServer::RegisterAll());
  server.UpdateRegistry(OAT_INPLACE_SERVER);

  ServerDoc doc;
  doc.EnableCompoundFile();
  doc.EnableAutomation();
  EXPECT_FALSE(doc.IsEmbedded());
  COleServerItem* item = doc.GetEmbeddedItem();
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(doc.GetEmbeddedItem(), item);  // made once, owned by the document
  EXPECT_EQ(doc.itemsMade, 1);
  EXPECT_EQ(item->GetDocument(), &doc);
  CSize size;
  EXPECT_FALSE(item->OnGetExtent(DVASPECT_CONTENT, size));
}

TEST_F(OleStandIns, NoSystemClassIsRegisteredSoAShortcutCannotBeResolved) {
  // The shell's shortcut object, as a program asks for it: the class is not
  // registered, and the pointer comes back null.
  void* link = reinterpret_cast<void*>(1);
  EXPECT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLink, &link),
            REGDB_E_CLASSNOTREG);
  EXPECT_EQ(link, nullptr);
  EXPECT_TRUE(FAILED(REGDB_E_CLASSNOTREG));
  EXPECT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLink, nullptr), E_INVALIDARG);
  // The identifiers are the system's: {00021401-0000-0000-C000-000000000046}.
  EXPECT_EQ(CLSID_ShellLink, (CLSID{0x00021401, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}}));
  EXPECT_FALSE(CLSID_ShellLink == IID_IShellLink);
  // A server document's item updates and in-place ends are callable and change nothing.
  ServerDoc doc;
  doc.UpdateAllItems(nullptr);
  doc.OnDeactivateUI(FALSE);
  EXPECT_EQ(doc.itemsMade, 0);
  EXPECT_FALSE(doc.m_bDeferErrors);
  AfxOleGetMessageFilter()->EnableBusyDialog(FALSE);
  EXPECT_FALSE(AfxOleGetMessageFilter()->IsBusyDialogEnabled());
  AfxOleGetMessageFilter()->EnableBusyDialog(TRUE);
}

TEST_F(OleStandIns, ADataSourcesBlockComesBackThroughADataObject) {
  const UINT format = 0xC0F0;  // a format of the program's own
  const char bytes[] = "block\0with a zero";
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof bytes);
  std::memcpy(GlobalLock(block), bytes, sizeof bytes);
  GlobalUnlock(block);
  auto* source = new COleDataSource;  // the clipboard keeps it
  source->CacheGlobalData(format, block);
  source->SetClipboard();

  COleDataObject data;
  EXPECT_FALSE(data.IsDataAvailable(format));  // not attached yet
  ASSERT_TRUE(data.AttachClipboard());
  EXPECT_TRUE(data.IsDataAvailable(format));
  EXPECT_FALSE(data.IsDataAvailable(CF_TEXT));
  HANDLE copy = data.GetGlobalData(format);
  ASSERT_NE(copy, nullptr);
  data.Release();
  ASSERT_EQ(GlobalSize(copy), sizeof bytes);
  EXPECT_EQ(std::memcmp(GlobalLock(copy), bytes, sizeof bytes), 0);
  GlobalUnlock(copy);
  GlobalFree(copy);
}

}  // namespace ole_standins_test
}  // namespace
