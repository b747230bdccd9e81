// The fuzz entry of pathstring: text work only, no file-system calls.
#include "orvath/tests/pathstring_fuzz.h"

#include <cstdlib>
#include <string>

#include "orvath/paths/pathstring.h"

namespace {

// The search for a doubled backslash starts at index 1, so the leading pair of a UNC name passes,
// while three leading backslashes fail through the pair at index 1.
bool Tidy(const pathstring& p) {
  return p.find('/') == std::string::npos && p.find('"') == std::string::npos &&
         p.find("\\\\", 1) == std::string::npos;
}

// Takes the path by value, so the caller's copy keeps its text for the checks that follow.
bool TidiesOnce(pathstring p) {
  p.tidyUp(0);
  const std::string once = p;
  p.tidyUp(0);
  return Tidy(p) && once == p;
}

// Every part lies inside the path, and the parts add up: path + base, and
// name without extension + extension, give the whole text.
bool PartsHold(const pathstring& p) {
  const char* begin = nullptr;
  const char* end = nullptr;
  // The parameter list of the array type picks, from each accessor's overloads, the form that
  // returns a begin/end pair.
  void (pathstring::*accessors[])(const char*&, const char*&) const = {
      &pathstring::getDrive, &pathstring::getDriveNoColon, &pathstring::getDirectory, &pathstring::getPath,
      &pathstring::getPathNoSlash, &pathstring::getBase, &pathstring::getRoot, &pathstring::getExt,
      &pathstring::getExtNoDot, &pathstring::getNameNoExt, &pathstring::getUNCShareName};
  for (auto accessor : accessors) {
    (p.*accessor)(begin, end);
    if (begin > end || begin < p.data() || end > p.data() + p.size()) return false;
  }
  const int n = p.getNumberOfComponents();
  // Runs one step past both ends: -1 and n are no components and must give an empty range, still
  // inside the text.
  for (int i = -1; i <= n; ++i) {
    p.getPathComponent(i, begin, end);
    if (begin > end || begin < p.data() || end > p.data() + p.size()) return false;
    if ((i < 0 || i == n) && begin != end) return false;
  }
  // getPath() includes the drive but is empty without a separator. For "C:amp.sch" the front is
  // therefore getDrive(), "C:", and "C:" + "amp.sch" gives the whole again.
  const bool hasSeparator = p.find_first_of("\\/") != std::string::npos;
  const std::string front = hasSeparator ? std::string(p.getPath()) : std::string(p.getDrive());
  return front + std::string(p.getBase()) == p && std::string(p.getNameNoExt()) + std::string(p.getExt()) == p;
}

}  // namespace

int PathstringFuzzOne(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  // Only the first 0x01 cuts; later ones stay in the second path. Without one, the whole input is
  // the first path and the second is empty.
  const size_t cut = input.find('\x01');
  const std::string first = input.substr(0, cut);
  const std::string second = cut == std::string::npos ? std::string() : input.substr(cut + 1);

  // Construction from a library string does not tidy, so the accessors also meet raw bytes here;
  // the pointer and length form below tidies.
  const pathstring raw{first};
  const pathstring other{second};
  if (!TidiesOnce(raw) || !PartsHold(raw)) return 1;
  const pathstring tidy(first.c_str(), static_cast<unsigned>(first.size()));
  if (!TidiesOnce(tidy) || !PartsHold(tidy)) return 1;

  // The edits, each from the tidied path; their results stay tidy where the
  // edit ends in tidying.
  pathstring p = tidy;
  p.assignRelativeTo(other);
  if (!TidiesOnce(p) || !Tidy(p)) return 1;
  p = tidy;
  // The count of shared leading components is held against tidy, because p itself has been
  // rewritten by the call.
  const int shared = p.makeRelativeTo(other);
  if (shared < 0 || shared > tidy.getNumberOfComponents() || !Tidy(p)) return 1;
  p = tidy;
  // Only has to run to its end: p is reset on the next line and its text is not checked.
  p.changeExt(other);
  p = tidy;
  p.changePath(other);
  if (!Tidy(p)) return 1;
  p = tidy;
  p.appendComponent(second);
  p.forceEndInSlash();
  // Holds even when both inputs are empty, since forceEndInSlash must leave at least the
  // separator.
  if (!Tidy(p) || p.empty() || p.back() != '\\') return 1;
  p.forceDotIfNoExt();
  if (tidy.isInDirectory(tidy) != 1) return 1;
  // The results of these two calls depend on the input, so nothing is expected of them but that
  // they return.
  tidy.isInDirectory(other);
  tidy.compareExactNames(other);
  return tidy.compareEqualQuickly(tidy) == 1 ? 0 : 1;
}

#ifdef KSTV_LIBFUZZER
// libFuzzer records a crash, not a return value of 1, so a broken promise has to become an abort.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (PathstringFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
