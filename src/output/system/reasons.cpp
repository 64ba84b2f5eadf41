// Russian phrases (or their translations) for the errno values a run can meet.
#include "output/system/reasons.h"

#include <string_view>

#include "output/encoding/cp866.h"
#include "output/language/language.h"

namespace gustlife::io {

std::string file_reason(FileRefusal why, int err) {
  switch (why) {
    case FileRefusal::kReadOnly:
      return std::string(lang::tr866("файл только для чтения"_866));
    case FileRefusal::kForeignLink:
      return std::string(lang::tr866("символическая ссылка чужого пользователя в общей папке"_866));
    case FileRefusal::kLocked:
      return std::string(lang::tr866("файл занят другим запуском программы"_866));
    default:
      return system_reason(err);
  }
}

}  // namespace gustlife::io
