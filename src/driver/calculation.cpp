// The calculation: the one place that knows the order of the stages.
//
// The stages, in their groups and order, with the answers each reads; every other input of a stage
// is a result of a stage above it (or a constant of the atmosphere):
//
//   group      stage                  answers read
//   kFlight    set_atmosphere         -
//              build_profile          HC VC TNAB TKR TCN GO0 GOK
//              regime_speeds          -
//              regime_gust_response   CYA SKR
//              gust_cycle_counts      CYA SKR
//              exceedance_fit         -
//              gag_level              -
//   kMaterial  select_material        PRM
//              knee_stress            KEF
//   kDamage    gust_damage (cells)    SN1 GO0
//              gust_damage (total)    -
//              worst_cases            -
//   kLife      gag_life               SN1 NYEXP NNAD
//
// So an answer is first read by one group (kFirstReader below) and a calculation whose answers
// differ from the record's last ones only in answers first read by a group G computes again the
// groups from G on: a sweep over the stress (SN1) forms the profile, the gust counts, the
// exceedance law and the cycle's level once and each row only the cells' damage and the life. The
// groups from G on write every result they own (a search that selects nothing sets its results
// to 0, as a new record has them), so what they leave is what a new record would get.
//
// The stages ran once in another order (the material first; the fit and the cycle's level after
// the damage). Each result is the same bits in this one, as no stage moved past another that
// reads what it writes or writes what it reads: the material's stages and the flight's share no
// field; the fit and the level read only the counts (MNY, DN) and the regimes (FOJ, CNJ, L), and
// write the curve, its law and NYZVZ, ZVZUNDEF, which no damage stage reads; the work fields SEE
// and NFF of the cells and of the cycle are still left by gag_life, the last to write them.
#include "driver/calculation.h"

#include <bit>

#include "fatigue/exceedance_fit.h"
#include "fatigue/ground_air_ground.h"
#include "fatigue/gust_damage.h"
#include "fatigue/material.h"
#include "fatigue/worst_cases.h"
#include "flight/atmosphere.h"
#include "flight/flight_profile.h"
#include "flight/gust_response.h"

namespace gustlife::driver {
namespace {

struct FirstReader {
  double CalcState::*answer;
  Stages group;  // the first group whose stages read it
};

// The real answers; the material code PRM, an integer, comes last in AnswerBits.
constexpr FirstReader kFirstReader[] = {
    {&CalcState::SKR, Stages::kFlight},  {&CalcState::CYA, Stages::kFlight},
    {&CalcState::GO0, Stages::kFlight},  {&CalcState::GOK, Stages::kFlight},
    {&CalcState::HC, Stages::kFlight},   {&CalcState::VC, Stages::kFlight},
    {&CalcState::TNAB, Stages::kFlight}, {&CalcState::TKR, Stages::kFlight},
    {&CalcState::TCN, Stages::kFlight},  {&CalcState::KEF, Stages::kMaterial},
    {&CalcState::SN1, Stages::kDamage},  {&CalcState::NYEXP, Stages::kLife},
    {&CalcState::NNAD, Stages::kLife},
};
constexpr std::size_t kReals = std::size(kFirstReader);
static_assert(kReals + 1 == std::tuple_size_v<decltype(AnswerBits::bits)>);
constexpr Stages kMaterialCodeReader = Stages::kMaterial;

void flight_stages(CalcState& s, const CalcOptions& how) {
  flight::set_atmosphere(s);
  flight::build_profile(s);
  flight::regime_speeds(s);
  // The last pass of the gust response is shared with the cycle counts: each regime's gust
  // statistics are set and at once its classes are counted.
  for (int j = 1; j <= s.KJ; ++j) {
    flight::regime_gust_response(s, j);
    fatigue::gust_cycle_counts(s, j);
  }
  fatigue::exceedance_fit(s);
  fatigue::gag_level(s, how);
}

void material_stages(CalcState& s) {
  fatigue::select_material(s);
  fatigue::knee_stress(s);
}

void damage_stages(CalcState& s, const CalcOptions& how) {
  fatigue::gust_damage(s, how);
  fatigue::worst_cases(s);
}

}  // namespace

AnswerBits answer_bits(const CalcState& s) {
  AnswerBits a;
  for (std::size_t k = 0; k < kReals; ++k)
    a.bits[k] = std::bit_cast<std::uint64_t>(s.*kFirstReader[k].answer);
  a.bits[kReals] = static_cast<std::uint16_t>(s.PRM);
  return a;
}

Stages first_changed(const AnswerBits& before, const AnswerBits& after) {
  Stages first = Stages::kNone;
  for (std::size_t k = 0; k <= kReals; ++k) {
    const Stages reader = k < kReals ? kFirstReader[k].group : kMaterialCodeReader;
    if (before.bits[k] != after.bits[k] && reader < first) first = reader;
  }
  return first;
}

void calculate_from(CalcState& s, Stages first, const CalcOptions& how) {
  if (first <= Stages::kFlight) flight_stages(s, how);
  if (first <= Stages::kMaterial) material_stages(s);
  if (first <= Stages::kDamage) damage_stages(s, how);
  if (first <= Stages::kLife) fatigue::gag_life(s, how);
}

void calculate(CalcState& s, const CalcOptions& how) {
  calculate_from(s, Stages::kFlight, how);
}

}  // namespace gustlife::driver
