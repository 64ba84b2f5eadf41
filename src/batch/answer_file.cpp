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

}  // namespace

Reading read_answers(std::string_view bytes, bool utf8) {
  io::AnswerReader in(bytes, utf8);
  return read_from(in);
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
  return r;
}

}  // namespace gustlife::batch
