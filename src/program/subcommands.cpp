// The subcommands batch, sweep and solve: their options, their Russian help, the checks of their
// command lines. What they do is in batch/commands. Compiled in command_line.cpp.
#include <CLI/CLI.hpp>
#include <charconv>
#include <memory>
#include <string>

#include "batch/commands.h"
#include "batch/flights.h"
#include "cli/parse_error.h"
#include "course/check.h"
#include "course/variants.h"
#include "driver/failure_texts.h"
#include "gustlife/gustlife.h"
#include "output/answers/answer_reader.h"
#include "output/encoding/code_page.h"
#include "output/errors/run_error.h"
#include "output/system/console.h"
#include "program/launch.h"
#include "program/options.h"
#include "program/subcommands.h"

namespace gustlife::cli {
namespace {

// Upper limit of -j: 4096 is accepted, 4097 is a usage error.
constexpr int kJobsMax = 4096;

// Each synopsis is used twice: add_subcommands stores it for errors of the parser, and the run_
// function prints it for the checks it makes itself, so both kinds of refusal show the same text.
constexpr std::string_view kBatchUsage = "gustlife batch [параметры] [--] ФАЙЛ...";
constexpr std::string_view kSweepUsage = "gustlife sweep ФАЙЛ --vary ИМЯ=ОТ:ДО:ШАГОВ [параметры]";
constexpr std::string_view kCheckUsage =
    "gustlife check --answers ВАРИАНТ.txt ОТЧЕТ ... | --variants ПАПКА ОТЧЕТ... | ОТЧЕТ...";
constexpr std::string_view kVariantsUsage = "gustlife variants --count N --seed S --dir ПАПКА [-u]";
constexpr std::string_view kSolveUsage =
    "gustlife solve ФАЙЛ --life ПОЛЕТОВ [--precise] [--csv ФАЙЛ] [--json ФАЙЛ] [-u]";

constexpr std::string_view kBatchHelp =
    "gustlife batch: расчет многих файлов ответов без диалога, по строке таблицы на файл.\n"
    "\n"
    "Использование:\n"
    "  gustlife batch [параметры] [--] ФАЙЛ...\n"
    "  gustlife batch --csv класс.csv --reports отчеты -- работы/*.txt\n"
    "\n"
    "После -- все слова - файлы ответов, даже похожие на параметры: сданный файл с именем\n"
    "--csv=оценки.txt иначе стал бы параметром.\n"
    "\n"
    "Каждый файл читается по правилам ответов, поданных на вход программы (gustlife < ФАЙЛ).\n"
    "Строки таблицы идут в порядке файлов, как бы ни шел расчет по потокам. Файл, который не\n"
    "удалось прочитать или рассчитать, дает строку с причиной в столбце status, остальные\n"
    "файлы рассчитываются.\n"
    "\n"
    "Параметры:\n"
    "  -h, --help            эта справка\n"
    "      --csv ФАЙЛ        таблица CSV в ФАЙЛ вместо стандартного вывода\n"
    "      --json ФАЙЛ       те же строки и таблицы каждого полета в JSON\n"
    "      --json-tables ЧТО таблицы полета в JSON: all (все, по умолчанию), summary\n"
    "                        (только режимы) или none (без таблиц)\n"
    "      --reports ПАПКА   отчет каждого полета в ПАПКА/ИМЯ.kavrel.out; ИМЯ - имя файла\n"
    "                        ответов без расширения, повторное ИМЯ получает -2, -3, ...\n"
    "      --figures ПАПКА   рисунки каждого полета в ПАПКА/ИМЯ/\n"
    "  -j, --jobs N          число потоков расчета (по умолчанию по числу ядер)\n"
    "  -u, --utf8            файлы ответов в UTF-8; отчеты и сообщения в UTF-8\n"
    "\n"
    "Столбцы: file, NAME, DATE, TPS, ответы 4-17 (SKR ... SN1), status (ok; refused: правила;\n"
    "error КОД: причина), KJ, DC, DZVZ, DPOL, TRES, SDIR, SEKV, NYZVZ, SMAXZVZ, SMINZVZ, C1,\n"
    "FO1, gag_undefined, fit_undefined. Числа в кратчайшей записи, которая читается обратно\n"
    "тем же числом double; неопределенное значение - пустое поле.\n"
    "\n"
    "Коды завершения:\n"
    "  0    все файлы рассчитаны\n"
    "  1    хотя бы один файл не рассчитан, или отчет или рисунки не записаны\n"
    "  64   непонятная командная строка\n"
    "  3, 4, 5, 101, 109, 150, 152, 199\n"
    "       таблицу или папку отчетов записать не удалось\n"
    "  128+N прервано сигналом N (Ctrl+C - 130): таблицы в файлах остались прежними\n";

// The row limit is written out in the text, while run_sweep compares with batch::kSweepRowsMax; a
// change of the constant has to reach this text too.
constexpr std::string_view kSweepHelp =
    "gustlife sweep: серия расчетов одного файла ответов с изменением одного или двух ответов.\n"
    "\n"
    "Использование:\n"
    "  gustlife sweep ФАЙЛ --vary ИМЯ=ОТ:ДО:ШАГОВ [--vary ИМЯ=ОТ:ДО:ШАГОВ] [параметры]\n"
    "\n"
    "ИМЯ - символ ответа (SKR, CYA, GO0, GOK, HC, VC, TNAB, TKR, TCN, NNAD, NYEXP, KEF, PRM,\n"
    "SN1; регистр не важен) или номер вопроса 4..17. ШАГОВ равных интервалов от ОТ до ДО дают\n"
    "ШАГОВ+1 значений, оба конца включены: SN1=60:120:6 - это 60, 70, ..., 120. Два --vary дают\n"
    "сетку, первый меняется медленнее. Строка таблицы названа файлом и значениями:\n"
    "\"ФАЙЛ SN1=70 HC=10\". Таблица та же, что у gustlife batch, не больше 1000000 строк.\n"
    "\n"
    "Параметры:\n"
    "  -h, --help            эта справка\n"
    "      --vary ...        изменяемый ответ (один или два раза)\n"
    "      --csv ФАЙЛ        таблица CSV в ФАЙЛ вместо стандартного вывода\n"
    "      --json ФАЙЛ       те же строки и таблицы каждого полета в JSON (около 60 кБ\n"
    "                        на строку со всеми таблицами); больше 1 ГБ - только с --force\n"
    "      --json-tables ЧТО таблицы полета в JSON: all (все, по умолчанию), summary\n"
    "                        (только режимы) или none (без таблиц)\n"
    "      --force           записать документ JSON любого размера\n"
    "  -j, --jobs N          число потоков расчета (по умолчанию по числу ядер)\n"
    "  -u, --utf8            файл ответов в UTF-8; сообщения в UTF-8\n"
    "\n"
    "Коды завершения:\n"
    "  0    все строки рассчитаны\n"
    "  1    хотя бы одна строка не рассчитана (ответы вне области расчета)\n"
    "  2, 3, 5, 106, 201 ...\n"
    "       файл ответов не прочитан (тот же код, что у gustlife -i ФАЙЛ)\n"
    "  64   непонятная командная строка или документ JSON больше 1 ГБ без --force\n"
    "  3, 4, 5, 101, 109, 150, 152, 199\n"
    "       таблицу записать не удалось\n"
    "  128+N прервано сигналом N (Ctrl+C - 130): таблицы в файлах остались прежними\n";

constexpr std::string_view kSolveHelp =
    "gustlife solve: напряжение при единичной перегрузке (ответ 17, SN1), при котором ресурс\n"
    "TRES равен заданному числу полетов.\n"
    "\n"
    "Использование:\n"
    "  gustlife solve ФАЙЛ --life ПОЛЕТОВ [--precise] [--csv ФАЙЛ] [--json ФАЙЛ] [-u]\n"
    "\n"
    "Остальные ответы берутся из ФАЙЛА. TRES убывает с ростом SN1; поиск идет по положительным\n"
    "напряжениям до двух соседних чисел double. Выводится требуемый ресурс, наибольшее из двух\n"
    "напряжений, при котором ресурс еще не меньше ПОЛЕТОВ, его TRES и директивное напряжение\n"
    "SDIR, с шестью значащими цифрами. ПОЛЕТОВ записывается как вещественный ответ: 10000, 1e4.\n"
    "\n"
    "Параметры:\n"
    "  -h, --help            эта справка\n"
    "      --life ПОЛЕТОВ    требуемый ресурс, полетов\n"
    "      --precise         все цифры (кратчайшая запись, которая читается обратно тем же\n"
    "                        числом double) и следующее число double с его ресурсом\n"
    "      --csv ФАЙЛ        решение со всеми цифрами строкой CSV в ФАЙЛ\n"
    "      --json ФАЙЛ       то же в JSON\n"
    "  -u, --utf8            файл ответов в UTF-8; вывод и сообщения в UTF-8\n"
    "\n"
    "Напряжение меньше 1 кПа или больше предела прочности материала и ресурс больше 10^12\n"
    "полетов физического смысла не имеют: о них выводится предупреждение.\n"
    "\n"
    "Коды завершения:\n"
    "  0    напряжение найдено\n"
    "  1    ни при каком напряжении ресурс не равен ПОЛЕТОВ: уровень цикла ЗВЗ не найден,\n"
    "       ресурс недостижим или ПОЛЕТОВ не положительное конечное число\n"
    "  2, 3, 5, 106, 201 ...\n"
    "       файл ответов не прочитан (тот же код, что у gustlife -i ФАЙЛ)\n"
    "  64   непонятная командная строка\n"
    "  65   другие ответы вне области расчета\n";

// The limits named here are enforced in two places: --count by the checker in add_subcommands,
// --seed by run_variants.
constexpr std::string_view kVariantsHelp =
    "gustlife variants: варианты задания для группы - файлы ответов реалистичных полетов.\n"
    "\n"
    "Использование:\n"
    "  gustlife variants --count N --seed S --dir ПАПКА [-u]\n"
    "\n"
    "Пишет в ПАПКУ файлы variant-01.txt ... (по варианту на студента; номер варианта - в ответе\n"
    "на вопрос 1), key.csv - ключ преподавателя (таблица gustlife batch этих файлов, запущенного\n"
    "в ПАПКЕ) и variants.html - лист для печати, по блоку на вариант. Самолеты шести классов, от\n"
    "легкого до дальнемагистрального, все пять материалов и все высотные зоны по очереди; у\n"
    "каждого варианта найден уровень цикла ЗВЗ и закон превышения, двух одинаковых нет. Тот же\n"
    "набор S дает те же файлы на любой машине; вариант k не зависит от N.\n"
    "\n"
    "Параметры:\n"
    "  -h, --help            эта справка\n"
    "      --count N         число вариантов, 1..999\n"
    "      --seed S          номер набора, целое число 0..18446744073709551615\n"
    "      --dir ПАПКА       куда писать (создается, если ее нет)\n"
    "  -u, --utf8            файлы ответов в UTF-8 (для gustlife -u), иначе CP866\n"
    "\n"
    "Коды завершения:\n"
    "  0    файлы записаны\n"
    "  64   непонятная командная строка\n"
    "  3, 4, 5, 101, 150, 152, 199\n"
    "       файл записать не удалось\n";

constexpr std::string_view kCheckHelp =
    "gustlife check: проверка сданных отчетов (kavrel.out) - пересчет и сравнение с отчетом,\n"
    "который дает программа.\n"
    "\n"
    "Использование:\n"
    "  gustlife check --answers ВАРИАНТ.txt ОТЧЕТ [--answers ВАРИАНТ.txt ОТЧЕТ ...] [параметры]\n"
    "  gustlife check --variants ПАПКА ОТЧЕТ... [параметры]\n"
    "  gustlife check ОТЧЕТ... [параметры]\n"
    "\n"
    "С --answers отчет сравнивается с отчетом для ответов ВАРИАНТА: \"совпадает\", если они\n"
    "одинаковы (отчет в CP866 или UTF-8, концы строк CR LF или LF; строки фамилии и даты - текст\n"
    "студента и не считаются), иначе каждая отличная строка: ожидаемая и найденная, для числа -\n"
    "относительная разница. С --variants ответы берутся из ПАПКА/variant-NN.txt, NN - из имени\n"
    "файла отчета (variant-07.out) или из строки фамилии (\"Вариант 07\"). Без них отчет\n"
    "пересчитывается по напечатанным в нем исходным данным: следуют ли из них результаты\n"
    "(материал, которого в отчете нет, подбирается; округление напечатанных данных учитывается).\n"
    "\n"
    "Параметры:\n"
    "  -h, --help            эта справка\n"
    "      --answers В О     файл ответов варианта и отчет (можно несколько раз)\n"
    "      --variants ПАПКА  папка вариантов gustlife variants\n"
    "      --csv ФАЙЛ        таблица группы: отчет, вариант, фамилия, итог, первое отличие\n"
    "  -u, --utf8            файлы ответов в UTF-8; вывод в UTF-8\n"
    "\n"
    "Коды завершения:\n"
    "  0    все отчеты совпадают (или следуют из своих данных)\n"
    "  1    хотя бы один отчет не совпадает, обрезан или не является отчетом программы\n"
    "  64   непонятная командная строка\n"
    "  3, 4, 5, 101, 150, 152, 199\n"
    "       таблицу записать не удалось\n";

// The options every subcommand has.
struct Common {
  // Belongs to the subcommand: `gustlife batch -h` sets this one, `gustlife -h` sets
  // Options::help.
  bool help = false;
  bool utf8 = false;
  // Empty means not given; the parser refuses an empty name that is typed, so the two cannot be
  // confused.
  std::string csv, json;
  // The validator sees typed values only, so this default has to be a word that
  // batch::parse_json_tables takes.
  std::string json_tables = "all";
  // 0 means that -j was not given; the checker accepts 1 and up.
  int jobs = 0;
};

struct BatchOptions {
  Common common;
  std::vector<std::string> files;
  std::string reports_dir, figures_dir;
};

struct SweepOptions {
  Common common;
  bool force = false;
  std::string file;
  // The --vary texts in the order given, unparsed: run_sweep parses them, and the first one varies
  // slowest.
  std::vector<std::string> ranges;
};

struct SolveOptions {
  Common common;  // -h, -u and the files of the solution; no threads
  bool precise = false;
  std::string file;
  std::string flights;  // as given, read by the rules of a real answer
  // Tells a missing --life from `--life ""`, which leaves `flights` empty as well but gets a
  // different message.
  bool flights_given = false;
};

// A number of flights by the rules of a real answer ("10000", "1e4", "2.5E3"): true and the
// value, or false and why not (UTF-8).
bool read_flights(const std::string& text, double& value, std::string& why) {
  // The same reader as for the answers of a flight, here over a string, so --life takes the same
  // forms of a number as the answers do.
  io::AnswerReader in(text);
  try {
    value = in.read_real();
  } catch (const run_error::RunError&) {
    // An empty text ends before any number; the other reasons come in CP866 and are converted,
    // because `why` is UTF-8.
    why = in.failure() == io::ReadFailure::kEndOfInput
              ? "пустое значение"
              : cp866::to_utf8(driver::expected_answer(in.failure()));
    return false;
  }
  // Should the read succeed with no text behind the value, the empty token is refused here instead
  // of passing as a number.
  if (in.token_read().empty()) {
    why = "пустое значение";
    return false;
  }
  // Something is left after the number. `value` has been set by now, so the caller has to go by
  // the returned false.
  if (!in.at_end()) {
    why = "нужно одно число, без пробелов";
    return false;
  }
  return true;
}

// A check that takes a decimal integer from lo to hi (at most 9 digits), and refuses anything
// else with "WHAT - целое число от LO до HI, а не \"TEXT\"".
CLI::Validator whole_number(long lo, long hi, const char* what) {
  return CLI::Validator(
      [lo, hi, what](const std::string& text) {
        long v = 0;
        // Nine digits give at most 999999999, which fits a 32-bit long, so the sum below cannot
        // overflow and the bounds can be compared afterwards.
        bool ok = !text.empty() && text.size() <= 9;
        for (char c : text) {
          // One wrong character settles it for the rest of the text; a sign or a space counts as
          // wrong, so "+5" is refused.
          ok = ok && c >= '0' && c <= '9';
          if (ok) v = v * 10 + (c - '0');
        }
        if (ok && v >= lo && v <= hi) return std::string();
        return std::string(what) + " - целое число от " + std::to_string(lo) + " до " +
               std::to_string(hi) + ", а не \"" + text + "\"";
      },
      "N");
}

// -h and -u, and with `tables` the options of the table's files and the threads.
void add_common(CLI::App& sub, Common& c, bool tables) {
  // This relies on add_options having removed the library's own help flag first: a subcommand
  // inherits it from its parent when created, and the same name cannot be added twice.
  sub.add_flag("-h,--help", c.help);
  sub.add_flag("-u,--utf8", c.utf8);
  // solve, variants and check stop here; solve and check add the files they write themselves.
  if (!tables) return;
  sub.add_option("--csv", c.csv)->check(not_empty("пустое имя файла таблицы"));
  sub.add_option("--json", c.json)->check(not_empty("пустое имя файла JSON"));
  sub.add_option("--json-tables", c.json_tables)
      ->check(CLI::Validator(
          [](const std::string& v) {
            batch::JsonTables t;
            // The parser that settings_of uses decides here too, so the words accepted cannot
            // drift apart; the parsed value is dropped.
            return batch::parse_json_tables(v, t) ? std::string()
                                                  : "--json-tables: нужно none, summary или all";
          },
          "none|summary|all"));
  sub.add_option("-j,--jobs", c.jobs)->check(whole_number(1, kJobsMax, "число потоков"));
}

// The option `name` of the classic run, when it was given before the subcommand.
const CLI::Option* given(const CLI::App& app, const char* name) {
  // An unknown name gives null instead of an exception, and count() is above zero only for an
  // option that was typed, not for one at its default.
  const CLI::Option* o = app.get_option_no_throw(name);
  return o && o->count() > 0 ? o : nullptr;
}

// The state of one subcommand's run: its texts' encoding and its usage errors.
class Run {
 public:
  // `app` is the parent, so given() sees what stood before the subcommand: `gustlife -u batch`
  // counts as `gustlife batch -u`. texts_in_utf8 gets no arguments and so answers for the locale
  // alone.
  Run(const CLI::App& app, std::string_view name, bool utf8)
      : name_(name),
        // -u before the subcommand counts too; the texts also follow the locale, like the help.
        utf8_(utf8 || given(app, "--utf8")),
        texts_utf8_(utf8_ || texts_in_utf8(0, nullptr)),
        diagnostics_(2, texts_utf8_) {
    // With several of them given, the last in this list is named: --report and --html together
    // report --html. One is enough to refuse the run.
    for (const char* classic : {"--report", "--answers", "--figures", "--html"}) {
      if (const CLI::Option* o = given(app, classic)) classic_option_ = o->get_name();
    }
  }
  // For the data files: set by -u, not by the locale. texts_utf8() is for help, messages and
  // printed results and follows either.
  bool utf8() const { return utf8_; }
  bool texts_utf8() const { return texts_utf8_; }
  // Points into this object, so the Run has to outlive whatever the settings are handed to.
  io::Diagnostics* diagnostics() { return &diagnostics_; }

