// IFOmove and IFOrestore.
#include "orvath/operations/move_restore_operations.h"

#include <memory>
#include <string>

#include "orvath/archive/compressed_archive.h"
#include "orvath/items/design_file_item.h"
#include "orvath/library/engine_entry.h"
#include "orvath/workspace/design_workspace.h"
#include "platform/kernel/files.h"

namespace {

constexpr int kModeTextLength = 512;

}  // namespace

// --- move ---------------------------------------------------------------------------------

IFOmove::IFOmove(callBack& cb, const char* dest, const operationOptions& opts, workspace* src)
    : IFOcopy(cb, dest, opts, src) {
  beginAction = DME_callBackAction::BeginningMove;
  globalLibraryAction = DME_callBackAction::MovingGlobalLibFile;
  finishedAction = DME_callBackAction::FinishedMove;
}

void IFOmove::run() {
  if (!source) return;
  DME_callBackStatus answer;
  char mode[kModeTextLength + 1] = {};
  options.localize.getMessageString(mode, sizeof mode);
  report(beginAction, answer, nullptr, nullptr, mode);
  if (answer == DME_callBackStatus::Cancel) {
    cancel();
    return;
  }
  prepareDestination();

  bool failed = false;
  std::vector<fileItem*> sources;     // copied files of the workspace, in order
  std::vector<pathstring> written;    // every target written
  while (fileItem* x = nextItem()) {
    if (!copyItem()) {
      failed = true;
      continue;
    }
    written.push_back(currentTarget);
    if (x->isLocal()) sources.push_back(x);
  }
  writeLocalizedLibraries();

  if (isCancelled() || failed) {
    report(failed ? DME_callBackAction::FilesNotDeletedError : DME_callBackAction::FilesNotDeletedCancel, answer,
           nullptr);
    unlockAll();
    return;
  }
  report(DME_callBackAction::DeletingSourceFiles, answer, nullptr);
  for (fileItem* x : sources) {
    if (isCancelled()) break;
    report(DME_callBackAction::DeletingFile, answer, x);
    if (answer == DME_callBackStatus::Keep) continue;
    if (!isCancelled() && isPartLib(x)) {
      report(DME_callBackAction::DeletingGlobalLibFile, answer, x);
      if (answer == DME_callBackStatus::Keep) continue;
    }
    if (isCancelled()) break;
    const pathstring path(x->getPath());
    // A source that is also where a copy went (a move onto itself, or
    // onto the other file's place) is the copy now: it stays.
    bool isCopy = false;
    for (const pathstring& t : written) isCopy = isCopy || t.compareEqualQuickly(path);
    if (isCopy) continue;
    path.setReadOnly(0);
    if (!DeleteFile(path.c_str())) {
      report(DME_callBackAction::CannotDeleteFile, answer, x);
      if (isCancelled()) break;
      continue;
    }
    if (auto* d = dynamic_cast<DesignFileItem*>(x)) d->setExists(0);
  }
  unlockAll();
}

// --- restore ------------------------------------------------------------------------------

IFOrestore::IFOrestore(callBack& cb, const char* archive, const operationOptions& opts, workspace* into)
    : IFOcopy(cb, "", opts, into), target(into) {
  archivePath = pathstring(archive ? archive : "");
  archivePath.tidyUp(0);
  if (target) destination = pathstring(target->getDirectory());
  beginAction = DME_callBackAction::BeginningRestore;
  finishedAction = DME_callBackAction::FinishedRestore;
  destinationText = archivePath;
}

void IFOrestore::run() {
  if (!target) return;
  DME_callBackStatus answer;
  if (beginAction.value() != DME_callBackAction::invalid) {
    char mode[kModeTextLength + 1] = {};
    options.localize.getMessageString(mode, sizeof mode);
    report(beginAction, answer, nullptr, nullptr, mode);
    if (answer == DME_callBackStatus::Cancel) cancel();
    beginAction = DME_callBackAction::invalid;
  }
  if (isCancelled()) return;
  report(DME_callBackAction::ReadingArchive, answer, nullptr, nullptr, archivePath.c_str());
  if (answer == DME_callBackStatus::Cancel) return;

  CompressedArchive reader;
  const int result = staging.path().empty() || archivePath.empty()
                         ? kArchiveSourceMissing
                         : reader.extract(archivePath.c_str(), staging.path().getPathNoSlash().c_str());
  std::unique_ptr<workspace> restored;
  if (result == 0) {
    report(DME_callBackAction::DoneReadingArchive, answer, nullptr, nullptr, archivePath.c_str());
    if (answer == DME_callBackStatus::Cancel) return;
    DME_Status status;
    restored.reset(OpenWorkspace(status, staging.path().c_str()));
  }
  if (!restored) {
    // The archive could not be read, or what it held opens no workspace.
    auto* ws = dynamic_cast<DesignWorkspace*>(target);
    if (fileItem* item = ws ? ws->getOrCreateFileItem(archivePath.c_str(), nullptr) : nullptr)
      report(DME_callBackAction::ErrorReadingFile, answer, item);
    else
      reportAboutFile(DME_callBackAction::ErrorReadingFile, answer, archivePath);
    staging.remove();
    return;
  }
  auto* w = dynamic_cast<DesignWorkspace*>(restored.get());
  if (w) w->selectWorkspaceFileItems();
  source = restored.get();
  IFOcopy::run();
  if (w) w->flushLibraryCaches(0);
  source = nullptr;
  restored.reset();
  staging.remove();
}
