// The language of the program's texts, and their translations from the message catalogs.
//
// The Russian texts are compiled in: they are the program's own and need nothing at run time, so
// a Russian run, and every run that does not ask for another language, reads no catalog and
// depends on no locale. Another language's texts come from its GNU gettext catalog (po/LANG.po,
// compiled by the build into LANG/LC_MESSAGES/gustlife.mo under share/locale), looked up by the
// Russian text itself (the msgid, UTF-8), or by the answers table's symbol and the Russian text
// for the answers' subjects (msgctxt "SKR", msgid "площадь крыла"). A text the catalog lacks stays
// Russian.
//
// The language is chosen once at the start (set_current) and read by every text after that:
//   --lang ru|en, else, where someone types at a terminal, the first of LANGUAGE, LC_ALL,
//   LC_MESSAGES, LANG that is set and not empty, read as text: "en_GB.UTF-8" is English whether
//   that locale is installed or not; LANGUAGE is a list ("de:en") whose first known language
//   counts. Anything else is Russian.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace gustlife::lang {

enum class Language { kRussian, kEnglish };

namespace detail {
inline Language process_language = Language::kRussian;
inline Language report_language = Language::kRussian;
// A language that a Scope of this thread puts in place of the process's; -1 for none.
inline thread_local int scoped_language = -1;
// The same for the report's language, put in place by a ReportScope.
inline thread_local int scoped_report_language = -1;
}  // namespace detail

// The language of this thread's texts: the process's (Russian until set_current), or that of
// the innermost Scope.
inline Language current() noexcept {
  return detail::scoped_language < 0 ? detail::process_language
                                     : static_cast<Language>(detail::scoped_language);
}
inline bool english() noexcept {
  return current() == Language::kEnglish;
}
// Set once at the start, before any thread that writes texts begins.
void set_current(Language l) noexcept;

// The language of the report: Russian, the classic report, unless --lang names another (the
// environment alone never changes the report). Set once at the start; a ReportScope of this
// thread puts another in its place.
inline Language report_language() noexcept {
  return detail::scoped_report_language < 0 ? detail::report_language
                                            : static_cast<Language>(detail::scoped_report_language);
}
void set_report_language(Language l) noexcept;

// The texts of this thread in another language while it lives: the report's lines, written in
// the report's language among a console's in another.
class Scope {
 public:
  explicit Scope(Language l) noexcept : before_(detail::scoped_language) {
    detail::scoped_language = static_cast<int>(l);
  }
  ~Scope() { detail::scoped_language = before_; }
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;

 private:
  int before_;
};

// The reports this thread writes in another language while it lives: the expected report of a
// check, written in the language of the report handed in, whatever --lang chose.
class ReportScope {
 public:
  explicit ReportScope(Language l) noexcept : before_(detail::scoped_report_language) {
    detail::scoped_report_language = static_cast<int>(l);
  }
  ~ReportScope() { detail::scoped_report_language = before_; }
  ReportScope(const ReportScope&) = delete;
  ReportScope& operator=(const ReportScope&) = delete;

 private:
  int before_;
};

// "ru" -> Russian, "en" -> English; anything else none.
std::optional<Language> parse(std::string_view code);
// "ru", "en".
std::string_view code(Language l);

// The language the arguments of a command line name, before or after a subcommand: the last
// valid value of "--lang X" or "--lang=X" before a "--"; none when they name none (a value other
// than ru and en is left to the command line's parser, which refuses it).
std::optional<Language> named_in_arguments(int argc, const char* const* argv);

// The language the environment names (LANGUAGE, LC_ALL, LC_MESSAGES, LANG, as above), read as
// text: "en_US.UTF-8", "en", "C.UTF-8" (Russian), "" (Russian).
Language from_environment();
// The same for one value of LC_ALL, LC_MESSAGES or LANG, or a LANGUAGE list (`list`): none when
// a LANGUAGE list names no language of ours, so that the next variable counts.
std::optional<Language> named_by(std::string_view value, bool list);

// The translation of a UTF-8 text into the current language, UTF-8; the text itself in Russian,
// or when the catalog lacks it. `context` is its msgctxt ("" for none).
std::string_view tr(std::string_view msgid, std::string_view context = {});

// The same, as a string: for the texts of the command line, which are put together.
inline std::string said(std::string_view msgid) {
  return std::string(tr(msgid));
}

// A text with values put in: each "{}" of `form` replaced in turn by the next of `values` (a "{}"
// past the last value stays). put_in fills the form as it is; filled fills its translation (the
// form is the msgid): filled("Запрос больше {} КиБ.", {"64"}) -> "Request larger than 64 KiB.".
std::string put_in(std::string_view form, std::initializer_list<std::string_view> values);
std::string filled(std::string_view form, std::initializer_list<std::string_view> values);

// A Russian text marked as a msgid and left as it is, for a text translated where it is shown (by
// tr or tr_numbered), in the language of its reader: a refusal made before its request's
// language is known.
constexpr std::string_view deferred(std::string_view msgid) noexcept {
  return msgid;
}

// The translation of a Russian text that put_in made with numbers only, for a text made before
// its reader's language was known: the text whole, else its form with each run of digits as "{}"
// ("Запрос больше 64 КиБ." -> "Запрос больше {} КиБ."), filled again with the same numbers; else,
// for a text that ends in a detail of the system ("Запрос HTTP искажен: bad method."), the form
// with the detail after the first ": " as "{}" ("Запрос HTTP искажен: {}."). The text itself where
// the catalog has none of them.
std::string tr_numbered(std::string_view text);

// The same for a CP866 text (the console's and the report's): CP866 in, CP866 out. A
// translation's character with no CP866 code comes out as "?". In Russian the text itself, with
// no look-up at all.
std::string_view tr866_lookup(std::string_view cp866_msgid);
inline std::string_view tr866(std::string_view cp866_msgid) {
  return english() ? tr866_lookup(cp866_msgid) : cp866_msgid;
}

// A folder searched for LANG/LC_MESSAGES/gustlife.mo after GUSTLIFE_LOCALEDIR and before the
// folders beside the program: for a module loaded into another program (the Python module), whose
// own folder the running program does not tell. Called before the first translated text.
void add_catalog_folder(std::string folder);

// Where the catalog of the current language was read from; "" when it was not found (the texts
// stay Russian). Reads it first when no text has yet.
std::string catalog_path();

}  // namespace gustlife::lang
