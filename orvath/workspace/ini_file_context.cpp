// IniFileContext: reading LIBPATH, "Part Libs" and "Special Libs", and
// finding libraries on the library path.
#include "orvath/workspace/ini_file_context.h"

#include <cctype>
#include <optional>

#include "platform/kernel/files.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/strings.h"
#include "simulator/util/text_tokens.h"

namespace {

// A setting of the ini file, whole; none when missing (a value that
// begins with '*' counts as missing).
std::optional<std::string> ReadSetting(const char* section, const char* key, const std::string& file) {
  std::vector<char> buf(1024);
  for (;;) {
    const DWORD n = GetPrivateProfileString(section, key, "*", buf.data(), static_cast<DWORD>(buf.size()),
                                            file.c_str());
    if (n + 1 < buf.size() || buf.size() >= (1u << 24)) {
      if (buf[0] == '*') return std::nullopt;
      return std::string(buf.data(), n);
    }
    buf.resize(buf.size() * 2);  // cut to size: read again with more room
  }
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

IniFileContext::IniFileContext(const char* name, Notify n) : iniFileName(name ? name : "") {
  if (n) notify = n;
  load();
  if (notify) notify();
}

void IniFileContext::reset(const char* name, Notify n) {
  const bool previousNameEmpty = iniFileName.empty();
  iniFileName = name ? name : "";
  if (n) notify = n;
  if (loaded && previousNameEmpty) return;
  load();
  if (notify) notify();
}

void IniFileContext::load() {
  const std::optional<std::string> value = ReadSetting("KESTRAVA", "LIBPATH", iniFileName);
  if (!value) return;

  libPath.clear();
  UtlTokenizer fields(value->c_str(), ";", 0, "\"");
  const int n = fields.GetCount();
  for (int i = 0; i < n; ++i) {
    pathstring dir(fields.GetToken(i).GetText());
    dir.tidyUp(0);
    libPath += '"';
    libPath += dir;
    libPath += i + 1 < n ? "\";" : "\"";
  }

  addPartLibEntry("MARKER [.SLB]");
  for (int k = 1;; ++k) {
    const std::string key = "LIB" + std::to_string(k);
    const std::optional<std::string> entry = ReadSetting("Part Libs", key.c_str(), iniFileName);
    if (!entry) break;
    addPartLibEntry(entry->c_str());
  }
  loaded = 1;
  for (int k = 1;; ++k) {
    const std::string key = "LIB" + std::to_string(k);
    const std::optional<std::string> path = ReadSetting("Special Libs", key.c_str(), iniFileName);
    if (!path) break;
    if (!path->empty()) addSpecialLib(path->c_str());
  }
}

std::vector<pathstring> IniFileContext::getLibraryDirectories() const {
  std::vector<pathstring> dirs;
  UtlTokenizer fields(libPath.c_str(), ";", 1, "\"");
  for (int i = 0; i < fields.GetCount(); ++i) {
    const UtlString text = fields.GetToken(i);
    if (!text.IsEmpty()) dirs.emplace_back(text.GetText());  // also an entry written as ""
  }
  return dirs;
}

int IniFileContext::isLibraryDirectory(const std::vector<pathstring>& directories, const char* directory) {
  if (!directory) return 0;
  for (pathstring dir : directories) {
    dir.tidyUp(0);
    if (dir.empty()) continue;  // names no directory
    // One separator at the end, also for a directory written with one.
    dir.forceEndInSlash();
    if (lstrcmpi(dir.c_str(), directory) == 0) return 1;
  }
  return 0;
}

const IniFileContext::Library* IniFileContext::findPartLib(const char* fullPath) const {
  if (!fullPath) return nullptr;
  for (const Library& lib : partLibs)
    if (lstrcmpi(lib.path.c_str(), fullPath) == 0) return &lib;
  return nullptr;
}

int IniFileContext::findOnLibraryPath(const char* name, std::string& fullPath) const {
  fullPath.clear();
  if (!name || !*name) return 0;
  pathstring file(name);
  file.tidyUp(0);
  const bool ownDirectory = !file.getPath().empty();
  UtlTokenizer dirs(libPath.c_str(), ";", 0, "\"");
  for (int i = 0; i < dirs.GetCount(); ++i) {
    const std::string tried = ownDirectory ? std::string(file) : std::string(dirs.GetToken(i).GetText()) + "\\" + file;
    if (GetFileAttributes(tried.c_str()) != INVALID_FILE_ATTRIBUTES) {
      fullPath = tried;
      return 1;
    }
  }
  return 0;
}

void IniFileContext::addPartLibEntry(const char* entry) {
  if (!entry || !*entry) return;
  UtlTokenizer fields(entry, " ", 0, "\"");
  const std::string base = fields.GetToken(0).GetText();
  std::string extensions;
  for (int i = 1; i < fields.GetCount(); ++i) extensions += fields.GetToken(i).GetText();
  extensions = Lower(extensions);
  if (extensions.find(".slb") != std::string::npos) addPartLib((base + ".slb").c_str());
  if (extensions.find(".plb") != std::string::npos) addPartLib((base + ".plb").c_str());
}

void IniFileContext::addPartLib(const char* name) {
  std::string full;
  if (!findOnLibraryPath(name, full)) return;
  const std::string lower = Lower(full);
  const int kind = lower.find(".slb") != std::string::npos ? 1 : lower.find(".plb") != std::string::npos ? 3 : 0;
  partLibs.push_back({pathstring(full), kind});
}

void IniFileContext::addSpecialLib(const char* path) {
  pathstring p(path);
  p.tidyUp(0);
  specialLibs.push_back({p, 1});
}

void IniFileContext::deleteLibraryItems() {
  partLibs.clear();
  specialLibs.clear();
}
