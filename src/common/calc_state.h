// The shared record of one calculation.
//
// Every program-wide quantity of the run lives here under the short upper-case engineering name
// the stages use. The stages communicate only through this record: each reads what earlier stages
// wrote and writes its own fields; none returns a value or a status. A value-initialised record
// (`CalcState s{};`) has every number 0 and every text empty, which some stages rely on (a search
// that selects nothing leaves its results at 0).
//
// Reals are doubles; counts are 16-bit signed integers. Tables are 1-based: index 0 is never
// used, so `H[1]` is the first regime and `D[I][J]` is class I of regime J.
#pragma once

#include <cstdint>
#include <string>

#include "common/report_file.h"

using int16 = std::int16_t;

constexpr int REGIMES_MAX = 30;   // room of the per-regime tables (at most 13 are used)
constexpr int CLASSES_MAX = 50;   // rows of the class-by-regime matrices
constexpr int COLUMNS_MAX = 20;   // columns of the class-by-regime matrices
constexpr int SPEEDS_MAX = 80;    // room of the gust-speed table MW
constexpr int POINTS_MAX = 1200;  // room of the exceedance-curve arrays
constexpr int BANDS = 5;          // altitude bands of the turbulence statistics

struct CalcState {
  // Report file.
  std::string OUTFILENAME;  // "kavrel.out", at most 255 characters
  ReportFile OUT;

  // Answers of the dialogue.
  std::string NAME;  // at most 20 bytes, as typed
  std::string DATE;  // at most 10 bytes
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
  double HF[BANDS + 1] = {};   // upper band boundaries, km
  double MFO[BANDS + 1] = {};  // gusts per km flown in the band
  double MC[BANDS + 1] = {};   // gust-speed scale of the band, m/s
  double RO0 = 0;              // sea-level density, kgf*s2/m4
  double HT = 0;               // altitude handed to PLOT, km
  double RO = 0;               // density returned by PLOT

  // Typical flight profile.
  double H[REGIMES_MAX + 1] = {};               // regime altitude, km
  double VO[REGIMES_MAX + 1] = {};              // regime speed, km/h
  double GO[REGIMES_MAX + 1] = {};              // regime weight, t
  double L[REGIMES_MAX + 1] = {};               // regime distance, km
  double TAU[REGIMES_MAX + 1] = {};             // mid-time of the regime from take-off, h
  int16 KJ = 0;                                 // number of regimes
  int16 KI = 0;                                 // number of load-factor classes (50)
  double LCUM = 0, LNAB = 0, LGP = 0, LCN = 0;  // flight, climb, cruise and descent distance, km
  double TTP = 0;                               // flight time, h
  double VNAB = 0, VNABM = 0, VCN = 0;          // take-off, top-of-climb and landing speed, km/h
  double A = 0, B = 0;                          // exponents of the climb and descent altitude laws
  int16 KE = 0, KKR = 0, KNAB = 0;  // regimes per step, cruise regimes, band boundaries crossed
  double TF[BANDS + 1] = {};        // climb time at which HF[i] is reached, h
  double DTCN = 0;                  // descent time down to HF[KNAB], h
  double TFC[BANDS + 1] = {};       // descent time after HF[KNAB] at the next boundaries down, h
  int16 JR = 0, JE = 0;             // running regime index of climb/cruise and of descent
  double T = 0, DT = 0, T0 = 0;     // working times, h

  // Regime gust response.
  double R[REGIMES_MAX + 1] = {};    // density
  double V[REGIMES_MAX + 1] = {};    // true airspeed, m/s
  double VI[REGIMES_MAX + 1] = {};   // equivalent airspeed, m/s
  double G[REGIMES_MAX + 1] = {};    // weight, kgf
  double FOJ[REGIMES_MAX + 1] = {};  // gusts per km of the regime's band
  double CNJ[REGIMES_MAX + 1] = {};  // increment scale of the regime
  double FO = 0, C = 0;              // band statistics of the current regime
  double DNY = 0, NYT = 0;           // class width and current class centre (later: search step)
  double LAM = 0, KD = 0, CN = 0;    // alleviation parameter, alleviation factor, increment scale

  // Material S-N curve.
  double M = 0, CFL = 0;            // curve exponent and constant
  double SEE = 0, SP = 0, NFF = 0;  // stress handed to DOL (MPa), knee (10 MPa), cycles to failure
  double NP = 0;                    // cycles at the knee

  // Gust damage matrix.
  double W = 0;                                       // gust speed of the current cell, m/s
  double MW[SPEEDS_MAX + 1] = {};                     // gust speed per class (last regime)
  double MNY[CLASSES_MAX + 1][COLUMNS_MAX + 1] = {};  // class centre increment
  double DG = 0, S2 = 0, S3 = 0, SE = 0;              // weight ratio and cycle stresses, MPa
  double DN[CLASSES_MAX + 1][COLUMNS_MAX + 1] = {};   // cycles per flight
  double D[CLASSES_MAX + 1][COLUMNS_MAX + 1] = {};    // damage per flight
  double DC = 0;                                      // gust damage per flight

  // Most damaging gust and regime.
  double MDC[REGIMES_MAX + 1] = {};        // damage per regime
  double DP = 0, NYP = 0;                  // most damaging cell and its centre increment
  int16 IP = 0, IPN = 0, IPK = 0;          // its class, and the report's window of classes
  double WP = 0;                           // gust speed of the most damaging class, m/s
  double DPR = 0, VP = 0, HP = 0, GP = 0;  // most damaging regime: damage, speed, altitude, weight
  double MFL[POINTS_MAX + 1] = {};         // class and regime sums, then the log cumulative counts

  // Per-flight exceedance curve and its fit.
  int16 JJ = 0, KIJ = 0, J1 = 0;
  double VNY[POINTS_MAX + 1] = {};        // increment of each point
  double MDN[POINTS_MAX + 1] = {};        // cycles of each point
  double MFN[POINTS_MAX + 1] = {};        // cumulative cycles from each point up
  double NC = 0;                          // total cycles per flight
  double A1 = 0, A2 = 0, A3 = 0, A4 = 0;  // sums of the fit (A1, A2 later: cycle stresses)
  double C1 = 0, FO1 = 0;                 // fitted law: scale c and cycles Fo
  bool FITUNDEF = false;                  // the fit had no defined result (C1, FO1 hold NaN)

  // Ground-air-ground cycle and service life.
  double FCJJ = 0;                  // gusts per flight above the tested level
  double NYZVZ = 0;                 // load factor of the cycle
  double DZVZ = 0;                  // damage of the cycle per flight
  double SMAXZVZ = 0, SMINZVZ = 0;  // its maximum and minimum stress, MPa
  double DPOL = 0;                  // damage per flight
  double TRES = 0;                  // service life, flights
  double SDIR = 0;                  // directive design stress, MPa
  double SEKV = 0;                  // equivalent stress of the plain curve, 10 MPa
  bool ZVZUNDEF = false;            // no load factor found: the cycle and the life hold NaN
};
