// The diagnostics collector every netlist run reports through, and the
// small records the netlist core shares: name/value pairs, the stacked
// naming state of the hierarchy walk, the zovad marker records with the
// writer of their ".zovad" lines.
//
// The collector carries the design name, the page and a position into each
// item, so that the message viewer can lead the user back to the object;
// it also remembers whether a warning was given. One collector serves the
// program (runs are modal and single-threaded).
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "schematic/objects/hierarchy_path.h"

class CAttribute;
class CDiagReporter;
class CManagedFile;
class CMessageViewerClient;
class CSchematic;

class CNetlistMessages {
 public:
  // Unbinds the schematic and clears the warnings flag.
  void Clear();
  // Binds the schematic and clears the warnings flag.
  void Bind(CSchematic* schematic);
  // The message-viewer document of the top schematic of the bound one's
  // hierarchy; null when none is bound or it has none.
  CMessageViewerClient* GetDocument() const;

  // The string-table text of id, a blank and text (when given); a warning,
  // and the warnings flag is set. page -1: the current page; designName
  // null: the collector's; a non-empty objectName names the item in place
  // of the design; x or y -1: no position.
  void WarnId(int id, const char* text, int x, int y, int page, const char* designName, const char* objectName);
  // As WarnId with text as the whole message.
  void Warn(int id, const char* text, int x, int y, int page, const char* designName, const char* objectName);
  // As WarnId, a warning when isWarning is 1 and an error when 0; the
  // warnings flag is left alone.
  void ReportId(int id, const char* text, int x, int y, int page, const char* designName, const char* objectName,
                int isWarning);
  void Report(int id, const char* text, int x, int y, int page, const char* designName, const char* objectName,
              int isWarning);
  // An item whose action is findCommand, so that selecting it in the viewer
  // runs the editor's find; sent only when the bound hierarchy has a
  // document.
  void ReportFind(int id, const char* name, const char* findCommand, int isWarning);

  // An information item: the string-table text of id (none for 0), a blank
  // and text (when given), to the bound hierarchy's document.
  void Info(int id, const char* text);

  // The reporter items go through (null: the program's schematic
  // reporter); answers the previous one.
  static CDiagReporter* SetReporter(CDiagReporter* reporter);
  // The reporter items go through now.
  static CDiagReporter* GetReporter();

  int currentPage = 0;       // the page the builder is working on
  std::string designName;    // the design's file path or "<new>" (at most 1023 characters)
  CSchematic* schematic = nullptr;
  int warnings = 0;          // 1 once a warning was given

 private:
  void Send(int id, const char* text, bool withStringText, int x, int y, int page, const char* designName,
            const char* objectName, int isWarning);
};

// The program's collector.
CNetlistMessages& NetlistMessages();

// The string-table text of id with each "%s" in turn replaced by the next
// of args (an empty text when they run out); no other '%' is read.
std::string NetlistText(int id, std::initializer_list<const char*> args);
// The same substitution on a format of the caller's.
std::string FillText(const char* format, std::initializer_list<const char*> args);

// A pair of owned texts.
struct CNameValue {
  CNameValue() = default;
  CNameValue(const char* n, const char* v) : name(n ? n : ""), value(v ? v : "") {}
  explicit CNameValue(CAttribute* attribute);
  std::string name;
  std::string value;
  bool isProtected = false;  // taken from a protected attribute (CAttribute::IsProtected)
};
using CNameValueList = std::vector<CNameValue>;

// The value of the first entry whose name equals name ignoring case; null.
const char* FindByName(const CNameValueList& table, const char* name);

// The naming state of the hierarchy walk: a current name and two values,
// saved and restored level by level.
class CNamingStack {
 public:
  // Saves the state and installs name (null: empty, at most 1023
  // characters), first, and second unless it is 0.
  void Push(const char* name, int first, int second);
  // Restores the state saved by the last Push; nothing when none.
  void Pop();
  const std::string& Name() const { return m_name; }
  int First() const { return m_first; }
  int Second() const { return m_second; }
  int Depth() const { return static_cast<int>(m_saved.size()); }

 private:
  struct Saved {
    std::string name;
    int first;
    int second;
  };
  std::vector<Saved> m_saved;
  std::string m_name;
  int m_first = 0;
  int m_second = 0;
};

// A zovad marker taken into a netlist: its expression for the marker's
// hierarchy path (at most 1023 characters), its COLOR value and the path.
struct CZovadMarkerRecord {
  std::string expression;
  std::string colour;
  CHierPath path;
};
using CZovadMarkerList = std::vector<std::unique_ptr<CZovadMarkerRecord>>;

// The ".zovad" lines of the markers into file: each expression translated
// into simulator names by the schematic (markers that do not translate are
// left out), folded into "+" lines before 112 characters. 0.
int WriteZovadLines(const CZovadMarkerList& markers, CSchematic* schematic, CManagedFile* file);
void FreeZovadMarkerRecords(CZovadMarkerList* markers);
