// IFOarchive: the copy of a workspace's selection into a staging directory
// of its own, packed into one compressed archive file. References in the
// copied files are made relative to the file that holds them, so that the
// archive can be unpacked anywhere. A copy cancelled part-way still ends in
// an archive of what it copied; only a Cancel to the question before the
// archive is written leaves it unwritten. A failing writer leaves no archive
// behind (the writer works under a temporary name and renames it on
// success), and an earlier archive of that name stays as it was.
#pragma once

#include "orvath/operations/copy_operation.h"
#include "orvath/operations/staging_directory.h"

class IFOarchive : public IFOcopy {
 public:
  IFOarchive(callBack& callback, const char* archivePath, const operationOptions& options, workspace* source);
  void run() override;
  int resolveReference(pathstring& reference, int fromLibrary, int skipModels) override;

 private:
  StagingDirectory staging;
  pathstring archivePath;
};
