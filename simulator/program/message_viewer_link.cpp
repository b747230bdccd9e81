// The message viewer link: message items become message-viewer records sent
// through one viewer client per run.
#include "simulator/program/message_viewer_link.h"

#include <cstring>

#include "common/mvrecord.h"
#include "platform/kernel/namespace.h"
#include "simulator/program/run_record.h"
#include "simulator/program/message_items.h"
#include "simulator/program/run_files.h"
#include "simulator/program/hub_link.h"
#include "simulator/program/startup.h"
#include "simulator/reader/aliases.h"

namespace {

constexpr char kHelpFile[] = "drevnaer.hlp";
constexpr char kSchematicEditor[] = "Tornvik";
constexpr int kRecordFlag = 2;

struct MvLinkState {
  CMessageViewerClient* client = nullptr;
  std::vector<MvLinkRecord> records;
};
MvLinkState g_mv;

std::string FullPath(const std::string& name) {
  char buf[1024];
  DWORD n = GetFullPathName(name.c_str(), sizeof buf, buf, nullptr);
  if (n == 0 || n >= sizeof buf) return name;
  return std::string(buf, n);
}

// The current circuit file (the viewer's design).
std::string CircuitPath() {
  std::string p = g_job ? g_job->files[kJobCircuitFile].path : std::string();
  if (p.empty()) p = RunFilePath(kSlotCircuit);
  return p.empty() ? p : FullPath(p);
}

std::string SchematicPath(const std::string& circuit) {
  std::string p = circuit;
  size_t sep = p.find_last_of("\\/:");
  size_t dot = p.rfind('.');
  if (dot != std::string::npos && (sep == std::string::npos || dot > sep)) p.erase(dot);
  return p + ".sch";
}

// The viewer client of this run, made by its first message; null without a
// link to the manager (nothing could reach the viewer) or when it cannot be
// made.
CMessageViewerClient* Client(const std::string& design) {
  if (!SimManagerLinked()) return nullptr;
  if (!g_mv.client) {
    g_mv.client = new (std::nothrow) CMessageViewerClient(SimIniPath(), kHelpFile, design.c_str());
  } else {
    g_mv.client->SetDesign(design.c_str(), "", FALSE);
  }
  return g_mv.client;
}

}  // namespace

void MsgItemsSend(const char* /*file*/, int /*line*/) {
  if (IsLibIndexRun()) return;
  std::string design = CircuitPath();
  CMessageViewerClient* client = Client(design);
  std::vector<MsgItemRecord> items = MsgItemTakePending();
  // Ordinary use leaves one item pending; should there be more, each is sent
  // in turn rather than dropped.
  for (MsgItemRecord& item : items) {
    if (gAlias.buckets && gAlias.size > 0 && !item.name.empty() && item.schematicDevice.empty()) {
      std::string device = item.name.substr(0, item.name.find('.'));
      const AliasEntry* e = AliasFindByName(device.c_str());
      if (e && e->alias) item.schematicDevice = e->alias;
    }
    int severity = (item.flags & kMsgWarning) ? MV_WARNING : (item.flags & kMsgStop) ? MV_FATAL : MV_ERROR;

    MvLinkRecord r;
    r.design = design;
    r.text = item.text.empty() ? "-NONE-" : item.text;
    r.severity = MvSeverityName(severity);
    r.flags = kRecordFlag;
    std::string schematic = SchematicPath(design);
    if (!item.schematicPin.empty() && !item.aliasNodeName.empty()) {
      r.command = "Locate PinNode in \"" + schematic + "\" \"" + item.schematicPin + "\" (" +
                  item.aliasNodeName + ")";
      r.target = kSchematicEditor;
      r.object = schematic;
    } else if (!item.schematicDevice.empty()) {
      r.command = "Locate Device in \"" + schematic + "\" " + item.schematicDevice;
      r.target = kSchematicEditor;
      r.object = schematic;
    }
    CMessageViewerItem record(r.text.c_str(), severity, static_cast<UINT>(item.helpId), r.command.c_str(),
                              r.object.c_str(), r.target.c_str(), kRecordFlag);
    if (!item.info.empty()) record.AppendExtension(item.info.c_str());
    r.helpId = record.HelpId();
    r.extension = record.Extension();
    // When the design could not be announced the viewer is unreachable (the
    // client has told the user): the record is lost without asking again.
    if (client && client->GetLastResult() != 0) {
      client->Display(record);
      if (client->GetLastResult() != 0) client->BringToTop();
    }
    g_mv.records.push_back(std::move(r));
    MsgItemNoteSent(std::move(item));
  }
}

void ViewerLinkClose() {
  delete g_mv.client;  // its destructor tells the viewer
  g_mv.client = nullptr;
}

const std::vector<MvLinkRecord>& MvLinkRecords() { return g_mv.records; }
void MvLinkRecordsClear() { g_mv.records.clear(); }
