// Digital interface models and their files.
//
// DINPUT models feed N devices from a file (or the digital simulator) and
// DOUTPUT models write O devices' states to a file (or hand them to the
// digital simulator). After reading, each model is checked, the first model
// that names a file owns it (opens it, fixes the time step and format) and
// later models on the same file share it. The interface devices read or write
// the file header here when they open the file.
#pragma once

#include <cstdio>

struct ModelRec;
struct DeviceRec;

// Cells of the DINPUT and DOUTPUT parameter tables (reader/digital_model_checks.cpp builds them).
inline constexpr int kDioStates = 20;  // states 0..19
enum : int {
  kDinFILE = 0, kDinFORMAT, kDinTIMESTEP, kDinCLO, kDinCHI, kDinState0,  // then NAME TSW RLO RHI per state
  kDinPerState = 4, kDinCells = kDinState0 + kDinPerState * kDioStates
};
enum : int {
  kDoutFILE = 0, kDoutFORMAT, kDoutCHGONLY, kDoutTIMESCALE, kDoutTIMESTEP, kDoutCLOAD, kDoutRLOAD,
  kDoutState0,  // then NAME VHI VLO per state
  kDoutPerState = 3, kDoutSXNAME = kDoutState0 + kDoutPerState * kDioStates, kDoutCells
};

// Interface file modes.
enum : int { kDioModeNone = 0, kDioModeFile = 1, kDioModeSimulator = 3 };

// Bookkeeping of one checked DINPUT or DOUTPUT model, read by the interface
// devices.
struct DioModelInfo {
  ModelRec* model = nullptr;
  int ownsFile = 0;          // the first model that names a file owns it
  FILE* file = nullptr;      // the open file (mode 1), shared with the owner
  int mode = kDioModeNone;   // kDioModeFile or kDioModeSimulator
  ModelRec* owner = nullptr; // the model that owns the file (itself when owner)
  double timeStep = 0;       // rounded time step (DOUTPUT mode 3: digital cycles)
  double minSwitchTime = 0;  // DINPUT: smallest switching time of its states
  int headerColumn = 0;      // column of the first signal in a column header
  int format = 0;            // rounded FORMAT (6 for the digital simulator)
};
// The bookkeeping of a checked model, or null.
DioModelInfo* DioInfo(const ModelRec* model);

// Model checks, called by ModelCheck for letters N and O.
void DinputModelCheck(ModelRec* model);
void DoutputModelCheck(ModelRec* model);
// The N (O) devices on the model against its mode; nonzero after an error.
int DinputNetCheck(ModelRec* model);
int DoutputNetCheck(ModelRec* model);

// Reads the signal-name header of a DINPUT file of the given format and sets
// the column of every N device on the file whose signal name it finds.
// 0, or 1 at end of file (reported).
int DinputReadHeader(FILE* file, const char* path, int format);
// Writes the header of the DOUTPUT model's file and numbers the columns of
// its O devices. 0.
int DoutputWriteHeader(ModelRec* model);
// The file column given to an N or O device by the header (0: none).
int DioDeviceColumn(const DeviceRec* device);

// Closes the interface files and forgets the bookkeeping: the teardown of a
// circuit (before the run's files are closed).
void DioFree();
// Forgets the bookkeeping without touching the files (the start of a
// circuit: files a previous circuit left open are closed with the run's).
void DioForget();
