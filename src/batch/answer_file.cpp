// Reading an answer file through the dialogue, with the console captured and discarded.
#include "batch/answer_file.h"

#include <unistd.h>

#include <cerrno>
#include <memory>

#include "common/calc_state.h"
#include "driver/dialogue.h"
#include "driver/failure_texts.h"
#include "output/encoding/code_page.h"
#include "output/errors/code_sites.h"
#include "output/errors/run_error.h"
#include "output/system/console.h"

namespace gustlife::batch {
namespace {

Reading failed(int code, const std::string& cp866_cause) {
  Reading r;
  r.code = code;
  r.cause = cp866::to_utf8(cp866_cause);
  return r;
}

// The seventeen answers from `in`.
Reading read_from(io::AnswerReader& in) {
  auto s = std::make_unique<CalcState>();
  std::string prompts;  // the dialogue's texts, which nobody reads here
  io::ConsoleOut con(&prompts);
  int question = 0;
  try {
    // The frames of the classic run, so that the error is the same error.
    run_error::Frame whole(site::kRun);
    run_error::Frame dialogue(site::kRunDialogue);
    driver::ask_questions(*s, in, con, &question);
  } catch (const run_error::RunError& e) {
    return failed(e.code, driver::answer_failure(in, question));
  }
  Reading r;
  r.read = true;
  r.answers = driver::answers_of(*s);
  return r;
}

// True when `bytes` are valid UTF-8 throughout (no overlong form, no surrogate, nothing beyond
// U+10FFFF); with `cut`, the last character may be cut short.
bool valid_utf8(std::string_view bytes, bool cut) {
  for (std::size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    const int more = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    if (more < 0) return false;
    const auto end = i + 1 + static_cast<std::size_t>(more);
    char32_t code = b & (0x3F >> more);
    for (std::size_t k = i + 1; k < end; ++k) {
      if (k == bytes.size()) return cut;  // cut short by the end
      const auto c = static_cast<unsigned char>(bytes[k]);
      if ((c & 0xC0) != 0x80) return false;
      code = (code << 6) | (c & 0x3F);
    }
    constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (code < kLeast[more] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i = end;
  }
  return true;
}

bool beyond_ascii(std::string_view bytes) {
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

// Sets looks_utf8 from the texts read as CP866, whose bytes are those of the file: some beyond
// ASCII, and every text valid UTF-8 (a text cut to its size may end inside a character).
void mark_utf8(Reading& r) {
  if (!r.read) return;
  bool some = false, valid = true;
  for (const std::string* text : {&r.answers.NAME, &r.answers.DATE, &r.answers.TPS}) {
    const std::string bytes = cp866::from_utf8(*text);
    some = some || beyond_ascii(bytes);
    valid = valid && valid_utf8(bytes, true);
  }
  r.looks_utf8 = some && valid;
}

}  // namespace

bool looks_like_utf8(std::string_view bytes) {
  return beyond_ascii(bytes) && valid_utf8(bytes, false);
}

Reading read_answers(std::string_view bytes, bool utf8) {
  io::AnswerReader in(bytes, utf8);
  Reading r = read_from(in);
  if (!utf8) mark_utf8(r);
  return r;
}

Reading read_answer_file(const std::string& path, bool utf8) {
  const int fd = driver::open_answers_file(path, true);
  if (fd < 0) {
    const int err = errno;
    // The cause is UTF-8 here: a UTF-8 name goes through CP866 and comes back as given when its
    // characters have CP866 codes ("?" for others).
    return failed(driver::answers_file_code(err),
                  driver::answers_file_failure(cp866::from_utf8(path), err));
  }
  // Read as the dialogue reads, a piece at a time and no further than its answers: a huge or an
  // endless file costs at most the limit, a silent FIFO at most the wait.
  io::AnswerReader in(fd, utf8);
  in.limit(driver::kAnswersLimit, driver::kAnswersWaitMs);
  Reading r = read_from(in);
  ::close(fd);
  if (!utf8) mark_utf8(r);
  return r;
}

}  // namespace gustlife::batch
