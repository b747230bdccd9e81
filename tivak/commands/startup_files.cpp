// The start-up command and log files.
#include "tivak/commands/startup_files.h"

#include <cstdio>
#include <strings.h>

#include "platform/kernel/files.h"
#include "platform/window/window.h"
#include "tivak/commands/command_files.h"
#include "tivak/model/stim_kinds.h"

namespace {

// 8218 heads the report on a command file that cannot be opened; 8033 and the three after it make
// up the list of reasons, under the title 8186.
constexpr UINT kTextCannotOpen = 8218;
constexpr UINT kTextEither = 8033;
constexpr UINT kTextMisspelled = 8134;
constexpr UINT kTextMissing = 8143;
constexpr UINT kTextElsewhere = 8023;
constexpr UINT kTextProgramTitle = 8186;
constexpr char kInfoCaption[] = "Kestrava";

// Tests by really opening the file for reading, so a file that exists but may not be read counts
// as unreadable.
bool readable(const std::string& name) {
  std::FILE* f = kfopen(name.c_str(), "r");
  if (!f) return false;
  std::fclose(f);
  return true;
}

// An information box over no window: beep, task-modal, in front.
void inform(const char* caption, const std::string& text) {
  MessageBeep(MB_ICONINFORMATION);
  MessageBox(nullptr, text.c_str(), caption, MB_OK | MB_ICONINFORMATION | MB_TASKMODAL | MB_SETFOREGROUND);
}

// Shows two boxes in turn: first the name that failed, then the possible reasons, numbered 1 to 3
// in one text.
void reportMissingCommandFile(const std::string& name) {
  inform(kInfoCaption, tvTextWith(kTextCannotOpen, name.c_str()));
  std::string reasons = stimText(kTextEither);
  reasons += tvTextWith(kTextMisspelled, 1);
  reasons += tvTextWith(kTextMissing, 2);
  reasons += tvTextWith(kTextElsewhere, 3);
  const std::string title = stimText(kTextProgramTitle);
  inform(title.c_str(), reasons);
}

bool isOption(const ZovadOption& option, const char* name) {
  // An option without a name matches nothing; case is ignored, so C works like c.
  return option.name != nullptr && strcasecmp(option.name, name) == 0;
}

}  // namespace

tvResolvedName resolveFileName(const char* name, const char* extension, bool acceptNew) {
  tvResolvedName out;
  out.name = name ? name : "";
  if (readable(out.name)) {
    out.ok = true;
    return out;
  }
  // A name with an extension is not given a second one: an unreadable "run.txt" stays "run.txt",
  // whereas "run" goes on to be tried as "run.cmd".
  if (tvHasExtension(out.name)) {
    out.ok = acceptNew;
    return out;
  }
  out.name += std::string(".") + (extension ? extension : "");
  out.ok = readable(out.name) || acceptNew;
  return out;
}

void applyStartupFileOptions(const std::vector<ZovadOption>& options) {
  std::string commandFile;
  for (const ZovadOption& option : options) {
    if (!option.given) continue;
    for (const std::string& argument : option.arguments) {
      if (isOption(option, "c")) {
        const tvResolvedName resolved = resolveFileName(argument.c_str(), "cmd", false);
        if (resolved.ok && readable(resolved.name)) {
          // Set only for a readable file, so a later unreadable name is reported but leaves an
          // earlier good one in force.
          commandFile = resolved.name;
        } else {
          reportMissingCommandFile(resolved.name);
        }
      } else if (isOption(option, "l")) {
        const tvResolvedName resolved = resolveFileName(argument.c_str(), "log", true);
        // Opened inside the loop, whereas the command file waits until all options are read; the
        // order of c and l on the command line therefore does not matter.
        openCommandLog(resolved.name.c_str());
      }
    }
  }
  if (!commandFile.empty()) runCommandFile(commandFile.c_str());
}
