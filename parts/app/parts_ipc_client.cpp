// The model editor's messaging client: received texts run as command files.
#include "parts/app/parts_ipc_client.h"

#include "parts/app/pt_menu.h"
#include "parts/library/device_mgr.h"
#include "platform/window/window.h"
#include "plot/commands/command_file.h"

namespace {

constexpr int kCmdFileRequest = 20;
constexpr int kCmdCloseRequest = 60;
constexpr char kClientName[] = "Varad";

// Set for the length of a scope: no question is shown meanwhile (another
// program is at the other end, nobody to answer it).
class QuietScope {
 public:
  QuietScope() : m_saved(g_partsQuiet) { g_partsQuiet = 1; }
  ~QuietScope() { g_partsQuiet = m_saved; }
  QuietScope(const QuietScope&) = delete;
  QuietScope& operator=(const QuietScope&) = delete;

 private:
  int m_saved;
};

}  // namespace

PartsIpcClient::PartsIpcClient(HWND mainWindow, ptMenuHost& host, const MenuTableRow* table)
    : CIpcClient(kClientName, mainWindow, nullptr, 0, FALSE),
      m_host(host),
      m_table(table),
      m_received(kClientName, [this](const char* text) { playText(text, m_table); }) {}

PartsIpcClient::~PartsIpcClient() = default;

int PartsIpcClient::OnMessage(int command, IpcRecord* record) {
  switch (command) {
    case kCmdFileRequest:
      return 0;
    case kIpcCmdAppText:
      if (record) runText(record->GetSender(), record->Text());
      return 0;
    case kCmdCloseRequest:
      return closeRequest();
    default:
      return 1;
  }
}

void PartsIpcClient::runText(DWORD sender, const char* text) { m_received.receive(sender, text); }

void PartsIpcClient::playText(const char* text, const MenuTableRow* table) {
  QuietScope quiet;
  CIpcTextSource source(text);
  CommandSource* previous = g_playback.active;
  g_playback.active = &source;
  source.Play(table);
  g_playback.active = previous;
}

int PartsIpcClient::mayClose(ptMenuHost& host) {
  QuietScope quiet;
  // Quiet, the checks keep a modified part but give up a modified library:
  // either keeps the program open. The library is looked at first, so that
  // a refused request leaves the part in hand as it was (the checks close
  // an unmodified part).
  if (host.libraryModified()) return 0;
  return host.closeChecks("Warning") ? 1 : 0;
}

int PartsIpcClient::closeRequest() {
  if (!mayClose(m_host)) return 1;
  PostQuitMessage(0);
  return 0;
}
