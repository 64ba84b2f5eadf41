// The language of the texts, and the look-up of their translations in a compiled catalog (.mo).
//
// The catalog is read by this file, not through the C library's gettext: that one translates
// only under a locale that loads and is not "C", and a lab machine often has no English locale
// generated. The .mo form is GNU gettext's: a header of 32-bit words in the writer's byte order
// (magic 0x950412de), the number of strings N, the offsets of the table of originals and of the
// table of translations, each table N pairs (length, offset) of NUL-ended strings; an original
// with a context is "context\x04msgid".
#include "output/language/language.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <unordered_map>
#include <utility>
#include <vector>

#include "output/encoding/code_page.h"

#ifndef GUSTLIFE_LOCALEDIR
#define GUSTLIFE_LOCALEDIR "/usr/share/locale"
#endif

namespace gustlife::lang {
namespace {

constexpr std::uint32_t kMagic = 0x950412de;
constexpr std::uint32_t kMagicSwapped = 0xde120495;
constexpr char kContextEnd = '\x04';

std::uint32_t swapped(std::uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xff00U) | ((v << 8) & 0xff0000U) | (v << 24);
}

struct Catalog {
  std::string path;
  std::unordered_map<std::string, std::string> utf8;   // msgid (with context) -> msgstr
  std::unordered_map<std::string, std::string> cp866;  // the same, both in CP866, no context
};

// The strings of a .mo file's bytes; false when they are not one.
bool read_mo(const std::string& bytes, Catalog& c) {
  auto word = [&](std::size_t at, bool swap, std::uint32_t& v) {
    if (at + 4 > bytes.size()) return false;
    std::uint32_t w = 0;
    for (int k = 3; k >= 0; --k) w = (w << 8) | static_cast<unsigned char>(bytes[at + k]);
    v = swap ? swapped(w) : w;
    return true;
  };
  std::uint32_t magic = 0;
  if (!word(0, false, magic) || (magic != kMagic && magic != kMagicSwapped)) return false;
  const bool swap = magic == kMagicSwapped;
  std::uint32_t n = 0, originals = 0, translations = 0;
  if (!word(8, swap, n) || !word(12, swap, originals) || !word(16, swap, translations))
    return false;
  auto string_at = [&](std::uint32_t table, std::uint32_t k, std::string& s) {
    std::uint32_t length = 0, offset = 0;
    if (!word(table + 8 * std::size_t{k}, swap, length) ||
        !word(table + 8 * std::size_t{k} + 4, swap, offset) ||
        std::size_t{offset} + length > bytes.size())
      return false;
    s.assign(bytes, offset, length);
    return true;
  };
  for (std::uint32_t k = 0; k < n; ++k) {
    std::string id, str;
    if (!string_at(originals, k, id) || !string_at(translations, k, str)) return false;
    if (id.empty()) continue;  // the catalog's header
    if (id.find(kContextEnd) == std::string::npos)
      c.cp866.emplace(cp866::from_utf8(id), cp866::from_utf8(str));
    c.utf8.emplace(std::move(id), std::move(str));
  }
  return true;
}

// The folder of this program, from /proc/self/exe; "" when it cannot be read.
std::string program_folder() {
  std::string path(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= path.size()) return {};
  path.resize(static_cast<std::size_t>(n));
  return path.substr(0, path.rfind('/'));
}

// The folders searched for LANG/LC_MESSAGES/gustlife.mo, in order: GUSTLIFE_LOCALEDIR of the
// environment; those added by add_catalog_folder; share/locale beside the program's bin/ (an
// installed or unpacked tree, wherever it lies); the build's own locale/ beside the program or its
// tests; the installed folder.
std::vector<std::string>& added_folders() {
  static std::vector<std::string> folders;
  return folders;
}

std::vector<std::string> catalog_folders() {
  std::vector<std::string> folders;
  if (const char* dir = std::getenv("GUSTLIFE_LOCALEDIR"); dir && *dir) folders.emplace_back(dir);
  for (const std::string& f : added_folders()) folders.push_back(f);
  const std::string here = program_folder();
  if (!here.empty()) {
    folders.push_back(here + "/../share/locale");
    folders.push_back(here + "/locale");
    folders.push_back(here + "/../locale");
  }
  folders.emplace_back(GUSTLIFE_LOCALEDIR);
  return folders;
}

Catalog load(Language l) {
  Catalog c;
  if (l == Language::kRussian) return c;
  for (const std::string& folder : catalog_folders()) {
    const std::string path = folder + "/" + std::string(code(l)) + "/LC_MESSAGES/gustlife.mo";
    std::ifstream in(path, std::ios::binary);
    if (!in) continue;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Catalog read;
    if (!read_mo(bytes, read)) continue;
    read.path = path;
    return read;
  }
  return c;
}

// The catalog of the current language, read at its first use (once, also among threads).
const Catalog& catalog() {
  static const Catalog russian;
  static const Catalog english = load(Language::kEnglish);
  return current() == Language::kEnglish ? english : russian;
}

// `form` with each "{}" replaced in turn by the next of [first, last).
std::string put_between(std::string_view form, const std::string_view* first,
                        const std::string_view* last) {
  std::string out;
  for (std::size_t at = 0;;) {
    const std::size_t hole = form.find("{}", at);
    if (hole == std::string_view::npos || first == last) {
      out.append(form.substr(at));
      return out;
    }
    out.append(form.substr(at, hole - at)).append(*first++);
    at = hole + 2;
  }
}

}  // namespace

