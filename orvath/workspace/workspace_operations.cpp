// The workspace's file operations: each runs one operation object of its
// kind on the workspace, from the workspace directory.
#include "orvath/operations/archive_operation.h"
#include "orvath/operations/copy_operation.h"
#include "orvath/operations/move_restore_operations.h"
#include "orvath/workspace/design_workspace.h"
#include "platform/kernel/namespace.h"

void DesignWorkspace::copy(callBack& cb, const char* destination, operationOptions& options) {
  SetCurrentDirectory(directory.c_str());
  IFOcopy operation(cb, destination, options, this);
  operation.run();
}

void DesignWorkspace::move(callBack& cb, const char* destination, operationOptions& options) {
  SetCurrentDirectory(directory.c_str());
  IFOmove operation(cb, destination, options, this);
  operation.run();
}

void DesignWorkspace::archive(callBack& cb, const char* archivePath, operationOptions& options) {
  SetCurrentDirectory(directory.c_str());
  IFOarchive operation(cb, archivePath, options, this);
  operation.run();
}

void DesignWorkspace::restore(callBack& cb, const char* archivePath, operationOptions& options) {
  // An archive holds a workspace's files as they were: they come back as
  // they are, checkpoints and output files with them.
  options.localize = DME_localizeEnum::IncludeLocal;
  options.includeCheckpoints = 1;
  options.includeOutputFiles = 1;
  SetCurrentDirectory(directory.c_str());
  IFOrestore operation(cb, archivePath, options, this);
  operation.run();
}
