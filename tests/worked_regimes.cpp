// The worked section of the page for every regime of each answer file, for the check of every
// step (tests/worked_page_test.py): the page follows only the most damaging regime, so the steps
// of the other phases and steps of a profile are written here, one file per regime.
//
//   worked_regimes DIR ANSWERS...   writes DIR/NAME-jJJ.html for regimes 1..KJ of each file
#include <fstream>
#include <iostream>
#include <string>

#include "figures/worked.h"
#include "gustlife/gustlife.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: worked_regimes DIR ANSWERS...\n";
    return 64;
  }
  const std::string dir = argv[1];
  for (int k = 2; k < argc; ++k) {
    const std::string path = argv[k];
    const gustlife::AnswerReading in = gustlife::read_answer_file(path);
    const gustlife::Result r = gustlife::calculate(in.answers);
    if (!in || !r.computed()) {
      std::cerr << path << ": not a calculated flight\n";
      return 1;
    }
    std::string name = path.substr(path.find_last_of('/') + 1);
    name = name.substr(0, name.find('.'));
    for (int j = 1; j <= r.KJ; ++j) {
      const std::string file =
          dir + "/" + name + "-j" + (j < 10 ? "0" : "") + std::to_string(j) + ".html";
      std::ofstream out(file, std::ios::binary);
      out << "<!DOCTYPE html>\n<html lang=\"ru\"><head><meta charset=\"utf-8\"></head><body>\n"
          << gustlife::figures::worked_section(r, j) << "</body></html>\n";
      if (!out) {
        std::cerr << file << ": not written\n";
        return 1;
      }
    }
  }
  return 0;
}
