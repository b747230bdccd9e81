// kstv-orvath: the design manager engine's operations from the command line.
//
//   kstv-orvath archive create <source directory or file> <archive>
//   kstv-orvath archive extract <archive> <destination directory>
//   kstv-orvath archive list <archive>
//   kstv-orvath ls <workspace directory>
//   kstv-orvath deps <design file>
//   kstv-orvath fixup <design file> [<destination directory>]
//   kstv-orvath checkpoint list <schematic>
//   kstv-orvath checkpoint remove <checkpoint directory>
//   kstv-orvath checkpoint journal <schematic> <journal file>
//   kstv-orvath copy|move [options] <workspace> <destination directory>
//   kstv-orvath archive [options] <workspace> <archive>
//   kstv-orvath restore [options] <workspace> <archive>
//
// ls reads the library settings of the suite ini file, scans the
// dependencies of the directory's files (which brings the files they use
// elsewhere into the workspace) and prints one line per item of the
// workspace's item list, in the list's order: the file type, the category
// and the locality (the engine's texts) and the full path, separated by
// tabs.
//
// deps prints the full path of every file the design depends on, each
// once, depth first (a file's own dependencies right after it). fixup
// rewrites the references of a design file in place, or writes a copy of
// it into the destination directory with every reference made absolute.
// checkpoint list prints a line per checkpoint of the schematic: its
// number, its creation time and its directory.
//
// copy, move and archive take the workspace's files (every file of its
// directory, or those named by --select) with what they depend on, as far
// as --localize says; restore unpacks the archive into the workspace. Each
// report of the operation is printed on standard output as its action's
// keyword, a tab and its text; a scripted answer follows as a tab, "->" and
// the answer. Options:
//   --localize=none|local|global|all   what dependencies go along (local)
//   --checkpoints, --output-files      take those of the selected designs
//   --select=<file>                    a file of the workspace (repeatable)
//   --answer=<action>:<n>=<answer>[:<name>]
//       the n-th report of the action (its keyword; n may be "*" for every
//       one) is answered Okay, Cancel, Keep, Overwrite or Rename; a rename
//       gives the new name (in the target's own directory).
//
// Exit status 0 on success, 1 when the operation failed (its code and what
// it means on standard error), 2 for a wrong command line.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <memory>

#include "orvath/archive/compressed_archive.h"
#include "orvath/checkpoints/checkpoint.h"
#include "orvath/items/callback.h"
#include "orvath/scanning/function_object.h"
#include "orvath/library/engine_entry.h"
#include "orvath/paths/pathstring.h"
#include "orvath/workspace/design_workspace.h"
#include "platform/kernel/file_times.h"
#include "platform/kernel/namespace.h"

namespace {

constexpr const char kUsage[] =
    "usage: kstv-orvath archive create <source> <archive>\n"
    "       kstv-orvath archive extract <archive> <destination>\n"
    "       kstv-orvath archive list <archive>\n"
    "       kstv-orvath ls <workspace>\n"
    "       kstv-orvath deps <design file>\n"
    "       kstv-orvath fixup <design file> [<destination directory>]\n"
    "       kstv-orvath checkpoint list <schematic>\n"
    "       kstv-orvath checkpoint remove <checkpoint directory>\n"
    "       kstv-orvath checkpoint journal <schematic> <journal file>\n"
    "       kstv-orvath copy|move [options] <workspace> <destination directory>\n"
    "       kstv-orvath archive [options] <workspace> <archive>\n"
    "       kstv-orvath restore [options] <workspace> <archive>\n"
    "       options: --localize=none|local|global|all --checkpoints --output-files\n"
    "                --select=<file> --answer=<action>:<n|*>=<answer>[:<name>]\n";

// The suite ini file: a bare name, which the private-profile services look
// for in the Windows directory.
constexpr const char kSuiteIniName[] = "kstv.ini";

struct CodeText {
  int code;
  const char* text;
};

constexpr CodeText kArchiveErrors[] = {
    {kArchiveCannotCreate, "a file or directory cannot be created"},
    {kArchiveShortWrite, "the archive cannot be written"},
    {kArchiveScratchCopy, "the compressed data cannot be copied into the archive"},
    {kArchiveBadHeader, "this is not a compressed archive"},
    {kArchiveSourceMissing, "the source cannot be read, or does not fit an archive"},
    {kArchiveScratchCreate, "the scratch file cannot be created"},
    {kArchiveBadEntry, "an entry of the archive is damaged"},
    {kArchiveCrcMismatch, "an expanded file does not match its checksum"},
    {kArchiveExpandFailed, "the compressed data of an entry are damaged"},
    {kArchiveCompressFailed, "a file cannot be compressed"},
    {kArchiveSameFile, "the source and the archive are the same file"},
};

int Fail(const char* operation, int code) {
  const char* text = "unknown failure";
  for (const CodeText& e : kArchiveErrors)
    if (e.code == code) text = e.text;
  std::fprintf(stderr, "kstv-orvath: archive %s failed (%d): %s\n", operation, code, text);
  return 1;
}

std::string LocalTime(std::uint64_t ticks) {
  const FILETIME utc{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
  FILETIME local;
  SYSTEMTIME st;
  if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &st)) return "(no time)";
  char text[64];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", st.wYear, st.wMonth, st.wDay, st.wHour,
                st.wMinute, st.wSecond);
  return text;
}

