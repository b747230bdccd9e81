// Message-viewer records and the client that finds or starts the viewer and
// sends them.
#include "common/mvrecord.h"

#include <cstdio>
#include <cstring>

#include "common/ipcclient.h"
#include "common/pathname.h"
#include "common/suiteini.h"
#include "common/textops.h"
#include "platform/kernel/namespace.h"
#include "platform/window/window.h"

namespace {

// One table of the viewer's words, in the suite's order.
constexpr const char* kWords[MW_WORD_COUNT] = {
    "MW_ON_TOP",     "MW_CLEAR",       "MW_SET_DESIGN", "MW_END_DESIGN",
    "MW_SET_HELP",   "MW_SET_APP",     "MW_SET_AUTOFIND", "MW_DISPLAY",
    "MW_LOCATE",     "MW_EXIT",        "MW_FIND",       "MW_GET_STATUS",
    "ON",            "OFF",
    "FIRST",         "LAST",           "NEXT",
    "ANY",           "ERROR_OR_WORSE", "WARN_OR_WORSE",
};

constexpr const char* kSeverities[] = {"INFO", "WARNING", "ERROR", "FATAL"};

// Where the ini file names the viewer's command.
constexpr char kViewerSection[] = "KESTRAVA";
constexpr char kViewerKey[] = "NOXLUMECMD";
constexpr char kViewerDefault[] = "NOXLUME.EXE";
constexpr int kViewerCmdSize = 1000;  // at most 999 characters

// Room the viewer's reply may take, and the instance name's.
constexpr int kReplyCapacity = 999;
constexpr int kNameCapacity = 999;

constexpr char kUnreachableText[] =
    "Kestrava applications will not\nbe able to display messages!\nPlease verify your installation.";
constexpr char kUnreachableCaption[] = "Can't access Message Window";

const char* Or(const char* text) { return text ? text : ""; }

// Appends "key~=value" and, unless last, the line end.
void Line(std::string& out, const char* key, const char* value, bool last = false) {
  out += key;
  out += "~=";
  out += value;
  if (!last)
    out += '\n';
}

}  // namespace

const char* MwWordText(int word) {
  return word >= 0 && word < MW_WORD_COUNT ? kWords[word] : nullptr;
}

const char* MvSeverityName(int severity) {
  return severity >= 0 && severity < 4 ? kSeverities[severity] : nullptr;
}

// --- items ---

CMessageViewerItem::CMessageViewerItem(const char* text, int severity, UINT helpId,
                                       const char* action, const char* object,
                                       const char* target, std::int32_t flags)
    : m_text(Or(text)), m_target(Or(target)), m_object(Or(object)), m_action(Or(action)),
      m_flags(flags) {
  // An index outside the table is reported as an error rather than dropped.
  const char* name = MvSeverityName(severity);
  std::snprintf(m_severity, sizeof(m_severity), "%s", name ? name : kSeverities[MV_ERROR]);
  std::snprintf(m_helpId, sizeof(m_helpId), "%X", helpId);
}

void CMessageViewerItem::AppendExtension(const char* text) { m_extension += Or(text); }

// --- record texts ---

std::string MvDisplayRecord(const char* app, const char* design, const char* helpPath,
                            const CMessageViewerItem& item) {
  std::string r;
  Line(r, "CMD", kWords[MW_DISPLAY]);
  Line(r, "APP", Or(app));
  Line(r, "DES", Or(design));
  Line(r, "HLP", Or(helpPath));
  Line(r, "SEV", item.Severity());
  Line(r, "HID", item.HelpId());
  Line(r, "TXT", item.Text());
  // The extension line: the quoted extension text, then the nested action
  // and object with '~' between the nested keys.
  r += "EXT~=\"";
  r += item.Extension();
  r += "\"CMD~=~";
  r += item.Action();
  r += "~OBJ~=";
  r += item.Object();
  r += '\n';
  Line(r, "TGT", item.Target());
  // The flags end the record without a line end.
  Line(r, "FLG", std::to_string(item.Flags()).c_str(), true);
  return r;
}

std::string MvSetDesignRecord(const char* app, const char* design, const char* helpPath,
                              const char* previous, bool autoRaise) {
  std::string r;
  Line(r, "CMD", kWords[MW_SET_DESIGN]);
  Line(r, "APP", Or(app));
  Line(r, "DES", Or(design));
  Line(r, "HLP", Or(helpPath));
  Line(r, "TXT", Or(previous));
  Line(r, "AR", autoRaise ? "TRUE" : "FALSE");
  return r;
}

std::string MvEndDesignRecord(const char* app, const char* design, const char* helpPath) {
  std::string r;
  Line(r, "CMD", kWords[MW_END_DESIGN]);
  Line(r, "APP", Or(app));
  Line(r, "DES", Or(design));
  Line(r, "HLP", Or(helpPath));
  Line(r, "TXT", "1");
  return r;
}

std::string MvShortRecord(int word, const char* app, const char* design) {
  std::string r;
  Line(r, "CMD", Or(MwWordText(word)));
  Line(r, "APP", Or(app));
  Line(r, "DES", Or(design));
  return r;
}

