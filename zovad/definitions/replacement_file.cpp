// A new file beside a target that takes the target's place when complete.
#include "zovad/definitions/replacement_file.h"

#include <cstring>
#include <vector>

#include "common/managedfile.h"
#include "common/pathname.h"
#include "common/tempfile.h"
#include "plot/model/plot_host.h"
#include "zovad/definitions/definition_texts.h"

ReplacementFile::ReplacementFile(const std::string& target, const char* prefix) : target_(target) {
  // A read-only target is refused by Commit, so that each caller says
  // that the file could not be replaced; the new file's name is kept for
  // the callers' messages.
  std::unique_ptr<CManagedFile> opened;
  if (OpenReplacementFile(target.c_str(), "wb", &opened, prefix, false) != 0) return;
  file_ = std::move(opened);
  tempName_ = static_cast<const char*>(file_->m_path.GetFullPath());
}

ReplacementFile::~ReplacementFile() { Discard(); }

std::FILE* ReplacementFile::stream() const { return file_ ? file_->m_stream : nullptr; }

void ReplacementFile::Write(const std::string& text) {
  // A failed write sticks to the file: Commit answers it.
  if (file_ && !text.empty()) file_->Write(text.data(), 1, text.size());
}

bool ReplacementFile::Commit() {
  if (!file_) return false;
  const bool ok = CommitReplacementFile(&file_, target_.c_str()) == 0;
  tempName_.clear();
  return ok;
}

void ReplacementFile::Discard() {
  DiscardReplacementFile(&file_);
  tempName_.clear();
}

void SayFileNotWrittenWhole(const char* path) {
  if (!path) path = "";
  std::vector<char> text(std::strlen(path) + sizeof deftext::kDisplayWriteError);
  std::snprintf(text.data(), text.size(), deftext::kDisplayWriteError, path);
  Host().MessageBoxInfo("Zovad", text.data(), Host().MainWindow());
}