void set_current(Language l) noexcept {
  detail::process_language = l;
}

void set_report_language(Language l) noexcept {
  detail::report_language = l;
}

std::optional<Language> parse(std::string_view code) {
  if (code == "ru") return Language::kRussian;
  if (code == "en") return Language::kEnglish;
  return std::nullopt;
}

std::string_view code(Language l) {
  return l == Language::kEnglish ? "en" : "ru";
}

std::optional<Language> named_by(std::string_view value, bool list) {
  while (true) {
    const std::size_t colon = list ? value.find(':') : std::string_view::npos;
    std::string_view entry = value.substr(0, colon);
    // "en_US.UTF-8@euro" names its language by the letters before "_", "." or "@".
    entry = entry.substr(0, entry.find_first_of("_.@"));
    if (const std::optional<Language> l = parse(entry)) return l;
    if (!list) return Language::kRussian;
    if (colon == std::string_view::npos) return std::nullopt;
    value.remove_prefix(colon + 1);
  }
}

std::optional<Language> named_in_arguments(int argc, const char* const* argv) {
  std::optional<Language> given;
  for (int k = 1; k < argc; ++k) {
    const std::string_view a = argv[k];
    if (a == "--") break;
    if (a == "--lang" && k + 1 < argc) {
      if (const auto l = parse(argv[k + 1])) given = l;
      ++k;
    } else if (a.rfind("--lang=", 0) == 0) {
      if (const auto l = parse(a.substr(7))) given = l;
    }
  }
  return given;
}

Language from_environment() {
  for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(var);
    if (!value || !*value) continue;
    if (const std::optional<Language> l = named_by(value, std::string_view(var) == "LANGUAGE"))
      return *l;
  }
  return Language::kRussian;
}

std::string_view tr(std::string_view msgid, std::string_view context) {
  if (!english()) return msgid;
  const Catalog& c = catalog();
  std::string key;
  if (!context.empty()) key.append(context).push_back(kContextEnd);
  key.append(msgid);
  const auto found = c.utf8.find(key);
  return found == c.utf8.end() || found->second.empty() ? msgid : std::string_view(found->second);
}

std::string_view tr866_lookup(std::string_view cp866_msgid) {
  const Catalog& c = catalog();
  const auto found = c.cp866.find(std::string(cp866_msgid));
  return found == c.cp866.end() || found->second.empty() ? cp866_msgid
                                                         : std::string_view(found->second);
}

std::string put_in(std::string_view form, std::initializer_list<std::string_view> values) {
  return put_between(form, values.begin(), values.end());
}

std::string filled(std::string_view form, std::initializer_list<std::string_view> values) {
  return put_in(tr(form), values);
}

std::string tr_numbered(std::string_view text) {
  if (!english()) return std::string(text);
  const std::string_view whole = tr(text);
  if (whole.data() != text.data()) return std::string(whole);
  std::string form;
  std::vector<std::string_view> numbers;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = at;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    if (end == at) {
      form.push_back(text[at++]);
      continue;
    }
    numbers.push_back(text.substr(at, end - at));
    form.append("{}");
    at = end;
  }
  const std::string_view translated = tr(form);
  if (!numbers.empty() && translated.data() != form.data())
    return put_between(translated, numbers.data(), numbers.data() + numbers.size());
  const std::size_t colon = text.find(": ");
  if (colon == std::string_view::npos) return std::string(text);
  const bool stop = text.back() == '.';
  const std::string detailed = std::string(text.substr(0, colon)) + ": {}" + (stop ? "." : "");
  const std::string_view said = tr(detailed);
  if (said.data() == detailed.data()) return std::string(text);
  const std::string_view detail = text.substr(colon + 2, text.size() - colon - 2 - (stop ? 1 : 0));
  return put_between(said, &detail, &detail + 1);
}

void add_catalog_folder(std::string folder) {
  added_folders().push_back(std::move(folder));
}

std::string catalog_path() {
  return catalog().path;
}

}  // namespace gustlife::lang
