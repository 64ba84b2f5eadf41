// The system's reasons for a failure, in Russian, for the diagnostic lines.
#pragma once

#include <string>

#include "output/errors/error_codes.h"
#include "output/system/out_file.h"

namespace gustlife::io {

// The reason an output file was not written: the rule that refused it ("файл только для чтения",
// "символическая ссылка чужого пользователя в общей папке", "файл занят другим запуском
// программы"), or system_reason(err).
std::string file_reason(FileRefusal why, int err);

}  // namespace gustlife::io
