// Reading an answer file without a dialogue on the console: the program's own dialogue runs on the
// file's bytes, so that a file gives exactly the answers (or the run-time error) that piping it
// into the classic run gives.
#pragma once

#include <string>
#include <string_view>

#include "gustlife/gustlife.h"

namespace gustlife::batch {

struct Reading {
  bool read = false;          // the seventeen answers were read
  gustlife::Answers answers;  // ...and here they are
  int code = 0;       // otherwise the run-time error code of the classic run: 2, 3, 5, 106..
  std::string cause;  // ...and its cause, UTF-8: "ответ на вопрос 6 (...) \"1,5\": ..."
  // Read as CP866, the texts' bytes (answers 1-3) are valid UTF-8 with some beyond ASCII: the
  // file was most likely written in UTF-8 and wants -u.
  bool looks_utf8 = false;
};

// True when `bytes` hold a byte beyond ASCII and are valid UTF-8 throughout (no overlong form,
// no surrogate, nothing beyond U+10FFFF).
bool looks_like_utf8(std::string_view bytes);

// The answers in `bytes`, read as CP866 or (utf8) as UTF-8 like the console input.
//   read_answers("Ivanov\n...\n80\n", false).answers.SN1  -> 80
//   read_answers("Ivanov\n2026\nTu\n1,5\n", false)       -> code 106, "ответ на вопрос 4 ..."
Reading read_answers(std::string_view bytes, bool utf8);

// The answers in the file `path`. A file that cannot be opened fails as `gustlife -i path` does:
// code 2 when it does not exist, "файл ответов \"path\": нет такого файла или папки".
Reading read_answer_file(const std::string& path, bool utf8);

}  // namespace gustlife::batch
