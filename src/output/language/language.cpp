// The language of the texts, and the look-up of their translations in a compiled catalog (.mo).
//
// The catalog is read by this file, not through the C library's gettext: that one translates
// only under a locale that loads and is not "C", and a lab machine often has no English locale
// generated. The .mo form is GNU gettext's: a header of 32-bit words in the writer's byte order
// (magic 0x950412de), the number of strings N, the offsets of the table of originals and of the
// table of translations, each table N pairs (length, offset) of NUL-ended strings; an original
// with a context is "context\x04msgid".
#include "output/language/language.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <numeric>
#include <optional>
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

// A catalog read whole into memory and looked up where it lies: by binary search in its table of
// originals, which msgfmt writes sorted by their bytes (an order checked when it is read, and made
// by an index when a writer did not keep it). Nothing is converted up front: a CP866 look-up
// converts the translation it finds the first time it is asked for and keeps it, so that a run
// pays for the texts it shows, not for the whole catalog.
//
// The same texts come out as from tables of every entry: among equal originals the first in the
// file counts (a stable order); the header (the empty original) is no text; a CP866 text is
// looked up as its UTF-8 form, and matched otherwise, as by its CP866 form, only by an original
// that CP866 cannot spell back (one with a character CP866 lacks, read as "?").
class Catalog {
 public:
  Catalog() = default;
  Catalog(const Catalog&) = delete;
  Catalog& operator=(const Catalog&) = delete;
  ~Catalog() {
    for (auto& slot : cp866_) delete slot.load(std::memory_order_relaxed);
    if (mapped_) ::munmap(mapped_, bytes_.size());
  }

  // The catalog in a .mo file's bytes; false when they are not one. A catalog read keeps the
  // bytes' mapping (from map_file) and unmaps it at its end.
  bool read(void* mapping, std::string_view bytes);

  // The translation of a UTF-8 original (with its context), or none.
  std::optional<std::string_view> find(std::string_view id) const {
    const std::optional<std::uint32_t> k = index_of(id);
    if (!k) return std::nullopt;
    return translation(*k);
  }

  // The CP866 translation of a CP866 original without context, or none.
  std::optional<std::string_view> find866(std::string_view cp866_id) const;

  std::string path;

 private:
  struct Entry {
    std::uint32_t id_offset, id_length, str_offset, str_length;
  };

  std::string_view original(std::uint32_t k) const {
    return bytes_.substr(entries_[k].id_offset, entries_[k].id_length);
  }
  std::string_view translation(std::uint32_t k) const {
    return bytes_.substr(entries_[k].str_offset, entries_[k].str_length);
  }
  std::optional<std::uint32_t> index_of(std::string_view id) const;
  std::string_view converted(std::uint32_t k) const;
  const std::vector<std::pair<std::string, std::uint32_t>>& unspelled() const;

  void* mapped_ = nullptr;
  std::string_view bytes_;
  std::vector<Entry> entries_;        // in the file's order
  std::vector<std::uint32_t> order_;  // entries_ by their originals, equal ones in the file's order
  // The CP866 form of each translation, made at its first look-up; a racing thread's copy is
  // dropped, so every caller sees the one kept.
  mutable std::vector<std::atomic<const std::string*>> cp866_;
  mutable std::once_flag unspelled_once_;
  mutable std::vector<std::pair<std::string, std::uint32_t>> unspelled_;
};

bool Catalog::read(void* mapping, std::string_view bytes) {
  // The words in this machine's order: the magic read so tells whether the writer's was the other.
  auto word = [&](std::size_t at, bool swap, std::uint32_t& v) {
    if (at > bytes.size() || bytes.size() - at < 4) return false;
    std::uint32_t w = 0;
    std::memcpy(&w, bytes.data() + at, 4);
    v = swap ? swapped(w) : w;
    return true;
  };
  std::uint32_t magic = 0;
  if (!word(0, false, magic) || (magic != kMagic && magic != kMagicSwapped)) return false;
  const bool swap = magic == kMagicSwapped;
  std::uint32_t n = 0, originals = 0, translations = 0;
  if (!word(8, swap, n) || !word(12, swap, originals) || !word(16, swap, translations))
    return false;
  auto string_at = [&](std::uint32_t table, std::uint32_t k, std::uint32_t& offset,
                       std::uint32_t& length) {
    return word(table + 8 * std::size_t{k}, swap, length) &&
           word(table + 8 * std::size_t{k} + 4, swap, offset) &&
           std::size_t{offset} + length <= bytes.size();
  };
  std::vector<Entry> entries;
  entries.reserve(std::min<std::size_t>(n, bytes.size() / 16));
  for (std::uint32_t k = 0; k < n; ++k) {
    Entry e{};
    if (!string_at(originals, k, e.id_offset, e.id_length) ||
        !string_at(translations, k, e.str_offset, e.str_length))
      return false;
    entries.push_back(e);
  }
  mapped_ = mapping;
  bytes_ = bytes;
  entries_ = std::move(entries);
  order_.resize(entries_.size());
  std::iota(order_.begin(), order_.end(), std::uint32_t{0});
  auto before = [&](std::uint32_t a, std::uint32_t b) { return original(a) < original(b); };
  if (!std::is_sorted(order_.begin(), order_.end(), before))
    std::stable_sort(order_.begin(), order_.end(), before);
  cp866_ = std::vector<std::atomic<const std::string*>>(entries_.size());
  return true;
}

