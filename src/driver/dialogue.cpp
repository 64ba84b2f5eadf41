// The input dialogue.
//
// Each question writes its prompt without a line end, so that the answer is typed on the same
// line, reads its answer, and discards the rest of the answer's line: a line answers exactly one
// question ("3 4" gives 3, and the 4 is lost).
#include "driver/dialogue.h"

#include <array>
#include <cstddef>
#include <exception>
#include <string>
#include <utility>

#include "common/answer_fields.h"
#include "driver/answer_texts.h"
#include "driver/failure_texts.h"
#include "output/encoding/code_page.h"
#include "output/encoding/cp866.h"
#include "output/errors/code_sites.h"
#include "output/errors/run_error.h"
#include "output/forms/text_line.h"
#include "output/language/language.h"

namespace gustlife::driver {
namespace {

constexpr std::string_view material_line(int /*k*/) {
  return gustlife::kMaterialLine;
}

// The questions as the dialogue asks them.
constexpr std::array<std::string_view, 18> kPrompts =
    cp866_texts<&answer_prompt>(std::make_index_sequence<18>());
constexpr std::string_view kMaterialLineBytes = Cp866Text<&material_line, kMaterialQuestion>::kText;

// The questions in a language of the catalogs, CP866, made once from the answers' table: the
// question's number, its title from the catalog (msgctxt the answer's symbol, msgid its Russian
// prompt), the table's unit and " = " ("Q5 Lift-curve slope, 1/rad = "), ": " after a text's
// title ("Q1 Surname: "); the material's two lines translated whole, its number before the
// first.
struct Translated {
  std::array<std::string, 18> prompts;
  std::string material_line;
};

const Translated& translated() {
  static const Translated t = [] {
    Translated out;
    for (int k = 1; k <= 17; ++k) {
      const std::string_view symbol = answer_symbol(k);
      std::string p = "Q" + std::to_string(k) + " ";
      if (k == kMaterialQuestion) {
        p = std::string(lang::tr(kMaterialPrompt, symbol));
      } else {
        p += lang::tr(answer_prompt(k), symbol);
        std::string_view unit;
        for (const RealAnswer& a : kRealAnswers)
          if (a.question == k) unit = a.unit;
        if (!unit.empty()) p.append(", ").append(unit);
        p += k <= 3 ? ": " : " = ";
      }
      out.prompts[k] = cp866::from_utf8(p);
    }
    out.material_line = "Q" + std::to_string(kMaterialQuestion) + " " +
                        cp866::from_utf8(lang::tr(kMaterialLine, kMaterialSymbol));
    return out;
  }();
  return t;
}

std::string_view prompt_of(int k) {
  return lang::english() ? std::string_view(translated().prompts[k]) : kPrompts[k];
}

// Keeps `asking` at the question's number while it is asked, and warns after it when its answer
// had a character replaced.
class Current {
 public:
  Current(int k, const Asking& how, io::AnswerReader& in)
      : frame_(site::question(k)), k_(k), in_(in), warnings_(how.warnings), before_(in.replaced()) {
    if (how.asking) *how.asking = k;
  }
  ~Current() {
    if (warnings_ && in_.replaced() != before_ && std::uncaught_exceptions() == 0)
      warnings_->line(text::Line()
                          .text(lang::tr866("gustlife: предупреждение: в ответе на вопрос "_866))
                          .integer(k_, 0)
                          .text(" (")
                          .text(question_subject(k_))
                          .text(lang::tr866(") символ без кода CP866 заменен на \"?\"."_866))
                          .str());
  }
  Current(const Current&) = delete;
  Current& operator=(const Current&) = delete;

 private:
  run_error::Frame frame_;
  int k_;
  io::AnswerReader& in_;
  io::Diagnostics* warnings_;
  std::size_t before_;
};

// "gustlife: предупреждение: ответ на вопрос 1 (фамилия) длиннее 20 знаков, сохранено ...".
std::string cut_warning(int k, std::size_t size, std::string_view kept) {
  return text::Line()
      .text(lang::tr866("gustlife: предупреждение: ответ на вопрос "_866))
      .integer(k, 0)
      .text(" (")
      .text(question_subject(k))
      .text(lang::tr866(") длиннее "_866))
      .integer(static_cast<long>(size), 0)
      .text(lang::tr866(" знаков, сохранено \""_866))
      .text(kept)
      .text("\".")
      .str();
}

// Asks question k once: its prompt, its answer read and stored, the rest of its line skipped.
void ask_once(int k, CalcState& s, io::AnswerReader& in, io::ConsoleOut& con, const Asking& how) {
  Current current(k, how, in);
  std::string_view shown;
  if (k <= 3) {
    const TextAnswer& q = kTextAnswers[k - 1];
    con.prompt(prompt_of(k));
    std::string& text = s.*record_of(q);
    text = in.read_text(q.size);
    if (how.warnings && !in.at_line_end()) how.warnings->line(cut_warning(k, q.size, text));
    shown = text;
  } else if (k == kMaterialQuestion) {
    con.line(lang::english() ? std::string_view(translated().material_line) : kMaterialLineBytes);
    con.prompt(prompt_of(k));
    s.PRM = in.read_integer();
    shown = in.token_read();
  } else {
    // The real answers in the table skip the material question.
    const RealAnswer& q = kRealAnswers[k < kMaterialQuestion ? k - 4 : k - 5];
    con.prompt(prompt_of(k));
    s.*record_of(q) = in.read_real();
    shown = in.token_read();
  }
  in.skip_line();
  if (how.echo) con.line(shown);
}

// The failures that a second try can mend: the answer was there but malformed.
bool can_ask_again(io::ReadFailure why) {
  return why != io::ReadFailure::kNone && why != io::ReadFailure::kEndOfInput &&
         why != io::ReadFailure::kReadFailed;
}

}  // namespace

gustlife::Answers answers_of(const CalcState& s) {
  return {cp866::to_utf8(s.NAME),
          cp866::to_utf8(s.DATE),
          cp866::to_utf8(s.TPS),
          s.SKR,
          s.CYA,
          s.GO0,
          s.GOK,
          s.HC,
          s.VC,
          s.TNAB,
          s.TKR,
          s.TCN,
          s.NNAD,
          s.NYEXP,
          s.KEF,
          s.PRM,
          s.SN1};
}

void ask_question(int k, CalcState& s, io::AnswerReader& in, io::ConsoleOut& con,
                  const Asking& how) {
  for (;;) {
    try {
      ask_once(k, s, in, con, how);
      return;
    } catch (const run_error::RunError&) {
      if (!how.again || !can_ask_again(in.failure())) throw;
      if (how.warnings)
        how.warnings->line(text::Line()
                               .text("gustlife: ")
                               .text(answer_failure(in, k))
                               .text(lang::tr866("; ответьте еще раз."_866))
                               .str());
      in.clear_failure();
      in.skip_line();
    }
  }
}

void ask_questions(CalcState& s, io::AnswerReader& in, io::ConsoleOut& con, const Asking& how) {
  for (int k = 1; k <= 17; ++k) ask_question(k, s, in, con, how);
}

}  // namespace gustlife::driver
