// A whole design file through the line scanner: the dependency scan that
// rebuilds an item's lists, the reference fix-up that writes a copy (or
// rewrites the file in place, through a temporary beside it), and the
// function object that files a scan's references as dependencies.
#include <cstdio>

#include "orvath/files/current_directory.h"
#include "orvath/items/callback.h"
#include "orvath/items/design_file_item.h"
#include "orvath/items/item_context.h"
#include "orvath/operations/report_text.h"
#include "orvath/scanning/function_object.h"
#include "orvath/scanning/scan_pass.h"
#include "platform/kernel/files.h"
#include "platform/kernel/namespace.h"

// Runs a whole design file through scanNextDependency, either to rebuild the item's dependency
// lists or to write a copy with its references rewritten. Both loops call the scanner until it
// answers 0, and the state variable they own carries the current section from one call to the
// next. During a dependency scan, resolveReference turns a name into a workspace item and files
// it. Notices pass through send, which leaves the caller's answer in lastAnswer, where
// reportLibraryProblem looks for Cancel. Counters and locator lists sit in the shared ScanData, so
// two runs must not overlap.
int IFOscanDependencies::resolveReference(pathstring& reference, int fromLibrary, int) {
  if (reference.empty() || !scanned) return 1;
  // The reader goes on with the name as resolved here (a library it
  // attaches is the file recorded as the dependency).
  reference.assignRelativeTo(scanned->directoryString());
  std::printf("FILE DEPENDENCY FOUND: %s\n", reference.c_str());
  std::fflush(stdout);
  const FileItemContext* ws = scanned->itemContext();
  fileItem* item = ws && ws->getItem ? ws->getItem(reference.c_str()) : nullptr;
  if (fromLibrary)
    scanned->addSystemDependency(item);
  else
    scanned->addDependency(item);
  return 1;
}

void IFOscanDependencies::send(const DME_callBackAction& action, const char* text, fileItem* file, bool alsoAsOther) {
  std::string name, directory;
  if (auto* d = dynamic_cast<DesignFileItem*>(file)) {
    name = d->nameString();
    directory = d->directoryString();
  } else if (file) {
    const pathstring full(file->getPath());
    name = full.getBase();
    directory = full.getPath();
  }
  callBackRecord record;
  record.action = action;
  record.item = file;
  record.text1 = name.c_str();
  record.text2 = directory.c_str();
  if (alsoAsOther) {
    record.text5 = name.c_str();
    record.text6 = directory.c_str();
  }
  record.text9 = text ? text : "";
  record.answer = DME_callBackStatus::Okay;
  // The array index is the insert number less one: name and directory fill %1 and %2, the free
  // text %9. The record holds bare pointers into the local strings, which die when send returns,
  // so a callback that needs the texts later has to copy them.
  const char* const inserts[9] = {record.text1, record.text2, "", "", record.text5, record.text6, "", "", record.text9};
  const std::string message = ReportMessage(record.action, inserts);
  record.message = message.c_str();
  // The callback answers by changing the record; without a callback the answer stays Okay.
  if (cb) cb->report(record);
  record.answer.validate();
  lastAnswer = record.answer;
}

void IFOscanDependencies::issueReport(const DME_callBackAction& action, const char* text, fileItem* other) {
  send(action, text, other, true);
}

int IFOscanDependencies::reportLibraryProblem(int action, const char* text, fileItem* library) {
  const DME_callBackAction validated(action);
  // noteName both tests and records the name, so a repeated missing symbol returns here without a
  // notice. An action that validates to invalid sends nothing, but a Cancel left by an earlier
  // notice still stops the reader below.
  if (validated.value() == DME_callBackAction::CannotFindSymbol && noteName(text)) return 0;
  if (validated.value() != DME_callBackAction::invalid) send(validated, text, library, false);
  if (lastAnswer == DME_callBackStatus::Cancel) {
    cancel();
    return 1;
  }
  return 0;
}

