// Reading answers into the library's types: the answer parser on the bytes, from memory or from a
// file, so that a file gives exactly the answers (or the run-time error) that piping it into the
// classic run gives, with no console.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "driver/answer_texts.h"
#include "gustlife/gustlife.h"
#include "output/answers/answer_parser.h"
#include "output/encoding/code_page.h"
#include "output/errors/error_codes.h"
#include "output/system/descriptor.h"

namespace gustlife {
namespace {

AnswerReading failed(int code, const std::string& cp866_cause) {
  AnswerReading r;
  r.code = code;
  r.cause = cp866::to_utf8(cp866_cause);
  return r;
}

// The run-time error with which the classic run ends on the parser's failure.
int failure_code(const io::AnswerParser& p) {
  switch (p.failure()) {
    case io::ReadFailure::kReadFailed:
      return run_error::io_code(p.failed_errno(), run_error::IoOp::kRead);
    case io::ReadFailure::kOutOfRange:
      return run_error::code(ErrorCode::kOutOfRange);
    default:
      return run_error::code(ErrorCode::kMalformedAnswer);
  }
}

// What the parser gave, as the library reports it; read as CP866, whether the texts' bytes (those
// of the file) look like UTF-8.
AnswerReading reading(const io::AnswerParser& p, bool utf8) {
  if (!p.answered())
    return failed(failure_code(p),
                  driver::answer_failure(p.failure(), p.token(), p.failed_errno(), p.question()));
  AnswerReading r;
  r.read = true;
  r.answers = p.answers();
  // The classic run warns by the same test.
  if (!utf8) {
    const Answers& bytes = p.cp866_answers();
    r.looks_utf8 = cp866::texts_look_like_utf8({bytes.NAME, bytes.DATE, bytes.TPS});
  }
  return r;
}

}  // namespace

inline namespace v1 {

ParsedAnswers parse_answers(std::string_view bytes, bool utf8) {
  io::AnswerParser p(utf8);
  p.feed(bytes);
  p.finish();
  ParsedAnswers r;
  r.ok = p.answered();
  if (r.ok) {
    r.answers = p.answers();
  } else {
    r.question = p.question();
    r.problem = p.failure();
    r.token = p.token();
  }
  return r;
}

ParsedAnswer parse_answer(int question, std::string_view text, bool utf8) {
  ParsedAnswer r;
  using Kind = io::AnswerStep::Kind;
  Kind kind = question == kMaterialQuestion ? Kind::kInteger : Kind::kReal;
  std::size_t size = 0;
  for (const TextAnswer& a : kTextAnswers)
    if (a.question == question) {
      kind = Kind::kText;
      size = a.size;
    }
  if (answer_symbol(question).empty()) return r;  // no such question
  // The step asks for the characters one at a time, as the dialogue's reader gives them.
  std::size_t pos = 0, len = 1;
  const auto next = [&] {
    return pos < text.size() ? io::first_character(text.substr(pos), utf8, len)
                             : io::AnswerStep::kEnd;
  };
  io::AnswerStep step;
  step.start(kind, size);
  while (!step.complete())
    if (step.take(next())) pos += len;
  r.rest = next() != io::AnswerStep::kEnd;
  r.problem = step.failure();
  r.token = step.token();
  r.ok = r.problem == AnswerProblem::kNone;
  if (!r.ok) return r;
  r.text = cp866::to_utf8(step.text());
  r.real = step.real();
  r.integer = step.integer();
  return r;
}

AnswerReading read_answers(std::string_view bytes, bool utf8) {
  io::AnswerParser p(utf8);
  p.feed(bytes);
  p.finish();
  return reading(p, utf8);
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
  io::AnswerParser p(utf8);
  char buf[4096];
  std::size_t taken = 0;
  while (!p.done()) {
    if (taken >= driver::kAnswersLimit) {
      p.fail_input(io::ReadFailure::kOverLimit);
      break;
    }
    const ssize_t k = ::read(fd.get(), buf, std::min(sizeof buf, driver::kAnswersLimit - taken));
    if (k > 0) {
      taken += static_cast<std::size_t>(k);
      p.feed(std::string_view(buf, static_cast<std::size_t>(k)));
    } else if (k == 0) {
      p.finish();
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      pollfd w{fd.get(), POLLIN, 0};
      if (::poll(&w, 1, driver::kAnswersWaitMs) == 0)
        p.fail_input(io::ReadFailure::kReadFailed, ETIMEDOUT);
    } else if (errno != EINTR) {
      p.fail_input(io::ReadFailure::kReadFailed, errno);
    }
  }
  return reading(p, utf8);
}

}  // namespace v1
}  // namespace gustlife
