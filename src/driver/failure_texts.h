// The texts of a run's endings: the whole lines with which the classic run says on standard error
// why it ended early, and the words for a failure of its dialogue's reader. The words themselves,
// shared with the library, are driver/answer_texts.h.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "driver/answer_texts.h"
#include "output/answers/answer_reader.h"
#include "output/encoding/cp866.h"

namespace gustlife::driver {

// Why reading the answer to `question` (1..17) failed, from the reader's state after the failure:
//   ответ на вопрос 6 (максимальный (взлетный) вес) "1,5": нужна десятичная точка, а не запятая
//   (например 1.5)
//   ответы кончились до вопроса 10 (время набора высоты)
//   чтение ответов не удалось: ошибка ввода-вывода
std::string answer_failure(const io::AnswerReader& in, int question);
// The lines of a classic run that ended early, CP866, each a whole line of standard error. A file
// name goes in as the line holds it.
//   gustlife: вывод на консоль не удался: нет места на устройстве.
std::string console_failed_line(int err);
//   gustlife: файл ответов "missing.txt": нет такого файла или папки.
std::string answers_file_line(std::string_view name, int err);
//   gustlife: файл отчета "kavrel.out": отказано в доступе.                (not opened)
//   gustlife: файл отчета "kavrel.out": запись не удалась: нет места на устройстве.  (`writing`)
std::string report_file_line(std::string_view name, bool writing, std::string_view reason);
//   gustlife: ответы кончились до вопроса 10 (время набора высоты).        (answer_failure)
std::string answers_line(const io::AnswerReader& in, int question);
//   gustlife: ошибка 106.
std::string error_line(int code);
//   gustlife: расчет не выполнен, ответы вне области расчета: 2 (см. вывод программы).
std::string refused_line(std::size_t broken_rules);
// The line of a completed run at a terminal, after the summary: where the report went and, when
// the final Enter is read from the keyboard, that the program waits for it.
//   gustlife: полный отчет записан в файл kavrel.out; нажмите Enter, чтобы закончить.
std::string report_written_line(std::string_view name, bool enter_awaited);
// The line after it where the report is CP866 and the terminal is not: how to read the report
// there, its name as shell_word gives it.
//   gustlife: отчет в кодировке CP866; прочитать его: iconv -f CP866 -t UTF-8 kavrel.out
//   (или запустите с -u).
std::string report_code_page_line(std::string_view name);
// A file's name as a word of a command that the shell gives back as it is: quoted where it holds
// a byte the shell would take otherwise, led by "./" where a program would take it for an option.
//   kavrel.out -> kavrel.out    мой отчет.out -> 'мой отчет.out'    -r.out -> ./-r.out
std::string shell_word(std::string_view name);
// Without allocating, for a run that ran out of memory.
inline constexpr std::string_view kOutOfMemoryLine = "gustlife: не хватило памяти."_866;

}  // namespace gustlife::driver
