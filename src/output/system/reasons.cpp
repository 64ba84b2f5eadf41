// Russian phrases for the errno values a run can meet.
#include "output/system/reasons.h"

#include <string_view>

#include "output/encoding/cp866.h"

namespace gustlife::io {

std::string file_reason(FileRefusal why, int err) {
  switch (why) {
    case FileRefusal::kReadOnly:
      return std::string("файл только для чтения"_866);
    case FileRefusal::kForeignLink:
      return std::string("символическая ссылка чужого пользователя в общей папке"_866);
    case FileRefusal::kLocked:
      return std::string("файл занят другим запуском программы"_866);
    default:
      return system_reason(err);
  }
}

}  // namespace gustlife::io
