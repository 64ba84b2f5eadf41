// A class's roster: the students read from a spreadsheet's CSV, each given a variant by a keyed
// permutation of their ids, and the short form of each name that the variant's surname answer
// holds.
//
//   read_roster("id,name\r\ns01,Сидоров Петр Алексеевич\r\n")  -> s01 "Сидоров Петр Алексеевич"
//   surname_forms({"Сидоров Петр Алексеевич", "Сидоров Павел"}) -> "Сидоров П.А. s01", ...
//
// The roster is UTF-8, UTF-8 with a byte order mark or CP1251, as spreadsheets save it, with CR LF
// or LF line ends and fields in double quotes where they hold commas.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace gustlife::course {

struct Student {
  std::string id;    // as the roster gives it: a file name's stem, "s01"
  std::string name;  // UTF-8: "Сидоров Петр Алексеевич"
};

struct Roster {
  bool read = false;
  std::vector<Student> students;
  std::string why;  // UTF-8, when not read: "строка 4: повторный id s03"
};

// A text in UTF-8 whatever it was saved in: a byte order mark dropped, bytes that are not UTF-8
// read as CP1251.
std::string utf8_of_any(std::string_view bytes);

// The CSV fields of one line ("a,\"b, c\"" -> a, b, c).
std::vector<std::string> csv_fields(std::string_view line);

Roster read_roster(std::string_view bytes);

// The surname answer of each student: the surname and initials, at most 20 CP866 bytes, the id
// added where two would be the same; all different.
std::vector<std::string> surname_forms(const std::vector<Student>& students);

// The keyed hash that orders the ids: without the key, no one can tell whose variant is whose.
std::uint64_t keyed_order(std::uint64_t key, std::string_view id);

// The variant numbers of the students: those in `kept` (an earlier run's) keep theirs, the others
// take the numbers after the largest kept one in the keyed order of their ids.
std::map<std::string, int> assign_variants(const std::vector<Student>& students,
                                           const std::map<std::string, int>& kept,
                                           std::uint64_t key);

// The seed of an assignment's variants, from its name.
std::uint64_t assignment_seed(std::string_view assignment);

}  // namespace gustlife::course