std::optional<std::uint32_t> Catalog::index_of(std::string_view id) const {
  if (id.empty()) return std::nullopt;  // the header
  const auto at =
      std::lower_bound(order_.begin(), order_.end(), id,
                       [&](std::uint32_t k, std::string_view v) { return original(k) < v; });
  if (at == order_.end() || original(*at) != id) return std::nullopt;
  return *at;
}

std::string_view Catalog::converted(std::uint32_t k) const {
  std::atomic<const std::string*>& slot = cp866_[k];
  const std::string* kept = slot.load(std::memory_order_acquire);
  if (kept) return *kept;
  const auto* made = new std::string(cp866::from_utf8(translation(k)));
  if (slot.compare_exchange_strong(kept, made, std::memory_order_acq_rel)) return *made;
  delete made;  // another thread's is kept
  return *kept;
}

// The originals without context whose CP866 form does not spell them back, by that form (equal
// forms in the file's order): read once, at the first CP866 text that the look-up by its UTF-8
// form misses and that has a "?" such an original could stand behind.
const std::vector<std::pair<std::string, std::uint32_t>>& Catalog::unspelled() const {
  std::call_once(unspelled_once_, [&] {
    for (std::uint32_t k = 0; k < entries_.size(); ++k) {
      const std::string_view id = original(k);
      if (id.empty() || id.find(kContextEnd) != std::string_view::npos) continue;
      std::string form = cp866::from_utf8(id);
      if (cp866::to_utf8(form) != id) unspelled_.emplace_back(std::move(form), k);
    }
  });
  return unspelled_;
}

std::optional<std::string_view> Catalog::find866(std::string_view cp866_id) const {
  if (cp866_id.find(kContextEnd) != std::string_view::npos) return std::nullopt;
  std::optional<std::uint32_t> k = index_of(cp866::to_utf8(cp866_id));
  if (!k && cp866_id.find('?') != std::string_view::npos)
    for (const auto& [form, entry] : unspelled())
      if (form == cp866_id) {
        k = entry;
        break;
      }
  if (!k) return std::nullopt;
  return converted(*k);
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

// A regular file mapped read-only whole; null when it cannot be (also when it is empty).
void* map_file(const std::string& path, std::size_t& size) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  void* mapped = nullptr;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    size = static_cast<std::size_t>(st.st_size);
    mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped == MAP_FAILED) mapped = nullptr;
  }
  ::close(fd);
  return mapped;
}

// The catalog of `l` into `c` from the first folder that holds one that reads; `c` stays empty
// (every text stays Russian) when none does.
void load(Language l, Catalog& c) {
  if (l == Language::kRussian) return;
  for (const std::string& folder : catalog_folders()) {
    const std::string path = folder + "/" + std::string(code(l)) + "/LC_MESSAGES/gustlife.mo";
    std::size_t size = 0;
    void* mapped = map_file(path, size);
    if (!mapped) continue;
    if (!c.read(mapped, std::string_view(static_cast<const char*>(mapped), size))) {
      ::munmap(mapped, size);
      continue;
    }
    c.path = path;
    return;
  }
}

// The catalog of the current language, read at its first use (once, also among threads).
const Catalog& catalog() {
  static const Catalog russian;
  static Catalog english;
  static const bool read = (load(Language::kEnglish, english), true);
  (void)read;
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
  const std::optional<std::string_view> found = c.find(key);
  return !found || found->empty() ? msgid : *found;
}

std::string_view tr866_lookup(std::string_view cp866_msgid) {
  const Catalog& c = catalog();
  const std::optional<std::string_view> found = c.find866(cp866_msgid);
  return !found || found->empty() ? cp866_msgid : *found;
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
