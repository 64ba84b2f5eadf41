// The codes with which a run ends on a failure of the system, and the words for its causes: what
// the library reports for an answers file, and the classic run's error report too.
#pragma once

#include <string>

#include "gustlife/answers.h"

namespace gustlife::run_error {

// The number of a code, as an exit code and a run-time error's code.
constexpr int code(ErrorCode c) {
  return static_cast<int>(c);
}

// Error codes of file and console failures, from this system's errno values.
enum class IoOp { kCreate, kWrite, kRead };
int io_code(int err, IoOp op);

}  // namespace gustlife::run_error

namespace gustlife::io {

// A short CP866 phrase for errno `err`: "диск заполнен" for ENOSPC, "нет прав доступа" for
// EACCES; the system's own text for the rare others.
std::string system_reason(int err);

}  // namespace gustlife::io