int ListArchive(const char* archive) {
  CompressedArchive reader;
  std::vector<ArchiveListing> entries;
  const int result = reader.list(archive, entries);
  for (const ArchiveListing& e : entries) {
    const ArchiveEntryRecord& r = e.record;
    std::printf("%s %s %10u %10u %08X %s%s\n", r.isDirectory() ? "d" : "-", LocalTime(r.lastWriteTime).c_str(),
                r.uncompressedSize, r.compressedSize, r.crc, e.name.c_str(), r.isDirectory() ? "/" : "");
  }
  return result == 0 ? 0 : Fail("list", result);
}

std::string MessageText(const designManagerDLLenum& member) {
  char text[256] = {};
  member.getMessageString(text, sizeof text);
  return text;
}

// Notices of a scan or fix-up go to standard error.
class NoticePrinter : public callBack {
 public:
  void report(callBackRecord& r) override {
    char text[256] = {};
    r.action.getMessageString(text, sizeof text);
    std::fprintf(stderr, "kstv-orvath: %s%s%s\n", text, *r.text9 ? ": " : "", r.text9);
  }
};

int ListWorkspace(const char* path) {
  // Opening a workspace makes a missing directory; listing must not.
  // Made absolute first (so that "." names the current directory), so
  // that the items' paths are full ones.
  std::vector<char> full(4096);
  const DWORD n = GetFullPathName(path, static_cast<DWORD>(full.size()), full.data(), nullptr);
  pathstring dir(n > 0 && n < full.size() ? full.data() : path);
  dir.tidyUp(0);
  if (dir.empty() || !dir.existsDirectory()) {
    std::fprintf(stderr, "kstv-orvath: ls: %s is not a directory\n", path);
    return 1;
  }
  SetIniFileContext(kSuiteIniName, nullptr);
  DME_Status status;
  std::unique_ptr<workspace> ws(OpenWorkspace(status, dir.c_str()));
  if (!ws) {
    std::fprintf(stderr, "kstv-orvath: ls: %s\n", MessageText(status).c_str());
    RemoveIniFileContext();
    return 1;
  }
  // The files the directory's items depend on join the workspace as their
  // dependencies are scanned (libraries on LIBPATH, files elsewhere), so
  // every item of the directory is scanned before the list is printed.
  DesignWorkspace* dws = static_cast<DesignWorkspace*>(ws.get());
  const std::vector<DesignFileItem*> own = dws->getItems();
  NoticePrinter notices;
  for (DesignFileItem* item : own) delete item->getAllDependencies(&notices, 0);
  for (DesignFileItem* item : dws->getItems())
    std::printf("%s\t%s\t%s\t%s\n", MessageText(item->getFileType()).c_str(), MessageText(item->getCategory()).c_str(),
                MessageText(item->getLocality()).c_str(), item->getPath());
  ws.reset();
  RemoveIniFileContext();
  return 0;
}

// The file's full path, and the workspace of its directory with the
// file's item in it.
struct OpenDesign {
  std::unique_ptr<workspace> ws;
  DesignFileItem* item = nullptr;
};

