// One page of a schematic: its object lists, its edit journal (edit copies,
// snapshots and the edit level) and its record block.
//
// Only what the drawable objects call is declared here so far; the page
// itself comes with the sheet code.
#pragma once

class CAttribute;
class CJunction;
class CManagedFile;
class CNetObject;
class CPathName;
class CPtrDList;
class CSchematic;
class CSchObject;
class CSymbol;
struct CSchPoint;

class CSchPage {
 public:
  CSchPage();
  ~CSchPage();
  CSchPage(const CSchPage&) = delete;
  CSchPage& operator=(const CSchPage&) = delete;

  // The switch that lets searches include selected objects.
  static int SearchIncludesSelected();
  static void SetSearchIncludesSelected(int on);

  CSchematic* GetSchematic() const;
  // 1-based page number, -1 when the page is not numbered.
  int GetPageNumber() const;

  // ---- object lists ----
  CPtrDList* GetPartList();       // parts and hierarchical blocks
  CPtrDList* GetViewpointList();  // viewpoints and current-zovad objects
  CPtrDList* GetAnnotationList();
  // Marks the page modified, pushes the page attributes into the instance,
  // appends it to the annotation list and stamps it with the edit level.
  int AddAnnotation(CSchObject* object, int mode);
  // Takes an object off the page's lists.
  int RemoveObject(CSchObject* object, int mode);
  // The list node made for object on the annotation list.
  void* AppendAnnotation(CSchObject* object);
  CPtrDList* GetPortList();
  CPtrDList* GetMarkerList();  // zovad markers
  CPtrDList* GetWireList();
  CPtrDList* GetBusList();
  CPtrDList* GetJunctionList();
  // Objects taken off the page that an earlier edit level may still need.
  CPtrDList* GetRemovedList();
  // Edit copies and snapshots of the current edit levels.
  CPtrDList* GetEditCopyList();

  // Part, port, marker and wire insertion and removal (the snapshots use
  // them). skipChecks leaves out the page's own checks.
  int InsertPart(CSchObject* part, int level, int skipChecks);
  int RemovePart(CSchObject* part);
  int InsertPort(CSchObject* port, int level);
  int RemovePort(CSchObject* port);
  int InsertMarker(CSchObject* marker, int level);
  int RemoveMarker(CSchObject* marker);
  int InsertWire(CSchObject* wire, int level);
  int RemoveWire(CSchObject* wire);
  // Marks page and schematic modified, appends the bus to the bus list and
  // stamps it (and its owner net) with the current level.
  void AddBus(CNetObject* bus);
  void RemoveBus(CNetObject* bus);
  // Appends to the junction list; a junction not stamped above 0 is stamped
  // with the current level (and its owner net). 0.
  int AddJunction(CJunction* j);
  // Takes the junction out of the junction list (when there), marks page and
  // schematic modified and keeps it in the list of removed objects.
  int RemoveJunction(CJunction* j);
  // 1 when object was added to the list of removed objects (not already
  // there); ForgetRemoved: 1 when it was there and has been taken out.
  int KeepRemoved(CSchObject* object);
  int ForgetRemoved(CSchObject* object);
  // Enters object in the list of edit copies unless it is there.
  void AddEditCopy(CSchObject* object);
  // The owning schematic's next object id, incremented.
  unsigned long NextObjectId();
  // Joins net with the nets of the page that touch it; the resulting net,
  // or null.
  CNetObject* MergeTouchingNets(CNetObject* net, CPtrDList* undo);
  // Connects object to every object of the page that touches it; flag 0
  // also appends it to the page's list of its kind.
  int ConnectObject(CSchObject* object, CPtrDList* list, int flag);
  // A port, bus or wire other than net (by id) has a name holding signal.
  bool FindNetNamed(CNetObject* net, const char* signal);
  // n 1: from first unregisters its junctions; then from's junctions are
  // re-pointed to to.
  void TransferJunctions(CSchObject* from, CSchObject* to, int n);
  // The file path of the design at the top of the page's schematic.
  void GetDesignPath(CPathName* out);

  // Builds the instance class a symbol type requires, placed and numbered.
  CSchObject* NewInstanceForType(CSymbol* symbol, const char* name, unsigned long id, int rotation, int mirror,
                                 const CSchPoint& position);

  // ---- edit journal ----
  // The live edit copy of object, made (and the edit level opened) when
  // there is none.
  CSchObject* GetEditCopy(CSchObject* object);
  // The snapshot of object, made when there is none.
  CSchObject* GetSnapshot(CSchObject* object);
  // Stamps object (and its owner net) with the current edit level.
  void SetCurrentLevel(CSchObject* object);
  int GetEditLevel() const;
  // Keeps a path attribute that an instance gave up.
  int TakeOverPathAttribute(CAttribute* a);

  // Marks the page modified (and its schematic when asked).
  void SetModified(int alsoSchematic);
  int IsModified() const;
  // Writes the page's block into file (null: back into its schematic's file):
  // 0 or an error code.
  int Write(CManagedFile* file, int options);

  // Sets the page attribute of a well-known index (PAGETITLE, PAGENO, ...)
  // to value: 0 or an error code.
  int SetAttrById(int index, const char* value);

  // The page's flag bits (0x8: a mark the views show).
  unsigned GetFlags() const;

  struct Contents;
  Contents* GetContents() const { return m_contents; }

 private:
  Contents* m_contents;
};

// Walks a page list leaving out objects hidden from the filtered views
// (superseded sources of live edit copies, retired objects).
class CObjFilterIter {
 public:
  explicit CObjFilterIter(CPtrDList* list);
  CSchObject* First();
  CSchObject* Next();

 private:
  CPtrDList* m_list;
  void* m_node;
};
