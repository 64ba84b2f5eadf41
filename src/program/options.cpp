// The command line of the classic run, parsed with CLI11 (compiled in command_line.cpp).
#include <CLI/CLI.hpp>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "program/options.h"

namespace gustlife::cli {
namespace {

// Counted in bytes, not letters: in UTF-8 a Cyrillic letter takes two, so 127 of them (254 bytes)
// fit and 128 do not.
constexpr std::size_t kReportNameMax = 255;  // the report's name has always been limited so

// The synopsis is repeated in short form by usage_message, a separate literal, so a new option or
// subcommand has to be added in both places.
constexpr std::string_view kHelp =
    "gustlife: ресурс элемента нижней панели крыла неманевренного самолета по спектру\n"
    "порывов и циклу земля-воздух-земля типового полета (учебная программа).\n"
    "\n"
    "Запуск без параметров: диалог из 17 вопросов на консоли (CP866), краткие итоги\n"
    "на консоли, полный отчет в файле kavrel.out в текущей папке.\n"
    "\n"
    "Использование:\n"
    "  gustlife [-u] [-o ФАЙЛ] [-i ФАЙЛ] [--figures ПАПКА] [--html ФАЙЛ] [--encoding КОД]\n"
    "  gustlife batch ФАЙЛ...         расчет многих файлов ответов (gustlife batch -h)\n"
    "  gustlife sweep ФАЙЛ --vary ... серия расчетов по параметру (gustlife sweep -h)\n"
    "  gustlife solve ФАЙЛ --life N   напряжение для заданного ресурса (gustlife solve -h)\n"
    "  gustlife variants --count N --seed S --dir ПАПКА\n"
    "                                 варианты задания для группы (gustlife variants -h)\n"
    "  gustlife check ОТЧЕТ...        проверка сданных отчетов (gustlife check -h)\n"
    "  gustlife serve                 расчет в браузере: http://127.0.0.1:8080/; для класса\n"
    "                                 gustlife serve --listen 0.0.0.0:8080 (gustlife serve -h)\n"
    "\n"
    "Параметры:\n"
    "  -h, --help            эта справка\n"
    "      --version         название и версия программы\n"
    "  -u, --utf8            консоль, отчет и сообщения в UTF-8 вместо CP866; введенный\n"
    "                        текст читается как UTF-8 (концы строк CR LF остаются)\n"
    "  -o, --report ФАЙЛ     отчет в ФАЙЛ вместо kavrel.out (имя не длиннее 255 байт)\n"
    "  -i, --answers ФАЙЛ    ответы из ФАЙЛА вместо консоли, по одному в строке\n"
    "      --figures ПАПКА   пять рисунков расчета (SVG и PNG) в ПАПКУ\n"
    "      --html ФАЙЛ       страница с исходными данными, итогами и рисунками\n"
    "      --encoding КОД    кодировка консоли и сообщений: cp866 или utf8 (отчет\n"
    "                        остается в CP866, если не задан -u)\n"
    "      --cp866           то же, что --encoding cp866\n"
    "      --strict          ошибка в набранном ответе завершает работу, как при\n"
    "                        ответах из файла\n"
    "\n"
    "На терминале с кодировкой UTF-8 (LC_ALL, LC_CTYPE, LANG) консоль работает в UTF-8,\n"
    "отчет - в CP866. Ошибка в набранном ответе не прерывает диалог: вопрос задается\n"
    "снова. При выводе в файл или канал все как без параметров.\n"
    "\n"
    "Отчет: файл создается при запуске, если его нет, и заменяется новым только тогда,\n"
    "когда расчет дошел до итогов; прерванный запуск оставляет прежний отчет.\n"
    "\n"
    "Коды завершения:\n"
    "  0    расчет выполнен\n"
    "  1    расчет выполнен, но рисунки или страницу записать не удалось\n"
    "  2    файл ответов не найден\n"
    "  3, 4, 5, 6, 100, 101, 109, 150, 152, 199\n"
    "       ошибка файла или консоли (причина в строке на стандартном потоке ошибок)\n"
    "  64   непонятная командная строка\n"
    "  65   ответы вне области расчета\n"
    "  106  ответ не является числом\n"
    "  201  код материала вне диапазона -32768..32767\n"
    "  203  не хватило памяти\n";

// A null or empty value gives false. Otherwise the lower-cased value is searched for either
// spelling, so both "ru_RU.UTF-8" and "en_US.utf8" match, wherever the name stands in it.
bool names_utf8(const char* value) {
  if (!value) return false;
  std::string v;
  for (const char* p = value; *p; ++p) v += static_cast<char>(std::tolower(*p));
  return v.find("utf-8") != std::string::npos || v.find("utf8") != std::string::npos;
}

}  // namespace

// The parser keeps references to the fields of `o`, which therefore has to outlive the parse. An
// option that is not given leaves its field at the default from Options.
void add_options(CLI::App& app, Options& o) {
  // Our own help and version: Russian, with the exit codes.
  app.set_help_flag();
  app.add_flag("-h,--help", o.help);
  app.add_flag("--version", o.version);
  app.add_flag("-u,--utf8", o.utf8);
  app.add_option("-o,--report", o.report)
      ->check(CLI::Validator(
          [](const std::string& name) {
            // For the library an empty result means accepted; any other text is the reason of the
            // refusal.
            if (name.empty()) return std::string("пустое имя файла отчета");
            if (name.size() > kReportNameMax)
              return std::string("имя файла отчета длиннее 255 байт");
            return std::string();
          },
          "FILE"));
  app.add_option("-i,--answers", o.answers)->check(not_empty("пустое имя файла ответов", "FILE"));
  // main.cpp takes an empty folder or page name as "not asked for", so an empty value typed here
  // has to be refused rather than silently draw nothing.
  app.add_option("--figures", o.figures_dir)->check(not_empty("пустое имя папки рисунков", "DIR"));
  app.add_option("--html", o.html_file)->check(not_empty("пустое имя файла страницы", "FILE"));
  app.add_option("--encoding", o.encoding)
      ->check(CLI::Validator(
          [](const std::string& v) {
            // Only these two exact spellings get through, on which encodings_of relies: it
            // compares with "utf8" and takes any other given value as CP866.
            return v == "cp866" || v == "utf8" ? std::string()
                                               : std::string("кодировка консоли cp866 или utf8");
          },
          "cp866|utf8"));
  app.add_flag_callback("--cp866", [&o] { o.encoding = "cp866"; });
  app.add_flag("--strict", o.strict);
}

// With -u and --encoding cp866 together, the report and the answers file are UTF-8 while the
// console and the messages are CP866.
Encodings encodings_of(const Options& o, bool stdin_terminal, bool stdout_terminal) {
  Encodings e;
  e.files = o.utf8;
  if (!o.encoding.empty()) {
    e.console = e.typed = e.lines = o.encoding == "utf8";
    return e;
  }
  const bool locale = locale_names_utf8();
  e.console = o.utf8 || (stdout_terminal && locale);
  // Answers redirected from a file are thus not read as UTF-8 because of the locale alone: with
  // only standard output on a terminal, `console` is true and `typed` false.
  e.typed = o.utf8 || (stdout_terminal && stdin_terminal && locale);
  e.lines = o.utf8 || locale;
  return e;
}

bool locale_names_utf8() {
  for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(var);
    // The first variable with a value decides even when it says no: LC_ALL=C with LANG=ru_RU.UTF-8
    // gives false.
    if (value && *value) return names_utf8(value);
  }
  return false;
}

