// The stimulus editor's messaging client: received texts run as texts from
// another program.
#include "tivak/app/tivak_ipc_client.h"

#include <utility>

#include "platform/window/window.h"
#include "plot/commands/command_file.h"
#include "tivak/commands/command_interp.h"
#include "tivak/commands/file_locks.h"

namespace {
constexpr int kCmdFileRequest = 20;
constexpr int kCmdCloseRequest = 60;
}  // namespace

TivakIpcClient::TivakIpcClient(HWND mainWindow, wlReceivedTexts::Player play)
    : CIpcClient(kStimEditorProgramName, mainWindow, nullptr, 0, FALSE),
      m_mainWindow(mainWindow),
      m_received(kStimEditorProgramName, std::move(play)) {}

TivakIpcClient::TivakIpcClient(HWND mainWindow, tvMenu& menu)
    : TivakIpcClient(mainWindow, [&menu](const char* text) { playText(text, menu); }) {}

TivakIpcClient::~TivakIpcClient() = default;

void TivakIpcClient::playText(const char* text, tvMenu& menu) {
  CIpcTextSource source(text ? text : "");
  tvPlayCommands(source, false, menu);
}

int TivakIpcClient::OnMessage(int command, IpcRecord* record) {
  switch (command) {
    case kCmdFileRequest:
      return 0;
    case kIpcCmdAppText:
      if (record) runText(record->GetSender(), record->Text());
      return 0;
    case kCmdCloseRequest:
      // Posted: the frame's close (and its questions about unsaved
      // libraries) runs after this message has been answered.
      if (m_mainWindow) PostMessage(m_mainWindow, WM_CLOSE, 0, 0);
      return 0;
    default:
      return 1;
  }
}