bool OpenDesignFile(const char* operation, const char* path, OpenDesign& d) {
  std::vector<char> full(4096);
  const DWORD n = GetFullPathName(path, static_cast<DWORD>(full.size()), full.data(), nullptr);
  pathstring file(n > 0 && n < full.size() ? full.data() : path);
  file.tidyUp(0);
  if (file.empty() || !file.existsFile()) {
    std::fprintf(stderr, "kstv-orvath: %s: %s is not a file\n", operation, path);
    return false;
  }
  SetIniFileContext(kSuiteIniName, nullptr);
  DME_Status status;
  d.ws.reset(OpenWorkspace(status, file.getPath().c_str()));
  if (!d.ws) {
    std::fprintf(stderr, "kstv-orvath: %s: %s\n", operation, MessageText(status).c_str());
    return false;
  }
  d.item = dynamic_cast<DesignFileItem*>(
      static_cast<DesignWorkspace*>(d.ws.get())->getOrCreateFileItem(file.c_str(), nullptr));
  return d.item != nullptr;
}

int ListDependencies(const char* path) {
  OpenDesign d;
  if (!OpenDesignFile("deps", path, d)) {
    RemoveIniFileContext();
    return 1;
  }
  NoticePrinter notices;
  std::unique_ptr<List<fileItem*>> all(d.item->getAllDependencies(&notices, 0));
  for (fileItem* f : *all) std::printf("%s\n", f->getPath());
  d.ws.reset();
  RemoveIniFileContext();
  return 0;
}

// Leaves references as they are (in place), or makes each absolute
// against the directory of the file it stands in (into a directory).
class AbsoluteReferences : public InternalFunctionObject {
 public:
  AbsoluteReferences(const pathstring* base, callBack& cb) : base(base), cb(cb) {}
  int resolveReference(pathstring& reference, int, int) override {
    if (base && !reference.empty()) reference.assignRelativeTo(*base);
    return 1;
  }
  void issueReport(const DME_callBackAction& action, const char* text, fileItem* other) override {
    callBackRecord r;
    r.action = action;
    r.text9 = text ? text : "";
    r.item = other;
    cb.report(r);
  }

 private:
  const pathstring* base;
  callBack& cb;
};

int FixUp(const char* path, const char* destinationDirectory) {
  OpenDesign d;
  if (!OpenDesignFile("fixup", path, d)) {
    RemoveIniFileContext();
    return 1;
  }
  NoticePrinter notices;
  const pathstring source = d.item->fullPathString();
  pathstring destination = source;
  if (destinationDirectory) {
    std::vector<char> full(4096);
    const DWORD n = GetFullPathName(destinationDirectory, static_cast<DWORD>(full.size()), full.data(), nullptr);
    pathstring dir(n > 0 && n < full.size() ? full.data() : destinationDirectory);
    dir.tidyUp(0);
    if (!dir.existsDirectory()) {
      std::fprintf(stderr, "kstv-orvath: fixup: %s is not a directory\n", destinationDirectory);
      RemoveIniFileContext();
      return 1;
    }
    destination = dir;
    destination.appendComponent(source.getBase());
  }
  const pathstring base = d.item->directoryString();
  AbsoluteReferences references(destinationDirectory ? &base : nullptr, notices);
  const int result = d.item->fixUpReferences(source, destination, &references);
  if (result == 0) std::fprintf(stderr, "kstv-orvath: fixup: %s names no other files\n", path);
  d.ws.reset();
  RemoveIniFileContext();
  return result == 1 ? 0 : 1;
}

int CheckPointFailure(const char* operation, int code) {
  const char* text = "unknown failure";
  switch (code) {
    case CheckPointReadDirectoryError: text = "the checkpoint directory cannot be read"; break;
    case CheckPointOutOfMemory: text = "out of memory"; break;
    case CheckPointInvalidName: text = "this is not a checkpoint directory"; break;
    case CheckPointDirectoryNotFound: text = "the checkpoint directory does not exist"; break;
    case CheckPointCannotCreate: text = "the checkpoint cannot be created"; break;
    case DirectoryRemovalFailed: text = "the checkpoint could not be removed completely"; break;
    case -1: text = "the journal cannot be written"; break;
    default: break;
  }
  std::fprintf(stderr, "kstv-orvath: checkpoint %s failed (%d): %s\n", operation, code, text);
  return 1;
}

