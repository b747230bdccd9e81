// kstv-stimtool: the stimulus editor's library from a command line, over
// the same library, readers and writers the editor runs. No question
// reaches a user: the question of a save over a file changed on disk is
// answered with its default (OK: a fresh write); warnings go to standard
// error with the program's name.
//
//   list   LIBRARY                 the stimuli and parameters
//   eval   LIBRARY NAME TIME...    value and next time at each time
//   events LIBRARY NAME [END]      a digital stimulus's changes up to END
//                                  (its own end when none)
//   add    LIBRARY STATEMENT       adds (or replaces) one statement, saves
//   save   LIBRARY [NEWNAME]       writes the library again (or as NEWNAME)
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/tempfile.h"
#include "platform/kernel/files.h"
#include "simulator/util/engineering_text.h"
#include "tivak/model/stim_analog.h"
#include "tivak/model/stim_kinds.h"
#include "tivak/model/stim_library.h"
#include "tivak/model/stim_object.h"
#include "tivak/model/stim_param.h"
#include "tivak/tool/stimtool_events.h"
#include "zovad/data/value_parse.h"

namespace {

const char* const kProgram = "kstv-stimtool";

int Usage() {
  std::fprintf(stderr,
               "usage: %s list LIBRARY\n"
               "       %s eval LIBRARY NAME TIME...\n"
               "       %s events LIBRARY NAME [END]\n"
               "       %s add LIBRARY STATEMENT\n"
               "       %s save LIBRARY [NEWNAME]\n",
               kProgram, kProgram, kProgram, kProgram, kProgram);
  return 2;
}

void Console(stimLibrary& library) {
  library.m_user.warn = [](const std::string& text) { std::fprintf(stderr, "%s: %s\n", kProgram, text.c_str()); };
  library.m_user.ask = [](const std::string& text) {
    std::fprintf(stderr, "%s: %s OK\n", kProgram, text.c_str());
    return true;
  };
}

// Reads the library; the message of a file that cannot be read.
bool Open(stimLibrary& library, const char* path) {
  Console(library);
  if (library.read(path) == 0) return true;
  std::string text = stimText(8219);
  const size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, path);
  std::fprintf(stderr, "%s: %s\n", kProgram, text.c_str());
  return false;
}

bool ParseTime(const char* text, double* t) {
  if (!ParseValueWithSuffix(text, t, nullptr)) {
    std::fprintf(stderr, "%s: '%s' is not a time\n", kProgram, text);
    return false;
  }
  return true;
}

int List(stimLibrary& library) {
  for (stimBase* e = library.parameters(); e != nullptr; e = e->nameNext)
    std::printf("%s PARAM %s\n", e->nameText(), static_cast<stimParam*>(e)->valueText.c_str());
  for (stimBase* e = library.stimuli(); e != nullptr; e = e->nameNext) {
    const stimKindInfo& row = stimKindRow(e->kind);
    std::printf("%s %s %s\n", e->nameText(), row.keyword,
                row.domain == kStimDomainDigital ? "digital" : "analog");
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}

stimBase* Find(stimLibrary& library, const char* name) {
  stimBase* e = library.findStimulus(name, kStimLiveFlags);
  if (e == nullptr) std::fprintf(stderr, "%s: no stimulus '%s'\n", kProgram, name);
  return e;
}

int Eval(stimLibrary& library, const char* name, int count, char** times) {
  stimBase* e = Find(library, name);
  if (e == nullptr) return 1;
  int rc = 0;
  for (int i = 0; i < count; ++i) {
    double t = 0;
    if (!ParseTime(times[i], &t)) return 1;
    double value = 0;
    double next = 0;
    if (e->evaluate(t, &value, &next) == 0) rc = 1;
    std::printf("%.15g %.15g %.15g\n", t, value, next);
  }
  return std::fflush(stdout) == 0 ? rc : 1;
}

int Save(stimLibrary& library, const char* name) {
  // The plot state the file had is kept: the tool shows no plot.
  library.m_display = library.readDisplayState();
  const int rc = library.save(name);
  return rc == 0 ? 0 : 1;
}

// The statement is read as a library of its own, its entries moved over.
int Add(stimLibrary& library, const char* statement) {
  CPathName temp;
  if (MakeTempFileName(temp, nullptr, nullptr, nullptr, ".stl", false) != 0) {
    std::fprintf(stderr, "%s: no temporary file can be made\n", kProgram);
    return 1;
  }
  const std::string tempPath = static_cast<const char*>(temp);
  std::FILE* f = kfopen(tempPath.c_str(), "wb");
  const std::string text = std::string(statement) + "\n";
  const bool written = f != nullptr && std::fwrite(text.data(), 1, text.size(), f) == text.size();
  if (f == nullptr || std::fclose(f) != 0 || !written) {
    kremove(tempPath.c_str());
    std::fprintf(stderr, "%s: no temporary file can be written\n", kProgram);
    return 1;
  }
  int added = 0;
  {
    stimLibrary one;
    Console(one);
    const int rc = one.read(tempPath.c_str());
    kremove(tempPath.c_str());
    setStimCurrentLibrary(&library);
    if (rc != 0) return 1;
    std::vector<stimBase*> entries;
    for (stimBase* e = one.positions(); e != nullptr; e = e->posNext)
      if ((e->flags & kStimFlagDeleted) == 0) entries.push_back(e);
    for (stimBase* e : entries) {
      std::unique_ptr<stimBase> copy = e->clone();
      if (!copy) continue;
      copy->name = e->name;
      copy->fileStart = copy->fileEnd = -1;
      stimBase* existing = nullptr;
      if (copy->kind == kStimParamKind)
        library.addParameter(copy, true, &existing);
      else
        library.addStimulus(copy, &existing, true);
      ++added;
    }
  }
  if (added == 0) {
    std::fprintf(stderr, "%s: no stimulus statement in '%s'\n", kProgram, statement);
    return 1;
  }
  return Save(library, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string command = argv[1];
  stimLibrary library;
  if (command == "list" && argc == 3) return Open(library, argv[2]) ? List(library) : 1;
  if (command == "eval" && argc >= 5) return Open(library, argv[2]) ? Eval(library, argv[3], argc - 4, argv + 4) : 1;
  if (command == "events" && (argc == 4 || argc == 5)) {
    if (!Open(library, argv[2])) return 1;
    stimBase* e = Find(library, argv[3]);
    if (e == nullptr) return 1;
    // Without an end: the stimulus's own, endless loops counted with the
    // editor's iterations setting.
    double end = e->endTime();
    if (argc == 5 && !ParseTime(argv[4], &end)) return 1;
    return PrintEvents(*e, end, kProgram);
  }
  if (command == "add" && argc == 4) return Open(library, argv[2]) ? Add(library, argv[3]) : 1;
  if (command == "save" && (argc == 3 || argc == 4))
    return Open(library, argv[2]) ? Save(library, argc == 4 ? argv[3] : nullptr) : 1;
  return Usage();
}
