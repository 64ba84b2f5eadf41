// Reading an answer file through the dialogue, with the console captured and discarded: the
// program's own dialogue runs on the bytes, so that a file gives exactly the answers (or the
// run-time error) that piping it into the classic run gives.
#include <cerrno>
#include <memory>

#include "common/calc_state.h"
#include "driver/dialogue.h"
#include "driver/failure_texts.h"
#include "gustlife/gustlife.h"
#include "output/encoding/code_page.h"
#include "output/errors/code_sites.h"
#include "output/errors/run_error.h"
#include "output/system/console.h"
#include "output/system/descriptor.h"

namespace gustlife {
namespace {

AnswerReading failed(int code, const std::string& cp866_cause) {
  AnswerReading r;
  r.code = code;
  r.cause = cp866::to_utf8(cp866_cause);
  return r;
}

// The seventeen answers from `in`.
AnswerReading read_from(io::AnswerReader& in) {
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
  AnswerReading r;
  r.read = true;
  r.answers = driver::answers_of(*s);
  return r;
}

// Sets looks_utf8 from the texts read as CP866, whose bytes (given back by the UTF-8 of the
// answers) are those of the file; the classic run warns by the same test.
void mark_utf8(AnswerReading& r) {
  if (!r.read) return;
  r.looks_utf8 = cp866::texts_look_like_utf8({cp866::from_utf8(r.answers.NAME),
                                              cp866::from_utf8(r.answers.DATE),
                                              cp866::from_utf8(r.answers.TPS)});
}

}  // namespace

inline namespace v1 {

AnswerReading read_answers(std::string_view bytes, bool utf8) {
  io::AnswerReader in(bytes, utf8);
  AnswerReading r = read_from(in);
  if (!utf8) mark_utf8(r);
  return r;
}

AnswerReading read_answer_file(const std::string& path, bool utf8) {
  const io::Descriptor fd(driver::open_answers_file(path, true));
  if (!fd) {
    const int err = errno;
    // The cause is UTF-8 here: a UTF-8 name goes through CP866 and comes back as given when its
    // characters have CP866 codes ("?" for others).
    return failed(driver::answers_file_code(err),
                  driver::answers_file_failure(cp866::from_utf8(path), err));
  }
  // Read as the dialogue reads, a piece at a time and no further than its answers: a huge or an
  // endless file costs at most the limit, a silent FIFO at most the wait.
  io::AnswerReader in(fd.get(), utf8);
  in.limit(driver::kAnswersLimit, driver::kAnswersWaitMs);
  AnswerReading r = read_from(in);
  if (!utf8) mark_utf8(r);
  return r;
}

}  // namespace v1
}  // namespace gustlife
