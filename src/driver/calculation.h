// The calculation of one flight, from the answers to every result.
#pragma once

#include <array>
#include <cstdint>

#include "common/calc_state.h"

namespace gustlife::driver {

// Takes a record that holds the answers of the dialogue and is otherwise in its start state
// (value-initialised) to the record with every result: the atmosphere constants, the material,
// the flight profile, the regime gust response with the gust damage of each regime, the total gust
// damage, the worst cases, the exceedance fit, the ground-air-ground cycle and the life. The
// answers must lie in the calculation's domain (driver::broken_rules is empty). `how` chooses the
// ways the results are found (the defaults are those of every run), never the results.
void calculate(CalcState& s, const CalcOptions& how = {});

// The stages of the calculation in groups, in their order. A group reads some answers and the
// results of the groups before it, never those of a group after it (the table of calculation.cpp
// names the answers of each stage).
enum class Stages {
  kFlight,    // the profile, the gust response and counts, the exceedance fit, the cycle's level
  kMaterial,  // the material's curve and the knee
  kDamage,    // the damage of every cell, its total and the worst cases
  kLife,      // the ground-air-ground cycle's damage, the damage per flight, the life
  kNone,      // nothing left to calculate
};

// The numeric answers of a record as the stages read them, bit for bit (so that 0 and -0, which
// some results keep apart, differ here too).
struct AnswerBits {
  std::array<std::uint64_t, 14> bits{};
  bool operator==(const AnswerBits&) const = default;
};
AnswerBits answer_bits(const CalcState& s);

// The first group that reads an answer in which `before` and `after` differ; kNone for none.
//   first_changed(bits with SN1 = 80, bits with SN1 = 90)  -> kDamage
//   first_changed(bits with HC = 10, bits with HC = 11)    -> kFlight
Stages first_changed(const AnswerBits& before, const AnswerBits& after);

// Calculates again the groups from `first` on in a record that holds a calculated flight whose
// answers differ from the record's present ones only in answers read from `first` on (see
// first_changed): the record then holds what calculate() gives for its present answers, bit for
// bit. With kFlight the record must be in its start state apart from the answers, as for
// calculate(). `how` as for calculate().
void calculate_from(CalcState& s, Stages first, const CalcOptions& how = {});

}  // namespace gustlife::driver
