// The texts of a run's endings.
#include "driver/failure_texts.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "driver/dialogue.h"
#include "output/encoding/cp866.h"
#include "output/errors/run_error.h"
#include "output/forms/text_line.h"
#include "output/language/language.h"
#include "output/system/reasons.h"

namespace gustlife::driver {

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
    case io::ReadFailure::kOutOfRange:
      return lang::tr866(
          "код материала вне диапазона -32768..32767; коды материалов 1, 2, 3, 4, 5"_866);
    default:
      return lang::tr866("нужно число, например 25, -3.5, .5 или 2.5E-3"_866);
  }
}

std::string answer_failure(io::ReadFailure why, std::string_view token, int err, int question) {
  if (why == io::ReadFailure::kReadFailed) return read_failure(err);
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

std::string answer_failure(const io::AnswerReader& in, int question) {
  return answer_failure(in.failure(), in.token_read(), in.failed_errno(), question);
}

std::string read_failure(int err) {
  return text::Line()
      .text(lang::tr866("чтение ответов не удалось: "_866))
      .text(io::system_reason(err))
      .str();
}

int open_answers_file(const std::string& path, bool nonblocking) {
  int fd;
  // Opened without waiting: a FIFO that nobody writes is an empty file, not a hang.
  do fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  while (fd < 0 && errno == EINTR);
  if (fd >= 0 && !nonblocking && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    const int err = errno;
    ::close(fd);
    errno = err;
    return -1;
  }
  return fd;
}

int answers_file_code(int err) {
  return err == ENOENT ? 2 : run_error::io_code(err, run_error::IoOp::kCreate);
}

std::string answers_file_failure(std::string_view name, int err) {
  return text::Line()
      .text(lang::tr866("файл ответов \""_866))
      .text(name)
      .text("\": ")
      .text(io::system_reason(err))
      .str();
}

std::string console_failed_line(int err) {
  return text::Line()
      .text(lang::tr866("gustlife: вывод на консоль не удался: "_866))
      .text(io::system_reason(err))
      .text(".")
      .str();
}

std::string answers_file_line(std::string_view name, int err) {
  return text::Line().text("gustlife: ").text(answers_file_failure(name, err)).text(".").str();
}

std::string report_file_line(std::string_view name, bool writing, std::string_view reason) {
  text::Line l;
  l.text("gustlife: ").text(lang::tr866("файл отчета \""_866)).text(name).text("\": "_866);
  if (writing) l.text(lang::tr866("запись не удалась: "_866));
  return l.text(reason).text(".").str();
}

std::string answers_line(const io::AnswerReader& in, int question) {
  return text::Line().text("gustlife: ").text(answer_failure(in, question)).text(".").str();
}

std::string error_line(int code) {
  return text::Line()
      .text("gustlife: ")
      .text(lang::tr866("ошибка "_866))
      .integer(code, 0)
      .text(".")
      .str();
}

std::string refused_line(std::size_t broken_rules) {
  return text::Line()
      .text(lang::tr866("gustlife: расчет не выполнен, ответы вне области расчета: "_866))
      .integer(static_cast<long>(broken_rules), 0)
      .text(lang::tr866(" (см. вывод программы)."_866))
      .str();
}

std::string answers_utf8_line(std::string_view name) {
  text::Line l;
  l.text(lang::tr866("gustlife: предупреждение: "_866));
  if (name.empty())
    l.text(lang::tr866("ответы на входе программы"_866));
  else
    l.text(lang::tr866("файл ответов \""_866)).text(name).text("\"");
  return l.text(lang::tr866(": похоже на UTF-8: запустите с -u."_866)).str();
}

std::string report_written_line(std::string_view name, bool enter_awaited) {
  return text::Line()
      .text(lang::tr866("gustlife: полный отчет записан в файл "_866))
      .text(name)
      .text(enter_awaited ? lang::tr866("; нажмите Enter, чтобы закончить."_866) : "."_866)
      .str();
}

std::string shell_word(std::string_view name) {
  // Bytes the shell takes as they are in a word; every other ASCII byte asks for quotes. Bytes
  // beyond ASCII (the letters of a Russian name) need none.
  constexpr std::string_view kPlain =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-+=:,@%/";
  const std::string path =
      name.empty() || name.front() != '-' ? std::string(name) : "./" + std::string(name);
  bool plain = !path.empty();
  for (char c : path)
    if (static_cast<unsigned char>(c) < 0x80 && kPlain.find(c) == std::string_view::npos)
      plain = false;
  if (plain) return path;
  std::string word = "'";
  for (char c : path) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}

std::string report_code_page_line(std::string_view name) {
  const std::string word = shell_word(name);
  return text::Line()
      .text(lang::tr866(
          "gustlife: отчет в кодировке CP866; прочитать его: iconv -f CP866 -t UTF-8 "_866))
      .text(word)
      .text(lang::tr866(" (или запустите с -u)."_866))
      .str();
}

}  // namespace gustlife::driver
