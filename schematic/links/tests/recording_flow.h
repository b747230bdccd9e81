// Test support: a design flow that logs every call the links make of the
// program, one line each, and answers what the test sets.
#pragma once

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "schematic/links/design_flow.h"

namespace links_flow {

// Every call the links make of the program, one line each.
class RecordingFlow : public IDesignFlow {
 public:
  // Lines stand in call order and nothing here removes them; a test clears the log between steps.
  // The queries `GetZovadCheckpointOptions`, `OpenSchematicFiles` and `IsDesignOpen` leave no
  // line.
  std::vector<std::string> calls;
  int autoLoad = 0;
  int plotOption = 3;
  std::vector<std::string> openFiles;
  // Answers `IsDesignOpen` only. It is independent of `openFiles`, so a test that needs both must
  // set both.
  std::vector<std::string> openDesigns{"d.sch"};
  int result = 0;  // what the design-flow operations answer
  // What SelectByName answers per name: code, objects, pages.
  struct Selection {
    // A nonzero code doesn't hold back the count and pages; set them to 0 and empty for a name
    // that selects nothing.
    int code = 0;
    int count = 1;
    std::vector<int> pages{1};
  };
  // A name without an entry gets a default `Selection`: code 0, one object, page 1.
  std::map<std::string, Selection> selections;
  // Run inside CheckNetlist, as a long job's message pumping would.
  std::function<void()> duringCheckNetlist;

  void Log(const std::string& s) { calls.push_back(s); }
  // Building a std::string from a null pointer is undefined, so null is logged as "(null)", which
  // also keeps it apart from an empty text.
  static std::string S(const char* s) { return s ? s : "(null)"; }

  void BeginLaunchStatus(int id) override { Log("BeginLaunchStatus " + std::to_string(id)); }
  void EndLaunchStatus() override { Log("EndLaunchStatus"); }
  void ShowMainStatus(const char* text) override { Log("Status " + S(text)); }
  void BringMainWindowForward() override { Log("Forward"); }
  // Two different words let a test see that the wait cursor was taken back.
  void SetWaitCursor(bool wait) override { Log(wait ? "Wait" : "Cursor"); }
  void BringMessageViewerToTop() override { Log("ViewerToTop"); }
  void GetZovadCheckpointOptions(int* a, int* p) override {
    *a = autoLoad;
    *p = plotOption;
  }
  std::vector<std::string> OpenSchematicFiles() override { return openFiles; }
  // The comparison is exact, including case and path: "D.sch" is not open when the list holds
  // "d.sch".
  bool IsDesignOpen(const char* design) override {
    for (const std::string& d : openDesigns)
      if (d == S(design)) return true;
    return false;
  }
  int StartZovadFile(const char* d) override { return Op("StartZovadFile " + S(d)); }
  int OkToAddTraces(const char* d) override { return Op("OkToAddTraces " + S(d)); }
  // With a hook set, the log shows the start line, whatever the hook causes, then "CheckNetlist
  // end", so nested calls can be told from later ones. `result` is read after the hook, which may
  // therefore change it. Without a hook there is no end line.
  int CheckNetlist(const char* d, const char* sim) override {
    Log("CheckNetlist " + S(d) + " " + S(sim));
    if (!duringCheckNetlist) return result;
    duringCheckNetlist();
    return Op("CheckNetlist end");
  }
  int BackAnnotate(const char* d, const char* k, const char* f) override {
    return Op("BackAnnotate " + S(d) + " " + S(k) + " " + S(f));
  }
  int MakeDatabase(const char* f, int o) override { return Op("MakeDatabase " + S(f) + " " + std::to_string(o)); }
  int SyntaxCheckEnded(const char* f, int n) override {
    return Op("SyntaxCheckEnded " + S(f) + " " + std::to_string(n));
  }
  int SynthesisEnded(int r) override { return Op("SynthesisEnded " + std::to_string(r)); }
  int JobEnded(const char* n, int c) override { return Op("JobEnded " + S(n) + " " + std::to_string(c)); }
  int TakeOptimizerParameters(const char* d) override { return Op("TakeOptimizerParameters " + S(d)); }
  int LoadSimulationResults(const char* f, int c) override {
    return Op("LoadSimulationResults " + S(f) + " " + std::to_string(c));
  }
  int TakeSignalIntegrityResults(const char* f, int c) override {
    return Op("TakeSignalIntegrityResults " + S(f) + " " + std::to_string(c));
  }
  void AbortJob() override { Log("AbortJob"); }
  int OpenDocument(const char* f) override { return Op("OpenDocument " + S(f)); }
  // The name picks the answer: "used.slb" gives true, "a.slb" false. Any name containing "used"
  // counts, so "unused.slb" gives true as well.
  bool DropLibrary(const char* f) override {
    Log("DropLibrary " + S(f));
    return std::strstr(S(f).c_str(), "used") != nullptr;
  }
  bool ReloadLibrary(const char* f) override {
    Log("ReloadLibrary " + S(f));
    return std::strstr(S(f).c_str(), "used") != nullptr;
  }
  void UpdateDesignsForLibraries() override { Log("UpdateDesigns"); }
  void ReleaseLibraryCache(const char* f) override { Log("ReleaseLibraryCache " + S(f)); }
  int ReloadLibraryList() override { return Op("ReloadLibraryList"); }
  // The brackets make empty texts and blanks visible: a missing instance shows as [], and "inst "
  // keeps its trailing blank.
  int GoTo(const char* d, int x, int y, int page, const char* f, const char* i, const char* p) override {
    return Op("GoTo " + S(d) + " " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(page) +
              " [" + S(f) + "] [" + S(i) + "] [" + S(p) + "]");
  }
  int Find(const char* d, const char* k, const char* f, const char* n, const char* p) override {
    return Op("Find " + S(d) + " " + S(k) + " [" + S(f) + "] [" + S(n) + "] [" + S(p) + "]");
  }
  int Locate(const char* d, const char* k, const char* n, const char* pin) override {
    return Op("Locate " + S(d) + " " + S(k) + " " + S(n) + " [" + S(pin) + "]");
  }
  void ClearSelection(const char* d) override { Log("ClearSelection " + S(d)); }
  int SelectByName(const char* d, const char* n, const char* pin, const char* origin, int* selected,
                   std::vector<int>* pages, bool net) override {
    Log("SelectByName " + S(d) + " " + S(n) + " [" + S(pin) + "] " + S(origin) + (net ? " net" : " part"));
    // Looking with `count` first keeps `operator[]` from adding an entry for an unknown name.
    const Selection s = selections.count(S(n)) ? selections[S(n)] : Selection{};
    *selected = s.count;
    *pages = s.pages;
    return s.code;
  }
  void ReportSelectionWarning(int code, const char* text) override {
    Log("Warning " + std::to_string(code) + " " + S(text));
  }
  // Without pages the line ends after the design name, with no trailing blank.
  void ShowSelectedPages(const char* d, const std::vector<int>& pages) override {
    std::string s = "ShowSelectedPages " + S(d);
    for (int p : pages) s += " " + std::to_string(p);
    Log(s);
  }

 private:
  // The operations that go through here share the one `result`, so a test that sets 7 makes all of
  // them fail until it sets 0 again. The line is logged even when the answer is a failure.
  int Op(const std::string& s) {
    Log(s);
    return result;
  }
};

}  // namespace links_flow
