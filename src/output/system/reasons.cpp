// Russian phrases (or their translations) for the errno values a run can meet.
#include "output/system/reasons.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#include "output/encoding/cp866.h"
#include "output/language/language.h"

namespace gustlife::io {

std::string system_reason(int err) {
  std::string_view r;
  switch (err) {
    case ENOENT:
      r = "нет такого файла или папки"_866;
      break;
    case ENOTDIR:
      r = "часть пути не является папкой"_866;
      break;
    case ENAMETOOLONG:
      r = "слишком длинное имя"_866;
      break;
    case ELOOP:
      r = "слишком много символических ссылок"_866;
      break;
    case EACCES:
    case EPERM:
      r = "нет прав доступа"_866;
      break;
    case EISDIR:
      r = "это папка"_866;
      break;
    case ETXTBSY:
    case EBUSY:
      r = "файл занят"_866;
      break;
    case EMFILE:
    case ENFILE:
      r = "слишком много открытых файлов"_866;
      break;
    case ENOSPC:
    case EDQUOT:
      r = "диск заполнен"_866;
      break;
    case EFBIG:
      r = "превышен предельный размер файла"_866;
      break;
    case EIO:
      r = "ошибка ввода-вывода"_866;
      break;
    case EROFS:
      r = "носитель только для чтения"_866;
      break;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
      r = "устройство не готово"_866;
      break;
    case EBADF:
      r = "поток закрыт"_866;
      break;
    case EPIPE:
      r = "читающая сторона канала закрыта"_866;
      break;
    case EEXIST:
      r = "уже существует и не является папкой"_866;
      break;
    case ETIMEDOUT:
      r = "данные не поступили вовремя"_866;
      break;
    case ENOMEM:
      r = "не хватило памяти"_866;
      break;
    default:
      return std::string(std::strerror(err));
  }
  return std::string(lang::tr866(r));
}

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
