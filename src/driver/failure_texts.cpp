// The texts of a run's endings.
#include "driver/failure_texts.h"

#include "output/encoding/cp866.h"
#include "output/errors/run_error.h"
#include "output/forms/text_line.h"
#include "output/language/language.h"
#include "output/system/reasons.h"

namespace gustlife::driver {

// Reads the failure kind, the token and the errno that the reader still holds, so it must be
// called before clear_failure, as ask_question does when it asks again. The text has no final
// period: answers_line adds one, while ask_question continues the sentence.
std::string answer_failure(const io::AnswerReader& in, int question) {
  return answer_failure(in.failure(), in.token_read(), in.failed_errno(), question);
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

// The reason comes as finished text, not as an errno, because the report file can also be refused
// for a cause of its own; `writing` is true once the report itself is being written.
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

// Counts broken rules, not questions; the rules themselves have already gone to the console, to
// which the line points.
std::string refused_line(std::size_t broken_rules) {
  return text::Line()
      .text(lang::tr866("gustlife: расчет не выполнен, ответы вне области расчета: "_866))
      .integer(static_cast<long>(broken_rules), 0)
      .text(lang::tr866(" (см. вывод программы)."_866))
      .str();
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
  // Emptiness is tested first because front() on an empty view is undefined. The added "./"
  // consists of plain bytes, so it never causes quoting by itself.
  std::string path =
      name.empty() || name.front() != '-' ? std::string(name) : "./" + std::string(name);
  // An empty name starts as not plain and comes out as a pair of quotes; left bare, it would
  // vanish from the command.
  bool plain = !path.empty();
  for (char c : path)
    if (static_cast<unsigned char>(c) < 0x80 && kPlain.find(c) == std::string_view::npos)
      plain = false;
  if (plain) return path;
  std::string word = "'";
  // Nothing can be escaped inside single quotes, so a quote in the name closes the string, adds an
  // escaped quote and opens it again: it's.out becomes 'it'\''s.out'.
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
