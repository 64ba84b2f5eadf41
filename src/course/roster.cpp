// The roster read, the short names made, and the keyed order of the ids.
#include "course/roster.h"

#include <algorithm>
#include <set>

#include "output/encoding/code_page.h"

namespace gustlife::course {
namespace {

// The '\r' in the set matters: lines are cut at '\n' alone, so a CR LF file leaves a CR at the end
// of its last field, which goes here.
std::string trimmed(std::string_view s) {
  const std::size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string_view::npos) return "";
  const std::size_t b = s.find_last_not_of(" \t\r");
  return std::string(s.substr(a, b - a + 1));
}

// The UTF-8 characters of a text, each as its bytes.
std::vector<std::string> characters(const std::string& s) {
  // The length comes from the lead byte alone. A stray continuation byte counts as one character,
  // and a sequence cut short at the end of the text gives the bytes that are left, since substr
  // clamps.
  std::vector<std::string> out;
  for (std::size_t i = 0; i < s.size();) {
    std::size_t n = 1;
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0xF0)
      n = 4;
    else if (c >= 0xE0)
      n = 3;
    else if (c >= 0xC0)
      n = 2;
    out.push_back(s.substr(i, n));
    i += n;
  }
  return out;
}

// The first `n` characters of `s`.
std::string first_characters(const std::string& s, std::size_t n) {
  std::string out;
  const std::vector<std::string> c = characters(s);
  for (std::size_t k = 0; k < n && k < c.size(); ++k) out += c[k];
  return out;
}

constexpr std::size_t kSurnameBytes = 20;  // the surname answer's size, one CP866 byte a letter

// Each step can be undone (xor with a right shift, multiplication by an odd number), so different
// inputs never give the same output.
std::uint64_t mixed(std::uint64_t z) {  // splitmix64's finaliser
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

}  // namespace

std::string utf8_of_any(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  // UTF-8 is tried first because CP1251 text is recognised only by failing this test; plain ASCII
  // passes and is returned as it is.
  if (cp866::valid_utf8(bytes)) return std::string(bytes);
  return cp866::utf8_of_cp1251(bytes);
}

std::vector<std::string> csv_fields(std::string_view line) {
  // One field exists from the start, so an empty line gives one empty field and a trailing
  // separator gives an empty last one.
  std::vector<std::string> out(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      // Inside quotes a doubled quote is one literal quote, and the second is skipped so that it
      // does not close the field: "b ""c""" gives b "c".
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        out.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        out.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',' || c == ';') {
      out.emplace_back();
    } else {
      out.back() += c;
    }
  }
  // Trimming comes after the split, so blanks at the ends of a quoted field go too.
  for (std::string& f : out) f = trimmed(f);
  return out;
}

// Stops at the first bad line with `why` set and `read` still false; `students` may then hold the
// rows before it, so `read` has to be checked first.
Roster read_roster(std::string_view bytes) {
  Roster r;
  const std::string text = utf8_of_any(bytes);
  std::set<std::string> ids;
  std::size_t start = 0, number = 0;
  bool header = true;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + start, end - start);
    start = end + 1;
    // Blank lines are counted before they are skipped, so that the number in a message is the
    // line's place in the file.
    ++number;
    if (trimmed(line).empty()) continue;
    const std::vector<std::string> f = csv_fields(line);
    const std::string where = "строка " + std::to_string(number) + ": ";
    if (header) {
      if (f.size() < 2 || f[0] != "id" || f[1] != "name") {
        r.why = where + "первая строка - заголовок id,name";
        return r;
      }
      header = false;
      continue;
    }
    if (f.size() < 2 || f[0].empty() || f[1].empty()) {
      r.why = where + "нужны id и имя студента";
      return r;
    }
    // The id names the student's files: a plain name, no path.
    if (f[0].find_first_not_of(
            "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_-") !=
            std::string::npos ||
        f[0].size() > 16) {
      r.why = where + "id \"" + f[0] + "\" - только латинские буквы, цифры, _ и -, до 16 знаков";
      return r;
    }
    if (!ids.insert(f[0]).second) {
      r.why = where + "повторный id " + f[0];
      return r;
    }
    r.students.push_back({f[0], f[1]});
  }
  // `header` is still true here when the text had no line but blank ones.
  if (header || r.students.empty()) {
    r.why = "в списке нет студентов (первая строка - заголовок id,name)";
    return r;
  }
  if (r.students.size() > 999) {
    r.why = "больше 999 студентов";
    return r;
  }
  r.read = true;
  return r;
}

