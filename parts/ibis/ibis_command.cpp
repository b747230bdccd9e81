#include "parts/ibis/ibis_command.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "common/appenv.h"
#include "common/managedfile.h"
#include "common/tempfile.h"
#include "parts/ibis/ibis_texts.h"

namespace {

std::string Text(unsigned id) {
  char buf[512] = "";
  AppLoadText(id, buf, sizeof buf);
  return buf;
}

std::string WithArgument(unsigned id, const std::string& arg) {
  const std::string format = Text(id);
  const size_t at = format.find("%s");
  return at == std::string::npos ? format : format.substr(0, at) + arg + format.substr(at + 2);
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Shows each message of a run in its box.
class boxSink : public ibisMessageSink {
 public:
  explicit boxSink(ibisCommandUi& ui) : m_ui(ui) {}
  void message(int kind, const std::string& text, long line) override {
    const std::string shown = ibisMessageLine(kind, text, line);
    if (kind == kIbisKindWarning)
      m_ui.showInfo("WARNING", shown);
    else
      m_ui.showWarning(shown);
  }

 private:
  ibisCommandUi& m_ui;
};

}  // namespace

std::string ibisOutputPath(const std::string& inputPath) {
  const size_t n = inputPath.size();
  std::string base = n >= 4 && inputPath[n - 4] == '.' ? inputPath.substr(0, n - 4) : inputPath;
  return base + ".mod";
}

ibisCounts ibisTranslateFile(std::string path, ibisMessageSink& sink,
                             const std::function<void(const std::string&)>& status, std::string* outputPath) {
  const size_t slash = path.find_last_of("\\/");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.find('.') == std::string::npos) {
    path += ".ibs";
    name += ".ibs";
  }
  const std::string output = ibisOutputPath(path);
  if (outputPath) *outputPath = output;

  std::string text;
  std::ifstream in(path, std::ios::binary);
  bool readable = static_cast<bool>(in);
  if (readable) {
    std::ostringstream all;
    all << in.rdbuf();
    readable = !in.bad();
    text = all.str();
  }
  ibisRun run(readable ? std::move(text) : std::string(), name, sink);
  if (!readable) {
    run.report(kIbmCannotOpen, {path});
    return run.counts();
  }
  // Writing the model file over the input would lose the input.
  if (SameFile(path, output)) {
    run.report(kIbmOutputIsInput, {output});
    return run.counts();
  }
  status(Text(kIbisTextChecking));
  run.check();
  ibisCounts counts = run.counts();
  if (!counts.aborted) {
    const std::string& model = run.output();
    const int rc = WriteReplacementFile(output.c_str(), "wb", nullptr, -1, [&](CManagedFile* file) {
      return model.empty() ? 0 : file->Write(model.data(), 1, model.size());
    });
    if (rc != 0) run.report(kIbmCannotOpen, {output});
    counts = run.counts();
  }
  if (counts.bugs == 0 && counts.errors == 0 && counts.warnings == 0) {
    status(Text(kIbisTextNoError));
  } else {
    char buf[160];
    std::snprintf(buf, sizeof buf, Text(kIbisTextCounts).c_str(), counts.bugs, counts.errors, counts.warnings,
                  Text(counts.failed() ? kIbisTextFailed : kIbisTextPassed).c_str());
    status(buf);
  }
  return counts;
}

int ibisTranslateCommand(const char* path, ibisCommandUi& ui) {
  std::string file = path ? path : "";
  if (file.empty()) {
    if (!ui.choosePath(Text(kIbisTextDialogTitle), Text(kIbisTextDialogFilter), Text(kIbisTextDefaultExt),
                       &file)) {
      ui.logAnswer("Cancel");
      return kIbisCommandCancelled;
    }
    struct stat st {};
    if (stat(file.c_str(), &st) != 0) {
      ui.showWarning(WithArgument(kIbisTextNoSuchFile, file));
      ui.logAnswer("Cancel");
      return kIbisCommandCancelled;
    }
    ui.logAnswer("OK");
  }
  boxSink sink(ui);
  ui.setWaitCursor(true);
  const ibisCounts counts = ibisTranslateFile(file, sink, [&](const std::string& text) { ui.setStatus(text); });
  ui.setWaitCursor(false);
  if (!counts.failed()) {
    ui.setStatus(Text(kIbisTextCompleted));
    return kIbisCommandPassed;
  }
  if (!ui.playingCommandFile()) ui.showWarning(Text(kIbisTextNotUsable));
  return kIbisCommandFailed;
}