// `why` is kept as a pointer and read when a value is checked, so it has to live as long as the
// validator; the callers pass string literals.
CLI::Validator not_empty(const char* why, const char* kind) {
  return CLI::Validator(
      [why](const std::string& v) { return v.empty() ? std::string(why) : std::string(); }, kind);
}

// Works on the raw words, since a command line that fails to parse needs its message encoded too.
bool texts_in_utf8(int argc, const char* const* argv) {
  bool utf8 = false;
  for (int k = 1; k < argc; ++k) {
    const std::string_view a = argv[k];
    const std::string_view next = k + 1 < argc ? argv[k + 1] : "";
    if (a == "--cp866" || a == "--encoding=cp866" || (a == "--encoding" && next == "cp866"))
      return false;
    if (a == "--encoding=utf8" || (a == "--encoding" && next == "utf8")) return true;
    // Not a return: a later --cp866 still overrides -u, while between two explicit encodings the
    // first one met wins.
    if (a == "-u" || a == "--utf8") utf8 = true;
  }
  return utf8 || locale_names_utf8();
}

std::string_view help_text() {
  return kHelp;
}

// For errors outside a subcommand; those inside one go through usage_error with their own
// synopsis.
std::string usage_message(const CLI::ParseError& e) {
  return "gustlife: " + parse_error_reason(e) +
         "\nИспользование: gustlife [-u] [-o ФАЙЛ] [-i ФАЙЛ] [--figures ПАПКА] [--html ФАЙЛ]"
         "\n               gustlife batch|sweep|solve|variants|check|serve ...\nСправка: gustlife "
         "--help\n";
}

}  // namespace gustlife::cli
