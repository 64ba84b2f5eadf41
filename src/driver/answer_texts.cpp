// The words for answers that could not be read, and the opening of an answers file.
#include "driver/answer_texts.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "gustlife/questions.h"
#include "output/encoding/code_page.h"
#include "output/errors/error_codes.h"
#include "output/forms/text_line.h"
#include "output/language/language.h"
#include "output/system/posix.h"

namespace gustlife::driver {
namespace {

// Subjects of the questions 1..17, for messages about them.
constexpr std::array<std::string_view, 18> kSubjects =
    cp866_texts<&answer_subject>(std::make_index_sequence<18>());

// The subjects in a language of the catalogs, CP866: the catalog's by the symbol and the Russian
// subject ("wing area").
const std::array<std::string, 18>& translated_subjects() {
  // Built once, on the first call, and kept to the end of the program, so views into these strings
  // stay valid. The texts keep the language in force at that first call. Element 0 stays empty, as
  // questions count from 1.
  static const std::array<std::string, 18> t = [] {
    std::array<std::string, 18> out;
    for (int k = 1; k <= 17; ++k)
      out[k] = cp866::from_utf8(lang::tr(answer_subject(k), answer_symbol(k)));
    return out;
  }();
  return t;
}

}  // namespace

// The range check protects both 18-element tables: 0 or 18 gives an empty view, 17 the last
// subject. The view points into static storage, so the caller need not copy it.
std::string_view question_subject(int k) {
  if (k < 1 || k > 17) return {};
  return lang::english() ? std::string_view(translated_subjects()[k]) : kSubjects[k];
}

std::string_view expected_answer(io::ReadFailure why) {
  switch (why) {
    case io::ReadFailure::kComma:
      return lang::tr866("нужна десятичная точка, а не запятая (например 1.5)"_866);
    case io::ReadFailure::kTrailing:
      return lang::tr866(
          "после числа не должно быть других знаков, единицу измерения не пишут "
          "(например 12, а не 12т)"_866);
    case io::ReadFailure::kTooLong:
      return lang::tr866("число длиннее 255 знаков"_866);
    case io::ReadFailure::kNotInteger:
      return lang::tr866("нужен целый код материала: 1, 2, 3, 4 или 5"_866);
    // The bounds are those of a signed 16-bit integer, wider than the valid codes: 40000 lies
    // outside them, 7 does not.
    case io::ReadFailure::kOutOfRange:
      return lang::tr866(
          "код материала вне диапазона -32768..32767; коды материалов 1, 2, 3, 4, 5"_866);
    // answer_failure deals with a failed read, the byte limit and the end of input itself, so from
    // there those three never reach this text.
    default:
      return lang::tr866("нужно число, например 25, -3.5, .5 или 2.5E-3"_866);
  }
}

// Which arguments count depends on `why`: `err` serves only a failed read, `token` only a
// malformed answer, and `question` everything but a failed read.
std::string answer_failure(io::ReadFailure why, std::string_view token, int err, int question) {
  if (why == io::ReadFailure::kReadFailed) return read_failure(err);
  // The limit is printed as a plain number of bytes, 1 << 20 = 1048576.
  if (why == io::ReadFailure::kOverLimit)
    return text::Line()
        .text(lang::tr866("ответы до вопроса "_866))
        .integer(question, 0)
        .text(lang::tr866(" не найдены в первых "_866))
        .integer(static_cast<long>(kAnswersLimit), 0)
        .text(lang::tr866(" байтах файла"_866))
        .str();
  text::Line l;
  if (why == io::ReadFailure::kEndOfInput) {
    l.text(lang::tr866("ответы кончились до вопроса "_866)).integer(question, 0).text(" (");
    l.text(question_subject(question)).text(")");
  } else {
    l.text(lang::tr866("ответ на вопрос "_866))
        .integer(question, 0)
        .text(" (")
        .text(question_subject(question));
    l.text(") \"").text(token).text("\": ").text(expected_answer(why));
  }
  return l.str();
}

std::string read_failure(int err) {
  return text::Line()
      .text(lang::tr866("чтение ответов не удалось: "_866))
      .text(io::system_reason(err))
      .str();
}

int open_answers_file(const std::string& path, bool nonblocking) {
  // Opened without waiting: a FIFO that nobody writes is an empty file, not a hang.
  const int fd = io::open_retrying(AT_FDCWD, path.c_str(), O_RDONLY | O_NONBLOCK);
  // Only the open had to be non-blocking. Clearing the flag lets later reads wait for a FIFO's
  // writer that is slow, instead of failing with EAGAIN; the mask leaves the other status flags as
  // they were.
  if (fd >= 0 && !nonblocking && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    // close may overwrite errno, and the caller needs the reason fcntl failed.
    const int err = errno;
    ::close(fd);
    errno = err;
    return -1;
  }
  return fd;
}

int answers_file_code(int err) {
  return err == ENOENT ? run_error::code(ErrorCode::kFileNotFound)
                       : run_error::io_code(err, run_error::IoOp::kCreate);
}

std::string answers_file_failure(std::string_view name, int err) {
  return text::Line()
      .text(lang::tr866("файл ответов \""_866))
      .text(name)
      .text("\": ")
      .text(io::system_reason(err))
      .str();
}

std::string answers_utf8_line(std::string_view name) {
  text::Line l;
  l.text(lang::tr866("gustlife: предупреждение: "_866));
  // An empty name stands for standard input; both branches leave the line open for the shared
  // ending below.
  if (name.empty())
    l.text(lang::tr866("ответы на входе программы"_866));
  else
    l.text(lang::tr866("файл ответов \""_866)).text(name).text("\"");
  return l.text(lang::tr866(": похоже на UTF-8: запустите с -u."_866)).str();
}

}  // namespace gustlife::driver