int RunCheckPoint(const std::vector<std::string>& args) {
  if (args[1] == "list" && args.size() == 3) {
    List<fileItem*> list;
    const int r = getCheckPoints(args[2].c_str(), &list);
    for (fileItem* f : list) {
      auto* cp = dynamic_cast<CheckPoint*>(f);
      SYSTEMTIME t{};
      FileTimeToSystemTime(f->getLastWriteTime(), &t);
      std::printf("%03d\t%04u-%02u-%02u %02u:%02u\t%s\n", cp ? cp->getNumber() : 0, t.wYear, t.wMonth, t.wDay, t.wHour,
                  t.wMinute, f->getPath());
      delete f;
    }
    return r == 0 ? 0 : CheckPointFailure("list", r);
  }
  if (args[1] == "remove" && args.size() == 3) {
    CheckPoint cp;
    const int r = cp.remove(args[2].c_str(), nullptr);
    return r == 0 ? 0 : CheckPointFailure("remove", r);
  }
  if (args[1] == "journal" && args.size() == 4) {
    const int r = createJournal(args[2].c_str(), args[3].c_str());
    return r == 0 ? 0 : CheckPointFailure("journal", r);
  }
  std::fputs(kUsage, stderr);
  return 2;
}

// One scripted answer: the n-th report of an action (0: every one).
struct ScriptedAnswer {
  std::string action;
  int nth = 0;
  DME_callBackStatus answer;
  std::string name;
};

// Prints every report of an operation and gives the scripted answers.
class ReportPrinter : public callBack {
 public:
  explicit ReportPrinter(std::vector<ScriptedAnswer> script) : script(std::move(script)) {}
  void report(callBackRecord& r) override {
    const std::string action = r.action.getFileString();
    const int n = ++seen[action];
    std::printf("%s\t%s", action.c_str(), r.message ? r.message : "");
    for (const ScriptedAnswer& a : script) {
      if (a.action != action || (a.nth != 0 && a.nth != n)) continue;
      r.answer = a.answer;
      std::printf("\t-> %s", MessageText(a.answer).c_str());
      if (a.answer == DME_callBackStatus::Rename) {
        // The new name in the target's own directory; the texts stay
        // valid until the next report.
        renameDirectory = r.text4 ? r.text4 : "";
        renameName = a.name;
        r.text3 = renameName.c_str();
        r.text4 = renameDirectory.c_str();
        std::printf(" %s", a.name.c_str());
      }
      break;
    }
    std::printf("\n");
    std::fflush(stdout);
  }

 private:
  std::vector<ScriptedAnswer> script;
  std::map<std::string, int> seen;
  std::string renameName, renameDirectory;
};

bool ParseAnswer(const std::string& text, ScriptedAnswer& out) {
  const size_t colon = text.find(':'), equals = text.find('=');
  if (colon == std::string::npos || equals == std::string::npos || equals < colon) return false;
  out.action = text.substr(0, colon);
  const std::string nth = text.substr(colon + 1, equals - colon - 1);
  if (nth == "*") {
    out.nth = 0;
  } else {
    char* end = nullptr;
    const long n = std::strtol(nth.c_str(), &end, 10);
    if (nth.empty() || *end || n < 1 || n > 1000000) return false;
    out.nth = static_cast<int>(n);
  }
  std::string answer = text.substr(equals + 1);
  const size_t nameAt = answer.find(':');
  if (nameAt != std::string::npos) {
    out.name = answer.substr(nameAt + 1);
    answer.resize(nameAt);
  }
  static const std::pair<const char*, DME_callBackStatus::eType> kAnswers[] = {
      {"Okay", DME_callBackStatus::Okay},           {"Cancel", DME_callBackStatus::Cancel},
      {"Keep", DME_callBackStatus::Keep},           {"Overwrite", DME_callBackStatus::Overwrite},
      {"Rename", DME_callBackStatus::Rename}};
  for (const auto& a : kAnswers)
    if (answer == a.first) {
      out.answer = a.second;
      return true;
    }
  return false;
}

