// The run driver: the order of one run, from the report file to the final Enter.
#include "driver/run_driver.h"

#include "driver/calculation.h"
#include "driver/console_texts.h"
#include "driver/dialogue.h"
#include "driver/domain_check.h"
#include "output/code_sites.h"
#include "output/report_io.h"
#include "output/report_writer.h"
#include "output/run_error.h"

namespace driver {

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
    {
      run_error::Frame f(site::kRunCheck);
      const std::vector<std::string> broken = broken_rules(s);
      if (!broken.empty()) {
        show_refusal(broken, con);
        out.abandon();
        return kDomainErrorCode;
      }
    }
    calculate(s);
    {
      run_error::Frame f(site::kRunSummary);
      show_summary(s, con);
    }
    {
      run_error::Frame f(site::kRunReport);
      report::write(s, out);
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
