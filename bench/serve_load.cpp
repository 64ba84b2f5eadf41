// Load on the web front end: starts gustlife-serve on 127.0.0.1 (a free port), drives it with
// concurrent keep-alive clients, stops it with SIGTERM and reports what it measured:
//
//   serve_load GUSTLIFE-SERVE [--clients N] [--api N] [--pages N] [--drawings N] [--memory N]
//              [--per-client N] [--goals] [--no-memory-bound]
//
//   api (no tables)     100000 requests, 16 clients: 21500 req/s, p50 0.70 ms, p99 1.9 ms, 0 errors
//   page (cached)       ...
//   page (new drawing)  ...
//   memory               RSS 105.4 MiB after the warm-up, 143.1 MiB after 50000 more requests,
//                        143.4 MiB after 100000 more, sampled 142.8 to 143.9 MiB (0 errors)
//
// --per-client none starts the server without that option (a build that has none).
//
// Every request is checked (status 200 and a mark of its body); the exit code is 1 when one
// failed, when the server's memory grew by more than 4 MiB over the memory run (at its end or in
// any sample), or when the server did not stop with 0 on SIGTERM. --no-memory-bound is for a
// server built with the address sanitizer, whose quarantine keeps freed memory on purpose; its
// leak check at the exit (an exit code other than 0) stands in for the bound. With --goals it also
// says, for each figure, whether it meets the front end's goal on this machine (never a failure: a
// goal is not a test).
#include <httplib.h>
#include <malloc.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kMemoryGrowthMax = 4.0;  // MiB over the memory run, once settled

const char* const kExampleJson =
    R"({"NAME":"Ivanov","DATE":"22.12.2026","TPS":"Tu-154","SKR":200,"CYA":5,"GO0":100,)"
    R"("GOK":70,"HC":10,"VC":800,"TNAB":0.5,"TKR":3,"TCN":0.5,"NNAD":4,"NYEXP":2.5,"KEF":3,)"
    R"("PRM":2,"SN1":80})";

std::string example_form(const std::string& sn1) {
  return "NAME=Ivanov&DATE=22.12.2026&TPS=Tu-154&SKR=200&CYA=5&GO0=100&GOK=70&HC=10&VC=800&"
         "TNAB=0.5&TKR=3&TCN=0.5&NNAD=4&NYEXP=2.5&KEF=3&PRM=2&SN1=" +
         sn1;
}

struct Server {
  pid_t pid = 0;
  std::atomic<int> port{0};
  std::atomic<bool> ended{false};  // its log has ended
  std::thread drain;               // reads the server's log to its end, keeping only the port
};

// Starts the server with its log on a pipe; the port is read from its first line.
bool start(const std::string& program, const std::string& per_client, Server* s) {
  int out[2];
  if (::pipe(out) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 2);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", 0, 0);
  // Every client of the load comes from one address: the server is told to take them all.
  std::string a0 = program, a1 = "--listen", a2 = "127.0.0.1:0", a3 = "--per-client",
              a4 = per_client;
  char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), a4.data(), nullptr};
  if (per_client == "none") argv[3] = nullptr;
  const int spawned = posix_spawn(&s->pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (spawned != 0) {
    ::close(out[0]);
    return false;
  }
  s->drain = std::thread([fd = out[0], s] {
    std::string head;
    char buffer[65536];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n <= 0) break;
      if (s->port == 0) {
        head.append(buffer, static_cast<std::size_t>(n));
        const std::size_t at = head.find("http://127.0.0.1:");
        const std::size_t end = at == std::string::npos ? at : head.find('/', at + 17);
        if (end != std::string::npos) s->port = std::atoi(head.c_str() + at + 17);
      }
    }
    ::close(fd);
    s->ended = true;
  });
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  while (s->port == 0 && !s->ended && Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return s->port != 0;
}

