// The route file the autorouter leaves beside the board: nested
// parenthesised lists of the routed wires and vias of each net and the test
// points it placed. Reading it gives every net it names a new version that
// holds exactly the file's wires and vias, hands the test points to the
// nets and components, and makes the whole read one undoable step.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "board/model/pcb_item_query.h"
#include "board/model/segment.h"
#include "board/model/test_point_record.h"

class CManagedFile;
class PCBCanvas;
class PCBDesign;
class PCBLayerTable;
class PCBNet;
class PCBVia;

// The route file's messages (autorouter_files.kres; 10258 is the board
// reader's, layers.kres): each is reported with the text in question.
enum PCBRouteFileMessage : unsigned {
  // "Unexpected end of line during file readin": a missing token, a layer
  // the board lacks, an odd coordinate, a coordinate that is no number.
  BOARD_MSG_ROUTE_END_OF_LINE = 10258,
  // "Syntax problem in QDT routes file: ": a wire, path or connect outside
  // a net of the board, network_out inside a net, a net finished without
  // its board net.
  BOARD_MSG_ROUTE_SYNTAX = 10267,
};

// One read of a route file into a design, with all its state: the token
// buffer, the net being read, the new versions, the test points and the
// current wire group and via.
class RouteFileReader {
 public:
  // resolution: the autorouter's database units per inch (QDTResolution;
  // one of 0 or less reads as the default 1000000).
  RouteFileReader(PCBDesign* design, PCBCanvas* canvas, int resolution);
  ~RouteFileReader();
  RouteFileReader(const RouteFileReader&) = delete;
  RouteFileReader& operator=(const RouteFileReader&) = delete;

  // Reads file to its end: 0 always; the last error met (10258 or 10267,
  // else 0) into *error.
  int Read(CManagedFile* file, int* error);

  // A record head at the outer level: the board's net and its new version
  // for "net NAME" of a net the board has (null otherwise).
  PCBNet* ReadRouteRecord(const std::string& head, CManagedFile* file);
  // One element inside a net (nothing without a new version).
  void ReadRouteElement(PCBNet* version, const std::string& head);
  // Doubles the token buffer's room, keeping its text.
  void GrowTokenBuffer();

  // The new net versions the read put on the board (for the tests).
  const std::vector<PCBNet*>& NewNets() const { return m_newNets; }
  const std::vector<PCBTestPointRecord>& TestPoints() const { return m_testPoints; }
  std::size_t TokenBufferRoom() const { return m_token.capacity(); }

 private:
  void Gather(char c);
  void FinishNet();
  void ReadTestPoints(CManagedFile* file);
  void TakeTestPoint(const std::string& text, int nested);
  void ApplyTestPoints();
  // Puts version in old's place in the read's edit step (begun at the first).
  void Replace(PCBItem* old, PCBItem* version);
  void EnsureStep();
  void Fail(unsigned message, const std::string& text);
  double NetClearance(PCBNet* net);
  // The token as a length in inches: false (nothing stored) for one that
  // is no finite number.
  bool Inches(const std::string& token, double* inches) const;
  PCBLayer* FindLayer(const std::string& name) const;

  PCBDesign* m_design;
  PCBCanvas* m_canvas;
  double m_resolution;
  PCBItemQuery m_export;
  // The exported nets by their names folded to lower case.
  std::unordered_map<std::string, PCBNet*> m_netsByName;
  std::string m_token;
  int m_depth = -1;
  bool m_skip = true;
  bool m_stepBegun = false;
  PCBNet* m_boardNet = nullptr;
  std::unique_ptr<PCBNet> m_version;
  std::vector<PCBNet*> m_newNets;
  std::vector<PCBTestPointRecord> m_testPoints;
  // The segments made since the last wire head, and the last via made.
  std::vector<PCBSegment*> m_wireGroup;
  PCBVia* m_via = nullptr;
  int m_error = 0;
};
