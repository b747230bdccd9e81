// kstv-common-demo: runs the suite's common services on an example folder.
// It loads the folder's suite settings, finds the named libraries along the
// library path, reads the parts list, orders it the way users read reference
// designators and proposes the next free designator of each kind.
//
//   kstv-common-demo <example folder>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/filecodes.h"
#include "common/fsquery.h"
#include "common/managedfile.h"
#include "common/numbers.h"
#include "common/pathname.h"
#include "common/settings.h"
#include "common/textops.h"
#include "common/tokenizer.h"
#include "platform/kernel/kernel.h"

namespace {

CStringSetting g_title("Title", "", nullptr, 0);
CStringSetting g_libraries("Libraries", "", nullptr, 0);

struct PartLine {
  CString ref;
  CString valueText;
  double value = 0;
};

int Fail(const char* what, const char* name) {
  std::fprintf(stderr, "kstv-common-demo: %s%s\n", what, name ? name : "");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kstv-common-demo <example folder>\n");
    return 2;
  }
  RegisterStringTable(kFileCodeStrings, kFileCodeStringCount);
  if (!SetCurrentDirectory(argv[1])) return Fail("cannot change to the folder ", argv[1]);

  CSettingRegistry& settings = CSettingRegistry::Get();
  settings.Load(".\\kstv.ini", "Demo", 0, nullptr, nullptr);
  std::printf("%s\n", g_title.m_value);
  std::printf("Library path: %s\n", g_libPath.m_value);

  std::printf("Libraries:\n");
  CTokenizer names(g_libraries.m_value, ";", 1, "\"");
  for (int i = 0; i < names.GetCount(); ++i) {
    CString name = names.GetTokenText(i);
    CPathName found;
    if (FindFileOnPath(g_libPath.m_value, nullptr, name, ".lib", found))
      std::printf("  %-8s %s in %s\n", name.c_str(), PathGetFileName(found).c_str(),
                  PathGetFileName(PathGetDirPath(found)).c_str());
    else
      std::printf("  %-8s not found\n", name.c_str());
  }

  int code = 0;
  CManagedFile parts(CPathName("parts.txt"), "rt", &code);
  if (code || parts.m_state != 0) {
    char text[256];
    LoadString(nullptr, code ? code : FILE_ERR_CANNOT_OPEN, text, sizeof text);
    return Fail(text, "parts.txt");
  }
  std::vector<PartLine> lines;
  char buf[256];
  while (parts.ReadLine(buf, sizeof buf, &code)) {
    char ref[64], value[64];
    const char* rest = nullptr;
    StrNextField(buf, &rest, ' ', ref, sizeof ref);
    StrNextField(rest, &rest, ' ', value, sizeof value);
    PartLine line{ref, value, 0};
    if (ParseEngNumber(value, &line.value) != 0) {
      LoadString(nullptr, TEXT_ERR_NUMBER_FORMAT, buf, sizeof buf);
      std::fprintf(stderr, "%s%s\n", buf, value);
      continue;
    }
    lines.push_back(line);
  }
  std::stable_sort(lines.begin(), lines.end(), [](const PartLine& a, const PartLine& b) {
    return CompareNatural(a.ref, b.ref) < 0;
  });

  std::printf("Parts:\n");
  double ohms = 0;
  for (const PartLine& p : lines) {
    std::printf("  %-4s %-6s %g\n", p.ref.c_str(), p.valueText.c_str(), p.value);
    if (p.ref[0] == 'R') ohms += p.value;
  }
  char fixed[FORMAT_FIXED_BUFFER_SIZE];
  std::printf("Resistance in series: %s ohms\n", FormatFixed(ohms, 2, fixed));

  std::printf("Next free designators:");
  for (size_t i = 0; i < lines.size(); ++i) {
    bool lastOfKind = i + 1 == lines.size() || lines[i + 1].ref[0] != lines[i].ref[0];
    if (!lastOfKind) continue;
    char next[32];
    std::snprintf(next, sizeof next, "%s", lines[i].ref.c_str());
    if (IncrementName(next, sizeof next) == 0) std::printf(" %s", next);
  }
  std::printf("\n");
  return 0;
}
