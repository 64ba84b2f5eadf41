// The library interface: answers in, a calculated flight out, the classic texts on demand.
#include "gustlife/gustlife.h"

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "api/recalculation.h"
#include "common/answer_fields.h"
#include "common/calc_state.h"
#include "driver/calculation.h"
#include "driver/domain_check.h"
#include "fatigue/level_search.h"
#include "fatigue/material.h"
#include "output/encoding/code_page.h"
#include "output/language/language.h"
#include "output/report/report_writer.h"
#include "output/report/summary.h"
#include "output/system/line_sink.h"

namespace gustlife {
namespace {

// A text answer as the dialogue stores it: CP866, at most `size` bytes.
std::string stored_text(const std::string& utf8, std::size_t size) {
  std::string t = cp866::from_utf8(utf8);
  if (t.size() > size) t.resize(size);
  return t;
}

std::vector<std::vector<double>> matrix(const double (&m)[kClassesMax + 1][kMatrixRegimesMax + 1],
                                        const CalcState& s) {
  std::vector<std::vector<double>> out(static_cast<std::size_t>(s.KI));
  for (int i = 1; i <= s.KI; ++i) out[i - 1].assign(m[i] + 1, m[i] + 1 + s.KJ);
  return out;
}

std::string encoded(const std::string& cp866_text, Encoding e) {
  return e == Encoding::kUtf8 ? cp866::to_utf8(cp866_text) : cp866_text;
}

// The seventeen answers into the record, as the dialogue stores them.
void store_answers(const Answers& a, CalcState& s) {
  for (const TextAnswer& t : kTextAnswers) s.*record_of(t) = stored_text(a.*t.field, t.size);
  for (const RecordField<double>& f : kRealFields) s.*f.record = a.*f.field;
  // A code beyond the 16-bit field is no material either; it must not wrap into one.
  s.PRM = static_cast<int16>(is_material(a.PRM) ? a.PRM : 0);
}

// The broken rules of the answers in the record, in question order.
std::vector<Refusal> refusals_of(const CalcState& s) {
  std::vector<Refusal> refusals;
  for (const driver::BrokenRule& b : driver::broken_rules(s))
    refusals.push_back({b.question, cp866::to_utf8(b.text)});
  return refusals;
}

// The calculation of calculate() in a new record: the broken rules (the record then holds only
// the answers) or none (the record holds the calculated flight).
std::vector<Refusal> calculate_into(const Answers& a, CalcState& s) {
  store_answers(a, s);
  std::vector<Refusal> refusals = refusals_of(s);
  if (refusals.empty()) driver::calculate(s);
  return refusals;
}

}  // namespace

inline namespace v1 {

std::string_view version() noexcept {
  return GUSTLIFE_VERSION_STRING;
}

bool set_language(std::string_view code) {
  if (code.empty()) {
    lang::set_current(lang::from_environment());
    return true;
  }
  const std::optional<lang::Language> l = lang::parse(code);
  if (!l) return false;
  lang::set_current(*l);
  lang::set_report_language(*l);
  return true;
}

std::string_view language() noexcept {
  return lang::code(lang::current());
}

void add_catalog_folder(const std::string& folder) {
  lang::add_catalog_folder(folder);
}

std::string_view question_subject(int question) {
  const std::string_view subject = answer_subject(question);
  return subject.empty() ? subject : lang::tr(subject, answer_symbol(question));
}

bool has_cp866(char32_t c) noexcept {
  return cp866::from_code_point(c) >= 0;
}

// The one filler of a Result, from a calculated record: calculate() and the record that
// calculates on (StagedRecord) give their Results through it. A friend of Result.
struct RecordResults {
  static Result of(const Answers& a, const CalcState& s, bool tables) {
    Result r;
    r.answers = a;
    r.computed_ = true;
    r.NAME = cp866::to_utf8(s.NAME);
    r.DATE = cp866::to_utf8(s.DATE);
    r.TPS = cp866::to_utf8(s.TPS);

    r.M = s.M;
    r.CFL = s.CFL;
    r.SP = s.SP;
    r.KJ = s.KJ;
    r.LCUM = s.LCUM;
    r.LNAB = s.LNAB;
    r.LGP = s.LGP;
    r.LCN = s.LCN;

    r.DC = s.DC;

    r.DP = s.DP;
    r.NYP = s.NYP;
    r.WP = s.WP;
    r.IP = s.IP;
    r.IPN = s.IPN;
    r.IPK = s.IPK;
    r.DPR = s.DPR;
    r.VP = s.VP;
    r.HP = s.HP;
    r.GP = s.GP;

    r.KIJ = s.KIJ;
    r.C1 = s.C1;
    r.FO1 = s.FO1;
    r.fit_undefined = s.FITUNDEF;

    r.NYZVZ = s.NYZVZ;
    r.SMAXZVZ = s.SMAXZVZ;
    r.SMINZVZ = s.SMINZVZ;
    r.DZVZ = s.DZVZ;
    r.DPOL = s.DPOL;
    r.TRES = s.TRES;
    r.SDIR = s.SDIR;
    r.SEKV = s.SEKV;
    r.gag_undefined = s.ZVZUNDEF;
    if (!tables) return r;

    for (int j = 1; j <= s.KJ; ++j)
      r.regimes.push_back({s.H[j], s.VO[j], s.GO[j], s.L[j], s.TAU[j], s.R[j], s.VI[j], s.FOJ[j],
                           s.CNJ[j], s.MDC[j]});
    for (int i = 1; i <= s.KI; ++i) {
      r.MNY.push_back(s.MNY[i][1]);
      r.MW.push_back(s.MW[i]);
    }
    r.DN = matrix(s.DN, s);
    r.SE = matrix(s.MSE, s);
    r.NFF = matrix(s.MNF, s);
    r.D = matrix(s.D, s);
    const int points = s.KI * s.KJ;
    for (int k = 1; k <= points; ++k) r.curve.push_back({s.VNY[k], s.MDN[k], s.MFN[k], k <= s.KIJ});
    return r;
  }
};

Result calculate(const Answers& a) {
  auto record = std::make_unique<CalcState>();
  std::vector<Refusal> refusals = calculate_into(a, *record);
  if (!refusals.empty()) {
    Result r;
    r.answers = a;
    r.refusals = std::move(refusals);
    return r;
  }
  return RecordResults::of(a, *record, true);
}

double gusts_above(const Result& result, double level) noexcept {
  if (!result.computed()) return kNotANumber;
  double FCJJ = 0;
  for (const Regime& g : result.regimes)
    FCJJ = fatigue::gusts_above_add(FCJJ, level, g.CNJ, g.FOJ, g.L);
  return FCJJ;
}

double cycles_to_failure(const Result& result, double stress_mpa) noexcept {
  if (!result.computed()) return kNotANumber;
  return fatigue::cycles_at(stress_mpa, result.SP, result.M);
}

std::string classic_report(const Result& result, Encoding encoding) {
  if (!result.computed()) return {};
  io::StringSink sink;
  const lang::Scope in_language(lang::report_language());
  report::write(result, sink);
  return encoded(sink.text(), encoding);
}

std::string classic_summary(const Result& result, Encoding encoding) {
  if (!result.computed()) return {};
  io::StringSink sink;
  report::write_summary(result, sink);
  return encoded(sink.text(), encoding);
}

}  // namespace v1

Result result_of(const Answers& a, const CalcState& record, bool tables) {
  return RecordResults::of(a, record, tables);
}

std::string report_text(const CalcState& record, Encoding encoding) {
  io::StringSink sink;
  const lang::Scope in_language(lang::report_language());
  report::write(record, sink);
  return encoded(sink.text(), encoding);
}

StagedRecord::StagedRecord() : record_(std::make_unique<CalcState>()) {}
StagedRecord::~StagedRecord() = default;

std::vector<Refusal> StagedRecord::calculate(const Answers& a) {
  CalcState& s = *record_;
  const driver::AnswerBits before = driver::answer_bits(s);
  store_answers(a, s);
  std::vector<Refusal> refusals = refusals_of(s);
  if (!refusals.empty()) {
    calculated_ = false;
    return refusals;
  }
  const driver::Stages first =
      calculated_ ? driver::first_changed(before, driver::answer_bits(s)) : driver::Stages::kFlight;
  if (first == driver::Stages::kFlight) {
    // A new flight: from the start state, as a new record would be (its tables may be shorter
    // than the last flight's), with the answers.
    record_ = std::make_unique<CalcState>();
    store_answers(a, *record_);
    ++full_;
  }
  driver::calculate_from(*record_, first);
  calculated_ = true;
  return refusals;
}

}  // namespace gustlife
