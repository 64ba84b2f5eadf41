// The run driver: the one place that knows the order of the stages.
#include "driver/run_driver.h"

#include "driver/console_texts.h"
#include "driver/dialogue.h"
#include "driver/domain_check.h"
#include "fatigue/exceedance_fit.h"
#include "fatigue/ground_air_ground.h"
#include "fatigue/gust_damage.h"
#include "fatigue/material.h"
#include "fatigue/worst_cases.h"
#include "flight/atmosphere.h"
#include "flight/flight_profile.h"
#include "flight/gust_response.h"
#include "output/code_sites.h"
#include "output/report_io.h"
#include "output/report_writer.h"
#include "output/run_error.h"

void CALCULATE(CalcState& s) {
  SELECT_MATERIAL(s);
  FLIGHT_PROFILE(s);
  REGIME_SPEEDS(s);
  // The last pass of the gust response is shared with the damage count: each regime's gust
  // statistics are set and at once its classes are counted.
  for (int j = 1; j <= s.KJ; ++j) {
    REGIME_GUST(s, j);
    GUST_DAMAGE_CLASSES(s, j);
  }
  GUST_DAMAGE_TOTAL(s);
  WORST_CASES(s);
  EXCEEDANCE_FIT(s);
  GROUND_AIR_GROUND(s);
}

int RUN(CalcState& s, AnswerReader& in, ConsoleOut& con) {
  try {
    ErrorFrame run(site::RUN);
    s.OUTFILENAME = "kavrel.out";
    {
      ErrorFrame f(site::RUN_CREATE);
      REPORT_CREATE(s.OUT, s.OUTFILENAME);
    }
    SET_ATMOSPHERE(s);
    {
      ErrorFrame f(site::RUN_BANNER);
      BANNER(con);
    }
    {
      ErrorFrame f(site::RUN_DIALOGUE);
      DIALOGUE(s, in, con);
    }
    {
      ErrorFrame f(site::RUN_CHECK);
      if (!DOMAIN_CHECK(s, con)) {
        REPORT_ABANDON(s.OUT);
        return DOMAIN_ERROR_CODE;
      }
    }
    CALCULATE(s);
    {
      ErrorFrame f(site::RUN_SUMMARY);
      SUMMARY(s, con);
    }
    {
      ErrorFrame f(site::RUN_REPORT);
      OUT2(s);
    }
    {
      ErrorFrame f(site::RUN_CLOSE);
      REPORT_CLOSE(s.OUT);
    }
    {
      ErrorFrame f(site::RUN_WAIT);
      in.skip_line();
    }
    return 0;
  } catch (const RunError& e) {
    // The file is not closed in order: what its buffer still holds is lost.
    REPORT_ABANDON(s.OUT);
    con.last_words(RUNTIME_ERROR_TEXT(e));
    return e.code;
  }
}
