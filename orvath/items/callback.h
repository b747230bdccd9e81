// callBack: the caller's ear for the notices of a scan or a copy. The engine
// fills one record per notice and hands it to `report`, synchronously, on
// the caller's thread; the caller may write its answer into the record.
// dummyCallback listens to nothing: the walks pass it where a callback is
// needed and nobody is to be told.
#pragma once

#include "orvath/enums/callback_enums.h"

class fileItem;

struct callBackRecord {
  DME_callBackAction action;
  const char* message = "";  // the notice's text ("" when none)
  fileItem* item = nullptr;   // the file the notice is about, or null
  const char* text9 = "";     // the notice's free text (a symbol or library name)
  DME_callBackStatus answer = DME_callBackStatus::Okay;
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