// Two passes: every name is shortened to 20 characters, then each form that occurs more than once
// is made again with room for the id.
std::vector<std::string> surname_forms(const std::vector<Student>& students) {
  const auto base = [](const Student& s, std::size_t room) {
    std::vector<std::string> words;
    std::string w;
    // The added blank closes the last word, which would otherwise never be pushed.
    for (char c : s.name + " ") {
      if (c == ' ' || c == '\t' || c == ',') {
        if (!w.empty()) words.push_back(w);
        w.clear();
      } else {
        w += c;
      }
    }
    std::string initials;
    for (std::size_t k = 1; k < words.size(); ++k) initials += first_characters(words[k], 1) + ".";
    const std::size_t initials_size = characters(initials).size();
    std::string surname = words.empty() ? s.id : words[0];
    if (initials.empty()) return first_characters(surname, room);
    // Initials are dropped unless a blank and at least one surname letter fit beside them. For
    // "П.А." in 20 characters, 4 + 2 fits and the surname may take 20 - 1 - 4 = 15.
    if (initials_size + 2 > room) return first_characters(surname, room);
    return first_characters(surname, room - 1 - initials_size) + " " + initials;
  };
  std::vector<std::string> forms;
  forms.reserve(students.size());
  std::map<std::string, int> seen;
  for (const Student& s : students) forms.push_back(base(s, kSurnameBytes));
  // Counted over the first forms before any is changed, so that every student of a clash gets the
  // id, the first one included.
  for (const std::string& f : forms) ++seen[f];
  for (std::size_t k = 0; k < forms.size(); ++k) {
    if (seen[forms[k]] < 2) continue;
    const std::size_t id_size = characters(students[k].id).size();
    // For "s01" the name keeps 20 - 1 - 3 = 16 characters. An id from read_roster has at most 16,
    // which leaves the name at least 3.
    forms[k] = id_size + 2 > kSurnameBytes
                   ? first_characters(students[k].id, kSurnameBytes)
                   : base(students[k], kSurnameBytes - 1 - id_size) + " " + students[k].id;
  }
  return forms;
}

std::uint64_t keyed_order(std::uint64_t key, std::string_view id) {
  std::uint64_t h = mixed(key ^ 0x6A09E667F3BCC909ULL);
  // The cast keeps bytes above 0x7F from being sign-extended where char is signed, which would
  // change the order between platforms.
  for (const char c : id) h = mixed(h ^ static_cast<unsigned char>(c) ^ key);
  return mixed(h ^ id.size());
}

std::map<std::string, int> assign_variants(const std::vector<Student>& students,
                                           const std::map<std::string, int>& kept,
                                           std::uint64_t key) {
  std::map<std::string, int> out;
  int last = 0;
  // Every kept number counts, also those of students no longer on the roster, so no number is
  // given twice. With s01 = 1 and s02 = 3 kept, two new students get 4 and 5, and 2 stays unused.
  for (const auto& [id, number] : kept) last = std::max(last, number);
  std::vector<std::pair<std::uint64_t, std::string>> fresh;
  for (const Student& s : students) {
    const auto at = kept.find(s.id);
    if (at != kept.end())
      out[s.id] = at->second;
    else
      fresh.emplace_back(keyed_order(key, s.id), s.id);
  }
  // Sorted by hash, then by id, so the new numbers do not depend on the order of the roster's
  // rows.
  std::sort(fresh.begin(), fresh.end());
  for (const auto& [order, id] : fresh) out[id] = ++last;
  return out;
}

// Depends on the name alone: roster_variants draws the whole set again on each run, and an equal
// name gives each number the same flight as before.
std::uint64_t assignment_seed(std::string_view assignment) {
  std::uint64_t h = 0xCBF29CE484222325ULL;  // FNV-1a
  for (const char c : assignment) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001B3ULL;
  return mixed(h);
}

}  // namespace gustlife::course
