// The Windows-form path name space over the host file system.
//
// Owns: the drive table (section [Drives] of kstv.ini in the Windows
// directory, read once and kept until KernelResetNameSpace), the text rules
// that turn any name into a full Windows-form path, and the two directions of
// the mapping between Windows-form paths and host paths. Windows-form names
// are code page 1252 bytes; host names are UTF-8.

#include "platform/kernel/namespace.h"

#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/kernel/handles.h"
#include "platform/kernel/kinternal.h"

namespace kstv::kernel {

// --- code page 1252 <-> UTF-8 ----------------------------------------------

namespace {

// Code points of the bytes 0x80-0x9F in code page 1252. The five positions
// the code page leaves open map to the C1 control of the same number, so
// every byte survives a round trip.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Three bytes are the longest form needed: the callers pass a table entry, at most 0x2122, or a
// byte up to 0xFF. The euro sign 0x20AC becomes E2 82 AC, and 0xE9 becomes C3 A9.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Length of a valid UTF-8 sequence at s[i] and its code point; 0 when the
// bytes there are not valid UTF-8.
std::size_t DecodeUtf8(const std::string& s, std::size_t i, char32_t& cp) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  std::size_t len;
  // The smallest code point that needs this sequence length. It catches overlong spellings in the
  // last check: C0 AF decodes to 0x2F, which is below 0x80, so the result is 0.
  char32_t min;
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  } else if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // Checked before the continuation bytes are read, so a sequence cut off by the end of the string
  // is invalid and nothing past the end is examined.
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

}  // namespace

// Gives -1 for a code point the code page lacks. U+0080 is one of them: byte 0x80 stands for
// U+20AC, so the control of that number has no byte, while U+0081 is in the table and gives 0x81.
int Cp1252FromCodePoint(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (std::size_t i = 0; i < kHighControls.size(); ++i)
    if (kHighControls[i] == cp) return static_cast<int>(0x80 + i);
  return -1;
}

std::string HostNameFromWin(const std::string& cp1252) {
  std::string out;
  out.reserve(cp1252.size());
  for (char ch : cp1252) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x80)
      out += ch;
    else if (b < 0xA0)
      AppendUtf8(out, kHighControls[b - 0x80]);
    else
      AppendUtf8(out, b);
  }
  return out;
}

// Works one way only in two cases: characters outside the code page all become '?', so different
// host names can read the same here, and a byte that is not valid UTF-8 is copied alone before
// decoding resumes at the next byte.
std::string WinNameFromHost(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t cp;
    std::size_t len = DecodeUtf8(utf8, i, cp);
    if (len == 0) {  // not UTF-8: a byte of some older code page, kept as is
      out += utf8[i++];
      continue;
    }
    int b = Cp1252FromCodePoint(cp);
    out += b < 0 ? '?' : static_cast<char>(b);
    i += len;
  }
  return out;
}

// Upper case by code page 1252, independent of the C locale. 0xF7 is the division sign and must
// not fold to the multiplication sign 0xD7. The letters below 0xA0 lie 0x10 apart (0x9A to 0x8A),
// and 0xFF has its capital at 0x9F.
unsigned char FoldCase(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 0x20);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 0x20);
  if (c == 0x9A || c == 0x9C || c == 0x9E) return static_cast<unsigned char>(c - 0x10);
  if (c == 0xFF) return 0x9F;
  return c;
}

