// IFOcopy: placing, gathering, the copy loop, the unlocks, the reports and
// the rewriting of references.
#include "orvath/operations/copy_operation.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

#include "orvath/checkpoints/checkpoint.h"
#include "orvath/items/design_file_item.h"
#include "orvath/library/engine_entry.h"
#include "orvath/operations/report_text.h"
#include "orvath/workspace/design_workspace.h"
#include "platform/kernel/files.h"
#include "platform/kernel/find.h"

namespace {

// Longest target path that needs no question (the system's limit less the
// terminating NUL and one spare).
constexpr size_t kLongestTarget = 258;
constexpr int kFormatLength = 512;

// Folds the keys of placedTargets and referencedItems, so that two spellings of a path that differ
// in case share one entry. The cast matters because tolower is undefined for a negative char.
std::string Lower(const std::string& text) {
  std::string out = text;
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

pathstring FullPathOf(fileItem* item) {
  if (auto* d = dynamic_cast<DesignFileItem*>(item)) return d->fullPathString();
  return pathstring(item->getPath());
}

void NameAndDirectory(fileItem* item, std::string& name, std::string& directory) {
  if (auto* d = dynamic_cast<DesignFileItem*>(item)) {
    name = d->nameString();
    directory = d->directoryString();
    return;
  }
  const pathstring full(item->getPath());
  name = full.getBase();
  directory = full.getPath();
}

}  // namespace

// --- OrderedItemSet -----------------------------------------------------------------

bool OrderedItemSet::insert(fileItem* item) {
  // The set turns a duplicate away before the queue is touched, which keeps the two in step: an
  // item waits at most once.
  if (!members.insert(item).second) return false;
  order.push_back(item);
  return true;
}

// Taking an item also removes it from the set, so the same item could be inserted again later.
// That is why gather records what it took in examinedItems and add looks there too.
fileItem* OrderedItemSet::takeFront() {
  if (order.empty()) return nullptr;
  fileItem* item = order.front();
  order.pop_front();
  members.erase(item);
  return item;
}

void OrderedItemSet::clear() {
  order.clear();
  members.clear();
}

// --- construction and the finish ----------------------------------------------------

IFOcopy::IFOcopy(callBack& cb, const char* dest, const operationOptions& opts, workspace* src)
    : callback(&cb), source(src), options(opts) {
  // An empty destination is kept empty instead of being resolved. IFOarchive passes "" and sets
  // its staging path afterwards, and prepareDestination refuses a destination that is still empty.
  pathstring given(dest ? dest : "");
  if (!given.empty()) {
    std::string lfn;
    given.getLFN(lfn);
    destination = pathstring(lfn);
  }
  destinationText = destination;
  setFileNumber(0);
  setFileCount(0);
  fileNumberText = "0";
  fileCountText = "0";
}

// The finishing report goes out from here, after a cancelled or unstarted run as well, so the
// callback must outlive the operation. It comes last, once the library usage is released and the
// workspace tidied.
IFOcopy::~IFOcopy() {
  releaseLibraryUsage();
  if (DesignWorkspace* ws = sourceWorkspace()) {
    ws->flushLibraryCaches(0);
    // Items the copy made for files no workspace file reaches go again.
    ws->purgeUnreferencedItems();
  }
  DME_callBackStatus answer;
  report(finishedAction, answer, nullptr, nullptr, destinationText.c_str());
}

// Null when there is no source or it is another kind of workspace. The callers then leave out
// their workspace steps; gather, for one, ends with nothing to copy.
DesignWorkspace* IFOcopy::sourceWorkspace() const { return dynamic_cast<DesignWorkspace*>(source); }

void IFOcopy::setAuxiliaryPath(const char* path) {
  auxiliaryPath = pathstring(path ? path : "");
  auxiliaryPath.tidyUp(0);
}

// --- reports --------------------------------------------------------------------------

void IFOcopy::setFileNumber(int n) {
  if (n == record.fileNumber && !fileNumberText.empty()) return;
  record.fileNumber = n;
  fileNumberText = std::to_string(n);
}

void IFOcopy::setFileCount(int n) {
  if (n == record.fileCount && !fileCountText.empty()) return;
  record.fileCount = n;
  fileCountText = std::to_string(n);
}

void IFOcopy::makeCurrent(fileItem* item) {
  currentItem = item;
  if (item) {
    NameAndDirectory(item, sourceNameText, sourceDirectoryText);
    // This is the place the item gets by default. A target renamed during gathering is known to
    // targetMap alone, so whoever needs the settled one must set currentTarget after this call, as
    // nextItem and reportWithTarget do.
    currentTarget = targetPathFor(item, FullPathOf(item));
  } else {
    sourceNameText.clear();
    sourceDirectoryText.clear();
    currentTarget.clear();
  }
}

// Fills the one shared record and asks the callback. The texts are borrowed pointers into member
// strings, and the answer stays in the record until the next report, so a caller must read both
// before it reports again. A Cancel has already run cancel() when this returns.
void IFOcopy::issueReport(const DME_callBackAction& action, const char* text, fileItem* other) {
  targetNameText = currentTarget.empty() ? std::string() : std::string(currentTarget.getBase());
  targetDirectoryText = currentTarget.empty() ? std::string() : std::string(currentTarget.getPath());
  if (other)
    NameAndDirectory(other, otherNameText, otherDirectoryText);
  else
    otherNameText.clear(), otherDirectoryText.clear();
  record.action = action.value();
  record.item = currentItem;
  record.text1 = sourceNameText.c_str();
  record.text2 = sourceDirectoryText.c_str();
  record.text3 = targetNameText.c_str();
  record.text4 = targetDirectoryText.c_str();
  record.text5 = otherNameText.c_str();
  record.text6 = otherDirectoryText.c_str();
  record.text9 = text ? text : "";
  // Okay is preset, so a callback that leaves the answer alone has agreed.
  record.answer = DME_callBackStatus::Okay;
  const char* const inserts[9] = {record.text1,          record.text2,          record.text3,
                                  record.text4,          record.text5,          record.text6,
                                  fileNumberText.c_str(), fileCountText.c_str(), record.text9};
  const std::string message = ReportMessage(record.action, inserts);
  record.message = message.c_str();
  callback->report(record);
  // The message points into a local string and must be let go before that string is destroyed.
  record.message = "";
  record.answer.validate();
  cancelOn(record);
}

void IFOcopy::cancelOn(callBackRecord& r) {
  if (r.answer != DME_callBackStatus::Cancel) return;
  // The unlock reports of the cancel reuse the record: the caller's answer
  // is put back after them.
  const DME_callBackStatus given = r.answer;
  const DME_callBackAction action = r.action;
  fileItem* item = r.item;
  cancel();
  r.answer = given;
  r.action = action;
  r.item = item;
}

// Reports about an item (or none) in the middle of other work: the current item, its target and
// its source texts are put back afterwards, because the copy loop goes on using them. The answer
// is copied out since the next report overwrites the record.
void IFOcopy::report(const DME_callBackAction& action, DME_callBackStatus& answer, fileItem* item, fileItem* other,
                     const char* text) {
  fileItem* savedItem = currentItem;
  const pathstring savedTarget = currentTarget;
  const std::string savedName = sourceNameText, savedDirectory = sourceDirectoryText;
  makeCurrent(item);
  issueReport(action, text, other);
  answer = record.answer;
  currentItem = savedItem;
  currentTarget = savedTarget;
  sourceNameText = savedName;
  sourceDirectoryText = savedDirectory;
}

void IFOcopy::reportWithTarget(const DME_callBackAction& action, DME_callBackStatus& answer, fileItem* item,
                               const pathstring& target) {
  fileItem* savedItem = currentItem;
  const pathstring savedTarget = currentTarget;
  const std::string savedName = sourceNameText, savedDirectory = sourceDirectoryText;
  makeCurrent(item);
  // Set after makeCurrent, which would replace it with the default place. Locks and unlocks must
  // name the settled target, for example one the callback renamed.
  currentTarget = target;
  issueReport(action, nullptr, nullptr);
  answer = record.answer;
  currentItem = savedItem;
  currentTarget = savedTarget;
  sourceNameText = savedName;
  sourceDirectoryText = savedDirectory;
}

// For a file that has no item, such as the archive itself: its path serves as both source and
// target in the report, and the record's item is null.
void IFOcopy::reportAboutFile(const DME_callBackAction& action, DME_callBackStatus& answer, const pathstring& file) {
  fileItem* savedItem = currentItem;
  const pathstring savedTarget = currentTarget;
  const std::string savedName = sourceNameText, savedDirectory = sourceDirectoryText;
  currentItem = nullptr;
  sourceNameText = file.getBase();
  sourceDirectoryText = file.getPath();
  currentTarget = file;
  issueReport(action, nullptr, nullptr);
  answer = record.answer;
  currentItem = savedItem;
  currentTarget = savedTarget;
  sourceNameText = savedName;
  sourceDirectoryText = savedDirectory;
}

int IFOcopy::reportLibraryProblem(int action, const char* text, fileItem* library) {
  const DME_callBackAction validated(action);
  if (validated.value() == DME_callBackAction::CannotFindSymbol && noteName(text)) return 0;
  if (validated.value() != DME_callBackAction::invalid) {
    // The record is filled by hand here, not through issueReport, so that the library is named as
    // the source while the current item and its texts stay as they are. The target texts are
    // empty.
    std::string name, directory;
    if (library) NameAndDirectory(library, name, directory);
    record.action = validated;
    record.item = library;
    record.text1 = name.c_str();
    record.text2 = directory.c_str();
    record.text3 = record.text4 = record.text5 = record.text6 = "";
    record.answer = DME_callBackStatus::Okay;
    record.text9 = text ? text : "";
    const char* const inserts[9] = {record.text1, record.text2, "", "", "", "",
                                    fileNumberText.c_str(), fileCountText.c_str(), record.text9};
    const std::string message = ReportMessage(record.action, inserts);
    record.message = message.c_str();
    callback->report(record);
    // The message and the first two texts point into strings local to this block. They are reset
    // before cancelOn, whose unlock reports reuse the record.
    record.message = "";
    record.text1 = record.text2 = "";
    record.answer.validate();
    cancelOn(record);
  }
  return record.answer == DME_callBackStatus::Cancel ? 1 : 0;
}

// --- target paths -----------------------------------------------------------------------

pathstring IFOcopy::targetPathFor(fileItem* item, const pathstring& path) const {
  // There are three kinds of place. With workspace C:\work and destination D:\out, the local file
  // C:\work\sub\a.sch goes to D:\out\sub\a.sch. A file from elsewhere goes straight into D:\out,
  // where equal names can meet; settleTarget asks about those. A file of a system directory keeps
  // its whole directory below the externals subdirectory.
  pathstring target = path;
  if (item->isLocal()) {
    const DesignWorkspace* ws = sourceWorkspace();
    if (ws) target.makeRelativeTo(ws->getDirectoryPathstring());
    target.assignRelativeTo(destination);
    return target;
  }
  if (!item->isInSystemDirectory()) {
    target.changePath(destination);
    return target;
  }
  target = destination;
  target.appendComponent(GetNameOfExternalsSubdirectory());
  // The drive letter becomes a directory of its own, which keeps files with the same directory and
  // name on two drives apart.
  if (path.size() > 1 && path[1] == ':') target.appendComponent(std::string(path.getDriveNoColon()));
  const std::string directory = path.getDirectory();
  if (!directory.empty()) target.appendComponent(directory);
  target.appendComponent(std::string(path.getBase()));
  return target;
}

// --- the run ------------------------------------------------------------------------------

void IFOcopy::run() {
  if (!source) return;
  if (beginAction.value() != DME_callBackAction::invalid) {
    char mode[kFormatLength + 1] = {};
    options.localize.getMessageString(mode, sizeof mode);
    DME_callBackStatus answer;
    report(beginAction, answer, nullptr, nullptr, mode);
    if (answer == DME_callBackStatus::Cancel) return;
  }
  if (!prepareDestination()) return;
  markRoots();
  checkModelReferences();
  while (nextItem()) copyItem();
  rootItems.clear();
  writeLocalizedLibraries();
  // The unlocks come last, so that the files stay locked while the localized libraries are
  // written. After a cancel both sets have been emptied by cancel(), and what it unlocked is not
  // reported a second time.
  unlockAll();
}

// False means that the destination cannot be used. A cancel during gathering still gives true, but
// leaves workItems empty, so the copy loop in run ends at once.
bool IFOcopy::prepareDestination() {
  // No destination (none given, or no staging directory could be made)
  // is one that cannot be accessed, never the root.
  const bool none = destination.empty();
  if (!none) destination.forceEndInSlash();
  if (none || !destination.createDirectory()) {
    currentItem = nullptr;
    sourceNameText.clear();
    sourceDirectoryText = source->getDirectory();
    currentTarget = destination;
    issueReport(DME_callBackAction::CannotAccessDir, nullptr, nullptr);
    // No answer can mend a missing destination, so the operation is cancelled whatever the
    // callback replied.
    cancel();
    return false;
  }
  source->refresh();
  if (!cancelled) gather();
  if (!cancelled) {
    planLocalization(symbolLibraries, symbolUsage);
    planLocalization(packageLibraries, packageUsage);
    planLocalization(modelLibraries, modelUsage);
  }
  // While gathering, progressStep used these counters as a running gauge. From here they are real:
  // files begun, out of the files to copy.
  setFileNumber(0);
  setFileCount(workItems.size());
  DME_callBackStatus answer;
  report(DME_callBackAction::NumberOfFilesToProcess, answer, nullptr);
  return true;
}

// Works through a queue that grows as it goes: the selected files come first, and expand adds what
// each copied file depends on. Each item is settled before the next is taken, so a later file that
// wants a place already given away brings up a question.
void IFOcopy::gather() {
  targetMap.clear();
  placedTargets.clear();
  workItems.clear();
  DesignWorkspace* ws = sourceWorkspace();
  if (!ws) return;
  List<fileItem*> selected;
  ws->appendSelectedFileItems(selected);
  for (fileItem* f : selected) pendingItems.insert(f);
  const bool localizeAll = options.localize.value() == DME_localizeEnum::LocalizeAll;
  while (fileItem* x = pendingItems.takeFront()) {
    makeCurrent(x);
    examinedItems.insert(x);
    pathstring target = targetPathFor(x, FullPathOf(x));
    // Left out are files that do not exist, files of type MIF, and system libraries unless
    // everything is localized.
    const bool copied = x->exists() && x->getFileType().value() != DME_fileTypeEnum::MIF &&
                        !(x->isSystemLibrary() && !localizeAll);
    if (copied) {
      switch (settleTarget(x, target)) {
        case Placement::Copy:
          place(x, target);
          workItems.insert(x);
          expand(x);
          break;
        case Placement::Keep:
          // The target is recorded although nothing is copied, so that references lead to the file
          // already there. The item is not expanded, so it brings in no dependencies of its own.
          place(x, target);
          break;
        case Placement::Skip:
          break;
      }
    } else if (!(x->exists() && x->isSystemLibrary())) {
      // A missing file still gets a target, and references to it are rewritten as if it had been
      // copied. An existing system library that is not copied gets none, so resolveReference finds
      // no new path for it.
      place(x, target);
    }
  }
  currentItem = nullptr;
  foldNewSymbolUsage();
}

void IFOcopy::place(fileItem* item, const pathstring& target) {
  targetMap[item] = target;
  // emplace keeps the first item at a place, and otherAt names that one as the rival of a later
  // item. Missing files and system libraries claim no place.
  if (item->exists() && !item->isSystemLibrary()) placedTargets.emplace(Lower(target), item);
}

fileItem* IFOcopy::otherAt(const pathstring& target, fileItem* item) const {
  auto it = placedTargets.find(Lower(target));
  if (it == placedTargets.end() || it->second == item) return nullptr;
  return it->second;
}

// After a Rename answer the callback's new name and directory are read back from the record's
// third and fourth texts, so this must run before the next report. A name without an extension
// takes the item's: "copy2" for a.sch becomes copy2.sch. If the callback changed neither text, the
// old target comes back and is checked again.
pathstring IFOcopy::renamedTarget(fileItem* item) const {
  pathstring target(record.text4 ? record.text4 : "");
  target.tidyUp(0);
  target.appendComponent(std::string(record.text3 ? record.text3 : ""));
  if (target.getExt().empty()) {
    const pathstring name = FullPathOf(item);
    target.changeExt(std::string(name.getExt()).c_str());
  }
  return target;
}

// Decides with the callback whether and where an item is copied. The source is locked first, then
// the place is questioned until it is free or given up, then the target is locked. On Keep and
// Skip the given target path is not meant for copying.
IFOcopy::Placement IFOcopy::settleTarget(fileItem* x, pathstring& target) {
  DME_callBackStatus answer;
  if (options.localize.value() != DME_localizeEnum::LocalizeAll && isPartLib(x)) {
    report(globalLibraryAction, answer, x);
    if (answer != DME_callBackStatus::Okay) return Placement::Skip;
  }
  report(DME_callBackAction::LockSourceFile, answer, x);
  if (answer != DME_callBackStatus::Okay) return Placement::Skip;

  Placement result = Placement::Copy;
  for (;;) {
    fileItem* other = otherAt(target, x);
    // A path of 258 characters passes, one of 259 brings up the question.
    const bool tooLong = target.size() > kLongestTarget;
    bool settled = false;
    while (!settled && !cancelled && (other || tooLong || target.exists())) {
      // The gravest obstacle is asked about first: a place claimed by another file of this copy,
      // then a long path, then a file already on disk.
      const DME_callBackAction question = other     ? DME_callBackAction::OtherFileGoingHere
                                          : tooLong ? DME_callBackAction::FilenameTooLong
                                                    : DME_callBackAction::FileExistsAtDestination;
      fileItem* savedItem = currentItem;
      makeCurrent(x);
      currentTarget = target;
      issueReport(question, nullptr, other);
      currentItem = savedItem;
      answer = record.answer;
      switch (answer.value()) {
        case DME_callBackStatus::Okay:
        case DME_callBackStatus::Keep:
          // Okay counts as Keep, so a callback that gives no answer of its own does not overwrite
          // a file. For a path that is too long there is nothing to keep, and the item is skipped.
          result = tooLong ? Placement::Skip : Placement::Keep;
          settled = true;
          break;
        case DME_callBackStatus::Cancel:
          result = Placement::Skip;
          settled = true;
          break;
        case DME_callBackStatus::Overwrite:
          // A place taken by another file of this copy cannot be overwritten, as one of the two
          // would be lost; the question is put again.
          if (!other) settled = true;
          break;
        case DME_callBackStatus::Rename:
          target = renamedTarget(x);
          break;
        default:
          break;
      }
      if (settled) break;
      other = otherAt(target, x);
      // A renamed target that nobody claims and that does not exist needs no further question and
      // goes on to the lock.
      if (!other && !target.exists()) break;
    }
    if (cancelled && !settled) result = Placement::Skip, settled = true;
    if (settled && result != Placement::Copy) break;
    reportWithTarget(DME_callBackAction::LockTargetFile, answer, x, target);
    if (answer == DME_callBackStatus::Okay) {
      result = Placement::Copy;
      break;
    }
    if (answer == DME_callBackStatus::Cancel) {
      result = Placement::Skip;
      break;
    }
    if (answer == DME_callBackStatus::Keep) {
      result = Placement::Keep;
      break;
    }
    // The loop starts over, since the new name must pass the same questions before it is locked.
    // An answer not handled above tries the same target again.
    if (answer == DME_callBackStatus::Rename) target = renamedTarget(x);
    if (cancelled) {
      result = Placement::Skip;
      break;
    }
  }
  // The source was locked above, and unlockAll will not reach an item that does not enter
  // workItems, so its lock is released here.
  if (result != Placement::Copy) report(DME_callBackAction::UnlockSourceFile, answer, x);
  return result;
}

void IFOcopy::progressStep() {
  // How many files there will be is unknown while gathering, so the number runs from 0 to 79 and
  // starts over against a fixed count of 80. Every fourth step is reported: 4, 8, up to 76, then
  // 0.
  setFileNumber((record.fileNumber + 1) % 80);
  if (record.fileNumber % 4 == 0) {
    setFileCount(80);
    fileItem* saved = currentItem;
    const pathstring savedTarget = currentTarget;
    issueReport(DME_callBackAction::NumberOfFilesToProcess, nullptr, nullptr);
    currentItem = saved;
    currentTarget = savedTarget;
  }
}

void IFOcopy::add(fileItem* item) {
  // Items already examined are refused as well as waiting ones. Two schematics that refer to each
  // other would otherwise keep the queue going forever.
  if (item && !pendingItems.contains(item) && !examinedItems.contains(item)) pendingItems.insert(item);
}

void IFOcopy::expand(fileItem* x) {
  DME_callBackStatus answer;
  report(DME_callBackAction::ScanningDependencies, answer, x);
  progressStep();
  // cancel() has emptied the queue; going on would fill it again and continue the gathering.
  if (cancelled) return;
  addSubCategoryMembers(x, false);
  handledNames.clear();
  if (auto* design = dynamic_cast<DesignFileItem*>(x)) {
    List<fileItem*> dependencies;
    design->collectDependencies(dependencies, options.localize, callback);
    for (fileItem* d : dependencies) add(d);
  }
  DesignWorkspace* ws = sourceWorkspace();
  if (options.includeCheckpoints && ws && x->isLocal() && x->isSelected() && hasCheckPoints(x->getPath())) {
    List<fileItem*> checkpoints;
    getCheckPoints(x->getPath(), &checkpoints);
    for (fileItem* cp : checkpoints) {
      pathstring pattern(cp->getPath());
      pattern.appendComponent("*.*");
      WIN32_FIND_DATA data;
      HANDLE h = FindFirstFile(pattern.c_str(), &data);
      if (h != INVALID_HANDLE_VALUE) {
        do {
          // Subdirectories are not followed. The continue still runs FindNextFile in the loop's
          // condition, so the search moves on.
          if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
          pathstring file(cp->getPath());
          file.appendComponent(data.cFileName);
          if (fileItem* f = ws->getOrCreateFileItem(file.c_str(), &data)) pendingItems.insert(f);
        } while (FindNextFile(h, &data));
        FindClose(h);
      }
      // The checkpoint items themselves belong to this function and are deleted here, while the
      // files found inside them are items obtained from the workspace.
      delete cp;
    }
  }
  if (options.includeOutputFiles && x->isLocal() && x->isSelected()) addSubCategoryMembers(x, true);
  if (options.localize.value() == DME_localizeEnum::LocalizeAll) collectUsedParts(x);
}

fileItem* IFOcopy::nextItem() {
  for (;;) {
    currentItem = nullptr;
    fileItem* x = workItems.takeFront();
    if (!x) return nullptr;
    // The item moves from the waiting set to the processed one, because unlockAll walks both and
    // must still find its locks.
    processedItems.insert(x);
    makeCurrent(x);
    setFileNumber(record.fileNumber + 1);
    // A file that vanished after gathering is counted and skipped; it stays in processedItems and
    // is unlocked with the others.
    if (!x->exists()) continue;
    auto it = targetMap.find(x);
    // Replaces the default place set by makeCurrent with the one settled during gathering.
    currentTarget = it != targetMap.end() ? it->second : pathstring();
    currentTargetDirectory = currentTarget.empty() ? pathstring() : currentTarget.getPath();
    issueReport(DME_callBackAction::CopyingFile, nullptr, nullptr);
    if (record.answer == DME_callBackStatus::Cancel) return nullptr;
    return x;
  }
}

int IFOcopy::copyItem() {
  fileItem* x = currentItem;
  if (!x) return 0;
  // System libraries reach workItems when everything is localized, but their files are not copied
  // whole here.
  if (x->isSystemLibrary()) return 1;
  clearLocalizedLibraryMarks();
  pathstring(currentTarget.getPath()).createDirectory();
  if (currentTarget.exists()) {
    // CopyFile fails on a read-only target, so the attribute is cleared before anything is
    // written.
    currentTarget.setReadOnly(0);
    issueReport(DME_callBackAction::OverwritingFile, nullptr, nullptr);
    if (cancelled) return 0;
  }
  const pathstring sourcePath = FullPathOf(x);
  int written = 0;
  auto* design = dynamic_cast<DesignFileItem*>(x);
  // The design file writes its own copy and calls resolveReference on this object for the paths in
  // it. A positive result means written, a negative one failed, and 0 leaves the file to the plain
  // copy below.
  const int fixed = design ? design->fixUpReferences(sourcePath, currentTarget, this) : 0;
  if (fixed == 0 && sourcePath.compareEqualQuickly(currentTarget)) {
    // The file is its own target: copying it onto itself would empty it.
    written = 1;
  } else if (fixed == 0) {
    if (CopyFile(sourcePath.c_str(), currentTarget.c_str(), FALSE))
      written = 1;
    else
      issueReport(DME_callBackAction::CannotWriteFile, nullptr, nullptr);
  } else {
    // A failed fix-up was reported by the fix-up itself.
    written = fixed > 0 ? 1 : 0;
  }
  // A file with rewritten references is newly written and would otherwise carry the time of the
  // copy instead of that of its source.
  if (written && x->getLastWriteTime()) currentTarget.setFileTime_LastWrite(*x->getLastWriteTime());
  return written;
}

void IFOcopy::unlockAll() {
  for (const OrderedItemSet* set : {&workItems, &processedItems}) {
    for (fileItem* f : *set) {
      auto it = targetMap.find(f);
      DME_callBackStatus answer;
      report(DME_callBackAction::UnlockSourceFile, answer, f);
      if (it != targetMap.end()) reportWithTarget(DME_callBackAction::UnlockTargetFile, answer, f, it->second);
    }
  }
}

void IFOcopy::cancel() {
  if (cancelled) return;
  // The flag is set before the unlock reports: a second Cancel given to one of them returns at
  // once and does not empty the sets being walked. The sets are cleared after that, since
  // unlockAll needs them.
  cancelled = 1;
  unlockAll();
  pendingItems.clear();
  workItems.clear();
  processedItems.clear();
  symbolLibraries.clear();
  modelLibraries.clear();
  packageLibraries.clear();
}

// --- references -----------------------------------------------------------------------

int IFOcopy::resolveReference(pathstring& reference, int, int skipModels) {
  if (reference.empty()) return 1;
  if (currentItem) {
    std::string name, directory;
    NameAndDirectory(currentItem, name, directory);
    // A relative reference counts from the directory of the source file that holds it, not from
    // that of its copy.
    reference.assignRelativeTo(pathstring(directory.c_str()));
  }
  if (DesignWorkspace* ws = sourceWorkspace()) {
    // The same files are named again and again: their items are kept by
    // name for the length of the operation.
    fileItem*& item = referencedItems[Lower(reference)];
    // A name for which no item was obtained leaves a null entry, and the next mention of it tries
    // again.
    if (!item) item = ws->getOrCreateFileItem(reference.c_str(), nullptr);
    if (item) {
      auto it = targetMap.find(item);
      if (it != targetMap.end()) reference = it->second;
    }
  }
  noteLocalizedLibrary(reference, skipModels);
  const pathstring directory = reference.getPath();
  // A file beside the referring one is named without its directory: for D:\out\sub\a.sch,
  // D:\out\sub\b.sch becomes b.sch, while D:\out\c.sch keeps its full path. References into a
  // system library directory are shortened too, wherever the referring file lies.
  if ((currentItem && directory.compareEqualQuickly(currentTargetDirectory)) ||
      isSystemLibraryPath(directory.c_str()))
    reference = pathstring(std::string(reference.getBase()));
  return 1;
}
