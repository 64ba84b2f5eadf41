// The shared record of one calculation.
//
// Every quantity that the stages pass to each other lives here under the short upper-case symbol
// of its formula: the answers, the constant tables, the results, and the working fields that a
// later stage reads (the current regime's FO, KD and CN, the class width DNY and centre NYT, the
// stress SEE and cycles NFF of the S-N curve). Loop indices, working times, partial sums and the
// work fields of one cell are locals of their stage; a double local rounds exactly as a double
// field would. A value-initialised record (`CalcState s{};`) has every number 0 and every text
// empty, which some stages rely on (a search that selects nothing leaves its results at 0).
//
// Reals are doubles; counts are 16-bit signed integers. Tables are 1-based: index 0 is never
// used, so `H[1]` is the first regime and `D[I][J]` is class I of regime J.
#pragma once

#include <cstdint>
#include <string>

namespace gustlife {

using int16 = std::int16_t;

constexpr int kRegimesMax = 30;        // room of the per-regime tables (at most 13 are used)
constexpr int kClassesMax = 50;        // rows of the class-by-regime matrices MNY, DN, D
constexpr int kMatrixRegimesMax = 20;  // columns of the class-by-regime matrices
constexpr int kClassTableMax = 80;     // room of the class table MW of gust speeds
constexpr int kPointsMax = 1200;       // room of the exceedance-curve arrays
constexpr int kBands = 5;              // altitude bands of the turbulence statistics

struct CalcState {
  // Answers of the dialogue.
  std::string NAME;  // surname, at most 20 bytes, as typed
  std::string DATE;  // date of the calculation, at most 10 bytes
  std::string TPS;   // aircraft type, at most 10 bytes
  double SKR = 0;    // wing area, m2
  double CYA = 0;    // lift-curve slope, 1/rad
  double GO0 = 0;    // take-off weight, t
  double GOK = 0;    // minimum weight in the typical flight, t
  double HC = 0;     // cruise altitude, km
  double VC = 0;     // cruise speed, km/h
  double TNAB = 0;   // climb time, h
  double TKR = 0;    // cruise time, h
  double TCN = 0;    // descent time, h
  double NNAD = 0;   // total reliability coefficient
  double NYEXP = 0;  // operational load factor
  double KEF = 0;    // effective stress concentration factor
  int16 PRM = 0;     // material code 1..5
  double SN1 = 0;    // stress at load factor 1 and take-off weight, MPa

  // Atmosphere: altitude bands of the turbulence statistics and the density routine's interface.
  double HF[kBands + 1] = {};   // upper band boundaries, km
  double MFO[kBands + 1] = {};  // gusts per km flown in the band
  double MC[kBands + 1] = {};   // gust-speed scale of the band, m/s
  double RO0 = 0;               // sea-level density, kgf*s2/m4
  double HT = 0;                // altitude handed to the density routine, km
  double RO = 0;                // density it returns, kgf*s2/m4

  // Typical flight profile.
  double H[kRegimesMax + 1] = {};       // regime altitude, km
  double VO[kRegimesMax + 1] = {};      // regime speed, km/h
  double GO[kRegimesMax + 1] = {};      // regime weight, t
  double L[kRegimesMax + 1] = {};       // regime distance, km
  double TAU[kRegimesMax + 1] = {};     // mid-time of the regime from take-off, h
  int16 KJ = 0;                         // number of regimes
  int16 KI = 0;                         // number of load-factor classes (50)
  double LCUM = 0;                      // flight distance, km
  double LNAB = 0, LGP = 0, LCN = 0;    // climb, cruise and descent distance, km
  double VNAB = 0, VNABM = 0, VCN = 0;  // take-off, top-of-climb and landing speed, km/h
  double A = 0, B = 0;                  // exponents of the climb and descent altitude laws
  int16 KE = 0;                         // regimes per climb or descent step (4 low, 1 band-split)
  int16 KKR = 0;                        // cruise regimes (4 low, 3 band-split)
  int16 KNAB = 0;                       // band boundaries at or below HC (band-split only)

