// gustlife: the worked values of a flight: every intermediate value that a page showing the
// calculation step by step needs, beyond what a Result keeps, found by the calculation's own
// stages (the same functions on the same record, so every number is the calculation's bit for
// bit), with the constants of the model such a page names.
//
// clang-format off
//
//   #include <gustlife/worked.h>
//
//   const gustlife::Result r = gustlife::calculate(a);
//   const gustlife::Worked w = gustlife::worked_values(r);
//   if (w.computed) {
//     // the regime the page follows (the most damaging one) and its gust response
//     std::cout << "regime " << w.regime.j << ": KD " << w.regime.KD << ", CN "
//               << r.regimes[w.regime.j - 1].CNJ << "\n";
//     // the most damaging cell, its stresses and its damage
//     std::cout << "cell " << w.cell.i << "," << w.cell.j << ": SE " << w.cell.SE
//               << " MPa, d " << w.cell.D << "\n";
//     // the pass of the ground-air-ground search that found the level
//     std::cout << "level " << w.level.tested << " after " << w.level.pass << " passes\n";
//   }
//   const gustlife::ModelConstants k = gustlife::model_constants();
//   std::cout << k.gusts_max << "\n";                     // 0.694
//
// clang-format on
//
// The values are those of the record the calculation fills, and of a stage's work fields (the
// alleviation of one regime, the stresses of one cell, the profile's working times) as the stage
// itself evaluates them. Tables are 1-based as in the report: regime j is r.regimes[j - 1].
//
// The header needs C++17 and includes nothing but the standard library and gustlife/answers.h
// and gustlife/export.h; the types are in inline namespace v1 under the policy of
// gustlife/answers.h (their sizes are held by the library's tests).
#pragma once

#include <string>
#include <vector>

#include "gustlife/answers.h"
#include "gustlife/export.h"