// Orders by folded byte values, not by any language's alphabet. When one name is the beginning of
// the other, the shorter comes first.
int CompareNoCase(const std::string& a, const std::string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    int x = FoldCase(static_cast<unsigned char>(a[i]));
    int y = FoldCase(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool EqualNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

// ENOENT alone does not tell a missing file from a missing folder, so the parent is looked at. For
// "/a/b/" the trailing slash goes first and "/a" is tested; if that is no directory the error is
// ERROR_PATH_NOT_FOUND, otherwise the usual translation of err applies.
void SetLastErrorForPath(int err, const std::string& hostPath) {
  if (err == ENOENT) {
    std::string parent = hostPath;
    while (parent.size() > 1 && parent.back() == '/') parent.pop_back();
    std::size_t slash = parent.rfind('/');
    parent = slash == std::string::npos ? "." : (slash == 0 ? "/" : parent.substr(0, slash));
    struct stat st;
    if (stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      SetLastError(ERROR_PATH_NOT_FOUND);
      return;
    }
  }
  SetLastError(ErrnoToLastError(err));
}

}  // namespace kstv::kernel

using namespace kstv::kernel;

namespace {

// --- host path text --------------------------------------------------------

std::vector<std::string> HostSegments(const std::string& absPath) {
  std::vector<std::string> segs;
  std::size_t i = 0;
  while (i < absPath.size()) {
    std::size_t j = absPath.find('/', i);
    if (j == std::string::npos) j = absPath.size();
    std::string seg = absPath.substr(i, j - i);
    if (seg == "..") {
      if (!segs.empty()) segs.pop_back();
    } else if (!seg.empty() && seg != ".") {
      segs.push_back(seg);
    }
    i = j + 1;
  }
  return segs;
}

bool HostCwd(std::string& cwd) {
  std::vector<char> buf(PATH_MAX);
  // getcwd reports ERANGE for a buffer that is too small, so the buffer doubles until the name
  // fits. On any other failure errno is left for the caller to translate.
  while (!getcwd(buf.data(), buf.size())) {
    if (errno != ERANGE) return false;
    buf.resize(buf.size() * 2);
  }
  cwd = buf.data();
  return true;
}

// Only puts the current directory in front. Dots and doubled slashes stay in the result (from "/"
// the name "x" gives "//x"), so a caller that compares paths must pass it through HostSegments.
std::string MakeHostAbsolute(const std::string& p) {
  if (!p.empty() && p[0] == '/') return p;
  std::string cwd;
  if (!HostCwd(cwd)) cwd = "/";
  return cwd + "/" + p;
}

std::string HomeDirectory() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  struct passwd pw;
  struct passwd* found = nullptr;
  std::vector<char> buf(16384);
  // found->pw_dir points into buf, so it has to become a std::string in this return, before buf
  // goes away.
  if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir)
    return found->pw_dir;
  return "/";
}

