// callBack: the caller's ear for the notices of a scan or a copy. The engine
// fills one record per notice and hands it to `report`, synchronously, on
// the caller's thread; the caller may write its answer into the record (and,
// with Rename, point text3 and text4 at a new target name and directory of
// its own, which the engine copies at once).
// dummyCallback listens to nothing: the walks pass it where a callback is
// needed and nobody is to be told.
#pragma once

#include "orvath/enums/callback_enums.h"

class fileItem;

struct callBackRecord {
  DME_callBackAction action;
  const char* message = "";  // the notice's text ("" when none)
  fileItem* item = nullptr;   // the file the notice is about, or null
  // The inserts %1 to %6 of the notice's text, never null: source name and
  // directory, target name and directory, the other file's name and
  // directory.
  const char* text1 = "";
  const char* text2 = "";
  const char* text3 = "";
  const char* text4 = "";
  const char* text5 = "";
  const char* text6 = "";
  int fileNumber = 0;  // %7
  int fileCount = 0;   // %8
  DME_callBackStatus answer = DME_callBackStatus::Okay;
  const char* text9 = "";  // %9: the notice's free text (an archive, a symbol or library name)
};

class callBack {
 public:
  virtual ~callBack() = default;
  virtual void report(callBackRecord& record) = 0;
};

class dummyCallback : public callBack {
 public:
  void report(callBackRecord&) override {}
};