namespace gustlife {
inline namespace v1 {

// The constants of the model as a page names them.
struct ModelConstants {
  std::vector<double> band_tops;  // upper boundaries of the 5 turbulence bands, km: 3 5 7 9 12
  double knee_cycles = 0;         // cycles at the knee of the element's S-N curve: 500000
  int knee_exponent = 0;          // exponent of the curve below the knee: 4
  double gusts_max = 0;           // the search's threshold, gusts per flight: 0.694
  double level_step = 0;          // the search's step of Δn: 0.0005
  int levels = 0;                 // levels the search tests: 5000
  double last_level = 0;          // the last level tested: 2.4995
  double top_load_factor = 0;     // the load factor one step beyond it: 3.5
  double kmh_per_ms = 0;          // km/h per m/s: 3.6
  double kgf_per_tonne = 0;       // 1000
  double lift_constant = 0;       // the 30 m2/s2 of the mass parameter λ
  double alleviation_max = 0;     // the limit of the alleviation factor: 0.8
  double ground_share = 0;   // the ground stress of the ground-air-ground cycle, -share * S1: 0.5
  double design_factor = 0;  // of the directive design stress 1.5 * S1 * ny: 1.5
};

// The profile's working values (the band-split profile's times are NaN for the profile of 12
// equal regimes, which has none).
struct WorkedProfile {
  bool split = false;   // cut at the band boundaries (HC above the first); else 4 + 4 + 4 regimes
  int KE = 0;           // regimes per climb or descent step: 4 or 1
  int KKR = 0;          // cruise regimes: 4 or 3
  int KNAB = 0;         // band boundaries at or below HC (the split profile)
  double A = 0, B = 0;  // exponents of the climb and the descent laws: 0.73, 1
  double VNAB = 0, VNABM = 0, VCN = 0;  // take-off, top-of-climb, landing speed, km/h
  double TTP = 0;                       // time of the flight, h
  double HK = kNotANumber;              // the top band boundary crossed, HF[KNAB], km
  double TK = kNotANumber;              // moment the climb passes HK, h
  double DTCN = kNotANumber;            // time the descent takes from HC down to HK, h
};

// One regime's gust response as the stage leaves its record.
struct WorkedRegime {
  int j = 0;     // the regime, 1..KJ
  int band = 0;  // its turbulence band, 1..5
  // The density table's interval the density is interpolated in (H_k <= H < H_k+1), or
  // above_table (the top value, 0.0122 from 18 km up).
  bool above_table = false;
  double height_below = 0, height_above = 0;    // km
  double density_below = 0, density_above = 0;  // kgf*s2/m4
  double V = 0;                                 // true airspeed, m/s
  double RO0 = 0;                               // sea-level density, kgf*s2/m4
  double G = 0;                                 // weight, kgf
  double LAM = 0;                               // alleviation parameter
  double KD = 0;                                // gust alleviation factor
  double FO = 0;                                // gusts per km of its band
  double C = 0;                                 // gust-speed scale of its band, m/s
  double CN = 0;                                // increment of the band's gust speed
  double DNY = 0;                               // width of the load-factor classes: 0.04
};

// One cell (class i of regime j) of the damage matrix and the work fields of its stage.
struct WorkedCell {
  int i = 0, j = 0;
  double NYT = 0;           // class centre increment
  double W = 0;             // gust speed giving it, m/s
  double DG = 0;            // weight ratio of the regime
  double S2 = 0;            // maximum stress of the cycle, MPa
  double S3 = 0;            // minimum stress, MPa
  double SE = 0;            // equivalent stress (0.01 for a cycle in compression, S2 < 0), MPa
  double NFF = 0;           // cycles to failure
  double DN = 0;            // cycles per flight
  double D = 0;             // damage per flight
  double damage_shown = 0;  // the damage as the report prints it (d * 1e8)
};

// The sums of the exceedance fit over its kept points (x = Δn, y = ln N).
struct WorkedFit {
  double sum_xy = 0, sum_y = 0, sum_x = 0, sum_xx = 0;
};

// The pass of the ground-air-ground search that found the level, and the cycle's curve values.
struct WorkedLevel {
  int pass = 0;                 // 1..5000; 0 when no level was found
  double tested = kNotANumber;  // the level that pass tested (at most 0.694 gusts above it)
  double before = kNotANumber;  // the level of the pass before (more gusts), NaN for pass 1
  double found = kNotANumber;   // the level one step above the tested one: NYZVZ - 1
  double SEE = kNotANumber;     // the cycle's equivalent stress, MPa
  double NFF = kNotANumber;     // its cycles to failure
};

// The worked values of a calculated flight, following one regime and one cell.
struct Worked {
  bool computed = false;  // the flight was calculated (otherwise nothing else is set)
  bool most = true;       // following the most damaging regime and cell
  WorkedProfile profile;
  WorkedRegime regime;       // the regime followed
  WorkedRegime cell_regime;  // the regime of the cell followed
  WorkedCell cell;
  WorkedFit fit;  // zero when the fit is undefined
  WorkedLevel level;
  // The console's warnings of answers that lie in the domain but are hardly meant, UTF-8, as
  // the program prints them ("gustlife: предупреждение: ...").
  std::vector<std::string> warnings;
};

// The constants of the model.
[[nodiscard]] GUSTLIFE_EXPORT ModelConstants model_constants();

// The worked values of `result` (a Result of calculate()), following its most damaging regime
// and its most damaging cell; with `follow` 1..KJ, that regime and its most damaging class.
// Not computed for a flight that was not. Throws only std::bad_alloc.
//   worked_values(calculate(band_split_10km)).regime.j   -> the regime whose MDC is DPR
//   worked_values(r, 2).cell.j                            -> 2
//   worked_values(r).cell.SE == r.SE[cell.i - 1][cell.j - 1]   (the same double)
[[nodiscard]] GUSTLIFE_EXPORT Worked worked_values(const Result& result, int follow = 0);

// The damages as the report's tables print them: 1e8 times a cell's damage per flight (the
// result's D), 1e7 times a regime's (its MDC), each product rounded to double as it is printed.
//   report_cell_damage(2.38389e-7) -> 23.8389,  report_regime_damage(1.5e-6) -> 15
[[nodiscard]] GUSTLIFE_EXPORT double report_cell_damage(double D) noexcept;
[[nodiscard]] GUSTLIFE_EXPORT double report_regime_damage(double MDC) noexcept;

// The turbulence band (1..5) a regime at altitude `H` (km) takes: the first whose upper boundary
// H is at or below, the top one above them all.
//   turbulence_band(3) -> 1,  turbulence_band(3.01) -> 2,  turbulence_band(15) -> 5
[[nodiscard]] GUSTLIFE_EXPORT int turbulence_band(double H) noexcept;

}  // namespace v1
}  // namespace gustlife
