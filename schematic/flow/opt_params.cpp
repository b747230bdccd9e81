/*
 * Moves the optimizer's parameters between a COptParamList and the "@params" section of a text
 * file. Read finds the section, cuts its lines with SplitFields and adds one parameter for each
 * pair of lines, a "param" line with name and flag and a "val" line with five values. Write puts
 * out the same pairs, carries the other sections over and replaces the file through a temporary
 * one. The two must agree on the field order, in which the current value comes before the initial
 * one, the reverse of the constructor's order.
 */
#include "schematic/flow/opt_params.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "common/managedfile.h"
#include "common/pathname.h"
#include "platform/kernel/files.h"

namespace {
// Only null is replaced; an empty text stays empty.
const char* OrZero(const char* value) { return value ? value : "0"; }
}  // namespace

COptParam::COptParam(const char* name, int enabled, const char* initial, const char* current, const char* lower,
                     const char* upper, const char* tolerance) {
  Set(name, enabled, initial, current, lower, upper, tolerance);
}

void COptParam::Set(const char* newName, int isEnabled, const char* initial, const char* current,
                    const char* lower, const char* upper, const char* tol) {
  name = newName ? newName : "";
  enabled = isEnabled;
  initialValue = OrZero(initial);
  currentValue = OrZero(current);
  lowerLimit = OrZero(lower);
  upperLimit = OrZero(upper);
  tolerance = OrZero(tol);
}

// The list keeps ownership: the pointer is no longer valid after DeleteAll, which Read also calls.
COptParam* COptParamList::FindByName(const char* name) const {
  if (!name) return nullptr;
  for (const auto& p : m_params)
    if (strcasecmp(p->name.c_str(), name) == 0) return p.get();
  return nullptr;
}

// Only a dot after the last separator starts an extension: "/a.b/top" gives "/a.b/top.opt", and
// "/a/top.sch" gives "/a/top.opt".
std::string COptParamList::FilePath(const char* designPath) {
  std::string path = designPath ? designPath : "";
  const std::size_t slash = path.find_last_of("/\\:");
  const std::size_t dot = path.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.erase(dot);
  return path + ".opt";
}

// Cuts the line in place: the fields point into it and last only as long as its buffer. The line
// param "R 1" 1 gives the three fields param, R 1 and 1. Text beyond count fields is ignored, and
// entries past the returned number are not set.
int COptParamList::SplitFields(char* line, char** fields, int count) {
  int found = 0;
  char* p = line;
  auto separator = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (p && *p && found < count) {
    while (*p && separator(*p)) ++p;
    if (!*p) break;
    if (*p == '"') {
      char* close = std::strchr(p + 1, '"');
      if (!close) break;  // no closing quote: the field does not count
      *close = 0;
      fields[found++] = p + 1;
      p = close + 1;
      continue;
    }
    fields[found++] = p;
    while (*p && !separator(*p)) ++p;
    // Steps over the zero just written; otherwise the loop would take it for the end of the line.
    if (*p) *p++ = 0;
  }
  return found;
}

// Returns -1 when the file cannot be read or has no section. An incomplete entry is no failure:
// reading stops there, and the parameters before it are kept with result 0.
int COptParamList::Read(const char* path, COptParamList* list) {
  if (!path || !list) return -1;
  const CPathName name(path);
  if (kaccess(name, 4) != 0) return -1;
  int code = 0;
  CManagedFile file(name, "rb", &code);
  if (code) return -1;
  char line[1025];
  bool found = false;
  while (file.ReadLine(line, 257)) {
    if (std::strcmp(line, "@params") == 0) {
      found = true;
      break;
    }
  }
  if (!found) return -1;
  // Emptied only now that the section is found, so a failed read leaves the caller's list as it
  // was.
  list->DeleteAll();
  while (file.ReadLine(line, sizeof line)) {
    if (strncasecmp(line, "changed", 7) == 0) continue;
    char* first[3];
    // A line with fewer than three fields, such as the one-word header of the next section, ends
    // the list.
    if (SplitFields(line, first, 3) < 3) break;
    const std::string name = first[1];
    const int enabled = static_cast<int>(std::strtol(first[2], nullptr, 10));
    char values[1025];
    if (!file.ReadLine(values, sizeof values)) break;
    char* v[6];
    if (SplitFields(values, v, 6) < 6) break;
    // "val 5 10 1 100 0.01" gives current value 5, initial value 10, limits 1 and 100 and
    // tolerance 0.01; v[0] is the keyword.
    list->Add(std::make_unique<COptParam>(name.c_str(), enabled, v[2], v[1], v[3], v[4], v[5]));
  }
  return 0;
}

// The old file stays in place until the final rename, so a failure while writing returns -1 and
// loses nothing of it.
int COptParamList::Write(const char* path, const COptParamList& list) {
  if (!path) return -1;
  // What the file holds outside the section: the lines before "@params" and
  // every section after it (comment and empty lines are not kept).
  std::vector<std::string> before, after;
  bool existed = false;
  {
    int code = 0;
    const CPathName name(path);
    if (kaccess(name, 4) == 0) {
      CManagedFile old(name, "rb", &code);
      existed = true;
      char line[1025];
      bool inSection = false, past = false;
      while (old.ReadLine(line, sizeof line)) {
        if (!inSection && !past && std::strncmp(line, "@params", 7) == 0) {
          inSection = true;
          continue;
        }
        // The header that ends the section belongs to what follows, so it is not skipped but falls
        // through and is kept in after.
        if (inSection && line[0] == '@') {
          inSection = false;
          past = true;
        }
        if (inSection) continue;
        (past ? after : before).push_back(line);
      }
    }
  }
  const std::string temp = [&] {
    std::string t = path;
    const std::size_t slash = t.find_last_of("/\\:");
    const std::size_t dot = t.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) t.erase(dot);
    // The temporary file lies in the same directory as the target, "top.opt" giving "top.tmp"; a
    // leftover one is removed before writing.
    return t + ".tmp";
  }();
  kremove(CPathName(temp.c_str()));
  int result = 0;
  {
    int code = 0;
    CManagedFile out(CPathName(temp.c_str()), "wb", &code);
    if (code) return -1;
    if (!existed) result |= out.Printf("* Version 1.0\n");
    for (const std::string& l : before) result |= out.Printf("%s\n", l.c_str());
    result |= out.Printf("@params\nchanged\n");
    for (int i = 0; i < list.Count(); ++i) {
      const COptParam* p = list.At(i);
      result |= out.Printf("param %s %d\n", p->name.c_str(), p->enabled);
      result |= out.Printf("val %s %s %s %s %s\n", p->currentValue.c_str(), p->initialValue.c_str(),
                           p->lowerLimit.c_str(), p->upperLimit.c_str(), p->tolerance.c_str());
    }
    for (const std::string& l : after) result |= out.Printf("%s\n", l.c_str());
    // The result of closing counts like that of each print, so one failure anywhere keeps the new
    // file from replacing the old.
    result |= out.Close();
  }
  if (result) {
    kremove(CPathName(temp.c_str()));
    return -1;
  }
  kreplacemode(CPathName(temp.c_str()), CPathName(path));
  return krename(CPathName(temp.c_str()), CPathName(path)) == 0 ? 0 : -1;
}
