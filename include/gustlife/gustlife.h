// gustlife: the fatigue life of a lower wing panel element from a typical flight's gusts, as a
// library.
//
//   gustlife::Answers a;            // the seventeen answers of the dialogue
//   a.SKR = 200; a.CYA = 5; ...     // (every field below)
//   gustlife::Result r = gustlife::calculate(a);
//   if (!r.computed()) for (const auto& why : r.refusals) std::cout << why.message << "\n";
//   else std::cout << r.TRES << " flights\n" << gustlife::classic_report(r,
//   gustlife::Encoding::kUtf8);
//
// calculate() is the calculation of the console program, bit for bit: the same doubles, the same
// report. It never throws for answers outside the calculation's domain: it returns the broken
// rules instead. Results that the calculation cannot define (no ground-air-ground level within the
// searched range, an exceedance law that cannot be fitted) are NaN, with a flag saying which.
// Results are independent values: any number of calculations may run at once on different
// threads.
//
// The fields keep the upper-case symbols of the formulas, the same names as in the report and in
// the batch tables; each comment gives the unit and the meaning. Tables are 0-based here: regime
// j (1..KJ in the report) is regimes[j - 1], class i (1..50) is row i - 1 of a matrix.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gustlife {

struct CalcState;  // the calculation's own record, opaque here

// The version of the library and the program, "MAJOR.MINOR.PATCH".
std::string_view version();

// The seventeen answers of the dialogue, in its order. Texts are UTF-8; the report keeps their
// first 20, 10 and 10 characters, and a character with no CP866 code becomes "?".
struct Answers {
  std::string NAME;  // 1  surname
  std::string DATE;  // 2  date of the calculation, free text
  std::string TPS;   // 3  aircraft type
  double SKR = 0;    // 4  wing area, m2 (> 0)
  double CYA = 0;    // 5  lift-curve slope, 1/rad (> 0)
  double GO0 = 0;    // 6  take-off weight, t (> 0)
  double GOK = 0;    // 7  minimum weight in the typical flight, t (> 0)
  double HC = 0;     // 8  cruise altitude, km (>= 0)
  double VC = 0;     // 9  cruise speed, km/h (> 0)
  double TNAB = 0;   // 10 climb time, h (> 0)
  double TKR = 0;    // 11 cruise time, h (>= 0)
  double TCN = 0;    // 12 descent time, h (> 0)
  double NNAD = 0;   // 13 total reliability coefficient (> 0)
  double NYEXP = 0;  // 14 operational load factor
  double KEF = 0;    // 15 effective stress concentration factor (> 0)
  int PRM = 0;       // 16 material: 1 skin D16AT, 2 spar D16chT, 3 stringer D16T, 4 steel
                     //    30KhGSA, 5 titanium VT-20
  double SN1 = 0;    // 17 stress at load factor 1 and take-off weight, MPa (not 0)
};

// An answer outside the calculation's domain.
struct Refusal {
  int question;         // 4..17
  std::string message;  // UTF-8, e.g. "Ответ на вопрос 4 (площадь крыла) должен быть больше 0."
};

// One regime of the typical flight.
struct Regime {
  double H;    // altitude, km
  double VO;   // speed, km/h
  double GO;   // weight, t
  double L;    // distance, km
  double TAU;  // time from take-off at the middle of the regime, h
  double R;    // air density, kgf*s2/m4
  double VI;   // equivalent airspeed, m/s
  double FOJ;  // gusts per km of the regime's altitude band
  double CNJ;  // load-factor increment of the band's characteristic gust
  double MDC;  // gust damage per flight of the regime
};

// One point of the per-flight exceedance curve, in the order of the curve (ascending increment).
struct CurvePoint {
  double VNY;  // load-factor increment
  double MDN;  // gust cycles per flight of the point
  double MFN;  // cumulative cycles per flight: this point and all after it
  bool kept;   // used by the fit (false for the points the cut dropped)
};

struct Result {
  std::vector<Refusal> refusals;  // in question order; empty when the flight was calculated
  bool computed() const { return refusals.empty(); }

  Answers answers;  // as given

  // Material S-N curve: N * S^M = CFL with S in units of 10 MPa; the element's knee SP.
  double M = 0, CFL = 0, SP = 0;

  // The typical flight.
  int KJ = 0;                         // number of regimes, 5..13
  std::vector<Regime> regimes;        // KJ regimes in flight order
  double LCUM = 0;                    // flight distance, km
  double LNAB = 0, LGP = 0, LCN = 0;  // climb, cruise and descent distance, km

  // The gust spectrum: 50 load-factor classes by KJ regimes, [class][regime].
  std::vector<double> MNY;               // centre increment of each class, 0.02..1.98
  std::vector<double> MW;                // gust speed of each class in the last regime, m/s
  std::vector<std::vector<double>> DN;   // gust cycles per flight
  std::vector<std::vector<double>> SE;   // equivalent stress of the cycle, MPa
  std::vector<std::vector<double>> NFF;  // cycles to failure of the cycle
  std::vector<std::vector<double>> D;    // damage per flight (the report prints 1e8 times it)
  double DC = 0;                         // gust damage per flight

  // The most damaging cell, class and regime; the report's window of classes IPN..IPK (1-based).
  double DP = 0, NYP = 0, WP = 0;
  int IP = 0, IPN = 0, IPK = 0;
  double DPR = 0, VP = 0, HP = 0, GP = 0;

  // The per-flight exceedance curve and its law N(dn) = FO1 * exp(-dn / C1).
  std::vector<CurvePoint> curve;  // 50 * KJ points
  int KIJ = 0;                    // points kept by the cut
  double C1 = 0, FO1 = 0;         // NaN when the law is undefined
  bool fit_undefined = false;

  // The ground-air-ground cycle, the damage per flight and the life.
  double NYZVZ = 0;                 // load factor of the cycle (NaN: no level found)
  double SMAXZVZ = 0, SMINZVZ = 0;  // its maximum and minimum stress, MPa
  double DZVZ = 0;                  // its damage per flight
  double DPOL = 0;                  // damage per flight, gusts and the cycle
  double TRES = 0;                  // service life, flights
  double SDIR = 0;                  // directive design stress, MPa
  double SEKV = 0;                  // stress of the plain material curve for TRES cycles, 10 MPa
  bool gag_undefined = false;       // no level within the search: NYZVZ..TRES, SEKV are NaN

  std::shared_ptr<const CalcState> state;  // the calculation's record, for the classic texts
};

// The calculation of one flight.
Result calculate(const Answers& answers);

// The expected number of gusts per flight, all regimes together, whose load-factor increment
// exceeds `level`: the count that the ground-air-ground search compares with 0.694.
double gusts_above(const Result& result, double level);

enum class Encoding { kCp866, kUtf8 };

// The classic report ("kavrel.out") of a calculated flight, byte for byte as the program writes
// it, CR LF line ends; empty when the flight was refused.
std::string classic_report(const Result& result, Encoding encoding = Encoding::kCp866);

// The ten-line console summary and the lines naming undefined results, as the program shows them.
std::string classic_summary(const Result& result, Encoding encoding = Encoding::kCp866);

}  // namespace gustlife