std::string WindowsDirectoryHost() {
  const char* windir = std::getenv("KSTV_WINDIR");
  // The environment is read afresh on each call, and a relative value follows the current
  // directory of that moment. The drive table does not: it keeps what it read until it is reset.
  std::string dir = windir && *windir ? MakeHostAbsolute(windir) : HomeDirectory() + "/.config/kestrava";
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

// Creates dir and its missing parents (new folders private to the user).
bool MakeHostDirs(const std::string& dir) {
  struct stat st;
  if (stat(dir.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    errno = ENOTDIR;
    return false;
  }
  std::size_t slash = dir.rfind('/');
  // Parents are made first, by recursion that ends at an existing directory or at the first
  // component under "/". For "/h/.config/k" the order is "/h", "/h/.config", then the folder
  // itself.
  if (slash != std::string::npos && slash > 0 && !MakeHostDirs(dir.substr(0, slash))) return false;
  // EEXIST counts as success because another process may create the folder between the stat above
  // and this call. On failure errno stays set for GetWindowsDirectory to report.
  return mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

// --- drive table -------------------------------------------------------------

struct DriveTable {
  std::array<std::string, 26> root;  // host directory of each drive, empty when unmapped
  // Segments of each root and of its resolved form (symbolic links followed),
  // to recognise host paths under a drive whichever way they are spelled.
  std::array<std::vector<std::vector<std::string>>, 26> match;
};

// Guards the g_drives pointer only. A table is constant once published, and each user holds its
// own shared_ptr, so a reset can drop the table while another thread is still reading it.
std::mutex g_driveLock;
std::shared_ptr<const DriveTable> g_drives;

std::string Trim(const std::string& s) {
  std::size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  // The file is read in binary mode, so text on a CRLF line still ends with '\r'; it is removed
  // here together with trailing blanks.
  std::size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// Runs with g_driveLock held, so it must work on host paths alone: a call to NameFromHostPath or
// HostPathFromName from here would enter Drives() again and lock the same mutex twice.
std::shared_ptr<const DriveTable> LoadDriveTable() {
  auto table = std::make_shared<DriveTable>();
  // The default for C: does not mark the letter as seen, so an entry for C in the file can still
  // replace it. A file that is missing leaves this one drive.
  table->root['C' - 'A'] = "/";
  std::array<bool, 26> seen{};
  std::ifstream in(WindowsDirectoryHost() + "/kstv.ini", std::ios::binary);
  std::string line;
  bool inDrives = false;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      std::size_t close = line.find(']');
      // "[Drives]" has its bracket at 7, so 6 characters are taken. Without a closing bracket the
      // rest of the line is the name. Each header sets inDrives anew, so several [Drives] sections
      // add up.
      std::string name = Trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
      inDrives = EqualNoCase(name, "Drives");
      continue;
    }
    std::size_t eq = line.find('=');
    if (!inDrives || eq == std::string::npos) continue;
    std::string key = Trim(line.substr(0, eq));
    std::string value = Trim(line.substr(eq + 1));
    // The length test keeps a single quote character from being taken as both the opening and the
    // closing one.
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
      value = value.substr(1, value.size() - 2);
    if (key.size() == 2 && key[1] == ':') key.pop_back();
    if (key.size() != 1 || !std::isalpha(static_cast<unsigned char>(key[0]))) continue;
    // Only absolute host directories make a drive; anything else is ignored.
    if (value.empty() || value[0] != '/') continue;
    int d = std::toupper(static_cast<unsigned char>(key[0])) - 'A';
    // Entries rejected above do not reach this point and so do not use up the letter: "D=data"
    // followed by "D=/mnt/data" maps D: to /mnt/data.
    if (seen[d]) continue;  // the first entry for a letter counts
    seen[d] = true;
    while (value.size() > 1 && value.back() == '/') value.pop_back();
    table->root[d] = value;
  }
  for (int d = 0; d < 26; ++d) {
    if (table->root[d].empty()) continue;
    table->match[d].push_back(HostSegments(table->root[d]));
    char resolved[PATH_MAX];
    // getcwd returns a path with links resolved. If D: is /data, a link to /srv/d, the current
    // directory /srv/d/x is recognised as D:\x only through this second form. A root that does not
    // exist yet has just its written form.
    if (realpath(table->root[d].c_str(), resolved)) {
      auto segs = HostSegments(resolved);
      if (segs != table->match[d][0]) table->match[d].push_back(segs);
    }
  }
  return table;
}

// Loads on first use while holding the lock, so threads arriving together share one load. Callers
// must keep the returned pointer for as long as they use references into the table.
std::shared_ptr<const DriveTable> Drives() {
  std::lock_guard<std::mutex> guard(g_driveLock);
  if (!g_drives) g_drives = LoadDriveTable();
  return g_drives;
}

// --- Windows-form path text ------------------------------------------------

bool IsDriveLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

bool HasDrive(const std::string& s) { return s.size() >= 2 && IsDriveLetter(s[0]) && s[1] == ':'; }

// FullPathText turns '/' into '\' before asking, so a host path written with two leading slashes
// also counts as UNC.
bool IsUnc(const std::string& s) { return s.size() >= 2 && s[0] == '\\' && s[1] == '\\'; }

bool CurrentDirText(std::string& out) {
  std::string cwd;
  if (!HostCwd(cwd)) {
    SetLastError(ErrnoToLastError(errno));
    return false;
  }
  out = NameFromHostPath(cwd);
  return true;
}

// Splits a full Windows-form path into its root ("C:", "\\srv\share", or ""
// for a bare rooted path) and the rest, which begins with '\' or is empty.
void SplitRoot(const std::string& s, std::string& root, std::string& rest) {
  // For "\\srv\share\a" the separators after the server and the share are at 5 and 11, so the root
  // is "\\srv\share" and the rest "\a". With no share, or nothing after it, the whole text is the
  // root and the rest is empty.
  std::size_t end = 0;
  if (IsUnc(s)) {
    std::size_t server = s.find('\\', 2);
    end = server == std::string::npos ? s.size() : s.find('\\', server + 1);
    if (end == std::string::npos) end = s.size();
  } else if (HasDrive(s)) {
    end = 2;
  }
  root = s.substr(0, end);
  rest = s.substr(end);
}

// With root "C:" the rest "\a\.\b\..\c\" becomes "C:\a\c\". Doubled separators vanish as empty
// segments, which lets callers join pieces without checking for a separator already there.
std::string Normalize(const std::string& root, const std::string& rest, bool unc) {
  std::vector<std::string> segs;
  std::size_t i = 0;
  while (i < rest.size()) {
    std::size_t j = rest.find('\\', i);
    if (j == std::string::npos) j = rest.size();
    std::string seg = rest.substr(i, j - i);
    if (seg == "..") {
      if (!segs.empty()) segs.pop_back();  // never above the root
    } else if (!seg.empty() && seg != ".") {
      segs.push_back(seg);
    }
    i = j + 1;
  }
  std::string out = root;
  if (segs.empty()) {
    // A drive root always shows its separator; a share root only when given.
    if (!unc || !rest.empty()) out += '\\';
    return out;
  }
  for (const std::string& seg : segs) out += '\\' + seg;
  // The trailing separator is kept because it has meaning further on: HostPathAndEntry turns it
  // into a trailing '/', and GetFullPathName then gives no file part.
  if (!rest.empty() && rest.back() == '\\') out += '\\';
  return out;
}

// The result equals s.size() exactly when the text was copied. "C:\tmp" has 6 characters: size 7
// copies and returns 6, size 6 leaves buf untouched and returns 7. GetFullPathName relies on this
// to know whether buf is filled.
DWORD CopyOut(const std::string& s, char* buf, DWORD size) {
  if (buf && size > s.size()) {
    std::memcpy(buf, s.c_str(), s.size() + 1);
    return static_cast<DWORD>(s.size());
  }
  return static_cast<DWORD>(s.size() + 1);
}

std::string JoinHost(const std::string& dir, const std::string& name) {
  return dir.empty() || dir.back() == '/' ? dir + name : dir + "/" + name;
}

}  // namespace

namespace kstv::kernel {

// Every public call that takes a path to resolve goes through here. With the current directory
// C:\work, "a" gives C:\work\a, "\a" gives C:\a, "C:a" gives C:\work\a and "D:a" gives D:\a. The
// output is written only on success; otherwise the last error is set.
bool FullPathText(const char* name, std::string& full) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  std::string s = name;
  std::replace(s.begin(), s.end(), '/', '\\');
  std::string root, rest;
  if (IsUnc(s) || (HasDrive(s) && s.size() >= 3 && s[2] == '\\')) {
    SplitRoot(s, root, rest);
  } else {
    std::string cwd;
    if (!CurrentDirText(cwd)) return false;
    std::string cwdRoot, cwdRest;
    SplitRoot(cwd, cwdRoot, cwdRest);
    if (HasDrive(s)) {
      // Drive-relative: against the current directory on the current drive,
      // against the drive's root on any other.
      std::string tail = s.substr(2);
      if (HasDrive(cwdRoot) && std::toupper(static_cast<unsigned char>(cwdRoot[0])) ==
                                   std::toupper(static_cast<unsigned char>(s[0]))) {
        root = cwdRoot;
        rest = tail.empty() ? cwdRest : cwdRest + "\\" + tail;
      } else {
        root = s.substr(0, 2);
        rest = "\\" + tail;
      }
    } else if (s[0] == '\\') {
      // A current directory under no drive has an empty root, so the result is then a bare rooted
      // path such as "\srv\a", which HostPathAndEntry reads from the host's "/".
      root = cwdRoot;
      rest = s;
    } else {
      root = cwdRoot;
      rest = cwdRest + "\\" + s;
    }
  }
  full = Normalize(root, rest, IsUnc(root));
  return true;
}

// Returns whether the entry exists, but fills hostPath either way: on a miss it holds the exact
// name, ready for creating the file. The exact spelling goes first, so that of two files differing
// only in case the one named is chosen.
bool ResolveNameInDirectory(const std::string& hostDir, const std::string& winName, std::string& hostPath) {
  const std::string exact = JoinHost(hostDir, HostNameFromWin(winName));
  struct stat st;
  // lstat looks at the link itself, so a symbolic link whose target is gone still counts as an
  // existing entry.
  if (lstat(exact.c_str(), &st) == 0) {
    hostPath = exact;
    return true;
  }
  std::string match;
  if (MatchInDirectory(hostDir, winName, match)) {
    hostPath = JoinHost(hostDir, match);
    return true;
  }
  hostPath = exact;
  return false;
}

}  // namespace kstv::kernel

