// The viewer's document: open, copy for a second window, close and File
// Close.
#include "zovad/program/viewer_doc.h"

#include <cstdio>
#include <cstring>

#include "common/pathname.h"
#include "platform/framework/app.h"
#include "platform/framework/ids.h"
#include "platform/framework/mdi_frame.h"
#include "plot/commands/command_file.h"
#include "plot/model/plot_host.h"
#include "plot/texts/plot_texts.h"
#include "zovad/live/live_update.h"
#include "zovad/data/data_file_loading.h"
#include "zovad/data/variable_tables.h"
#include "zovad/commands/command_language.h"
#include "zovad/dialogs/cmd_dialog.h"
#include "zovad/program/ipc_client.h"
#include "zovad/program/server_item.h"

namespace {

// Ties each document to data-file and section records that several documents can share through
// counts. A document gets its files by opening one or by copying another document's state, which
// raises the counts; closing lowers them, and the close that brings a count to zero frees the
// file. The destructor repeats this release only for a document that still holds records. File
// Close reaches across documents: it picks files from this one, then closes every open document
// that holds one of them.
constexpr char kMultipleWindows[] = "This file is displayed in multiple windows.\nAll of these will be closed.\nProceed?";

// A received text plays (not a command file).
bool ReceivedTextPlays() { return g_playback.active != nullptr && g_playback.running == nullptr; }

void Log(const char* format, const char* text) { CommandLogPrintf(format, text); }

bool SamePath(const std::string& a, const std::string& b) { return PathCompare(a.c_str(), b.c_str()) == 0; }

// Every open viewer document, in the document type's order.
std::vector<ZovadDocument*> OpenDocuments() {
  // The list is a snapshot, so a caller can close documents while going through it without
  // disturbing the template's own positions.
  std::vector<ZovadDocument*> docs;
  CWinApp* app = AfxGetApp();
  if (!app) return docs;
  POSITION t = app->GetFirstDocTemplatePosition();
  while (t) {
    CDocTemplate* tmpl = app->GetNextDocTemplate(t);
    POSITION d = tmpl->GetFirstDocPosition();
    while (d)
      if (auto* doc = dynamic_cast<ZovadDocument*>(tmpl->GetNextDoc(d))) docs.push_back(doc);
  }
  return docs;
}

}  // namespace

IMPLEMENT_DYNCREATE(ZovadDocument, COleServerDoc)
BEGIN_MESSAGE_MAP(ZovadDocument, COleServerDoc)
  ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
END_MESSAGE_MAP()

ZovadDocument::ZovadDocument() {
  EnableCompoundFile();
  EnableAutomation();
  AfxOleLockApp();
}

COleServerItem* ZovadDocument::OnGetEmbeddedItem() { return new CZovadSrvrItem(this, true); }

ZovadDocument::~ZovadDocument() {
  AfxOleUnlockApp();
  // A document destroyed without its close (a failed open) gives its
  // records back all the same.
  if (!sections.empty() || !dataFiles.empty()) {
    ClearSections();
    for (DataFileEntry* e : dataFiles)
      if (--e->referenceCount <= 0) DataFileEntryFree(e, true);
    dataFiles.clear();
  }
}

BOOL ZovadDocument::OnOpenDocument(const char* path) {
  const bool received = ReceivedTextPlays();
  openedByCommand = received;
  commandSender = 0;
  // The sender stays 0 for a file opened by hand or from a command file.
  if (received && ZovadIpcClient()) commandSender = ZovadIpcClient()->PlayingSender();
  const bool opened = OpenDataFile(path);
  StatusLineShowText("");
  return opened ? TRUE : FALSE;
}

void ZovadDocument::ClearSections() {
  VariableTablesRelease(*this);
  selectedSections.clear();
  totalAnalogRows = totalDigitalRows = 0;
}

void ZovadDocument::OnCloseDocument() {
  ClearSections();
  // A file shared by two documents goes from 2 to 1 here and stays; the second close brings it to
  // 0 and frees it.
  for (DataFileEntry* e : dataFiles)
    if (--e->referenceCount <= 0) DataFileEntryFree(e, true);
  dataFiles.clear();
  // The base call comes last because it may delete this document.
  COleServerDoc::OnCloseDocument();
}

