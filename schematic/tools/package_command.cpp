// package <design> <records> <mode>: packages a design's parts from part
// records (the packaging run's netlist parts) written by hand (or by
// another program) in place of the layout netlist pass, and saves the
// design with the new occurrence records.
//
// The records file holds one record per line: the word "part", then
// tab-separated name=value fields. The seven fixed fields are named
// COMPONENT, PKGREF, GATE, PKGTYPE, GATETYPE, SYMREF and REFDES; flags
// (default 2, a part), page, id, x, y, path (block names joined by '/'),
// occurrence (the occurrence text) and package (a package of the design's
// package libraries) set the record's other members; a name written with a
// leading '+' is one of its added attributes (+PKGTYPE=RC05, +pin(3)=,
// +shared(VCC)=VCC). Empty lines and lines beginning with '#' are skipped.
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "common/filecodes.h"
#include "common/managedfile.h"
#include "common/pathname.h"
#include "schematic/design/design_file.h"
#include "schematic/design/packaging.h"
#include "schematic/design/schematic.h"
#include "schematic/design/target_record.h"
#include "schematic/netlist/netlist_part.h"
#include "schematic/tools/schtool_commands.h"

namespace {

CNetlistPartList* g_toolRecords = nullptr;

int HandOverRecords(CSchematic*, const CLayoutFormatEntry&, CNetlistPartList* records, int) {
  for (auto& r : *g_toolRecords) {
    records->push_back(std::make_unique<CNetlistPart>());
    records->back()->CopyFrom(*r);
  }
  return 0;
}

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    out.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return out;
    start = tab + 1;
  }
}

bool ParseNumber(const std::string& text, long* out) {
  char* end = nullptr;
  *out = std::strtol(text.c_str(), &end, 10);
  return !text.empty() && end && *end == '\0';
}

// One field of a record line: false (with the reason) when it is not valid.
bool SetField(CNetlistPart* r, CDesignFile* design, const std::string& name, const std::string& value,
              std::string* why) {
  if (!name.empty() && name[0] == '+') {
    r->addedAttributes.emplace_back(name.c_str() + 1, value.c_str());
    return true;
  }
  for (int f = 0; f < CNetlistPart::kPackagingFieldCount; ++f) {
    if (strcasecmp(name.c_str(), CNetlistPart::PackagingFieldName(f)) == 0) {
      r->SetPackagingValue(f, value.c_str());
      return true;
    }
  }
  long number = 0;
  if (name == "flags" || name == "page" || name == "id" || name == "x" || name == "y") {
    if (!ParseNumber(value, &number)) {
      *why = "bad number " + name + "=" + value;
      return false;
    }
    if (name == "flags") r->flags = static_cast<std::uint8_t>(number);
    if (name == "page") r->page = static_cast<int>(number);
    if (name == "id") r->objectId = static_cast<std::uint32_t>(number);
    if (name == "x") r->x = static_cast<int>(number);
    if (name == "y") r->y = static_cast<int>(number);
    return true;
  }
  if (name == "path") {
    std::size_t start = 0;
    while (start <= value.size()) {
      const std::size_t slash = value.find('/', start);
      const std::string level = value.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
      if (!level.empty()) r->path.Append(level.c_str());
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
    return true;
  }
  if (name == "occurrence") {
    r->identifier = value;
    return true;
  }
  if (name == "package") {
    r->package = static_cast<CPackageDef*>(design->libraries.Find(LOCAL_PACKAGE_LIBRARY, value.c_str()));
    if (!r->package) *why = "no package " + value + " in the design's libraries";
    return r->package != nullptr;
  }
  *why = "unknown field " + name;
  return false;
}

// Reads the records file: 0, or the code of the file layer (*why says
// what was wrong with a line, code 2 then).
int ReadRecords(const char* path, CDesignFile* design, CNetlistPartList* records, std::string* why) {
  CManagedFile file(CPathName(path), "rb");
  if (file.m_state == MF_STATE_FAILED) return FILE_ERR_CANNOT_OPEN;
  char line[1024];
  int code = 0;
  int number = 0;
  while (file.ReadLine(line, sizeof line, &code)) {
    ++number;
    const std::vector<std::string> words = SplitTabs(line);
    if (words.front() != "part") {
      *why = "line " + std::to_string(number) + ": not a part record";
      return 2;
    }
    auto r = std::make_unique<CNetlistPart>();
    r->flags = CNetlistPart::kPrimitive;
    r->page = 1;
    for (std::size_t i = 1; i < words.size(); ++i) {
      const std::size_t equals = words[i].find('=');
      std::string reason;
      if (equals == std::string::npos ||
          !SetField(r.get(), design, words[i].substr(0, equals), words[i].substr(equals + 1), &reason)) {
        *why = "line " + std::to_string(number) + ": " + (reason.empty() ? "no '=' in " + words[i] : reason);
        return 2;
      }
    }
    records->push_back(std::move(r));
  }
  return code;
}

}  // namespace

int RunPackage(const SchToolArgs& args) {
  long mode = 0;
  if (args.size() != 3 || !ParseNumber(args[2], &mode)) {
    std::fputs("usage: kstv-schtool package <design> <records> <mode>\n", stderr);
    return 1;
  }
  SchToolDesign tool;
  CDesignFile& design = tool.file;
  const int read = tool.Read(args[0]);
  if (read != 0 && read != kLibraryNotFound) return SchToolFail(read, args[0]);

  CNetlistPartList records;
  std::string why;
  if (int rc = ReadRecords(args[1].c_str(), &design, &records, &why)) {
    if (!why.empty()) {
      std::fprintf(stderr, "kstv-schtool: %s: %s\n", args[1].c_str(), why.c_str());
      return 2;
    }
    return SchToolFail(rc, args[1]);
  }
  g_toolRecords = &records;
  PackagingPass previous = SetPackagingPass(HandOverRecords);
  CLayoutFormatEntry format{"PCB"};
  const int result = design.Design().PackageAndAssign(static_cast<int>(mode), &format);
  SetPackagingPass(previous);
  if (result != 0 && result != PKG_ERC_WARNING) return SchToolFail(result, args[0]);

  for (CPtrDListNode* n = design.Design().targets->GetHead(); n; n = n->next) {
    auto* t = static_cast<CTarget*>(n->data);
    if (t->flags & TARGET_NOT_IN_FILE) std::printf("%s %s=%s\n", t->path, t->name, t->value);
  }
  if (int rc = design.Save(CPathName(args[0].c_str()))) return SchToolFail(rc, args[0]);
  return 0;
}