// --- public calls ------------------------------------------------------------

DWORD GetFullPathName(const char* name, DWORD bufLen, char* buf, char** filePart) {
  std::string full;
  if (!FullPathText(name, full)) return 0;
  DWORD n = CopyOut(full, buf, bufLen);
  if (filePart) {
    *filePart = nullptr;
    // The pointer is set only when the text really is in buf. A path ending in a separator, such
    // as "C:\dir\", has no last component and leaves it null.
    if (n == full.size() && full.back() != '\\') *filePart = buf + full.rfind('\\') + 1;
  }
  return n;
}

DWORD GetCurrentDirectory(DWORD bufLen, char* buf) {
  std::string cwd;
  if (!CurrentDirText(cwd)) return 0;
  return CopyOut(cwd, buf, bufLen);
}

BOOL SetCurrentDirectory(const char* path) {
  std::string host;
  if (!HostPathFromName(path, host)) return FALSE;
  // The current directory belongs to the whole process, so this changes how relative names resolve
  // in every thread.
  if (chdir(host.c_str()) != 0) {
    SetLastErrorForPath(errno, host);
    return FALSE;
  }
  return TRUE;
}

UINT GetWindowsDirectory(char* buf, UINT size) {
  std::string host = WindowsDirectoryHost();
  if (!MakeHostDirs(host)) {
    SetLastError(ErrnoToLastError(errno));
    return 0;
  }
  return CopyOut(NameFromHostPath(host), buf, size);
}