std::string MvLocateRecord(const char* app, const char* design, const char* target) {
  std::string r;
  Line(r, "CMD", kWords[MW_LOCATE]);
  Line(r, "APP", Or(app));
  Line(r, "DES", Or(design));
  Line(r, "TXT", kWords[MW_NEXT]);
  Line(r, "TYPE", kWords[MW_ANY]);
  Line(r, "TGT", Or(target));
  return r;
}

std::string MvExitRecord(const char* app, const char* design, const char* helpPath) {
  std::string r;
  Line(r, "CMD", kWords[MW_EXIT]);
  Line(r, "APP", Or(app));
  Line(r, "DES", Or(design));
  Line(r, "HLP", Or(helpPath));
  Line(r, "SEV", kSeverities[MV_INFO]);
  return r;
}

// --- the client ---

CMessageViewerClient::CMessageViewerClient(const char* iniFile, const char* helpFile,
                                           const char* design)
    : m_iniFile(Or(iniFile)) {
  // APP: the instance name the hub gave this program.
  char name[kNameCapacity + 1] = {};
  int size = kNameCapacity;
  if (IpcGetProgramName(static_cast<DWORD>(IpcOwnId()), name, &size) && size > 0) {
    name[size < kNameCapacity ? size : kNameCapacity] = '\0';
    m_appName = name;
  }

  // HLP: a name that is already a full path is used as it is; any other name
  // lives beside the program's own file.
  const char* help = Or(helpFile);
  if (*help == '\0') {
    // No help file: the records carry an empty HLP.
  } else if (CPathName(help).GetFullPath().GetLength() == static_cast<int>(std::strlen(help))) {
    m_helpPath = help;
  } else {
    char module[1024];
    DWORD len = GetModuleFileName(nullptr, module, sizeof(module));
    if (len == 0 || len >= sizeof(module))
      len = 0;
    module[len] = '\0';
    CPathName dir = PathGetDirPath(module);
    m_helpPath = static_cast<const char*>(CPathName(help, dir.GetFullPath()).GetFullPath());
  }

  if (design)
    SetDesign(design, nullptr, FALSE);
}

CMessageViewerClient::~CMessageViewerClient() {
  // The exit record goes as a notice, without looking the viewer up or
  // starting it; with no viewer ever found there is nobody to tell.
  if (m_viewerId != 0) {
    std::string r = MvExitRecord(m_appName.c_str(), m_design.c_str(), m_helpPath.c_str());
    IpcNotify(kIpcCmdAppText, r.c_str(), HwndFromId(m_viewerId));
  }
}

int CMessageViewerClient::Send(const std::string& record) {
  m_lastResult = SendRecord(record.c_str());
  return m_lastResult;
}

void CMessageViewerClient::Display(const CMessageViewerItem& item) {
  Send(MvDisplayRecord(m_appName.c_str(), m_design.c_str(), m_helpPath.c_str(), item));
  m_cleared = 0;
}

void CMessageViewerClient::SetDesign(const char* design, const char* previous, BOOL autoRaise) {
  if (design)
    m_design = design;
  Send(MvSetDesignRecord(m_appName.c_str(), m_design.c_str(), m_helpPath.c_str(), previous,
                         autoRaise != 0));
}

void CMessageViewerClient::ChangeDesign(const char* newName, BOOL autoRaise) {
  if (!newName)
    return;
  std::string old = m_design;
  m_design = newName;
  Send(MvSetDesignRecord(m_appName.c_str(), m_design.c_str(), m_helpPath.c_str(), old.c_str(),
                         autoRaise != 0));
}

int CMessageViewerClient::Clear() {
  Send(MvShortRecord(MW_CLEAR, m_appName.c_str(), m_design.c_str()));
  m_cleared = 1;
  return 1;
}

void CMessageViewerClient::EndDesign() {
  if (!IsViewerRunning())
    return;
  Send(MvEndDesignRecord(m_appName.c_str(), m_design.c_str(), m_helpPath.c_str()));
}

int CMessageViewerClient::BringToTop() {
  return Send(MvShortRecord(MW_ON_TOP, m_appName.c_str(), m_design.c_str()));
}

int CMessageViewerClient::Locate(const char* target) {
  return Send(MvLocateRecord(m_appName.c_str(), m_design.c_str(), target));
}

bool CMessageViewerClient::IsViewerRunning() { return IpcFindProgram(kMessageViewerName) != 0; }

int CMessageViewerClient::SendRecord(const char* record) {
  m_viewerId = IpcFindProgram(kMessageViewerName);
  if (m_viewerId == 0) {
    // Not running: start the command the ini file names, minimised, in the
    // current directory, and wait until it registers.
    char command[kViewerCmdSize] = {};
    GetProfileValue(kViewerSection, kViewerKey, kViewerDefault, command, kViewerCmdSize,
                    m_iniFile.empty() ? nullptr : m_iniFile.c_str());
    CString program, arguments;
    SplitCommandLine(command, program, arguments);
    m_viewerPath = static_cast<const char*>(program);
    int status = 1;
    m_viewerId = IpcStartAndFind(program, arguments, FALSE, kMessageViewerName, &status);
  }
  if (m_viewerId != 0) {
    char reply[kReplyCapacity + 1] = {};
    int replySize = kReplyCapacity;
    IpcSend(kIpcCmdAppText, Or(record), HwndFromId(m_viewerId), reply, &replySize);
    return 1;
  }
  MessageBox(nullptr, kUnreachableText, kUnreachableCaption, MB_OK);
  return 0;
}
