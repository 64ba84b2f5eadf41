// The stress for a required life: the stress at load factor 1 (answer 17, SN1) at which the life
// TRES of a flight equals a given number of flights.
//
// TRES = 1 / (DPOL NNAD) falls as SN1 grows: every cycle's stress is proportional to SN1 and its
// damage grows with the stress. The search brackets the life from the file's own stress (1 MPa
// when that is not positive), doubling or halving it, and then bisects the bracket in the order of
// the doubles down to two adjacent doubles lo < hi with TRES(lo) >= FLIGHTS > TRES(hi). It reports
// lo, the largest stress whose life is still at least FLIGHTS: the element designed with it lasts
// the required life, one step of the last digit more and it does not. Only positive stresses are
// searched. A life that the doubles reach only by overflow (infinite at lo) or underflow (0 at
// hi) has no stress.
#pragma once

#include <vector>

#include "gustlife/gustlife.h"

namespace gustlife::batch {

// A stress and what it gives.
struct Stress {
  double SN1 = 0;   // stress at load factor 1, MPa
  double TRES = 0;  // life, flights
  double SDIR = 0;  // design stress, MPa
};

struct Solution {
  enum class Outcome {
    kFound,
    kNotPositive,  // FLIGHTS is not a positive finite number
    kRefused,      // answers other than SN1 lie outside the domain (refusals)
    kNoLevel,      // no ground-air-ground level: TRES is undefined at every stress
    kTooLong,      // longer than every finite life; reach: the longest finite life found
    kTooShort,     // shorter than every nonzero life; reach: the shortest nonzero life found
  };
  Outcome outcome = Outcome::kNotPositive;
  Stress found;  // kFound: lo, the largest stress that still lasts
  Stress above;  // kFound: hi, the next double, whose life is shorter
  double reach = 0;
  int calculations = 0;                     // flights computed by the search
  std::vector<gustlife::Refusal> refusals;  // kRefused
};

// Searches the stress SN1 of `answers` (its other answers unchanged) for a life of `flights`.
//   solve_stress(band_split_10km, 10000).found.SN1  -> 92.10776862959892 (80 gives 17285 flights)
Solution solve_stress(const gustlife::Answers& answers, double flights);

}  // namespace gustlife::batch
