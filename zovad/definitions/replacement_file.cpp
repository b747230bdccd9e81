// A new file beside a target that takes the target's place when complete.
#include "zovad/definitions/replacement_file.h"

#include <cstring>
#include <vector>

#include "common/pathname.h"
#include "common/tempfile.h"
#include "platform/kernel/files.h"
#include "plot/model/plot_host.h"
#include "zovad/definitions/definition_texts.h"

ReplacementFile::ReplacementFile(const std::string& target, const char* prefix) : target_(target) {
  CPathName name(target.c_str());
  CString dir = name.GetDir();
  CPathName temp;
  if (MakeTempFileName(temp, prefix, static_cast<const char*>(dir), nullptr, nullptr, false) != 0) return;
  tempName_ = static_cast<const char*>(temp);
  file_ = kfopen(tempName_.c_str(), "wb");
  if (!file_) kremove(tempName_.c_str());
}

void ReplacementFile::Write(const std::string& text) {
  if (file_ && std::fwrite(text.data(), 1, text.size(), file_) != text.size()) failed_ = true;
}

bool ReplacementFile::Commit() {
  if (!file_) return false;
  bool ok = !failed_ && std::fflush(file_) == 0 && !std::ferror(file_);
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  if (ok) {
    kreplacemode(tempName_.c_str(), target_.c_str());
    ok = krename(tempName_.c_str(), target_.c_str()) == 0;
  }
  if (!ok) kremove(tempName_.c_str());
  tempName_.clear();
  return ok;
}

void ReplacementFile::Discard() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  if (!tempName_.empty()) kremove(tempName_.c_str());
  tempName_.clear();
}

void SayFileNotWrittenWhole(const char* path) {
  if (!path) path = "";
  std::vector<char> text(std::strlen(path) + sizeof deftext::kDisplayWriteError);
  std::snprintf(text.data(), text.size(), deftext::kDisplayWriteError, path);
  Host().MessageBoxInfo("Zovad", text.data(), Host().MainWindow());
}
