// CFileCallback's answers by report kind, and the directory tree deletion
// (the engine's removal without a confirmation function).
#include "orvath/ravemund/progress_handler.h"

#include <string>

#include "orvath/files/directory_tree.h"
#include "orvath/paths/pathstring.h"
#include "orvath/ravemund/operations_dialog.h"
#include "orvath/ravemund/ravemund_module.h"
#include "platform/window/window.h"

// Answers each engine report by writing into the caller's record, after putting its message on the
// dialog's status line. The answer follows from the kind of report and, for severe errors, from
// the operation the dialog is running; a cancel also sets the dialog's m_abort. The tree deletion
// shares no state with the callback.
void CFileCallback::report(callBackRecord& record) {
  if (m_dialog) m_dialog->SetStatusText(record.message ? record.message : "");
  switch (record.action.value()) {
    case DME_callBackAction::FileExistsAtDestination:
      record.answer = DME_callBackStatus::Overwrite;
      break;
    case DME_callBackAction::CannotAccessDir:
    case DME_callBackAction::CannotWriteFile:
    case DME_callBackAction::CannotReadFile:
    case DME_callBackAction::CannotMoveFile:
    case DME_callBackAction::CannotDeleteFile:
    case DME_callBackAction::ErrorWritingFile:
    case DME_callBackAction::FilenameTooLong:
    case DME_callBackAction::FilenameInvalid: {
      // Severe: a New ends; in a Restore the user decides. Any other
      // operation keeps the engine's own answer.
      const int operation = m_dialog ? m_dialog->m_operation : OperationNone;
      // A null dialog gave OperationNone above, so the branches that use m_dialog always have one.
      if (operation == OperationNew) {
        std::string text = ravemund::Text(18).c_str();
        text += record.message ? record.message : "";
        // Text 18 stands first, so a cut takes the tail of the engine's message.
        if (text.size() > 2047) text.resize(2047);
        ravemund::Message(m_dialog->m_hWnd, text.c_str(), MB_OK);
        record.answer = DME_callBackStatus::Cancel;
        m_dialog->m_abort = 1;
      } else if (operation == OperationRestore) {
        // Any result but IDOK aborts.
        if (ravemund::Message(m_dialog->m_hWnd, record.message ? record.message : "", MB_OKCANCEL) == IDOK) {
          record.answer = DME_callBackStatus::Okay;
        } else {
          m_dialog->m_abort = 1;
          record.answer = DME_callBackStatus::Cancel;
        }
      } else {
        // Returning here skips validate() as well, so record.answer is left untouched.
        return;
      }
      break;
    }
    default:
      record.answer = DME_callBackStatus::Okay;
      break;
  }
  record.answer.validate();
}

int DeleteDirectoryTree(const char* directory) {
  // A null or empty path fails with 1 before any removal is tried.
  if (!directory || !*directory) return 1;
  return removeDirectoryTree(pathstring(std::string(directory)), nullptr) == 0 ? 0 : 1;
}
