// Error codes and the words (Russian, or their translations) for the system's failures.
#include "output/errors/error_codes.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#include "output/encoding/cp866.h"
#include "output/language/language.h"

namespace gustlife::run_error {

// One code per kind of failure, fixed so that a script that tests them keeps working: 2..5 file,
// path, handles, access; 101 an incomplete write or a full disk; 150 a write-protected medium;
// 152 a device that is not ready; 6 a closed handle, 100 a failed read, 109 a closed pipe, 199
// any other.
int io_code(int err, IoOp op) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
    case EEXIST:
    case EBUSY:
      return 5;
    case EBADF:
      return 6;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return 101;
    case EPIPE:
      return 109;
    case EROFS:
      return 150;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
      return 152;
    case EIO:
      return op == IoOp::kRead ? 100 : 101;
    default:
      return op == IoOp::kRead ? 100 : 199;
  }
}

}  // namespace gustlife::run_error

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

}  // namespace gustlife::io
