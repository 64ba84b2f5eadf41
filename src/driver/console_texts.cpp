// The console banner and the ten-line result summary.
#include "driver/console_texts.h"

#include "output/encoding/cp866.h"
#include "output/forms/text_line.h"
#include "output/language/language.h"
#include "output/report/authorship.h"
#include "output/report/summary.h"
#include "output/system/line_sink.h"

namespace gustlife::driver {
namespace {

using text::Line;

}  // namespace

void show_banner(io::ConsoleOut& con) {
  con.line(Line()
               .blanks(2)
               .text(lang::tr866(
                   "ПРОГРАММА ДЛЯ РАСЧЕТА РЕСУРСА КОНСТРУКЦИИ КРЫЛА НЕМАНЕВРЕННОГО САМОЛЕТА"_866))
               .str());
  con.line(
      Line().blanks(20).text(lang::tr866("С УЧЕТОМ ПРОФИЛЯ ТИПОВОГО ПОЛЕТА"_866)).blanks(1).str());
  con.line(Line().blanks(27).text(lang::tr866("(учебная версия)"_866)).str());
  con.line("");
  // Three entries of kAuthorshipTexts are printed, so the table must hold at least three; with the
  // title's three lines and three empty ones they make up the nine-line banner.
  for (int k = 0; k < 3; ++k)
    con.line(report::authorship_line(lang::tr866(report::kAuthorshipTexts[k])));
  con.line("");
  con.line("");
}

// Built from two calls because the run also needs them apart: at a terminal the rules are shown
// with the offer to answer again, and once that is declined only show_not_done follows, so the
// rules are not printed twice.
void show_refusal(const std::vector<BrokenRule>& broken, io::ConsoleOut& con) {
  show_broken_rules(broken, con);
  show_not_done(con);
}

void show_broken_rules(const std::vector<BrokenRule>& broken, io::ConsoleOut& con) {
  con.line("");
  for (const BrokenRule& b : broken) con.line(b.text);
}

void show_not_done(io::ConsoleOut& con) {
  con.line(lang::tr866("Расчет не выполнен: исправьте ответы и запустите программу снова."_866));
}

void offer_again(const std::vector<int>& questions, io::ConsoleOut& con) {
  Line l;
  // The noun agrees with the count: {4} gives the singular form, {4, 6} the plural. Callers pass a
  // non-empty list, sorted and without duplicates.
  l.text(questions.size() == 1 ? lang::tr866("Ответить на вопрос "_866)
                               : lang::tr866("Ответить на вопросы "_866));
  for (std::size_t k = 0; k < questions.size(); ++k) {
    // The separator goes before each number but the first, so {6, 7} reads "6, 7" with nothing
    // trailing.
    if (k > 0) l.text(", ");
    l.integer(questions[k], 0);
  }
  con.prompt(l.text(lang::tr866(" еще раз? (Enter - да, н - нет) "_866)).str());
}

void show_summary(const CalcState& s, io::ConsoleOut& con) {
  // Each line written to the console as it is made, as a failing write ends the run there.
  struct ToConsole final : io::LineSink {
    io::ConsoleOut& con;
    explicit ToConsole(io::ConsoleOut& c) : con(c) {}
    void line(std::string_view text) override { con.line(text); }
  } out(con);
  // write_summary sees only a LineSink; the local adapter borrows the console and lives no longer
  // than this call.
  report::write_summary(s, out);
}

}  // namespace gustlife::driver
