// The words that name why the answers could not be read, shared by the classic run's line on
// standard error, the status of a batch row and the library's reading of answers (CP866, without
// the "gustlife: " before and the "." after, so that each user frames them its own way); what
// each question asks about; and the opening of an answers file.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "output/answers/answer_parser.h"
#include "output/encoding/cp866.h"

namespace gustlife::driver {

// The text of question K that Utf8 gives, in CP866, converted at compile time from the answers'
// table as the "..."_866 texts are, so the bytes are those of the same text written as a literal.
template <std::string_view (*Utf8)(int), int K>
struct Cp866Text {
  static constexpr std::string_view kUtf8 = Utf8(K);
  static constexpr std::size_t kSize = [] {
    std::size_t n = 0;
    for (std::size_t i = 0; i < kUtf8.size(); ++n) (void)cp866::decode(kUtf8.data(), i);
    return n;
  }();
  static constexpr std::array<char, kSize + 1> kData = [] {
    std::array<char, kSize + 1> out{};
    std::size_t k = 0;
    for (std::size_t i = 0; i < kUtf8.size();)
      out[k++] = cp866::encode(cp866::decode(kUtf8.data(), i));
    return out;
  }();
  static constexpr std::string_view kText{kData.data(), kSize};
};

template <std::string_view (*Utf8)(int), std::size_t... K>
constexpr std::array<std::string_view, sizeof...(K)> cp866_texts(std::index_sequence<K...>) {
  return {Cp866Text<Utf8, static_cast<int>(K)>::kText...};
}

// What question k (1..17) asks about, in CP866: "площадь крыла" for 4.
std::string_view question_subject(int k);

// What a malformed answer should have been: "нужна десятичная точка, а не запятая (например 1.5)"
// for ReadFailure::kComma.
std::string_view expected_answer(io::ReadFailure why);

// Why reading the answer to `question` (1..17) failed: the failure `why`, the token read and the
// errno of a failed read:
//   ответ на вопрос 6 (максимальный (взлетный) вес) "1,5": нужна десятичная точка, а не запятая
//   (например 1.5)
//   ответы кончились до вопроса 10 (время набора высоты)
//   чтение ответов не удалось: ошибка ввода-вывода
std::string answer_failure(io::ReadFailure why, std::string_view token, int err, int question);

// Why the bytes of the answers could not be read (errno `err`):
//   чтение ответов не удалось: это папка
std::string read_failure(int err);

// The bytes of an answers file that are read at most: seventeen answers with blanks and long
// texts fit in a small part of it; what lies beyond is never read (AnswerReader::limit).
constexpr std::size_t kAnswersLimit = 1 << 20;
// How long a batch waits for the bytes of an answers file that is a FIFO or a device.
constexpr int kAnswersWaitMs = 10000;

// Opens an answers file for reading, retrying an interrupted open, never waiting for a FIFO's
// writer: the descriptor, or -1 with errno set. With `nonblocking` the descriptor stays
// non-blocking (for reading with a time limit).
int open_answers_file(const std::string& path, bool nonblocking = false);

// The run-time error of an answers file that could not be opened (errno `err`): 2, "file not
// found", for a missing one; the other failures as for the report file.
int answers_file_code(int err);

// Why the answers file could not be opened (errno `err`):
//   файл ответов "missing.txt": нет такого файла или папки
std::string answers_file_failure(std::string_view name, int err);

// The warning about answers read as CP866 whose texts look like UTF-8 (a file's name as the line
// holds it; an empty name for the answers on standard input):
//   gustlife: предупреждение: файл ответов "x.txt": похоже на UTF-8: запустите с -u.
//   gustlife: предупреждение: ответы на входе программы: похоже на UTF-8: запустите с -u.
std::string answers_utf8_line(std::string_view name);

}  // namespace gustlife::driver
