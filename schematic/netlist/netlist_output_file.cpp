// The output files of the netlist writers.
#include "schematic/netlist/netlist_output_file.h"

#include <cstdio>

#include "common/appenv.h"
#include "common/filecodes.h"
#include "common/pathname.h"
#include "common/tempfile.h"
#include "platform/kernel/strings.h"
#include "schematic/netlist/netlist_messages.h"

namespace {
constexpr int kCannotOpenFile = 2808;  // "Cannot open file: "
}  // namespace

int CNetlistOutputFile::Open() {
  file = std::make_unique<CManagedFile>(CPathName(path.c_str()), "wt");
  if (file->m_state == MF_STATE_FAILED || !file->m_stream) {
    error = kCannotOpenFile;
    NetlistMessages().ReportId(kCannotOpenFile, path.c_str(), -1, -1, 0, nullptr, nullptr, 0);
  }
  return error;
}

int CNetlistOutputFile::OpenReplacement() {
  replacement = true;
  if (OpenReplacementFile(path.c_str(), "wt", &file) != 0) {
    error = kCannotOpenFile;
    NetlistMessages().ReportId(kCannotOpenFile, path.c_str(), -1, -1, 0, nullptr, nullptr, 0);
  }
  return error;
}

int CNetlistOutputFile::Commit() {
  if (error || !file) return error;
  const int rc = CommitReplacementFile(&file, path.c_str());
  if (rc == FILE_ERR_CANNOT_OPEN) {
    error = kCannotOpenFile;
    NetlistMessages().ReportId(kCannotOpenFile, path.c_str(), -1, -1, 0, nullptr, nullptr, 0);
  } else if (rc) {
    Note(rc);
    ReportWriteFailure();
  }
  return error;
}

void CNetlistOutputFile::Discard() {
  if (replacement) {
    DiscardReplacementFile(&file);
  } else if (file) {
    file->Close();
  }
  file.reset();
}

int CNetlistOutputFile::Flush() {
  if (file && file->m_stream) {
    Note(file->Flush());
    if (std::ferror(file->m_stream)) Note(FILE_ERR_DISK_FULL);
  }
  return error;
}

void CNetlistOutputFile::ReportWriteFailure() const {
  if (!error || error == kCannotOpenFile) return;
  // The file layer's texts, for a program whose own tables lack them.
  EnsureFileCodeTexts();
  char text[512] = "";
  AppLoadText(static_cast<UINT>(error), text, sizeof text);
  std::string message = text;
  message += ' ';
  message += path;
  NetlistMessages().Report(error, message.c_str(), -1, -1, 0, nullptr, nullptr, 0);
}