void ZovadDocument::CopyState(const ZovadDocument& other) {
  // Expects a new, empty document: the assignments below replace the lists without lowering the
  // counts of anything held before.
  openedForOptimizer = other.openedForOptimizer;
  openedByCommand = other.openedByCommand;
  maxPoints = other.maxPoints;
  analysisLetter = other.analysisLetter;
  totalAnalogRows = other.totalAnalogRows;
  totalDigitalRows = other.totalDigitalRows;
  firstAnalogIndex = other.firstAnalogIndex;
  mergedX = other.mergedX;
  sections = other.sections;
  for (DataSection* s : sections) ++s->useCount;
  selectedSections = other.selectedSections;
  dataFiles = other.dataFiles;
  for (DataFileEntry* e : dataFiles) ++e->referenceCount;
  analogTable = other.analogTable;
  digitalTable = other.digitalTable;
  // Without analog variables the one entry names the document's own
  // placeholder list: the copy gets a list of its own.
  placeholderNames = other.placeholderNames;
  for (AnalogVariable& v : analogTable)
    if (v.names == &other.placeholderNames) v.names = &placeholderNames;
}

bool ZovadDocument::HasLiveDataFile(int* percent) const {
  DataFileEntry* live = DataFirstLimitedFile(*this);
  // With several unfinished files the percentage is that of the first one found; without any,
  // *percent becomes 0.
  if (percent) *percent = live ? live->autoUpdate : 0;
  return live != nullptr;
}

std::vector<std::string> ZovadDocument::DataFileDisplayPaths() const {
  std::vector<std::string> paths;
  for (const DataFileEntry* e : dataFiles) paths.push_back(e->textName.empty() ? e->name : e->textName);
  return paths;
}

void ZovadDocument::OnFileClose() {
  const bool received = ReceivedTextPlays();
  Log("%s", "File Close\n");
  std::string name;
  bool named = false;
  if (g_playback.active) {
    char line[kCommandLineRoom] = "";
    CommandSource* source = g_playback.active;
    if (!source->ReadLine(line, sizeof line)) line[0] = '\0';
    char word[kCommandLineRoom];
    std::snprintf(word, sizeof word, "%s", line);
    // The button test gets a copy, so line stays as read for the log or the file name. A button in
    // this first line means that no name was given.
    if (CmdButtonCode(word) != 0) {
      Log("%s\n", line);
    } else {
      name = line;
      char answer[kCommandLineRoom] = "";
      // The source is checked again because reading the name may have ended the playback.
      if (!g_playback.active || !g_playback.active->ReadLine(answer, sizeof answer)) answer[0] = '\0';
      std::snprintf(word, sizeof word, "%s", answer);
      if (CmdButtonCode(word) == 0) {
        CmdDialogOutOfSync(answer);
        return;
      }
      Log("%s\n", name.c_str());
      Log("%s\n", answer);
      named = true;
    }
  } else {
    // A close by hand logs the name and OK, the two lines that the playback branch above reads
    // back.
    Log("%s\n", dataFiles.empty() ? "" : DataFileDisplayPaths().front().c_str());
    Log("%s", "OK\n");
  }

  // The files to close: all of the document's, or the one named.
  std::vector<DataFileEntry*> closing;
  for (DataFileEntry* e : dataFiles)
    if (!named || SamePath(e->name, name) || (!e->textName.empty() && SamePath(e->textName, name)))
      closing.push_back(e);
  // A name is looked up only among this document's files, so one shown only by other documents
  // closes nothing.
  if (closing.empty()) return;

  // Compares addresses only, because an entry in closing may already have been freed by an earlier
  // turn of the loop below.
  auto holds = [&closing](const ZovadDocument* doc) {
    for (const DataFileEntry* e : doc->dataFiles)
      for (const DataFileEntry* c : closing)
        if (e == c) return true;
    return false;
  };
  // Only a name from a command file can raise the question; a close by hand or from a received
  // text goes ahead without it.
  if (named && !received) {
    if (CountWindowsShowingFile(closing.front()->name.c_str()) > 1 &&
        Host().MessageBoxOkCancel("Warning!", kMultipleWindows, nullptr, 1) != 1)
      return;
  }
  for (ZovadDocument* doc : OpenDocuments())
    if (holds(doc)) {
      // Closing a file the simulator still writes ends the live update.
      if (DataFirstLimitedFile(*doc)) StopAutoUpdate();
      // This document is among those closed and may be gone afterwards, so nothing below the loop
      // may use its members.
      doc->OnCloseDocument();
    }
}

ZovadDocument* ActiveZovadDoc() {
  auto* frame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
  CMDIChildWnd* child = frame ? frame->MDIGetActive() : nullptr;
  return child ? dynamic_cast<ZovadDocument*>(child->GetActiveDocument()) : nullptr;
}

CDocTemplate::Confidence ZovadDocTemplate::MatchDocType(const char* path, CDocument*& match) {
  Confidence c = CMultiDocTemplate::MatchDocType(path, match);
  if (c == yesAlreadyOpen) {
    // Both changes are needed: a match left in place would make the class library activate the old
    // window instead of opening the file again.
    match = nullptr;
    return yesAttemptNative;
  }
  return c;
}