  // Regime gust response.
  double R[kRegimesMax + 1] = {};    // density, kgf*s2/m4
  double V[kRegimesMax + 1] = {};    // true airspeed, m/s
  double VI[kRegimesMax + 1] = {};   // equivalent airspeed, m/s
  double G[kRegimesMax + 1] = {};    // weight, kgf
  double FOJ[kRegimesMax + 1] = {};  // gusts per km of the regime's band
  double CNJ[kRegimesMax + 1] = {};  // increment scale of the regime
  double FO = 0, C = 0;              // band statistics of the current regime: gusts per km, m/s
  double DNY = 0, NYT = 0;           // class width and current class centre of the damage count
  double LAM = 0;                    // alleviation parameter of the current regime
  double KD = 0;                     // gust alleviation factor of the current regime
  double CN = 0;                     // increment caused by the band's gust speed C

  // Material S-N curve (stresses of the curve in units of 10 MPa).
  double M = 0, CFL = 0;  // curve exponent and constant: N * S^M = CFL
  double SEE = 0;         // equivalent stress handed to the curve, MPa
  double SP = 0;          // knee stress of the element's curve, 10 MPa
  double NFF = 0;         // cycles to failure the curve gives for SEE

  // Gust damage matrix.
  double MW[kClassTableMax + 1] = {};  // gust speed per class, m/s (last regime)
  double MNY[kClassesMax + 1][kMatrixRegimesMax + 1] = {};  // class centre increment
  double MSE[kClassesMax + 1][kMatrixRegimesMax + 1] = {};  // equivalent stress of the cycle, MPa
  double MNF[kClassesMax + 1][kMatrixRegimesMax + 1] = {};  // its cycles to failure
  double DN[kClassesMax + 1][kMatrixRegimesMax + 1] = {};   // cycles per flight
  double D[kClassesMax + 1][kMatrixRegimesMax + 1] = {};    // damage per flight
  double DC = 0;                                            // gust damage per flight

  // Most damaging gust and regime.
  double MDC[kRegimesMax + 1] = {};        // damage per flight of each regime
  double DP = 0, NYP = 0;                  // most damaging cell and its centre increment
  int16 IP = 0, IPN = 0, IPK = 0;          // its class, and the report's window of classes
  double WP = 0;                           // gust speed of the most damaging class, m/s
  double DPR = 0, VP = 0, HP = 0, GP = 0;  // most damaging regime: damage, speed, altitude, weight

  // Per-flight exceedance curve and its fit.
  int16 KIJ = 0;                    // points kept on the curve after the cut
  double VNY[kPointsMax + 1] = {};  // increment of each point, ascending
  double MDN[kPointsMax + 1] = {};  // cycles per flight of each point
  double MFN[kPointsMax + 1] = {};  // cumulative cycles per flight from each point up
  double C1 = 0, FO1 = 0;           // fitted law N = FO1 * exp(-dn / C1): scale c and cycles Fo
  bool FITUNDEF = false;            // the fit had no defined result (C1, FO1 hold NaN)

  // Ground-air-ground cycle and service life.
  double NYZVZ = 0;                 // load factor of the cycle
  double DZVZ = 0;                  // damage of the cycle per flight
  double SMAXZVZ = 0, SMINZVZ = 0;  // its maximum and minimum stress, MPa
  double DPOL = 0;                  // damage per flight
  double TRES = 0;                  // service life, flights
  double SDIR = 0;                  // directive design stress, MPa
  double SEKV = 0;                  // equivalent stress of the plain curve for TRES, 10 MPa
  bool ZVZUNDEF = false;            // no load factor found: the cycle and the life hold NaN
};

// How the calculation finds its results, not what they are: either way gives the same bits. The
// defaults are those of every run; the calculation benchmark and the tests ask for the direct
// ways, to time and check the fast ones against them.
struct CalcOptions {
  bool knee_per_call = false;        // DOL evaluates the knee SP on each call (see material.cpp)
  bool linear_level_search = false;  // the ground-air-ground search tests every level in turn
};

}  // namespace gustlife
