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
      r = lang::tr866("нет такого файла или папки"_866);
      break;
    case ENOTDIR:
      r = lang::tr866("часть пути не является папкой"_866);
      break;
    case ENAMETOOLONG:
      r = lang::tr866("слишком длинное имя"_866);
      break;
    case ELOOP:
      r = lang::tr866("слишком много символических ссылок"_866);
      break;
    case EACCES:
    case EPERM:
      r = lang::tr866("нет прав доступа"_866);
      break;
    case EISDIR:
      r = lang::tr866("это папка"_866);
      break;
    case ETXTBSY:
    case EBUSY:
      r = lang::tr866("файл занят"_866);
      break;
    case EMFILE:
    case ENFILE:
      r = lang::tr866("слишком много открытых файлов"_866);
      break;
    case ENOSPC:
    case EDQUOT:
      r = lang::tr866("диск заполнен"_866);
      break;
    case EFBIG:
      r = lang::tr866("превышен предельный размер файла"_866);
      break;
    case EIO:
      r = lang::tr866("ошибка ввода-вывода"_866);
      break;
    case EROFS:
      r = lang::tr866("носитель только для чтения"_866);
      break;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
      r = lang::tr866("устройство не готово"_866);
      break;
    case EBADF:
      r = lang::tr866("поток закрыт"_866);
      break;
    case EPIPE:
      r = lang::tr866("читающая сторона канала закрыта"_866);
      break;
    case EEXIST:
      r = lang::tr866("уже существует и не является папкой"_866);
      break;
    case ETIMEDOUT:
      r = lang::tr866("данные не поступили вовремя"_866);
      break;
    case ENOMEM:
      r = lang::tr866("не хватило памяти"_866);
      break;
    default:
      return std::string(std::strerror(err));
  }
  return std::string(r);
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
