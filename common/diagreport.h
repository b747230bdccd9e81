// The diagnostic reporter of the class-library programs: turns a message
// (often a string-table text and its argument) into a message-viewer item
// and sends it through a message-viewer client, the one given with the
// report or the reporter's default client. A derived reporter can add a
// locating action and decorate the text through the hooks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kernel/wintypes.h"

class CIntSetting;
class CMessageViewerClient;

// MAXERRORS, the size of a reporter's entry table (default 500), in the
// program's own section; read when a reporter is made.
extern CIntSetting g_maxErrors;

// One entry of the reporter's table: eight 32-bit words of which the sixth
// and seventh are owned texts.
struct DiagEntry {
  std::int32_t words[5] = {};
  std::string text6;
  std::string text7;
  std::int32_t word8 = 0;
};

class CDiagReporter {
 public:
  // name becomes the target (TGT) of every item; a nonzero reporterFlag
  // makes every item carry the flags value 2, else 1.
  CDiagReporter(const char* name, int reporterFlag);
  virtual ~CDiagReporter();
  CDiagReporter(const CDiagReporter&) = delete;
  CDiagReporter& operator=(const CDiagReporter&) = delete;

  // Writes the action text of a report into action (size bytes). The base
  // writes nothing and answers 0.
  virtual int BuildAction(const char* design, const char* object, int page, double x1, double y1,
                          double x2, double y2, char* action, int size);
  // The text to show for a report; work (size bytes) may hold it. The base
  // answers the text unchanged.
  virtual const char* DecorateText(const char* text, const char* design, const char* object,
                                   int page, double x1, double y1, double x2, double y2, char* work,
                                   int size);
  // A further hook for derived reporters; the reporter never calls it. 0.
  virtual int ExtraHook(const char* text, const char* design, const char* object, int page,
                        double x1, double y1, double x2, double y2, char* work, int size);

  // Sends an item: ERROR, or WARNING when warning is nonzero. page -1 when
  // the report concerns no page; the coordinates only reach the hooks.
  // 1 when sent, 0 when there is no client (given or default).
  int Report(UINT helpId, const char* text, const char* object, int page, double x1, double y1,
             double x2, double y2, CMessageViewerClient* client, int warning,
             const char* extension);
  // As Report with the string-table text of stringId (and a blank and the
  // argument when given) and stringId as the help id. 1.
  int ReportId(UINT stringId, int unused, const char* argument, const char* object, int page,
               double x1, double y1, double x2, double y2, CMessageViewerClient* client,
               int warning, const char* extension);
  // Sends an information item. 0.
  int Info(UINT stringId, const char* argument, CMessageViewerClient* client);
  // Sends an error item whose action opens path at line in the text editor.
  // 0.
  int ReportFileError(UINT stringId, const char* argument, CMessageViewerClient* client,
                      const char* path, int line);
  // As ReportFileError with a ready text and helpId as the help id. 0.
  int ReportWithEditAction(UINT helpId, const char* text, CMessageViewerClient* client,
                           const char* path, int line);
  // Drops the entries and clears the viewer through the given client, else
  // the default one; nothing is sent when there is neither.
  void Clear(CMessageViewerClient* client);
  // Makes client the default; answers the previous default.
  CMessageViewerClient* SetViewerClient(CMessageViewerClient* client);
  // The default client (null: none).
  CMessageViewerClient* GetViewerClient() const { return m_client; }

  int EntryCapacity() const { return static_cast<int>(m_entries.size()); }
  int EntryCount() const { return m_count; }
  // The entry of index among those in use; null outside 0 .. count - 1.
  const DiagEntry* EntryAt(int index) const {
    return index >= 0 && index < m_count && index < EntryCapacity()
               ? &m_entries[static_cast<size_t>(index)]
               : nullptr;
  }
  const char* GetName() const { return m_name.c_str(); }
  // How many errors have been reported so far (with a client to send them
  // to or not): a command notes it before its work and brings the viewer
  // forward when it grew.
  int ErrorsReported() const { return m_errorsReported; }

 private:
  CMessageViewerClient* ClientOf(CMessageViewerClient* client) const {
    return client ? client : m_client;
  }
  void FreeEntries();

  std::int32_t m_position = 0;
  std::vector<DiagEntry> m_entries;  // MAXERRORS entries
  int m_count = 0;                   // entries in use
  int m_errorsReported = 0;
  CMessageViewerClient* m_client = nullptr;
  std::string m_name;
  int m_reporterFlag;
};

// The text editor's program name: the target of file-error items.
inline constexpr char kTextEditorName[] = "Inkvaret";
