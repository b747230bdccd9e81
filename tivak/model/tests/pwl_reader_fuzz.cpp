// The fuzz entry of the PWL statement reader.
#include "tivak/model/tests/pwl_reader_fuzz.h"

#include <cstdlib>
#include <string>

#include "tivak/model/stim_object.h"
#include "tivak/model/stim_pwl.h"

int PwlReaderFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  stimMessageScope quiet(0);
  stimPWL pwl("F");
  const std::string fresh = pwl.statementText();
  if (pwl.readBody(reinterpret_cast<const char*>(data), size, 1) != 0) return pwl.statementText() == fresh ? 0 : 1;
  const std::string one = pwl.statementText();
  const std::string body = one.substr(one.find('\n') + 1);
  stimPWL again("F");
  if (again.readBody(body.data(), body.size(), 2) != 0) return 1;
  if (again.statementText() != one) return 1;
  // Values and the range answer without failing hard; the scan may delete
  // points whose times do not increase, and what is left writes and reads
  // back the same.
  double value = 0;
  double next = 0;
  for (double t : {0.0, 0.5, 1.0, 2.5, 1e3, 1e9}) again.evaluate(t, &value, &next);
  again.check(0);
  again.endTime();
  const std::string scanned = again.statementText();
  const std::string scannedBody = scanned.substr(scanned.find('\n') + 1);
  stimPWL third("F");
  if (third.readBody(scannedBody.data(), scannedBody.size(), 2) != 0) return 1;
  return third.statementText() == scanned ? 0 : 1;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (PwlReaderFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