std::string FullPath(const std::string& path) {
  std::vector<char> full(4096);
  const DWORD n = GetFullPathName(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  pathstring p(n > 0 && n < full.size() ? full.data() : path.c_str());
  p.tidyUp(0);
  return p;
}

// copy, move, archive and restore of a workspace.
int RunOperation(const std::vector<std::string>& args) {
  const std::string& command = args[0];
  operationOptions options;
  std::vector<std::string> selected, positional;
  std::vector<ScriptedAnswer> script;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.rfind("--localize=", 0) == 0) {
      const std::string mode = a.substr(11);
      const char* const kModes[] = {"none", "local", "global", "all"};
      int value = -1;
      for (int m = 0; m < 4; ++m)
        if (mode == kModes[m]) value = m;
      if (value < 0) {
        std::fputs(kUsage, stderr);
        return 2;
      }
      options.localize = value;
    } else if (a == "--checkpoints") {
      options.includeCheckpoints = 1;
    } else if (a == "--output-files") {
      options.includeOutputFiles = 1;
    } else if (a.rfind("--select=", 0) == 0) {
      selected.push_back(a.substr(9));
    } else if (a.rfind("--answer=", 0) == 0) {
      ScriptedAnswer answer;
      if (!ParseAnswer(a.substr(9), answer)) {
        std::fprintf(stderr, "kstv-orvath: %s: cannot read the answer '%s'\n", command.c_str(), a.c_str() + 9);
        return 2;
      }
      script.push_back(answer);
    } else if (a.rfind("--", 0) == 0) {
      std::fputs(kUsage, stderr);
      return 2;
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() != 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string directory = FullPath(positional[0]);
  const std::string other = FullPath(positional[1]);
  SetIniFileContext(kSuiteIniName, nullptr);
  DME_Status status;
  std::unique_ptr<workspace> ws(OpenWorkspace(status, directory.c_str()));
  if (!ws) {
    std::fprintf(stderr, "kstv-orvath: %s: %s\n", command.c_str(), MessageText(status).c_str());
    RemoveIniFileContext();
    return 1;
  }
  auto* dws = static_cast<DesignWorkspace*>(ws.get());
  if (selected.empty()) {
    dws->selectWorkspaceFileItems();
  } else {
    for (const std::string& name : selected) {
      pathstring path(name.c_str());
      path.assignRelativeTo(dws->getDirectoryPathstring());
      fileItem* item = dws->findFileItem(path.c_str());
      if (!item) {
        std::fprintf(stderr, "kstv-orvath: %s: %s is no file of the workspace\n", command.c_str(), name.c_str());
        ws.reset();
        RemoveIniFileContext();
        return 1;
      }
      item->select();
    }
  }
  ReportPrinter printer(script);
  // Through the workspace's own operations, as the design manager calls
  // them (the restore sets its options itself).
  if (command == "copy")
    ws->copy(printer, other.c_str(), options);
  else if (command == "move")
    ws->move(printer, other.c_str(), options);
  else if (command == "archive")
    ws->archive(printer, other.c_str(), options);
  else
    ws->restore(printer, other.c_str(), options);
  ws.reset();
  RemoveIniFileContext();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const bool archiveFile =
      args.size() >= 2 && args[0] == "archive" && (args[1] == "create" || args[1] == "extract" || args[1] == "list");
  if (!args.empty() && !archiveFile &&
      (args[0] == "copy" || args[0] == "move" || args[0] == "archive" || args[0] == "restore"))
    return RunOperation(args);
  if (archiveFile) {
    CompressedArchive archive;
    if (args[1] == "create" && args.size() == 4) {
      const int r = archive.create(args[2].c_str(), args[3].c_str(), nullptr);
      return r == 0 ? 0 : Fail("create", r);
    }
    if (args[1] == "extract" && args.size() == 4) {
      const int r = archive.extract(args[2].c_str(), args[3].c_str());
      return r == 0 ? 0 : Fail("extract", r);
    }
    if (args[1] == "list" && args.size() == 3) return ListArchive(args[2].c_str());
  }
  if (args.size() == 2 && args[0] == "ls") return ListWorkspace(args[1].c_str());
  if (args.size() >= 3 && args[0] == "checkpoint") return RunCheckPoint(args);
  if (args.size() == 2 && args[0] == "deps") return ListDependencies(args[1].c_str());
  if ((args.size() == 2 || args.size() == 3) && args[0] == "fixup")
    return FixUp(args[1].c_str(), args.size() == 3 ? args[2].c_str() : nullptr);
  std::fputs(kUsage, stderr);
  return 2;
}
