// A part whose symbol names a schematic as its implementation stands for
// that schematic: its pins must match the schematic's interface ports, by
// name and signal and by the electrical rule (ERC) letter of each. The
// part's own operations (CPartInstance::OpenImplementation,
// CloseImplementation, CheckInterface) use these.
#pragma once

class CPartInstance;
class CPathName;
class CPtrDList;
class CSchematic;

// Results of the interface check.
enum : int {
  IMPL_NOT_A_SCHEMATIC = 2876,   // the part has no schematic implementation
  IMPL_PIN_WITHOUT_PORT = 2922,  // "There is no port corresponding to pin "
  IMPL_PORT_WITHOUT_PIN = 2923,  // "There is no pin corresponding to port "
  IMPL_ERC_DIFFERS = 2926,       // "Hierarchical port '%s' erc doesn't match '%s' pin erc "
};

// The file of an implementation name: looked up in the directory of the
// part's design (the current one without a design), then along LIBPATH,
// ".sch" added when the name has no extension. 1 when found; otherwise 0
// and out is the name made absolute.
int ResolveImplementationPath(CPartInstance* part, const char* name, CPathName* out);

// Every named pin of the part's symbol that is not hidden (no "ipin(...)"
// attribute of the symbol) and has no port of its own name must find each
// of its signals among the signals of ports (CPortInstance copies). Each
// miss is reported (2922) at the pin; the result is then 2923, else 0.
int CheckPinsHavePorts(CPartInstance* part, CPtrDList* ports);

// Every named port must find a pin of its name, or each of its signals
// among the signals of the symbol's pins, with the same ERC letter. Misses
// are reported (2923, result 2922) and differing letters (2926, result
// 2926) at the port's place in implementation. The last code, else 0.
int CheckPortsHavePins(CPartInstance* part, CPtrDList* ports, CSchematic* implementation);
