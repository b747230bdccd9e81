// A recording double of the device manager's windows: every call is one
// line of its log; questions answer with the answer set.
#pragma once

#include <string>
#include <vector>

#include "parts/library/device_mgr.h"

// Turns each window call into a prefixed string appended to one shared log, so tests can check
// both the wording and the order of what the manager asked for.
class RecordingWindows : public partsWindows {
 public:
  int askYesNoCancel(const char* caption, const char* text) override {
    log.push_back(std::string("ask3:") + text);
    // The caption stays out of the log line, and a null one is kept as an empty string.
    lastCaption = caption ? caption : "";
    return answer;
  }
  void showMessage(const char* text) override { log.push_back(std::string("msg:") + text); }
  void setStatus(const char* text) override { log.push_back(std::string("status:") + text); }
  void setCaption(const char* text) override { log.push_back(std::string("caption:") + text); }
  void retitlePartWindow(const char* name) override { log.push_back(std::string("title:") + name); }
  int openPartWindow(const char* name) override {
    log.push_back(std::string("open:") + name);
    return 1;
  }
  void closePartWindow() override { log.push_back("close"); }
  void closePlotWindows() override { log.push_back("closeplots"); }
  int showPlotWindow(const char* title) override {
    log.push_back(std::string("plot:") + title);
    return 1;
  }
  void hubCommand(int command, const char* text) override {
    log.push_back("hub" + std::to_string(command) + ":" + text);
  }
  // SymbolStep's Told() finds these lines by this prefix and cuts its eight characters, so both
  // must change together.
  void tellSchematic(const char* text) override { log.push_back(std::string("tornvik:") + text); }
  // Grows until a test clears it.
  std::vector<std::string> log;
  std::string lastCaption;
  int answer = kAnswerYes;
};
