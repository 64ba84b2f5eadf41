// The run driver: the order of one run, from the report file to the final Enter.
#include "driver/run_driver.h"

#include "api/calculated_record.h"
#include "driver/console_texts.h"
#include "driver/dialogue.h"
#include "driver/domain_check.h"
#include "gustlife/gustlife.h"
#include "output/code_page.h"
#include "output/code_sites.h"
#include "output/report_io.h"
#include "output/report_writer.h"
#include "output/run_error.h"

namespace driver {
namespace {

// The dialogue's answers as the library takes them; the CP866 texts become UTF-8 and come back as
// the same bytes.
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

}  // namespace

int run(CalcState& s, io::AnswerReader& in, io::ConsoleOut& con, const std::string& report) {
  io::ReportFile out;
  try {
    run_error::Frame whole(site::kRun);
    {
      run_error::Frame f(site::kRunCreate);
      out.open(report);
    }
    {
      run_error::Frame f(site::kRunBanner);
      show_banner(con);
    }
    {
      run_error::Frame f(site::kRunDialogue);
      ask_questions(s, in, con);
    }
    const gustlife::CalculatedRecord result = gustlife::calculate_record(answers_of(s));
    if (!result.refusals.empty()) {
      run_error::Frame f(site::kRunCheck);
      std::vector<BrokenRule> broken;
      for (const gustlife::Refusal& r : result.refusals)
        broken.push_back({r.question, cp866::from_utf8(r.message)});
      show_refusal(broken, con);
      out.abandon();
      return kDomainErrorCode;
    }
    {
      run_error::Frame f(site::kRunSummary);
      show_summary(*result.state, con);
    }
    {
      run_error::Frame f(site::kRunReport);
      report::write(*result.state, out);
    }
    {
      run_error::Frame f(site::kRunClose);
      out.close();
    }
    {
      run_error::Frame f(site::kRunWait);
      in.skip_line();
    }
    return 0;
  } catch (const run_error::RunError& e) {
    // The file is not closed in order: what its buffer still holds is lost.
    out.abandon();
    con.last_words(run_error::report_text(e));
    return e.code;
  }
}

}  // namespace driver
