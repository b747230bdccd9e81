// The optimizer parameters and the "@params" section of the design's
// ".opt" file, which the optimizer program shares: the editor rewrites only
// that section and keeps every other line of the file as it stands.
#include "schematic/analysis/opt_params.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "common/filecodes.h"
#include "common/fsquery.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "common/tempfile.h"
#include "platform/kernel/files.h"

namespace {

const char* OrZero(const char* value) { return value ? value : "0"; }

// The lines of the file at path as stored (line ends included), before the
// first line beginning "@params" and from the first line beginning '@'
// after it. A last line before the section gets the line end it lacks.
// False when the file cannot be read.
bool ReadOtherSections(const CPathName& path, std::vector<std::string>* before, std::vector<std::string>* after) {
  std::FILE* in = kfopen(path.GetFullPath(), "rb");
  if (!in) return false;
  std::string text;
  char piece[4096];
  for (size_t got; (got = std::fread(piece, 1, sizeof piece, in)) > 0;) text.append(piece, got);
  const bool ok = !std::ferror(in);
  std::fclose(in);
  if (!ok) return false;
  enum { kBefore, kSection, kAfter } part = kBefore;
  for (size_t start = 0; start < text.size();) {
    const size_t newline = text.find('\n', start);
    const size_t end = newline == std::string::npos ? text.size() : newline + 1;
    std::string line = text.substr(start, end - start);
    start = end;
    if (part == kBefore && line.compare(0, 7, "@params") == 0) {
      part = kSection;
    } else if (part == kSection && line[0] == '@') {
      part = kAfter;
    }
    if (part == kBefore) {
      if (line.back() != '\n') line += '\n';
      before->push_back(line);
    } else if (part == kAfter) {
      after->push_back(line);
    }
  }
  return true;
}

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

std::string COptParamList::FilePath(const char* designPath) {
  std::string path = designPath ? designPath : "";
  const std::size_t slash = path.find_last_of("/\\:");
  const std::size_t dot = path.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.erase(dot);
  return path + ".opt";
}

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
    if (*p) *p++ = 0;
  }
  return found;
}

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
  list->DeleteAll();
  while (file.ReadLine(line, sizeof line)) {
    if (strncasecmp(line, "changed", 7) == 0) continue;
    char* first[3];
    if (SplitFields(line, first, 3) < 3) break;
    const std::string name = first[1];
    const int enabled = static_cast<int>(std::strtol(first[2], nullptr, 10));
    char values[1025];
    if (!file.ReadLine(values, sizeof values)) break;
    char* v[6];
    if (SplitFields(values, v, 6) < 6) break;
    list->Add(std::make_unique<COptParam>(name.c_str(), enabled, v[2], v[1], v[3], v[4], v[5]));
  }
  return 0;
}

int COptParamList::Write(const char* path, const COptParamList& list) {
  if (!path || !*path) return -1;
  const CPathName target(path);
  // What the file holds outside the section, as stored: the lines before
  // "@params", and every line from the first section line after it.
  std::vector<std::string> before, after;
  const bool existed = PathIsFile(target) != 0;
  if (existed && !ReadOtherSections(target, &before, &after)) return -1;

  // The file is written beside the old one and takes its place only whole.
  const int rc = WriteReplacementFile(target.GetFullPath(), "wb", "opt", -1, [&](CManagedFile* out) {
    int code = 0;
    auto put = [&](const std::string& text) {
      if (code == 0 && !text.empty()) code = out->Write(text.data(), 1, text.size());
    };
    if (!existed) put("* Version 1.0\n");
    for (const std::string& line : before) put(line);
    put("@params\nchanged\n");
    for (int i = 0; i < list.Count(); ++i) {
      const COptParam* p = list.At(i);
      put("param " + p->name + " " + std::to_string(p->enabled) + "\n");
      put("val " + p->currentValue + " " + p->initialValue + " " + p->lowerLimit + " " + p->upperLimit + " " +
          p->tolerance + "\n");
    }
    for (const std::string& line : after) put(line);
    return code;
  });
  return rc == 0 ? 0 : -1;
}

int COptParamList::WriteParamStatements(const COptParamList& list, CManagedFile* file, int useCurrent) {
  for (int i = 0; i < list.Count(); ++i) {
    const COptParam* p = list.At(i);
    const std::string& value = useCurrent ? p->currentValue : p->initialValue;
    if (int rc = file->Printf(".param %s = %s\n", p->name.c_str(), value.c_str())) return rc;
  }
  return 0;
}

int COptParamList::WriteParamFile(const char* path, const COptParamList& list, int useCurrent) {
  // Written beside the file and put in its place only when whole: a write
  // that fails leaves the last parameter file as it was.
  std::unique_ptr<CManagedFile> file;
  if (OpenReplacementFile(path, "wt", &file) != 0) return FILE_ERR_CANNOT_OPEN;
  int code = file->Printf("* Devuzerev Parameters *\n\n");
  if (!code) code = WriteParamStatements(list, file.get(), useCurrent);
  if (code) {
    DiscardReplacementFile(&file);
    return code;
  }
  return CommitReplacementFile(&file, path);
}

COptParam* COptParamIter::First() {
  m_cursor = 0;
  return Current();
}

COptParam* COptParamIter::Next() {
  if (m_cursor < m_list->Count()) ++m_cursor;
  return Current();
}

int COptParamIter::Seek(const COptParam* param) {
  for (int i = 0; i < m_list->Count(); ++i) {
    if (m_list->At(i) == param) {
      m_cursor = i;
      return 1;
    }
  }
  return 0;
}

COptParam* COptParamIter::FindByName(const char* name) {
  if (!name) return nullptr;
  for (COptParam* p = First(); p; p = Next())
    if (strcasecmp(p->name.c_str(), name) == 0) return p;
  return nullptr;
}
