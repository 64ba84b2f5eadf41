// Error codes and the words (Russian, or their translations) for the system's failures.
#include "output/errors/error_codes.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#include "gustlife/gustlife.h"
#include "output/encoding/cp866.h"
#include "output/language/language.h"

namespace gustlife::run_error {

// One code per kind of failure, fixed so that a script that tests them keeps working: 2..5 file,
// path, handles, access; 101 an incomplete write or a full disk; 150 a write-protected medium;
// 152 a device that is not ready; 6 a closed handle, 100 a failed read, 109 a closed pipe, 199
// any other.
int io_code(int err, IoOp op) {
  // The direction op matters only for EIO and for errors not listed; every other errno gives the
  // same code for reading and writing.
  switch (err) {
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
      // A missing file is reported as a missing path too: kFileNotFound is never returned from
      // here.
      return code(ErrorCode::kPathNotFound);
    case EMFILE:
    case ENFILE:
      return code(ErrorCode::kTooManyFiles);
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
    case EEXIST:
    case EBUSY:
      return code(ErrorCode::kAccessDenied);
    case EBADF:
      return code(ErrorCode::kInvalidHandle);
    // A quota or a file size limit stops a write just as a full disk does, so the three share a
    // code; system_reason still words EFBIG differently.
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return code(ErrorCode::kWriteFailed);
    case EPIPE:
      return code(ErrorCode::kPipeClosed);
    case EROFS:
      return code(ErrorCode::kWriteProtected);
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
      return code(ErrorCode::kNotReady);
    case EIO:
      return code(op == IoOp::kRead ? ErrorCode::kReadFailed : ErrorCode::kWriteFailed);
    default:
      // A read that timed out (ETIMEDOUT) has no case of its own and ends here as kReadFailed.
      return code(op == IoOp::kRead ? ErrorCode::kReadFailed : ErrorCode::kOtherIo);
  }
}

}  // namespace gustlife::run_error

namespace gustlife {
// Being inline, the namespace lets callers write gustlife::error_message, while v1 still becomes
// part of the linked symbol's name.
inline namespace v1 {

// The views point at string literals, so they stay valid for the whole run and nothing is
// allocated, which suits noexcept even for kOutOfMemory. Unlike the texts of system_reason, these
// carry no _866 and do not pass through lang::tr866: they stay Russian and are not CP866 bytes.
std::string_view error_message(ErrorCode code) noexcept {
  switch (code) {
    case ErrorCode::kDone:
      return "расчет выполнен";
    case ErrorCode::kIncomplete:
      return "расчет выполнен, но рисунки, страницу или часть файлов записать не удалось";
    case ErrorCode::kFileNotFound:
      return "файл ответов не найден";
    case ErrorCode::kPathNotFound:
      return "путь не найден";
    case ErrorCode::kTooManyFiles:
      return "слишком много открытых файлов";
    case ErrorCode::kAccessDenied:
      return "нет доступа к файлу";
    case ErrorCode::kInvalidHandle:
      return "поток закрыт";
    case ErrorCode::kUsage:
      return "непонятная командная строка";
    case ErrorCode::kOutsideDomain:
      return "ответы вне области расчета";
    case ErrorCode::kReadFailed:
      return "чтение не удалось";
    case ErrorCode::kWriteFailed:
      return "запись не удалась, диск заполнен";
    case ErrorCode::kMalformedAnswer:
      return "ответ не является числом или ответы кончились";
    case ErrorCode::kPipeClosed:
      return "читающая сторона канала закрыта";
    case ErrorCode::kWriteProtected:
      return "носитель только для чтения";
    case ErrorCode::kNotReady:
      return "устройство не готово";
    case ErrorCode::kOtherIo:
      return "ошибка файла или консоли";
    case ErrorCode::kOutOfRange:
      // The bounds are written out in the text; they are those of the std::int16_t that
      // AnswerReader::read_integer returns, and must be changed together with it.
      return "код материала вне диапазона -32768..32767";
    case ErrorCode::kOutOfMemory:
      return "не хватило памяти";
  }
  // Reached only by a value that is none of the cases above, such as a number cast to ErrorCode;
  // the caller gets an empty view. With no default in the switch, a compiler can warn about an
  // enumerator left out.
  return {};
}

}  // namespace v1
}  // namespace gustlife

namespace gustlife::io {

// Gives the cause in finer steps than io_code: ENOENT, ENOTDIR, ELOOP and ENAMETOOLONG share one
// code there but have separate words here. A new errno may therefore need a case in both switches.
std::string system_reason(int err) {
  std::string_view r;
  switch (err) {
    case ENOENT:
      // The _866 suffix converts the literal at compile time and accepts only ASCII and Russian
      // letters, so a long dash or № in one of these texts would not compile.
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
      // The errno AnswerReader reports when an input stays silent longer than the wait set by
      // limit().
      r = lang::tr866("данные не поступили вовремя"_866);
      break;
    case ENOMEM:
      r = lang::tr866("не хватило памяти"_866);
      break;
    default:
      // The C library's own words, neither translated nor converted to CP866. They are copied at
      // once because a later strerror call may overwrite its buffer.
      return std::string(std::strerror(err));
  }
  return std::string(r);
}

}  // namespace gustlife::io
