// Variants for a class: answer files of realistic flights, one per student, the teacher's key and
// a sheet to hand out.
//
//   make_variants(30, 7) -> 30 variants "variant-01.txt" .. "variant-30.txt", the same for the
//                           same seed on every machine; variant k does not depend on the count
//
// Each variant is an aircraft of one of six classes (light to long-haul) whose wing area, weights,
// speed, times and altitude go together, a material 1..5 and a cruise altitude in one of six
// bands (up to 3 km, 3-5, 5-7, 7-9, 9-12, 12 km and above): consecutive variants take every band
// and every material in turn (30 consecutive variants hold every band with every material). Every
// variant is within the calculation's domain, has a ground-air-ground level and a fitted law and a
// life of 10^3 to 10^8 flights; no two variants have the same numeric answers. The answers are
// written with the digits the report prints them with, so the report shows them exactly.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gustlife/gustlife.h"
#include "output/system/console.h"

namespace gustlife::course {

struct Variant {
  int number = 0;    // 1..count
  std::string file;  // "variant-01.txt"
  std::string kind;  // the aircraft class in Russian: "дальний магистральный"
  gustlife::Answers answers;  // as the file gives them (texts UTF-8)
  std::string text;           // the answer file, UTF-8, LF line ends
};

// The material of code PRM 1..5 in words: "обшивка Д16АТ"; "" for another code.
std::string_view material_name(int PRM);

// The variants 1..count of `seed`.
std::vector<Variant> make_variants(int count, std::uint64_t seed);

struct VariantsSettings {
  int count = 0;
  std::uint64_t seed = 0;
  std::string dir;
  bool utf8 = false;       // answer files in UTF-8 (for gustlife -u) instead of CP866
  std::string roster;      // --roster: the class's students, "id,name" (count and seed unused)
  std::string assignment;  // --assignment: the seed of a roster's variants; "" for DIR's name
  std::string key_dir;     // --key: where the key is kept; "" for DIR-key beside DIR
  bool force = false;      // replace the files of an earlier class in DIR (refused otherwise, 5)
  io::Diagnostics* diagnostics = nullptr;
};

// Writes DIR/variant-NN.txt, DIR/key.csv (the table `gustlife batch` gives for the files, run in
// DIR) and DIR/variants.html. Exit code 0, or that of the file that could not be written.
int run_variants(const VariantsSettings& settings);

}  // namespace gustlife::course
