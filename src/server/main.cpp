// gustlife-serve: the web front end of gustlife for a class (gustlife serve starts it).
//
//   gustlife serve                          http://127.0.0.1:8080/ on this machine only
//   gustlife serve --listen 0.0.0.0:8080    the same for every machine of the lab network
//
// It writes no file and sends nothing anywhere: every flight is calculated and drawn in memory
// for the request that asks for it. Standard error gets one line per request.
#include <malloc.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "cli/parse_error.h"
#include "gustlife/gustlife.h"
#include "output/encoding/code_page.h"
#include "output/language/language.h"
#include "output/system/posix.h"
#include "server/app.h"
#include "server/drawing.h"
#include "server/listener.h"
#include "server/log.h"
#include "server/practice.h"

namespace gustlife::server {
namespace {

// Runs the server process from the command line to its exit code. run() checks the options, blocks
// the stop signals, builds the drawings, the routes and the listener, then serves on the main
// thread while a second thread waits for SIGINT or SIGTERM and stops the listener. The code is 64
// for a bad command line, 1 when the address cannot be opened or a standard exception escapes, and
// 0 after the help or a stop.
constexpr int kUsageCode = 64;

constexpr std::string_view kHelp =
    "gustlife serve: расчет в браузере для учебного класса.\n"
    "\n"
    "Использование:\n"
    "  gustlife serve [--listen АДРЕС:ПОРТ] [--threads N] [--connections N] [--per-client N]\n"
    "\n"
    "По умолчанию сервер слушает 127.0.0.1:8080: страницу http://127.0.0.1:8080/ откроет\n"
    "только браузер этого компьютера. Чтобы ее открыли компьютеры класса, запустите\n"
    "  gustlife serve --listen 0.0.0.0:8080\n"
    "и дайте студентам адрес http://ИМЯ-ИЛИ-IP-ЭТОГО-КОМПЬЮТЕРА:8080/.\n"
    "\n"
    "Параметры:\n"
    "  -h, --help              эта справка\n"
    "      --listen АДРЕС:ПОРТ адрес и порт (127.0.0.1:8080; 0.0.0.0:8080 - все сети;\n"
    "                          [::1]:8080 - IPv6; порт 0 - любой свободный)\n"
    "      --threads N         соединений обслуживается одновременно (по умолчанию 2 на ядро,\n"
    "                          не меньше 32); остальные открытые ждут очереди\n"
    "      --connections N     соединений открыто всего, обслуживаемых и ждущих (512);\n"
    "                          следующему сразу отвечает 503\n"
    "      --per-client N      из них с одного адреса (16); класс за одним адресом NAT\n"
    "                          увеличивает это число: около 8 на студента\n"
    "      --drawings N        рисунков строится одновременно (по умолчанию половина ядер)\n"
    "      --request-timeout С запрос должен прийти целиком, с заголовками, за С секунд\n"
    "                          от первого байта (10), иначе ответ 408\n"
    "      --write-timeout С   клиент, который С секунд не берет ответ (10), отключается;\n"
    "                          весь ответ должен быть взят за 12*С секунд (не меньше 120)\n"
    "      --lang ЯЗЫК         язык сервера и его страниц, когда браузер не просит другого:\n"
    "                          ru или en\n"
    "      --practice          режим упражнения: ход расчета не показан сразу, студент\n"
    "                          решает его шаги сам и сервер проверяет каждый (/practice)\n"
    "\n"
    "Сервер не пишет файлов и ничего никуда не отправляет. В стандартный поток ошибок - строка\n"
    "на запрос: время, метод, путь, код ответа, длительность от первого байта запроса,\n"
    "что доставлено (complete, cut, reset) и сколько байт (без ответов расчета).\n"
    "Останавливается по Ctrl+C, SIGTERM или SIGHUP (закрытый терминал): начатые запросы\n"
    "завершаются, код 0. Под nohup SIGHUP не останавливает сервер.\n";

// The command line's own texts follow the locale, as gustlife's help does: UTF-8 when the first of
// LC_ALL, LC_CTYPE, LANG that is set names it, CP866 otherwise.
bool locale_utf8() {
  for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(var);
    if (value && *value) {
      std::string v;
      for (const char* p = value; *p; ++p) v += static_cast<char>(std::tolower(*p));
      return v.find("utf-8") != std::string::npos || v.find("utf8") != std::string::npos;
    }
  }
  return false;
}

// The language of the server's own texts (this help, its usage lines, its log): --lang, else,
// where someone types at a terminal, the environment's; Russian otherwise, as gustlife decides.
// The pages' language is --lang's alone: a browser asks for its own.
lang::Language own_language(int argc, char** argv) {
  if (const std::optional<lang::Language> given = lang::named_in_arguments(argc, argv))
    return *given;
  return ::isatty(0) == 1 && ::isatty(1) == 1 ? lang::from_environment() : lang::Language{};
}

void put_text(int fd, std::string_view utf8) {
  const std::string bytes = locale_utf8() ? std::string(utf8) : cp866::from_utf8(utf8);
  (void)!::write(fd, bytes.data(), bytes.size());
}

int usage(const std::string& why) {
  put_text(2, "gustlife serve: " + why + "\n" +
                  lang::said("Использование: gustlife serve [--listen АДРЕС:ПОРТ] [--threads N]\n"
                             "Справка: gustlife serve --help\n"));
  return kUsageCode;
}

// "127.0.0.1:8080", "[::1]:8080" -> host and port; false when it is neither.
bool split_address(const std::string& text, std::string* host, int* port) {
  // The last colon separates the port, since an IPv6 host has colons of its own. The size test
  // leaves one to five characters after it, so p below stays within 99999 and cannot overflow.
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon + 1 == text.size() || colon + 6 < text.size())
    return false;
  std::string h = text.substr(0, colon);
  if (h.size() >= 2 && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
  // Tested after the brackets are removed, so that "[]:80" is refused as well as ":80".
  if (h.empty()) return false;
  int p = 0;
  for (std::size_t i = colon + 1; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    p = p * 10 + (text[i] - '0');
  }
  // Port 0 passes and lets the system choose one. The outputs are written only past this last
  // check, so a refused text leaves them as they were.
  if (p > 65535) return false;
  *host = h;
  *port = p;
  return true;
}

// "--threads: от 1 до 4096", in the language of the server's texts.
std::string between(std::string_view option, int low, std::string_view high) {
  return std::string(option) + ": " + lang::filled("от {} до {}", {std::to_string(low), high});
}

int run(int argc, char** argv) {
  lang::set_current(own_language(argc, argv));
  CLI::App app;
  app.set_help_flag();
  bool help = false;
  std::string listen = "127.0.0.1:8080";
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  int threads = std::max(32, 2 * cores), drawings = std::max(1, cores / 2);
  app.add_flag("-h,--help", help);
  app.add_option("--listen", listen);
  app.add_option("--threads", threads);
  app.add_option("--drawings", drawings);
  int timeout = 10;
  app.add_option("--request-timeout", timeout);
  int write_timeout = 10;
  app.add_option("--write-timeout", write_timeout);
  ListenSettings ls;
  app.add_option("--connections", ls.connections);
  app.add_option("--per-client", ls.per_client);
  bool practice = false;
  app.add_flag("--practice", practice);
  std::string language = "ru";
  app.add_option("--lang", language)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return usage(cli::parse_error_reason(e));
  }
  if (help) {
    put_text(1, lang::tr(kHelp));
    return 0;
  }
  // The pages' language where a request names none (no lang field, no Accept-Language of ours).
  const std::optional<lang::Language> pages = lang::parse(language);
  if (!pages) return usage(lang::said("--lang: ru или en"));
  if (!split_address(listen, &ls.host, &ls.port))
    return usage(lang::filled("адрес \"{}\" не в форме АДРЕС:ПОРТ (127.0.0.1:8080)", {listen}));
  const std::string seconds = lang::said("3600 секунд");
  if (threads < 1 || threads > 4096) return usage(between("--threads", 1, "4096"));
  if (drawings < 1 || drawings > 256) return usage(between("--drawings", 1, "256"));
  if (timeout < 1 || timeout > 3600) return usage(between("--request-timeout", 1, seconds));
  if (ls.connections < 1 || ls.connections > 1000000)
    return usage(between("--connections", 1, "1000000"));
  if (ls.per_client < 1 || ls.per_client > ls.connections)
    return usage(
        between("--per-client", 1,
                lang::filled("числа --connections ({})", {std::to_string(ls.connections)})));
  if (write_timeout < 1 || write_timeout > 3600)
    return usage(between("--write-timeout", 1, seconds));
  ls.read_deadline = std::chrono::seconds(timeout);
  ls.write_stall = std::chrono::seconds(write_timeout);
  ls.write_deadline = std::max(ls.write_deadline, 12 * ls.write_stall);
  ls.threads = threads;