void DesignFileItem::scanDependencies(InternalFunctionObject* fo) {
  // The stamp stays blank and the lists invalid until the scan is over. A file that cannot have
  // dependencies skips the reading and still ends with valid, empty lists.
  scanStamp = EntryStamp();
  listsValid = false;
  dependencies.makeEmpty();
  systemDependencies.makeEmpty();
  libraries.makeEmpty();  // attached again by this scan
  if (exists() && getFileType().canHaveDependencies() && !isSubCategory()) {
    if (FILE* in = kfopen(getPath(), "rt")) {
      SharedScanData().circuitLines = 0;
      CurrentDirectoryScope here(directory.c_str());
      std::string name;
      int state = TopLevel;
      while (scanNextDependency(in, nullptr, name, fo, &state)) {
      }
      std::fclose(in);
    } else {
      fo->issueReport(DME_callBackAction::CannotReadFile, "", nullptr);
    }
  }
  scanStamp = stampOfEntry();
  listsValid = true;
  // A file reported both ways counts as an ordinary dependency.
  for (auto* n = systemDependencies.first(); n;) {
    // The successor is fetched first because remove may take n out of the list.
    auto* next = systemDependencies.next(n);
    if (dependencies.contains(n->item)) systemDependencies.remove(n);
    n = next;
  }
}

// Answers 1 when the result is in place, 0 when the file type carries no references and nothing
// was written, and -1 after a failure, which has been reported by then.
int DesignFileItem::fixUpReferences(const pathstring& source, const pathstring& destination,
                                    InternalFunctionObject* fo) {
  const DME_fileTypeEnum::eType type = getFileType().value();
  if (!getFileType().canHaveDependencies()) return 0;
  const bool bytes = type == DME_fileTypeEnum::SCH || type == DME_fileTypeEnum::SCV || type == DME_fileTypeEnum::SLB;
  const bool inPlace = source.compareEqualQuickly(destination) != 0;
  pathstring target = inPlace ? fullPath : destination;
  target.tidyUp(1);
  if (inPlace) {
    std::printf("FIXUP/LOCALIZE file %s\n", source.c_str());
    std::fflush(stdout);
  }
  // The result is written beside the target under a name of its own and
  // takes the target's place only when it is whole.
  char temporary[4096] = {};
  const pathstring targetDirectory = target.getPathNoSlash();
  // With 0 as its number, GetTempFileName also creates the file, so the failure exits after this
  // point have to remove it.
  if (!GetTempFileName(targetDirectory.c_str(), "_DM", 0, temporary)) {
    fo->issueReport(DME_callBackAction::CannotWriteFile, nullptr, nullptr);
    return -1;
  }
  FILE* output = kfopen(temporary, "wb");
  if (!output) {
    kremove(temporary);
    fo->issueReport(DME_callBackAction::CannotWriteFile, nullptr, nullptr);
    return -1;
  }
  FILE* in = kfopen(getPath(), "rt");
  if (!in) {
    std::fclose(output);
    kremove(temporary);
    fo->issueReport(DME_callBackAction::CannotReadFile, getPath(), nullptr);
    return -1;
  }
  ScanData& data = SharedScanData();
  data.pages.clear();
  data.symbols.clear();
  data.pageCounter = data.symbolCounter = 0;
  data.circuitLines = 0;
  data.continuation.clear();
  ScanOutput out(output, !bytes);
  out.directory = target.getPath();
  {
    CurrentDirectoryScope here(directory.c_str());
    std::string name;
    int state = TopLevel;
    while (scanNextDependency(in, &out, name, fo, &state)) {
    }
  }
  std::fclose(in);
  data.circuitLines = 0;
  const bool failed = out.failed() || std::fflush(output) != 0;
  // fclose stands first in the condition so that the stream is closed even when an earlier write
  // failed. Its own result counts too, since buffered data can still fail to reach the disk here.
  if (std::fclose(output) != 0 || failed) {
    kremove(temporary);
    fo->issueReport(DME_callBackAction::ErrorWritingFile, target.c_str(), nullptr);
    return -1;
  }
  kreplacemode(temporary, target.c_str());
  if (krename(temporary, target.c_str()) != 0) {
    kremove(temporary);
    fo->issueReport(DME_callBackAction::CannotWriteFile, nullptr, nullptr);
    return -1;
  }
  return 1;
}