DWORD GetTempPath(DWORD bufLen, char* buf) {
  const char* tmp = std::getenv("TMPDIR");
  std::string win = NameFromHostPath(MakeHostAbsolute(tmp && *tmp ? tmp : "/tmp"));
  // The name has at least one character, since NameFromHostPath returns "\" at the least, so
  // back() is valid here. The directory itself is not checked for existence.
  if (win.back() != '\\') win += '\\';
  return CopyOut(win, buf, bufLen);
}

namespace {
std::mutex g_moduleLock;
std::string g_moduleOverride;  // empty: the real executable
}  // namespace

void KernelSetModuleFileName(const char* path) {
  std::string full;
  // Made full when it is set, so a later change of the current directory does not alter the
  // answer. A path that cannot be made full clears the override, as null does. The work is done
  // before the lock is taken.
  if (path && *path && !FullPathText(path, full)) full.clear();
  std::lock_guard<std::mutex> guard(g_moduleLock);
  g_moduleOverride = full;
}

DWORD GetModuleFileName(HMODULE hModule, char* buf, DWORD size) {
  if (hModule != nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  std::string name;
  {
    std::lock_guard<std::mutex> guard(g_moduleLock);
    name = g_moduleOverride;
  }
  if (name.empty()) {
    std::vector<char> link(PATH_MAX + 1);
    ssize_t n = readlink("/proc/self/exe", link.data(), link.size() - 1);
    if (n < 0) {
      SetLastError(ErrnoToLastError(errno));
      return 0;
    }
    // readlink writes no terminating NUL, so the length it returned decides where the name ends.
    name = NameFromHostPath(std::string(link.data(), static_cast<std::size_t>(n)));
  }
  if (!buf || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // Unlike the calls that use CopyOut, a short buffer is filled: for "C:\a\b" and size 4 it
  // receives "C:\" with its NUL and the result is 4. A result equal to size therefore means the
  // name was cut.
  if (name.size() >= size) {
    // Win32 cuts the name to the buffer, terminates it, and answers size.
    std::memcpy(buf, name.data(), size - 1);
    buf[size - 1] = '\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  std::memcpy(buf, name.c_str(), name.size() + 1);
  return static_cast<DWORD>(name.size());
}

DWORD GetShortPathName(const char* longPath, char* buf, DWORD size) {
  std::string full, host;
  if (!FullPathText(longPath, full) || !HostPathFromName(full.c_str(), host)) return 0;
  struct stat st;
  // stat follows links, so a link without its target counts as missing here, although the name
  // lookup above accepts it.
  if (stat(host.c_str(), &st) != 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
  }
  return CopyOut(full, buf, size);
}

DWORD GetLongPathName(const char* shortPath, char* buf, DWORD size) {
  std::string host;
  if (!shortPath || !HostPathFromName(shortPath, host)) return 0;
  struct stat st;
  if (stat(host.c_str(), &st) != 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
  }
  return CopyOut(shortPath, buf, size);
}

// Works on the text alone and never looks at the disk. A colon also ends the directory part, so
// "C:a.sch" gives "a.sch"; a name ending in a separator has no title and gives -1.
short GetFileTitle(const char* file, char* buf, unsigned short size) {
  if (!file || !*file) return -1;
  std::string s = file;
  if (s.find_first_of("*?\"<>|") != std::string::npos) return -1;
  std::size_t cut = s.find_last_of("\\/:");
  std::string title = cut == std::string::npos ? s : s.substr(cut + 1);
  if (title.empty()) return -1;
  // The size needed counts the NUL: "a.sch" asks for 6. It is capped at 0x7FFF so that a huge
  // length cannot turn negative in a short and look like the error answer.
  if (!buf || size <= title.size()) return static_cast<short>(std::min<std::size_t>(title.size() + 1, 0x7FFF));
  std::memcpy(buf, title.c_str(), title.size() + 1);
  return 0;
}

bool HostPathFromName(const char* name, std::string& hostPath) { return HostPathAndEntry(name, hostPath, nullptr); }

bool kstv::kernel::HostPathAndEntry(const char* name, std::string& hostPath, struct stat* entry) {
  // A zero mode tells the caller that entry holds no data. It is filled only when the exact name
  // was found; a path found by case-insensitive match, or through the slower walk, leaves it zero.
  if (entry) entry->st_mode = 0;
  std::string full;
  if (!FullPathText(name, full)) return false;
  if (IsUnc(full)) {
    SetLastError(ERROR_BAD_NETPATH);
    return false;
  }
  std::string cur = "/";
  std::size_t pos = 0;
  if (HasDrive(full)) {
    auto table = Drives();
    const std::string& root = table->root[std::toupper(static_cast<unsigned char>(full[0])) - 'A'];
    if (root.empty()) {
      SetLastError(ERROR_PATH_NOT_FOUND);
      return false;
    }
    cur = root;
    pos = 2;
  }
  // Each component: the exact host name when it exists, else the first
  // case-insensitive match in its directory, else the name as given (a file
  // about to be created). Below a missing component nothing is looked up.
  // When the whole exact name exists, so does each exact component: one
  // look settles them all. When its folder does (a file about to be made),
  // only the last component is looked for.
  std::string exact = cur, exactParent;
  std::string last;
  bool any = false;
  for (std::size_t i = pos; i < full.size();) {
    std::size_t j = full.find('\\', i);
    if (j == std::string::npos) j = full.size();
    if (j > i) {
      exactParent = exact;
      last = full.substr(i, j - i);
      exact = JoinHost(exact, HostNameFromWin(last));
      any = true;
    }
    i = j + 1;
  }
  struct stat st;
  bool settled = any && lstat(exact.c_str(), &st) == 0;
  if (settled && entry) *entry = st;
  // The folder exists as spelled, so only the last name is open. If no entry matches it in any
  // case, exact stays as given and is the name for a new file; either way the walk below is not
  // needed.
  if (any && !settled && lstat(exactParent.c_str(), &st) == 0) {
    std::string match;
    if (MatchInDirectory(exactParent, last, match)) exact = JoinHost(exactParent, match);
    settled = true;
  }
  if (settled) {
    if (full.back() == '\\') exact += '/';
    hostPath = exact;
    return true;
  }
  // The slow walk, for a folder spelled in another case. With /data on disk but nothing in it
  // called "new", "C:\Data\NEW\x.sch" becomes /data/NEW/x.sch: Data is matched, NEW is not found,
  // and x.sch is appended without a lookup.
  bool parentExists = true;
  std::size_t i = pos;
  any = false;
  while (i < full.size()) {
    std::size_t j = full.find('\\', i);
    if (j == std::string::npos) j = full.size();
    std::string seg = full.substr(i, j - i);
    i = j + 1;
    if (seg.empty()) continue;
    any = true;
    if (parentExists) {
      std::string next;
      parentExists = ResolveNameInDirectory(cur, seg, next);
      cur = std::move(next);
    } else {
      cur = JoinHost(cur, HostNameFromWin(seg));
    }
  }
  // Without the test of any, a bare drive root would gain a second slash: "C:\" on the default
  // table has to stay "/".
  if (any && full.back() == '\\') cur += '/';
  hostPath = cur;
  return true;
}

bool IsRootedPathWord(const char* word) {
  // "/s" is false, having no further separator, while "/home/me" and "/tmp\a" are true. The test
  // of word[0] comes first, so word + 1 is still inside the string.
  return word && word[0] == '/' && std::strpbrk(word + 1, "/\\") != nullptr;
}

std::string NameFromHostPath(const std::string& hostPath) {
  std::vector<std::string> segs = HostSegments(MakeHostAbsolute(hostPath));
  auto table = Drives();
  int best = -1;
  std::size_t bestLen = 0;
  for (int d = 0; d < 26; ++d) {
    for (const auto& rootSegs : table->match[d]) {
      // The longest root wins, and among equal ones the lowest letter. The test of best lets a
      // root of no segments, as "/" is, match at all, since bestLen starts at 0 as well.
      if (rootSegs.size() > segs.size() || (best >= 0 && rootSegs.size() <= bestLen)) continue;
      // Whole segments are compared, with letter case. With D: on /mnt/data, /mnt/data/a is D:\a,
      // but /mnt/database/a stays on C: as C:\mnt\database\a.
      if (std::equal(rootSegs.begin(), rootSegs.end(), segs.begin())) {
        best = d;
        bestLen = rootSegs.size();
      }
    }
  }
  // A host path under no drive keeps the rooted form; it then reads as a
  // path on the current drive.
  std::string out;
  std::size_t from = 0;
  if (best >= 0) {
    out = std::string(1, static_cast<char>('A' + best)) + ":";
    from = bestLen;
  }
  // The path is the drive's root itself and needs its separator: "D:\", or "\" alone when no drive
  // matched.
  if (from == segs.size()) return out + "\\";
  for (std::size_t k = from; k < segs.size(); ++k) out += "\\" + WinNameFromHost(segs[k]);
  return out;
}

// Each lock is held only for its own piece of state, so the three resets are not one atomic step.
// The next use of a drive reads the environment and kstv.ini again.
void KernelResetNameSpace() {
  {
    std::lock_guard<std::mutex> guard(g_driveLock);
    g_drives.reset();
  }
  ClearVolumeOverrides();
  KernelSetModuleFileName(nullptr);
}