  // Every connection past the bounds is answered: it needs a descriptor of its own, so the
  // limit of open files is raised as far as it may be.
  rlimit files{};
  if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &files);
  }
  // Blocks of a request or a response larger than this are mapped and given back to the system
  // at their free; without a fixed threshold malloc raises it after the first such free and
  // keeps what a flood of large requests once needed.
  ::mallopt(M_MMAP_THRESHOLD, 256 * 1024);

  // Every thread starts with the stop signals blocked; one thread waits for them. A SIGHUP that
  // was ignored at the start (nohup) stays ignored.
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGTERM);
  sigaddset(&stops, SIGINT);
  struct sigaction hup {};
  if (::sigaction(SIGHUP, nullptr, &hup) == 0 && hup.sa_handler != SIG_IGN)
    sigaddset(&stops, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &stops, nullptr);
  ::signal(SIGPIPE, SIG_IGN);

  DrawingSettings ds;
  ds.program = io::own_folder() + "gustlife-figures";
  ds.workers = drawings;
  ds.waiting = 4 * drawings;
  Drawings figures(ds);
  Routes routes;
  if (practice) practice_start();
  add_routes(routes, figures, practice, *pages);
  // The refusals past the bounds are made once, before any request says its language.
  std::optional<Listener> made;
  {
    const lang::Scope in(*pages);
    made.emplace(routes, ls);
  }
  Listener& listener = *made;
  std::string error;
  if (!listener.open(&error)) {
    put_text(2, "gustlife serve: " + error + "\n");
    return 1;
  }
  const std::string shown = ls.host.find(':') != std::string::npos ? "[" + ls.host + "]" : ls.host;
  log_note(lang::filled(
      "gustlife {} слушает http://{}:{}/ ({} соединений, {} рисунков "
      "одновременно; соединений до {}, с одного адреса до {})",
      {gustlife::version(), shown, std::to_string(listener.port()), std::to_string(threads),
       std::to_string(drawings), std::to_string(ls.connections), std::to_string(ls.per_client)}));
  std::thread waiter([&] {
    int sig = 0;
    sigwait(&stops, &sig);
    log_note(lang::filled("получен {}: новые запросы не принимаются, начатые завершаются",
                          {sig == SIGTERM  ? "SIGTERM"
                           : sig == SIGHUP ? "SIGHUP"
                                           : "SIGINT"}));
    listener.stop();
  });
  listener.run();
  log_note(lang::said("остановлен"));
  // The waiter has returned from sigwait (it is what stopped the listener).
  waiter.join();
  return 0;
}

}  // namespace
}  // namespace gustlife::server

int main(int argc, char** argv) {
  try {
    return gustlife::server::run(argc, argv);
  } catch (const std::exception& e) {
    const std::string line =
        "gustlife serve: " + gustlife::lang::said("внутренняя ошибка: ") + e.what() + "\n";
    (void)!::write(2, line.data(), line.size());
    return 1;
  }
}
