// A flight calculated through the installed library: the answers of examples/band_split_10km.txt,
// a few results, the regimes, a refused flight, and the first lines of the classic report.
#include <gustlife/gustlife.h>

#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>

int main() {
  gustlife::Answers a;
  a.NAME = "Ivanov";
  a.DATE = "22.12.2026";
  a.TPS = "Tu-154";
  a.SKR = 200;   // wing area, m2
  a.CYA = 5;     // lift-curve slope, 1/rad
  a.GO0 = 100;   // take-off weight, t
  a.GOK = 70;    // minimum weight, t
  a.HC = 10;     // cruise altitude, km
  a.VC = 800;    // cruise speed, km/h
  a.TNAB = 0.5;  // climb, cruise and descent time, h
  a.TKR = 3;
  a.TCN = 0.5;
  a.NNAD = 4;     // reliability coefficient
  a.NYEXP = 2.5;  // operational load factor
  a.KEF = 3;      // stress concentration factor
  a.PRM = 2;      // spar, D16chT
  a.SN1 = 80;     // stress at load factor 1, MPa

  const gustlife::Result r = gustlife::calculate(a);
  if (!r.computed()) {
    for (const gustlife::Refusal& why : r.refusals) std::cerr << why.message << "\n";
    return 65;
  }
  std::cout << "gustlife " << gustlife::version() << "\n";
  std::cout << std::setprecision(6);
  std::cout << "regimes KJ = " << r.KJ << ", flight distance " << r.LCUM << " km\n";
  std::cout << "damage per flight DPOL = " << r.DPOL << " (gusts DC = " << r.DC
            << ", ground-air-ground DZVZ = " << r.DZVZ << ")\n";
  std::cout << "life TRES = " << r.TRES << " flights\n";
  std::cout << "design stress SDIR = " << r.SDIR << " MPa\n";
  std::cout << "ground-air-ground load factor NYZVZ = " << r.NYZVZ << "\n";
  std::cout << "exceedance law N = " << r.FO1 << " * exp(-dn / " << r.C1 << ")\n";
  std::cout << "   j      H km   V km/h     G t\n";
  for (std::size_t j = 0; j < r.regimes.size(); ++j) {
    const gustlife::Regime& g = r.regimes[j];
    std::cout << std::setw(4) << j + 1 << std::fixed << std::setprecision(2) << std::setw(10) << g.H
              << std::setw(9) << g.VO << std::setw(8) << g.GO << "\n"
              << std::defaultfloat << std::setprecision(6);
  }

  // A stress of 0 is outside the calculation's domain: refused, not thrown.
  gustlife::Answers zero = a;
  zero.SN1 = 0;
  for (const gustlife::Refusal& why : gustlife::calculate(zero).refusals)
    std::cout << "refused: question " << why.question << ": " << why.message << "\n";

  // The classic report, as the program writes it (here in UTF-8): its line with the life.
  std::istringstream report(gustlife::classic_report(r, gustlife::Encoding::kUtf8));
  for (std::string line; std::getline(report, line);) {
    if (line.find("Tres=") != std::string::npos && line.find("Sn1=") != std::string::npos)
      std::cout << "report:" << line.substr(0, line.find('\r')) << "\n";
  }
  return 0;
}
