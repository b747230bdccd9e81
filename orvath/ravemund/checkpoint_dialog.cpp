// The exported CheckPointDialog: it owns a copy of the schematic's path,
// runs the working-schematic check (a path inside a checkpoint leads to the
// design's working schematic, restored from that checkpoint when missing)
// and shows the Checkpoint Operations dialog.
#include "orvath/ravemund/checkpoint_dialog.h"

#include <cstring>
#include <new>
#include <string>

#include "orvath/paths/pathstring.h"
#include "orvath/ravemund/operations_dialog.h"
#include "orvath/ravemund/ravemund_module.h"
#include "platform/controls/commctrl.h"
#include "platform/framework/cstring.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/namespace.h"
#include "platform/kernel/system.h"
#include "platform/window/window.h"

namespace {

char* CopyPath(const char* path) {
  if (!path) return nullptr;
  const size_t size = std::strlen(path) + 1;
  char* copy = new (std::nothrow) char[size];
  if (copy) std::memcpy(copy, path, size);
  return copy;
}

// Answers whether the dialog is to be shown; may change its design path.
bool CheckWorkingSchematic(CCheckPointDialog& dialog) {
  const std::string path = dialog.m_designPath.c_str();
  if (path.find(ravemund::Text(5).c_str()) == std::string::npos) return true;
  // C:\d\amp\chkpoint.003\amp.sch names the working schematic C:\d\amp.sch.
  pathstring tidied(path.c_str());
  tidied.tidyUp(0);
  pathstring working = pathstring(tidied.getPathNoSlash()).getPathNoSlash();
  working += ravemund::Text(6).c_str();
  if (working.existsFile()) {
    dialog.m_designPath = working.c_str();
    dialog.m_checkPointPath = "";
    return true;
  }
  const CString question = ravemund::Format(7, working.c_str(), path.c_str());
  if (ravemund::Message(nullptr, question, MB_YESNO) != IDYES) return false;
  dialog.m_checkPointPath = path.c_str();
  dialog.m_designPath = working.c_str();
  dialog.LoadSettingsFileName();
  {
    // No command runs yet (operation 0): the engine's own answers to severe
    // errors stand, without a box.
    ravemund::WaitCursor wait;
    dialog.RestoreCheckPoint();
  }
  dialog.m_designPath = working.c_str();
  dialog.m_checkPointPath = "";
  return true;
}

}  // namespace

CheckPointDialog::CheckPointDialog() = default;

CheckPointDialog::CheckPointDialog(const char* path, CheckPointCallBack cb)
    : designPath_(CopyPath(path)), callback_(cb) {}

CheckPointDialog::CheckPointDialog(const CString& path, CheckPointCallBack cb)
    : designPath_(CopyPath(path.c_str())), callback_(cb) {}

CheckPointDialog::~CheckPointDialog() { delete[] designPath_; }

CheckPointDialog::CheckPointDialog(const CheckPointDialog& other)
    : designPath_(CopyPath(other.designPath_)), action_(other.action_), callback_(other.callback_) {}

CheckPointDialog& CheckPointDialog::operator=(const CheckPointDialog& other) {
  if (this == &other) return *this;
  action_ = other.action_;
  callback_ = other.callback_;
  char* copy = CopyPath(other.designPath_);
  delete[] designPath_;
  designPath_ = copy;
  return *this;
}

void CheckPointDialog::DoModal() {
  if (!designPath_) return;
  CCheckPointDialog dialog;
  dialog.m_designPath = designPath_;
  dialog.m_callback = callback_;
  if (!CheckWorkingSchematic(dialog)) return;
  InitCommonControls();  // the list, the check lists
  if (dialog.CDialog::DoModal() == -1)
    ravemund::Message(nullptr, ravemund::Format(16, static_cast<unsigned>(GetLastError())));
}

void CheckPointDialog::DoModal(const char* path) {
  if (!path || !*path) return;
  char* copy = CopyPath(path);
  delete[] designPath_;
  designPath_ = copy;
  DoModal();
}

void CheckPointDialog::DoModal(const CString& path) { DoModal(path.c_str()); }

int CheckPointDialog::GetAction() { return action_; }

void CheckPointDialog::SetCallBack(CheckPointCallBack cb) { callback_ = cb; }
