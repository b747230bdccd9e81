// The commands that change or read existing checkpoints: Delete removes a
// checkpoint directory, Restore copies a checkpoint's files back into the
// working directory (asking the host to save, close and reopen what it has
// open), View Journal writes the journal of all checkpoints and opens it in
// the user's text editor.
#include <cstring>
#include <string>

#include "orvath/checkpoints/checkpoint.h"
#include "orvath/library/engine_entry.h"
#include "orvath/paths/pathstring.h"
#include "orvath/ravemund/operations_dialog.h"
#include "orvath/ravemund/progress_handler.h"
#include "orvath/ravemund/ravemund_module.h"
#include "orvath/workspace/design_workspace.h"
#include "platform/controls/commctrl.h"
#include "platform/kernel/files.h"
#include "platform/kernel/process.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/namespace.h"
#include "platform/kernel/system.h"
#include "platform/window/window.h"

using ravemund::AskHost;
using ravemund::Format;
using ravemund::Message;
using ravemund::Text;
using ravemund::WaitCursor;

namespace {

bool IsOpen(int state) { return state == 1 || state == 3; }

// The reason a WinExec result gives ("" for the others).
std::string LaunchReason(UINT result) {
  switch (result) {
    case 0: return Text(157).c_str();
    case 2: return Text(158).c_str();
    case 3: return Text(159).c_str();
    case 11: return Text(160).c_str();
    default: return "";
  }
}

// A path as one argument of a command line: quoted when it holds a blank
// or a character a command line gives a meaning (quotes are doubled back
// slashes before them, by the Win32 splitting rules).
std::string CommandArgument(const std::string& path) {
  if (!path.empty() && path.find_first_of(" \t\"") == std::string::npos) return path;
  std::string out = "\"";
  size_t slashes = 0;
  for (char c : path) {
    if (c == '\\') {
      ++slashes;
      out += c;
      continue;
    }
    if (c == '"') out.append(slashes + 1, '\\');
    slashes = 0;
    out += c;
  }
  out.append(slashes, '\\');
  return out + "\"";
}

}  // namespace

