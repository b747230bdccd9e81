// IFOarchive: copy into the staging directory, write the archive, remove
// the staging directory.
#include "orvath/operations/archive_operation.h"

#include <string>

#include "orvath/archive/compressed_archive.h"

namespace {

pathstring ArchivePathOf(const char* text) {
  pathstring path(text ? text : "");
  path.tidyUp(0);
  std::string lfn;
  if (!path.empty()) path.getLFN(lfn);
  return lfn.empty() ? path : pathstring(lfn);
}

}  // namespace

IFOarchive::IFOarchive(callBack& cb, const char* archive, const operationOptions& opts, workspace* src)
    : IFOcopy(cb, "", opts, src), archivePath(ArchivePathOf(archive)) {
  destination = staging.path();
  beginAction = DME_callBackAction::BeginningArchive;
  finishedAction = DME_callBackAction::FinishedArchive;
  destinationText = archivePath;
}

void IFOarchive::run() {
  IFOcopy::run();
  // A cancelled copy still ends in an archive of what it copied before the
  // cancel; only a Cancel to this question leaves the archive unwritten.
  DME_callBackStatus answer;
  report(DME_callBackAction::WritingArchive, answer, nullptr, nullptr, archivePath.c_str());
  if (answer != DME_callBackStatus::Cancel) {
    CompressedArchive writer;
    const int result = staging.path().empty()
                           ? kArchiveSourceMissing
                           : writer.create(staging.path().getPathNoSlash().c_str(), archivePath.c_str(), nullptr);
    if (result != 0) {
      reportAboutFile(DME_callBackAction::ErrorWritingFile, answer, archivePath);
    } else {
      report(DME_callBackAction::DoneWritingArchive, answer, nullptr, nullptr, archivePath.c_str());
    }
  }
  staging.remove();
}

int IFOarchive::resolveReference(pathstring& reference, int fromLibrary, int skipModels) {
  IFOcopy::resolveReference(reference, fromLibrary, skipModels);
  // Only what the archive holds is named relative to the referring file; a
  // file the copy did not take keeps its full path (a path relative to the
  // staging directory would lead nowhere once the archive is unpacked).
  if (!staging.path().empty() && reference.isInDirectory(staging.path()))
    reference.makeRelativeTo(currentTargetDirectory);
  return 1;
}
