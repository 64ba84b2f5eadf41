// The library interface: answers in, a calculated flight out, the classic texts on demand.
#include "gustlife/gustlife.h"

#include <cmath>
#include <string>
#include <utility>

#include "api/calculated_record.h"
#include "common/calc_state.h"
#include "driver/calculation.h"
#include "driver/console_texts.h"
#include "driver/domain_check.h"
#include "fatigue/ground_air_ground.h"
#include "output/encoding/code_page.h"
#include "output/report/report_writer.h"
#include "output/system/console.h"
#include "output/system/line_sink.h"

#ifndef GUSTLIFE_VERSION
#error "GUSTLIFE_VERSION must be defined by the build"
#endif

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

}  // namespace

std::string_view version() {
  return GUSTLIFE_VERSION;
}

std::vector<Refusal> calculate_into(const Answers& a, CalcState& s) {
  s.NAME = stored_text(a.NAME, 20);
  s.DATE = stored_text(a.DATE, 10);
  s.TPS = stored_text(a.TPS, 10);
  s.SKR = a.SKR;
  s.CYA = a.CYA;
  s.GO0 = a.GO0;
  s.GOK = a.GOK;
  s.HC = a.HC;
  s.VC = a.VC;
  s.TNAB = a.TNAB;
  s.TKR = a.TKR;
  s.TCN = a.TCN;
  s.NNAD = a.NNAD;
  s.NYEXP = a.NYEXP;
  s.KEF = a.KEF;
  // A code beyond the 16-bit field is no material either; it must not wrap into one.
  s.PRM = static_cast<int16>(a.PRM >= 1 && a.PRM <= 5 ? a.PRM : 0);
  s.SN1 = a.SN1;

  std::vector<Refusal> refusals;
  for (const driver::BrokenRule& b : driver::broken_rules(s))
    refusals.push_back({b.question, cp866::to_utf8(b.text)});
  if (refusals.empty()) driver::calculate(s);
  return refusals;
}

CalculatedRecord calculate_record(const Answers& a) {
  CalculatedRecord c;
  auto state = std::make_shared<CalcState>();
  c.refusals = calculate_into(a, *state);
  if (c.refusals.empty()) c.state = std::move(state);
  return c;
}

Result calculate(const Answers& a) {
  Result r;
  r.answers = a;
  CalculatedRecord c = calculate_record(a);
  r.refusals = std::move(c.refusals);
  if (!r.computed()) return r;
  const CalcState& s = *c.state;

  r.M = s.M;
  r.CFL = s.CFL;
  r.SP = s.SP;
  r.KJ = s.KJ;
  for (int j = 1; j <= s.KJ; ++j)
    r.regimes.push_back({s.H[j], s.VO[j], s.GO[j], s.L[j], s.TAU[j], s.R[j], s.VI[j], s.FOJ[j],
                         s.CNJ[j], s.MDC[j]});
  r.LCUM = s.LCUM;
  r.LNAB = s.LNAB;
  r.LGP = s.LGP;
  r.LCN = s.LCN;

  for (int i = 1; i <= s.KI; ++i) {
    r.MNY.push_back(s.MNY[i][1]);
    r.MW.push_back(s.MW[i]);
  }
  r.DN = matrix(s.DN, s);
  r.SE = matrix(s.MSE, s);
  r.NFF = matrix(s.MNF, s);
  r.D = matrix(s.D, s);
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

  const int points = s.KI * s.KJ;
  for (int k = 1; k <= points; ++k) r.curve.push_back({s.VNY[k], s.MDN[k], s.MFN[k], k <= s.KIJ});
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

  r.state = std::move(c.state);
  return r;
}

double gusts_above(const Result& result, double level) {
  if (!result.state) return std::nan("");
  return fatigue::gusts_above(*result.state, level);
}

std::string classic_report(const Result& result, Encoding encoding) {
  if (!result.state) return {};
  io::StringSink sink;
  report::write(*result.state, sink);
  return encoded(sink.text(), encoding);
}

std::string classic_summary(const Result& result, Encoding encoding) {
  if (!result.state) return {};
  std::string text;
  io::ConsoleOut con(&text);
  driver::show_summary(*result.state, con);
  return encoded(text, encoding);
}

}  // namespace gustlife
