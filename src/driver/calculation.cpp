// The calculation: the one place that knows the order of the stages.
#include "driver/calculation.h"

#include "fatigue/exceedance_fit.h"
#include "fatigue/ground_air_ground.h"
#include "fatigue/gust_damage.h"
#include "fatigue/material.h"
#include "fatigue/worst_cases.h"
#include "flight/atmosphere.h"
#include "flight/flight_profile.h"
#include "flight/gust_response.h"

namespace gustlife::driver {

void calculate(CalcState& s, const CalcOptions& how) {
  flight::set_atmosphere(s);
  fatigue::select_material(s);
  fatigue::knee_stress(s);
  flight::build_profile(s);
  flight::regime_speeds(s);
  // The last pass of the gust response is shared with the damage count: each regime's gust
  // statistics are set and at once its classes are counted.
  for (int j = 1; j <= s.KJ; ++j) {
    flight::regime_gust_response(s, j);
    fatigue::gust_damage_classes(s, j, how);
  }
  fatigue::gust_damage_total(s);
  fatigue::worst_cases(s);
  fatigue::exceedance_fit(s);
  fatigue::ground_air_ground(s, how);
}

}  // namespace gustlife::driver