int stop(Server& s) {
  ::kill(s.pid, SIGTERM);
  int status = 0;
  while (::waitpid(s.pid, &status, 0) < 0) {
  }
  s.drain.join();
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

double rss_mib(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0;
}

// The server's RSS read every 20 ms while it runs: the least and the most seen.
class Sampler {
 public:
  explicit Sampler(pid_t pid)
      : thread_([this, pid] {
          while (!done_) {
            const double mib = rss_mib(pid);
            low_ = std::min(low_.load(), mib);
            high_ = std::max(high_.load(), mib);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
          }
        }) {}
  Sampler(const Sampler&) = delete;
  Sampler& operator=(const Sampler&) = delete;
  ~Sampler() { finish(); }
  void finish() {
    done_ = true;
    if (thread_.joinable()) thread_.join();
  }
  [[nodiscard]] double low() const { return low_; }
  [[nodiscard]] double high() const { return high_; }

 private:
  std::atomic<bool> done_{false};
  std::atomic<double> low_{1e300}, high_{0};
  std::thread thread_;
};

struct Figures {
  std::size_t requests = 0, errors = 0;
  double seconds = 0, p50 = 0, p99 = 0;  // ms
  [[nodiscard]] double per_second() const { return requests / seconds; }
};

// `count` requests over `clients` keep-alive connections; request k is made by `ask(client, k)`,
// which says whether its answer was right.
Figures run(int port, int clients, std::size_t count,
            const std::function<bool(httplib::Client&, std::size_t)>& ask) {
  std::atomic<std::size_t> next{0}, errors{0};
  std::vector<std::vector<double>> latencies(static_cast<std::size_t>(clients));
  const auto begun = Clock::now();
  std::vector<std::thread> threads;
  threads.reserve(static_cast<std::size_t>(clients));
  for (int c = 0; c < clients; ++c) {
    threads.emplace_back([&, c] {
      httplib::Client client("127.0.0.1", port);
      client.set_keep_alive(true);
      client.set_tcp_nodelay(true);
      client.set_read_timeout(60, 0);
      for (std::size_t k; (k = next++) < count;) {
        const auto t0 = Clock::now();
        const bool ok = ask(client, k);
        latencies[static_cast<std::size_t>(c)].push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        if (!ok) ++errors;
      }
    });
  }
  for (auto& t : threads) t.join();
  Figures f;
  f.seconds = std::chrono::duration<double>(Clock::now() - begun).count();
  std::vector<double> all;
  for (const auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
  std::sort(all.begin(), all.end());
  f.requests = all.size();
  f.errors = errors;
  if (!all.empty()) {
    f.p50 = all[all.size() / 2];
    f.p99 = all[std::min(all.size() - 1, all.size() * 99 / 100)];
  }
  return f;
}

bool api_ok(httplib::Client& c, std::size_t) {
  const auto r = c.Post("/api/v1/calculate", kExampleJson, "application/json");
  return r && r->status == 200 && r->body.find("\"status\":\"ok\"") != std::string::npos;
}

bool page_ok(httplib::Client& c, const std::string& sn1) {
  const auto r = c.Post("/flight", example_form(sn1), "application/x-www-form-urlencoded");
  return r && r->status == 200 && r->body.find("id=\"r-TRES\"") != std::string::npos;
}

void say(const char* what, const Figures& f, int clients) {
  std::printf("%-20s %zu requests, %d clients: %.0f req/s, p50 %.2f ms, p99 %.2f ms, %zu errors\n",
              what, f.requests, clients, f.per_second(), f.p50, f.p99, f.errors);
}

void goal(bool goals, bool met, const char* text) {
  if (goals) std::printf("  goal %s: %s\n", text, met ? "met" : "NOT met");
}

std::size_t count_of(const char* text) {
  return static_cast<std::size_t>(std::strtoull(text, nullptr, 10));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: serve_load GUSTLIFE-SERVE [--clients N] [--api N] [--pages N] "
                 "[--drawings N] [--memory N] [--per-client N] [--goals] [--no-memory-bound]\n");
    return 64;
  }
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  int clients = std::min(16, 2 * cores);
  std::size_t api = 100000, pages = 2000, drawings = 20, memory = 100000;
  bool goals = false, bound = true;
  std::string per_client;  // passed on to the server when given
  for (int k = 2; k < argc; ++k) {
    const std::string a = argv[k];
    if (a == "--goals") {
      goals = true;
    } else if (a == "--no-memory-bound") {
      bound = false;
    } else if (k + 1 < argc) {
      const char* v = argv[++k];
      if (a == "--clients") clients = std::max(1, std::atoi(v));
      if (a == "--api") api = count_of(v);
      if (a == "--pages") pages = count_of(v);
      if (a == "--drawings") drawings = count_of(v);
      if (a == "--memory") memory = count_of(v);
      if (a == "--per-client") per_client = v;
    }
  }
  // Every client of the load comes from 127.0.0.1: without --per-client the server is told to
  // take them all, with room for the connections of a finished phase that are still closing, or
  // its bound per address would refuse the load's own clients.
  if (per_client.empty()) per_client = std::to_string(std::max(64, 4 * clients));
  ::signal(SIGPIPE, SIG_IGN);
  // The clients' own reading of each 1.3 MB page would otherwise map and unmap a fresh block for
  // it, time that is the client's and not the server's: their blocks are kept for reuse.
  ::mallopt(M_MMAP_THRESHOLD, 64 << 20);
  ::mallopt(M_TRIM_THRESHOLD, 128 << 20);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  Server s;
  if (!start(argv[1], per_client, &s)) {
    std::fprintf(stderr, "serve_load: %s did not start\n", argv[1]);
    return 1;
  }
  bool failed = false;

  // Warm-up: the example's drawing made once, every connection thread started.
  const Figures warm = run(s.port, clients, 2000, [](httplib::Client& c, std::size_t k) {
    return k % 10 == 0 ? page_ok(c, "80") : api_ok(c, k);
  });
  failed = failed || warm.errors != 0;
  const double before = rss_mib(s.pid);

  const Figures a = run(s.port, clients, api, api_ok);
  say("api (no tables)", a, clients);
  goal(goals, a.per_second() >= 20000, "at least 20000 flights a second");
  const Figures p =
      run(s.port, clients, pages, [](httplib::Client& c, std::size_t) { return page_ok(c, "80"); });
  say("page (cached)", p, clients);
  // The page's goal is set at 8 clients: at another count it is said, not checked.
  if (clients == 8)
    goal(goals, p.p50 <= 2.5, "at most 2.5 ms at 8 clients");
  else if (goals)
    std::printf("  goal at most 2.5 ms at 8 clients: not checked at %d clients\n", clients);
  // A drawing of answers not drawn before, one at a time: SN1 = 80.001, 80.002, ...
  const Figures d = run(s.port, 1, drawings, [](httplib::Client& c, std::size_t k) {
    return page_ok(c, "80." + std::to_string(1001 + k).substr(1));
  });
  say("page (new drawing)", d, 1);
  goal(goals, d.p50 < 150, "under 150 ms");
  failed = failed || a.errors != 0 || p.errors != 0 || d.errors != 0;

  // The memory run: API requests and cached pages, nine to one. Half as many first settle the
  // allocator's pools of every connection thread (each thread's first large responses grow its
  // own pool, once); then the server must keep its size over `memory` more.
  const auto mixed = [](httplib::Client& c, std::size_t k) {
    return k % 10 == 0 ? page_ok(c, "80") : api_ok(c, k);
  };
  const Figures settle = run(s.port, clients, memory / 2, mixed);
  const double start_rss = rss_mib(s.pid);
  Sampler sampled(s.pid);
  const Figures m = run(s.port, clients, memory, mixed);
  sampled.finish();
  const double after = rss_mib(s.pid);
  std::printf(
      "memory               RSS %.1f MiB after the warm-up, %.1f MiB after %zu more "
      "requests, %.1f MiB after %zu more, sampled %.1f to %.1f MiB (%zu errors)\n",
      before, start_rss, settle.requests, after, m.requests, sampled.low(), sampled.high(),
      settle.errors + m.errors);
  const double growth = std::max(after, sampled.high()) - start_rss;
  if (settle.errors != 0 || m.errors != 0 || (bound && growth > kMemoryGrowthMax)) failed = true;

  const int code = stop(s);
  if (code != 0) {
    std::fprintf(stderr, "serve_load: the server ended with %d on SIGTERM\n", code);
    failed = true;
  }
  return failed ? 1 : 0;
}
