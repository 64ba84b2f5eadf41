// The system's reasons for a failure, in Russian, for the diagnostic lines.
#pragma once

#include <string>

namespace gustlife::io {

// A short CP866 phrase for errno `err`: "диск заполнен" for ENOSPC, "нет прав доступа" for
// EACCES; the system's own text for the rare others.
std::string system_reason(int err);

}  // namespace gustlife::io
