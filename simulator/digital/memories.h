// Memories: ROM and RAM primitives and Intel HEX files.
//
// Contents are one byte per bit: word w of a memory with D data bits
// occupies bytes w*D .. w*D + D - 1, most significant bit first, each
// holding a level 0, 1 or 2 (X). The ADDR inputs form the address with the
// first ADDR input as the most significant bit; DATA1 (the first output)
// is the most significant bit of a word. Both memories drive their outputs
// as three-state gates do (digital/gates.h), the ROM under ENABLE, the RAM
// under ENREAD; the RAM writes the DATAIN word at the end of a write pulse
// on ENWRITE and checks the setup, hold and width times of its model,
// turning the words a violation touches into X.
//
// The contents start from the DATA text of the device line (the reader
// fills them) and may be loaded from an Intel HEX file named by the FILE
// expression at the start of every digital run; a RAM starts every run
// from those initial contents.
#pragma once

#include <cstdint>

struct DigDevice;

// --- primitive routines ------------------------------------------------------------
// ROM: drives the addressed word (all X with an undefined address) while
// ENABLE is 1. 0.
int EvalRom(DigDevice* dev);
// Reads the HEX file the FILE expression names, if any. 0, or 1 when the
// file cannot be read (reported).
int RomInit(DigDevice* dev);
// RAM: the write state machine, its timing checks and the outputs. 0.
int EvalRam(DigDevice* dev);
// Copies the initial contents into the working contents, then loads the
// HEX file as RomInit does. 0 or 1.
int RamInit(DigDevice* dev);

// --- Intel HEX files ---------------------------------------------------------------
// Reads an Intel HEX file into `contents` of `words` words of `dataBits`
// bits; each word takes (dataBits + 7) / 8 bytes of the file. Data (type
// 00), extended segment address (02) and extended linear address (04)
// records are honoured, others skipped; the file must end with an end
// record (01). 0, or 1 after a reported error ("Unable to open HEX file %s
// for device %s", "Bad HEX format in file %s for device %s", "Checksum
// error in file %s for device %s", an address beyond the memory, a read
// error, or "Unexpected end of file while reading HEX file %s for device
// %s").
int ReadHexFile(const char* fileName, const char* deviceName, std::uint8_t* contents, int dataBits, long words);

// Stores one byte of a HEX file at `byteAddress` (word byteAddress / B,
// byte byteAddress mod B of it, B = (dataBits + 7) / 8): the first byte of
// a word holds its top (dataBits mod 8, or 8) bits, each later one 8 bits.
void HexStoreByte(std::uint8_t* contents, unsigned byte, long byteAddress, int dataBits);

// --- contents changes (no effect at time 0) -----------------------------------------
// Sets the word at `address`, or every word when `undefined`, to X.
void MemInvalidate(std::uint8_t* contents, int dataBits, long words, long address, bool undefined);
// Writes `word` (dataBits levels, most significant first) at `address`;
// with `undefined` every word becomes X instead.
void MemWrite(std::uint8_t* contents, int dataBits, long words, long address, bool undefined,
              const std::uint8_t* word);

// Registers EvalRom/RomInit and EvalRam/RamInit (PldRegister calls it).
void PldMemRegister();
