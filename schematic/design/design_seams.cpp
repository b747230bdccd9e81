// The least of the design's later neighbours: raw header sections, the net
// alias map, bias-point results.
#include "schematic/design/design_seams.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "common/fsquery.h"
#include "common/managedfile.h"

char* CRawSection::Read(CManagedFile* file, char* line, int size, int* error) {
  for (;;) {
    line = file->ReadLine(line, size, error);
    if (!line || line[0] == '@' || line[0] == '*') return line;
    lines.emplace_back(line);
  }
}

int CRawSection::Write(CManagedFile* file) const {
  for (const std::string& l : lines)
    if (int err = file->Printf("%s\n", l.c_str())) return err;
  return 0;
}

namespace {
AliasFileReader g_aliasReader = nullptr;
}  // namespace

void SetAliasFileReader(AliasFileReader reader) { g_aliasReader = reader; }

int CAliasMap::ReadFile(CManagedFile* file) { return g_aliasReader && file ? g_aliasReader(this, file) : 0; }

void CAliasMap::Add(const char* net, const char* node) { entries.emplace_back(net ? net : "", node ? node : ""); }

int CAliasMap::TranslateNet(const char* net, char* out, int size) const {
  if (!net || !*net) return 0;
  for (const auto& [name, node] : entries) {
    if (strcasecmp(name.c_str(), net) == 0) {
      std::snprintf(out, static_cast<size_t>(size), "%s", node.c_str());
      return 1;
    }
  }
  return 0;
}

int CAliasMap::TranslateExpression(const char* expression, char* out, int size) const {
  const char* open = expression ? std::strchr(expression, '(') : nullptr;
  const char* close = open ? std::strrchr(open, ')') : nullptr;
  if (!open || !close) return 0;
  std::string result(expression, static_cast<size_t>(open - expression + 1));
  std::string inner(open + 1, static_cast<size_t>(close - open - 1));
  size_t start = 0;
  for (;;) {
    size_t comma = inner.find(',', start);
    std::string arg = inner.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    char node[256];
    if (!TranslateNet(arg.c_str(), node, sizeof node)) return 0;
    result += node;
    if (comma == std::string::npos) break;
    result += ',';
    start = comma + 1;
  }
  result += close;
  if (static_cast<int>(result.size()) >= size) return 0;
  std::snprintf(out, static_cast<size_t>(size), "%s", result.c_str());
  return 1;
}

bool CBiasPointFile::IsValid() const { return PathGetFileSize(CPathName(path.c_str()).GetFullPath()) > 0; }
int CBiasPointFile::FindEntry(const char*, int, std::string*) const { return 0; }

namespace {
CBiasPointFile* DefaultBiasPointFile(const char* path, int digits) { return new CBiasPointFile(path, digits); }
BiasPointFileFactory g_biasFactory = DefaultBiasPointFile;
}  // namespace

void SetBiasPointFileFactory(BiasPointFileFactory factory) {
  g_biasFactory = factory ? factory : DefaultBiasPointFile;
}
CBiasPointFile* MakeBiasPointFile(const char* path, int digits) { return g_biasFactory(path, digits); }
