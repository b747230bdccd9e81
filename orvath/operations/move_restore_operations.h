// IFOmove and IFOrestore: two variants of the copy operation. The move
// copies like the copy and then deletes the copied files that lay in the
// source workspace, but only when every file was copied and nobody
// cancelled; files outside the workspace are copied and stay. The restore
// unpacks an archive into a staging directory of its own, opens that as a
// workspace, copies its files into the target workspace's directory and
// removes the staging directory.
#pragma once

#include <vector>

#include "orvath/operations/copy_operation.h"
#include "orvath/operations/staging_directory.h"

class IFOmove : public IFOcopy {
 public:
  IFOmove(callBack& callback, const char* destination, const operationOptions& options, workspace* source);
  void run() override;
};

class IFOrestore : public IFOcopy {
 public:
  IFOrestore(callBack& callback, const char* archivePath, const operationOptions& options, workspace* target);
  void run() override;

 private:
  pathstring archivePath;
  StagingDirectory staging;
  workspace* target;
};