void CCheckPointDialog::OnDelete() {
  m_operation = OperationDelete;
  const std::string directory = pathstring(m_designPath.c_str()).getPathNoSlash();
  SetCurrentDirectory(directory.c_str());
  if (m_selected < 0) return;
  const char* checkpoint = m_checkPointPath.c_str();
  if (Message(m_hWnd, Format(120, checkpoint), MB_YESNO) != IDYES) return;
  if (IsOpen(AskHost(m_callback, checkpoint, CheckPointHostState))) {
    if (Message(m_hWnd, Format(121, checkpoint), MB_YESNO) != IDYES) {
      Message(m_hWnd, Format(122, checkpoint));
      return;
    }
    if (AskHost(m_callback, checkpoint, CheckPointHostClose) == 4) {
      Message(m_hWnd, Format(123, checkpoint));
      return;
    }
  }
  {
    WaitCursor wait;
    SetStatusText(Format(124, checkpoint));
    const std::string tree = pathstring(std::string(checkpoint)).getPathNoSlash();
    if (DeleteDirectoryTree(tree.c_str()) != 0) {
      Message(m_hWnd, Format(12, checkpoint));
      return;
    }
  }
  {
    WaitCursor wait;
    m_list.DeleteItem(m_selected);
  }
  const int count = m_list.GetItemCount();
  if (count == 0) {
    ClearSelection();
  } else {
    if (m_selected >= count) m_selected = count - 1;
    SelectCheckPoint(m_selected);
    m_list.SetFocus();
    m_list.EnsureVisible(m_selected, FALSE);
    m_list.SetItemState(m_selected, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
  ShowCount();
  Invalidate();
  UpdateWindow();
}

void CCheckPointDialog::OnRestore() {
  m_operation = OperationRestore;
  if (m_selected < 0) return;
  m_abort = 0;
  const std::string checkpoint = m_checkPointPath.c_str();
  const std::string design = m_designPath.c_str();
  bool reopen = false;
  // 1. The checkpoint's own schematic, when the host has it open.
  const int checkpointState = AskHost(m_callback, checkpoint.c_str(), CheckPointHostState);
  if (IsOpen(checkpointState)) {
    if (checkpointState == 3) {
      const int answer = Message(m_hWnd, Format(100, checkpoint.c_str()), MB_YESNOCANCEL);
      if (answer == IDCANCEL) return;
      if (answer == IDYES && AskHost(m_callback, checkpoint.c_str(), CheckPointHostSave) == 5) {
        Message(m_hWnd, Format(130, checkpoint.c_str()));
        return;
      }
    }
    if (AskHost(m_callback, checkpoint.c_str(), CheckPointHostClose) == 4) {
      Message(m_hWnd, Format(131, checkpoint.c_str()));
      return;
    }
  }
  // 2. The working schematic, likewise; it is reopened afterwards.
  bool closeFailed = false;
  const int workingState = AskHost(m_callback, design.c_str(), CheckPointHostState);
  if (IsOpen(workingState)) {
    if (workingState == 3) {
      const int answer = Message(m_hWnd, Format(132, design.c_str()), MB_YESNOCANCEL);
      if (answer == IDCANCEL) return;
      if (answer == IDYES && AskHost(m_callback, design.c_str(), CheckPointHostSave) == 5) {
        Message(m_hWnd, Format(133, design.c_str()));
        return;
      }
    }
    if (AskHost(m_callback, design.c_str(), CheckPointHostClose) == 4) {
      Message(m_hWnd, Format(134, design.c_str()));
      closeFailed = true;
    }
    reopen = true;
  }
  if (!closeFailed) {
    // 3. A checkpoint of the working schematic first, when the user wants.
    if (pathstring(design.c_str()).existsFile() &&
        Message(m_hWnd, Format(135, design.c_str()), MB_YESNO) == IDYES) {
      OnNew();
      m_operation = OperationRestore;
    }
    // 4. The copy.
    SetStatusText(Format(136, checkpoint.c_str()));
    {
      WaitCursor wait;
      RestoreCheckPoint();
    }
    if (reopen) AskHost(m_callback, design.c_str(), CheckPointHostOpen);
  }
  ShowCount();
}

void CCheckPointDialog::RestoreCheckPoint() {
  SetStatusText(Text(137));
  LoadLibraries();
  SetStatusText(Text(104));
  SetStatusText(Text(138));
  m_abort = 0;
  pathstring checkpoint(m_checkPointPath.c_str());
  checkpoint.tidyUp(0);
  const std::string directory = checkpoint.getPathNoSlash();
  DME_Status status;
  workspace* ws = CreateWorkspace(status, directory.c_str());
  if (!ws) {
    Message(m_hWnd, Format(139, m_checkPointPath.c_str()));
    SetStatusText("");
    return;
  }
  SetStatusText(Text(140));
  ws->selectWorkspaceFileItems();
  {
    // The selected files go back into the working directory; the copy
    // leaves the process in the checkpoint directory, which is why Delete
    // moves out of it first.
    CFileCallback handler(this);
    operationOptions options;
    options.localize = DME_localizeEnum(DME_localizeEnum::IncludeLocal);
    options.includeCheckpoints = 0;
    options.includeOutputFiles = 0;
    const std::string working = pathstring(m_designPath.c_str()).getPathNoSlash();
    ws->copy(handler, working.c_str(), options);
  }
  pathstring description(m_designPath.c_str());
  description.changeExt(Text(142).c_str());
  DeleteFile(description.c_str());
  if (!m_abort) SetStatusText(Text(141));
  else Message(m_hWnd, Text(19));
  delete ws;
}

void CCheckPointDialog::OnViewJournal() {
  m_operation = OperationViewJournal;
  SetStatusText(Text(150));
  char windows[1001] = {};
  const UINT length = GetWindowsDirectory(windows, 1000);
  if (length == 0 || length >= 1000) {
    Message(m_hWnd, Text(151));
    SetStatusText(Text(151));
    return;
  }
  std::string journal = std::string(windows) + Text(152).c_str();
  CreateDirectory(journal.c_str(), nullptr);
  journal += Text(153).c_str();
  DeleteFile(journal.c_str());
  const int result = createJournal(m_designPath.c_str(), journal.c_str());
  if (result != 0 || !pathstring(journal.c_str()).existsFile()) {
    const CString text = Format(154, journal.c_str());
    Message(m_hWnd, text);
    SetStatusText(text);
    return;
  }
  // The user's editor, then the system's plain editor; the journal travels
  // as one argument whatever its path holds.
  char editor[2048] = {};
  AskHost(m_callback, nullptr, CheckPointHostTextEditor, editor);
  editor[sizeof editor - 1] = '\0';
  std::string commands[2];
  int tries = 0;
  if (editor[0]) commands[tries++] = std::string(editor) + " " + CommandArgument(journal);
  commands[tries++] = std::string(Text(156).c_str()) + CommandArgument(journal);
  for (int i = 0; i < tries; ++i) {
    const UINT launched = WinExec(commands[i].c_str(), SW_SHOWNORMAL);
    if (launched > 31) {
      SetStatusText("");
      return;
    }
    const CString text = Format(155, commands[i].c_str()) + LaunchReason(launched).c_str();
    Message(m_hWnd, text);
    SetStatusText(text);
  }
}
