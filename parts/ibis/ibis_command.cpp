/*
 * Takes a path from a command file or the open dialog and turns that IBIS file into a model file
 * beside it. The command wraps the user interface in a sink that shows each problem as a box, then
 * hands path and sink to the run function. That function reads the input whole, lets an ibisRun
 * check it and build the output in memory, and only then replaces the file on disk. The run's
 * counts come back by value and decide the closing status text, the last box and the result code.
 */
#include "parts/ibis/ibis_command.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "common/appenv.h"
#include "common/managedfile.h"
#include "common/msgbox.h"
#include "common/tempfile.h"
#include "parts/ibis/ibis_texts.h"
#include "platform/controls/commdlg.h"
#include "platform/kernel/files.h"
#include "platform/kernel/namespace.h"
#include "platform/resources/resgdi.h"
#include "platform/window/cursor.h"
#include "winlayer/wl_status.h"

namespace {

std::string Text(unsigned id) {
  char buf[512] = "";
  AppLoadText(id, buf, sizeof buf);
  return buf;
}

// Puts arg in place of the first "%s" by cutting the string, not by printf, so a long path or one
// with percent signs goes in unchanged. A text without "%s" comes back as it is and arg is
// dropped.
std::string WithArgument(unsigned id, const std::string& arg) {
  const std::string format = Text(id);
  const size_t at = format.find("%s");
  return at == std::string::npos ? format : format.substr(0, at) + arg + format.substr(at + 2);
}

// Two names of one file: the same device and inode on the host.
bool SameFile(const std::string& a, const std::string& b) {
  std::string hostA, hostB;
  struct stat sa {}, sb {};
  // Any failing step means "not the same". An output that does not exist yet fails its stat, so a
  // first translation goes ahead. Comparing device and inode also catches links, which differ in
  // name but lead to one file.
  return HostPathFromName(a.c_str(), hostA) && HostPathFromName(b.c_str(), hostB) &&
         stat(hostA.c_str(), &sa) == 0 && stat(hostB.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// The whole file; false when it cannot be opened or read.
bool ReadAll(const std::string& path, std::string* text) {
  FILE* file = kfopen(path.c_str(), "rb");
  if (!file) return false;
  char buf[65536];
  size_t got;
  while ((got = std::fread(buf, 1, sizeof buf, file)) > 0) text->append(buf, got);
  // fread returns 0 both at the end and on an error; only ferror tells them apart. After an error
  // *text may hold a part of the file, so the caller must not use it.
  const bool ok = !std::ferror(file);
  std::fclose(file);
  return ok;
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
  // Only a dot exactly four characters from the end counts: "a.ibs" gives "a.mod", but "a.ibis"
  // gives "a.ibis.mod". An input "a.mod" maps to itself, which is why the caller compares the two
  // files before writing.
  std::string base = n >= 4 && inputPath[n - 4] == '.' ? inputPath.substr(0, n - 4) : inputPath;
  return base + ".mod";
}

ibisCounts ibisTranslateFile(std::string path, ibisMessageSink& sink,
                             const std::function<void(const std::string&)>& status, std::string* outputPath) {
  const size_t slash = path.find_last_of("\\/");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // The dot is looked for in the name alone, so "lib.v1/part" still becomes "lib.v1/part.ibs".
  if (name.find('.') == std::string::npos) {
    path += ".ibs";
    name += ".ibs";
  }
  const std::string output = ibisOutputPath(path);
  if (outputPath) *outputPath = output;

  std::string text;
  const bool readable = ReadAll(path, &text);
  // The run is built even for an unreadable input, with an empty text, because report() is what
  // sends the failure to the sink and counts it.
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
  // Ordinary errors do not stop the writing; only an aborted run leaves the old model file in
  // place.
  if (!counts.aborted) {
    const std::string& model = run.output();
    const int rc = WriteReplacementFile(output.c_str(), "wb", nullptr, -1, [&](CManagedFile* file) {
      // An empty model skips Write and returns 0, so it counts as success and not as a failed
      // write.
      return model.empty() ? 0 : file->Write(model.data(), 1, model.size());
    });
    if (rc != 0) run.report(kIbmCannotOpen, {output});
    // The earlier copy does not include a write failure reported just above, so the counts are
    // fetched again.
    counts = run.counts();
  }
  if (counts.bugs == 0 && counts.errors == 0 && counts.warnings == 0) {
    status(Text(kIbisTextNoError));
  } else {
    char buf[160];
    // The loaded text is the format itself: it must take three ints (bugs, errors, warnings) and
    // then one string, in this order.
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
    KStat st;
    // Only a path from the dialog is tested here. One from a command file goes straight on, and a
    // missing file then shows up as the run's cannot-open error.
    if (kstat(file.c_str(), &st) != 0) {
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
    // Replaces the counts that the run left in the status line; after a failure those counts stay
    // visible.
    ui.setStatus(Text(kIbisTextCompleted));
    return kIbisCommandPassed;
  }
  if (!ui.playingCommandFile()) ui.showWarning(Text(kIbisTextNotUsable));
  return kIbisCommandFailed;
}

ibisWindowUi::ibisWindowUi(std::function<void(const char*)> log, std::function<bool()> playing)
    : m_log(std::move(log)), m_playing(std::move(playing)) {}

bool ibisWindowUi::choosePath(const std::string& title, const std::string& filter, const std::string& defaultExt,
                              std::string* path) {
  char cwd[1024] = "";
  if (CAppEnv* env = GetAppEnv()) env->GetCwd(cwd, sizeof cwd);
  // The extension without its dot, as the dialog appends it; the filter's
  // "|" separators are the record's terminators.
  const std::string ext = !defaultExt.empty() && defaultExt[0] == '.' ? defaultExt.substr(1) : defaultExt;
  std::string pairs = filter;
  std::replace(pairs.begin(), pairs.end(), '|', '\0');
  // Together with the terminator of c_str() this makes the double null that ends the filter list:
  // "A|*.a" becomes A, null, *.a, null, null.
  pairs += '\0';
  char file[1024] = "";
  OPENFILENAME ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.lpstrFilter = pairs.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrInitialDir = cwd[0] ? cwd : nullptr;
  ofn.lpstrTitle = title.c_str();
  ofn.lpstrDefExt = ext.c_str();
  // No flag demands an existing file, so OK can return a name that is not there;
  // ibisTranslateCommand checks for that.
  ofn.Flags = OFN_HIDEREADONLY;
  if (!GetOpenFileName(&ofn)) return false;
  *path = file;
  return true;
}

void ibisWindowUi::logAnswer(const char* word) {
  if (m_log) m_log(word);
}

void ibisWindowUi::showWarning(const std::string& text) { MsgBoxWarning(text.c_str(), nullptr); }

void ibisWindowUi::showInfo(const std::string& caption, const std::string& text) {
  MsgBoxInfo(caption.c_str(), text.c_str(), nullptr);
}

void ibisWindowUi::setStatus(const std::string& text) { wlStatusLine::setText(text.c_str(), -1, 0); }

// Calls must come in pairs, on before off: a second "on" would save the wait cursor itself as the
// one to restore.
void ibisWindowUi::setWaitCursor(bool on) {
  if (on)
    m_oldCursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  else
    SetCursor(m_oldCursor);
}

bool ibisWindowUi::playingCommandFile() { return m_playing && m_playing(); }