  // A command line the subcommand cannot run: the reason, the usage and where the help is.
  int usage(const std::string& why, std::string_view usage) const {
    return usage_error(name_, why, usage, texts_utf8_);
  }
  // The options of the classic run given before the subcommand; "" for none.
  const std::string& classic_option() const { return classic_option_; }

 private:
  std::string name_;
  // Members are initialised in the order of declaration, and it matters: texts_utf8_ is computed
  // from utf8_, and diagnostics_ from texts_utf8_.
  bool utf8_, texts_utf8_;
  io::Diagnostics diagnostics_;
  std::string classic_option_;
};

// The result of parsing json_tables can be ignored: the validator has passed a typed value, and
// the default is a valid word. The settings borrow the diagnostics of `run`.
batch::Common settings_of(const Common& c, Run& run) {
  batch::Common s;
  s.csv = c.csv;
  s.json = c.json;
  (void)batch::parse_json_tables(c.json_tables, s.json_tables);
  s.jobs = c.jobs;
  s.utf8 = run.utf8();
  s.diagnostics = run.diagnostics();
  return s;
}

std::string classic_refused(const std::string& option) {
  return "параметр " + option + " относится к обычному запуску, а не к подкоманде";
}

int run_batch(const CLI::App& app, const BatchOptions& o) {
  constexpr std::string_view kUsage = kBatchUsage;
  Run run(app, "batch", o.common.utf8);
  // Help comes before the checks, so it is shown without any files named. The other run_ functions
  // keep the same order: help, classic options, own checks, settings.
  if (o.common.help) {
    io::put_text(1, kBatchHelp, run.texts_utf8());
    return 0;
  }
  if (!run.classic_option().empty())
    return run.usage(classic_refused(run.classic_option()), kUsage);
  if (o.files.empty()) return run.usage("не названо ни одного файла ответов", kUsage);
  batch::BatchSettings s;
  s.common = settings_of(o.common, run);
  s.files = o.files;
  s.reports_dir = o.reports_dir;
  if (!o.figures_dir.empty()) {
    // The references to `o` and `run` are good because batch::run_batch is called before this
    // frame ends; the callback must not be kept longer.
    s.figures = [&o, &run](const std::vector<batch::Named>& computed) {
      std::vector<figures::Flight> flights;
      flights.reserve(computed.size());
      for (const batch::Named& n : computed) flights.push_back({n.name, n.answers});
      // No HTML page is asked for (the empty second field). draw starts at most one process per
      // flight: 3 flights with 8 jobs make 3 processes.
      return figures::draw(
          flights, {o.figures_dir, "", run.texts_utf8(), batch::threads_for(o.common.jobs)});
    };
  }
  return batch::run_batch(s);
}

int run_sweep(const CLI::App& app, const SweepOptions& o) {
  constexpr std::string_view kUsage = kSweepUsage;
  Run run(app, "sweep", o.common.utf8);
  if (o.common.help) {
    io::put_text(1, kSweepHelp, run.texts_utf8());
    return 0;
  }
  if (!run.classic_option().empty())
    return run.usage(classic_refused(run.classic_option()), kUsage);
  if (o.file.empty()) return run.usage("не назван файл ответов", kUsage);
  // The parser takes --vary any number of times, so the limit of two is kept here.
  if (o.ranges.empty() || o.ranges.size() > 2)
    return run.usage("нужен один или два параметра --vary", kUsage);
  batch::SweepSettings s;
  s.common = settings_of(o.common, run);
  s.file = o.file;
  s.force = o.force;
  for (const std::string& text : o.ranges) {
    batch::Range r;
    const std::string why = batch::parse_range(text, r);
    if (!why.empty()) return run.usage(why, kUsage);
    for (const batch::Range& earlier : s.ranges) {
      // Compared by question, not by text, so SN1=... and 17=... count as the same answer.
      if (earlier.question == r.question)
        return run.usage("ответ " + std::string(batch::symbol_of(r.question)) + " меняется дважды",
                         kUsage);
    }
    s.ranges.push_back(r);
  }
  // Checked before batch::run_sweep is called; the rest of the block only words the refusal.
  if (batch::grid_size(s.ranges) > batch::kSweepRowsMax) {
    // How many rows were asked for: the values of each range, multiplied.
    long rows = 1;
    std::string product;
    for (const batch::Range& r : s.ranges) {
      // Steps are intervals and both ends count: SN1=60:120:6 gives 7 values, and with 10 steps of
      // HC the table has 7 × 11 = 77 rows.
      rows *= r.steps + 1;
      product += (product.empty() ? "" : " × ") + std::to_string(r.steps + 1);
    }
    std::string why = "запрошено строк: " + std::to_string(rows);
    if (s.ranges.size() > 1) why += " (" + product + " значений)";
    return run.usage(why + ", а можно не больше " + std::to_string(batch::kSweepRowsMax), kUsage);
  }
  return batch::run_sweep(s);
}

int run_solve(const CLI::App& app, const SolveOptions& o) {
  constexpr std::string_view kUsage = kSolveUsage;
  Run run(app, "solve", o.common.utf8);
  if (o.common.help) {
    io::put_text(1, kSolveHelp, run.texts_utf8());
    return 0;
  }
  if (!run.classic_option().empty())
    return run.usage(classic_refused(run.classic_option()), kUsage);
  if (o.file.empty()) return run.usage("не назван файл ответов", kUsage);
  // Tests the flag, not the text, so an empty --life reaches read_flights and gets its reason.
  if (!o.flights_given) return run.usage("не задан ресурс --life", kUsage);
  batch::SolveSettings s;
  s.file = o.file;
  std::string why;
  // There is no test of the sign here; the help gives exit code 1, not 64, to a value that is not
  // positive.
  if (!read_flights(o.flights, s.flights, why))
    return run.usage("параметр --life \"" + o.flights + "\": " + why, kUsage);
  // Encoding of the answers file, set by -u; texts_utf8 below also follows the locale, so under a
  // UTF-8 locale without -u the file counts as CP866 and the result is printed in UTF-8.
  s.utf8 = run.utf8();
  s.precise = o.precise;
  s.csv = o.common.csv;
  s.json = o.common.json;
  s.texts_utf8 = run.texts_utf8();
  s.diagnostics = run.diagnostics();
  return batch::run_solve(s);
}

struct VariantsOptions {
  Common common;  // only -h and -u
  // 0 means not given, since the checker lets only 1 to 999 through.
  int count = 0;
  std::string seed;  // digits only: the whole 64-bit range, no sign
  std::string dir;
};

int run_variants(const CLI::App& app, const VariantsOptions& o) {
  constexpr std::string_view kUsage = kVariantsUsage;
  Run run(app, "variants", o.common.utf8);
  if (o.common.help) {
    io::put_text(1, kVariantsHelp, run.texts_utf8());
    return 0;
  }
  if (!run.classic_option().empty())
    return run.usage(classic_refused(run.classic_option()), kUsage);
  if (o.count == 0) return run.usage("не задано число вариантов --count", kUsage);
  // --seed has no checker in the parser, so an empty value arrives here and is reported like a
  // missing one.
  if (o.seed.empty()) return run.usage("не задан номер набора --seed", kUsage);
  std::uint64_t seed = 0;
  const char* end = o.seed.data() + o.seed.size();
  // from_chars reports a value too large for 64 bits in `err`: 18446744073709551615 passes, one
  // more does not. It stops at the first foreign character, so for "12x" it succeeds with 12, and
  // the comparison of `stop` with `end` refuses it.
  const auto [stop, err] = std::from_chars(o.seed.data(), end, seed);
  if (err != std::errc() || stop != end ||
      o.seed.find_first_not_of("0123456789") != std::string::npos)
    return run.usage(
        "номер набора --seed - целое число от 0 до 18446744073709551615, а не \"" + o.seed + "\"",
        kUsage);
  if (o.dir.empty()) return run.usage("не задана папка --dir", kUsage);
  course::VariantsSettings s;
  s.count = o.count;
  s.seed = seed;
  s.dir = o.dir;
  s.utf8 = run.utf8();
  s.diagnostics = run.diagnostics();
  return course::run_variants(s);
}

struct CheckOptions {
  Common common;                                           // -h, -u and --csv
  std::vector<std::pair<std::string, std::string>> pairs;  // --answers: answer file and report
  std::string variants_dir;
  // Bare words of the command line; reports named through --answers go to `pairs`.
  std::vector<std::string> reports;
};

int run_check(const CLI::App& app, const CheckOptions& o) {
  constexpr std::string_view kUsage = kCheckUsage;
  Run run(app, "check", o.common.utf8);
  if (o.common.help) {
    io::put_text(1, kCheckHelp, run.texts_utf8());
    return 0;
  }
  if (!run.classic_option().empty())
    return run.usage(classic_refused(run.classic_option()), kUsage);
  if (!o.pairs.empty() && !o.variants_dir.empty())
    return run.usage("--answers и --variants вместе не задаются", kUsage);
  // --variants alone also ends here: it says where the answers are, not which reports to check.
  if (o.pairs.empty() && o.reports.empty()) return run.usage("не назван ни один отчет", kUsage);
  // `gustlife check extra.out --answers a.txt r.out` leaves extra.out with no answers, and it is
  // refused rather than checked by the other rule.
  if (!o.pairs.empty() && !o.reports.empty())
    return run.usage("отчет без ответов при --answers: " + o.reports.front(), kUsage);
  course::CheckSettings s;
  // A pair holds the answers first, a CheckCase the report first, hence the swap. After the checks
  // above only one of the two loops adds anything.
  for (const auto& [answers, report] : o.pairs) s.cases.push_back({report, answers, ""});
  // An empty answers name marks a report to be recalculated from its own printed data; with
  // --variants, case_in works out the case from the folder and the report.
  for (const std::string& r : o.reports)
    s.cases.push_back(o.variants_dir.empty() ? course::CheckCase{r, "", ""}
                                             : course::case_in(o.variants_dir, r));
  s.csv = o.common.csv;
  s.utf8 = run.utf8();
  s.texts_utf8 = run.texts_utf8();
  s.diagnostics = run.diagnostics();
  return course::run_check(s);
}

}  // namespace

// Shared by Run::usage and by run_command_line for errors of the parser. The returned code goes up
// unchanged as the exit code of the process.
int usage_error(std::string_view name, const std::string& why, std::string_view usage, bool utf8) {
  io::put_text(2,
               "gustlife " + std::string(name) + ": " + why + "\nИспользование: " +
                   std::string(usage) + "\nСправка: gustlife " + std::string(name) + " --help\n",
               utf8);
  return kUsageErrorCode;
}

// The records point into `app` and their callbacks capture it by reference, so it has to stay in
// place until the chosen one has run. The parser fills the option structures through references,
// and the callbacks' shared pointers keep them alive, so the caller holds the returned vector
// through both the parse and the run.
std::vector<Subcommand> add_subcommands(CLI::App& app) {
  std::vector<Subcommand> commands;

  auto b = std::make_shared<BatchOptions>();
  CLI::App* batch = app.add_subcommand("batch");
  add_common(*batch, b->common, true);
  batch->add_option("--reports", b->reports_dir)->check(not_empty("пустое имя папки отчетов"));
  batch->add_option("--figures", b->figures_dir)->check(not_empty("пустое имя папки рисунков"));
  // Positional: takes the bare words, and every word after `--`, even one that looks like an
  // option.
  batch->add_option("files", b->files);
  commands.push_back({batch, "batch", kBatchUsage, [&app, b] { return run_batch(app, *b); }});

  auto w = std::make_shared<SweepOptions>();
  CLI::App* sweep = app.add_subcommand("sweep");
  add_common(*sweep, w->common, true);
  // One value per --vary. Without this a list option goes on taking words, and in `--vary
  // SN1=60:120:6 a.txt` the file name would become a second range.
  sweep->add_option("--vary", w->ranges)->allow_extra_args(false);
  sweep->add_flag("--force", w->force);
  sweep->add_option("file", w->file);
  commands.push_back({sweep, "sweep", kSweepUsage, [&app, w] { return run_sweep(app, *w); }});

  auto v = std::make_shared<SolveOptions>();
  CLI::App* solve = app.add_subcommand("solve");
  // false because solve has no threads and no choice of JSON tables; it adds --csv and --json
  // itself below.
  add_common(*solve, v->common, false);
  solve->add_flag("--precise", v->precise);
  solve->add_option("--csv", v->common.csv)->check(not_empty("пустое имя файла таблицы"));
  solve->add_option("--json", v->common.json)->check(not_empty("пустое имя файла JSON"));
  solve->add_option("--life", v->flights)->each([v](const std::string&) {
    v->flights_given = true;
  });
  solve->add_option("file", v->file);
  commands.push_back({solve, "solve", kSolveUsage, [&app, v] { return run_solve(app, *v); }});

  auto n = std::make_shared<VariantsOptions>();
  CLI::App* variants = app.add_subcommand("variants");
  add_common(*variants, n->common, false);
  variants->add_option("--count", n->count)->check(whole_number(1, 999, "число вариантов"));
  // Kept as text and checked in run_variants: the range reaches 2^64 - 1, beyond the nine digits
  // of whole_number.
  variants->add_option("--seed", n->seed);
  variants->add_option("--dir", n->dir)->check(not_empty("пустое имя папки"));
  commands.push_back(
      {variants, "variants", kVariantsUsage, [&app, n] { return run_variants(app, *n); }});

  auto c = std::make_shared<CheckOptions>();
  CLI::App* check = app.add_subcommand("check");
  add_common(*check, c->common, false);
  check->add_option("--csv", c->common.csv)->check(not_empty("пустое имя файла таблицы"));
  // Each pair takes two words, an answers file and then a report.
  check->add_option("--answers", c->pairs);
  check->add_option("--variants", c->variants_dir)->check(not_empty("пустое имя папки"));
  check->add_option("reports", c->reports);
  commands.push_back({check, "check", kCheckUsage, [&app, c] { return run_check(app, *c); }});

  // One subcommand per run: after it, a word such as "sweep" is a file name, not a subcommand.
  app.require_subcommand(0, 1);
  return commands;
}

// A result of 0 or more is an exit code and ends the program; -1 tells main that no subcommand was
// named and the classic run goes on with `options`.
int run_command_line(int argc, char** argv, Options& options) {
  // Found from the raw arguments before the parse, because the message of a failed parse already
  // needs it.
  const bool texts_utf8 = texts_in_utf8(argc, argv);
  CLI::App app;
  add_options(app, options);
  const std::vector<Subcommand> subcommands = add_subcommands(app);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // An error inside a subcommand's part gets that subcommand's usage.
    for (const Subcommand& c : subcommands) {
      // parsed() is already true for a subcommand whose own options then failed, which is how the
      // error is assigned to it.
      if (c.app->parsed()) return usage_error(c.name, parse_error_reason(e), c.usage, texts_utf8);
    }
    io::put_text(2, usage_message(e), texts_utf8);
    return kUsageErrorCode;
  }
  // Before the subcommands: `gustlife -h batch` prints the general help and computes nothing.
  if (options.help) {
    io::put_text(1, help_text(), texts_utf8);
    return 0;
  }
  if (options.version) {
    io::put_text(1, "gustlife " + std::string(gustlife::version()) + "\n", true);
    return 0;
  }
  for (const Subcommand& c : subcommands) {
    // At most one can be parsed, as add_subcommands set, so the first match is the only one.
    if (c.app->parsed()) return c.run();
  }
  return -1;
}

}  // namespace gustlife::cli
