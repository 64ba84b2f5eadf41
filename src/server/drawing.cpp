// Drawings by gustlife-figures --stdout, one process each, kept by the answers.
#include "server/drawing.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "gustlife/questions.h"
#include "output/language/language.h"
#include "output/system/console.h"
#include "request/request.h"

// Runs the drawing program once per distinct drawing and keeps the output in memory.
// Drawings::get() looks the key up under mutex_; the first caller for a key publishes an Entry,
// waits for a free worker and calls draw() with the lock released, while later callers wait on
// that Entry. draw() sends the request down one pipe, reads the files back from another until end
// of file or the deadline, and reaps the process. Successful drawings go to keep(), which evicts
// old ones by size; failures are forgotten, so the next request tries again.
extern char** environ;

namespace gustlife::server {

const Figure kFigures[5] = {{"profile", "профиль полета"},
                            {"exceedance", "повторяемость перегрузок"},
                            {"damage", "повреждение по классам и режимам"},
                            {"sn-curve", "кривая усталости"},
                            {"gag-search", "поиск цикла ЗВЗ"}};

namespace {

constexpr int kDrawingTimeoutMs = 30000;  // a worker that takes longer is stopped

using Files = std::map<std::string, std::string>;

// The cache key: the language of the texts, every answer exactly, the reals by their bits.
std::string key_of(const gustlife::Answers& a, const std::string& what) {
  std::string k = std::string(lang::code(lang::current())) + '\0' + what;
  for (const std::string* t : {&a.NAME, &a.DATE, &a.TPS}) {
    k += '\0';
    k += std::to_string(t->size());
    k += ':';
    k += *t;
  }
  for (const RealAnswer& f : kRealAnswers) {
    const double v = a.*f.field;
    char bits[sizeof v];
    std::memcpy(bits, &v, sizeof v);
    k.append(bits, sizeof bits);
  }
  k += std::to_string(a.PRM);
  return k;
}

// The files of the worker's output: "NAME SIZE\n" and SIZE bytes, again and again.
bool parse_files(const std::string& out, Files* files) {
  // Example: "profile.png 3\nabc" has its newline at 13 and its last space at 11, so "profile.png"
  // gets the 3 bytes from 14 and `at` moves to 17, the end. Searching for the last space allows
  // spaces within a name.
  std::size_t at = 0;
  while (at < out.size()) {
    const std::size_t nl = out.find('\n', at);
    if (nl == std::string::npos) return false;
    const std::string head = out.substr(at, nl - at);
    const std::size_t sp = head.rfind(' ');
    if (sp == std::string::npos || sp == 0) return false;
    std::size_t size = 0;
    for (std::size_t i = sp + 1; i < head.size(); ++i) {
      if (head[i] < '0' || head[i] > '9') return false;
      size = size * 10 + static_cast<std::size_t>(head[i] - '0');
      // Checked after each digit, so a long number is rejected before the multiplication can
      // overflow.
      if (size > out.size()) return false;
    }
    if (nl + 1 + size > out.size()) return false;
    (*files)[head.substr(0, sp)] = out.substr(nl + 1, size);
    at = nl + 1 + size;
  }
  return !files->empty();
}

struct Pipe {
  int fd[2] = {-1, -1};
  ~Pipe() {
    close_end(0);
    close_end(1);
  }
  // Sets the descriptor to -1, so closing twice does nothing. Otherwise the destructor could close
  // a number that another thread has since been given.
  void close_end(int k) {
    if (fd[k] >= 0) ::close(fd[k]);
    fd[k] = -1;
  }
};

// The request that the worker reads: the answers, the language of the page's texts, drawn to
// standard output. False when the answers cannot be encoded.
bool request_of(const gustlife::Answers& answers, std::string& request) {
  try {
    request::Request r{"", "", true, 1};
    r.lang = std::string(lang::code(lang::current()));  // the page's and the figures' texts
    request = request::encode_request({{"", answers}}, r);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Starts `program --stdout what` reading `in` and writing `out`; posix_spawn's result.
int spawn_worker(const std::string& program, const std::string& what, const Pipe& in,
                 const Pipe& out, pid_t& pid) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in.fd[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out.fd[1], 1);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigfillset(&defaults);
  // The server blocks its stop signals in every thread and ignores SIGPIPE; the worker starts
  // with neither.
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  std::string name = "gustlife-figures", flag = "--stdout", arg = what;
  char* argv[] = {name.data(), flag.data(), arg.data(), nullptr};
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return spawned;
}

// Everything the worker writes to `fd` until it closes it, into `output`; false when the
// deadline of kDrawingTimeoutMs comes first.
bool read_until_closed(int fd, std::string& output) {
  char buffer[65536];
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kDrawingTimeoutMs);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return true;
    output.append(buffer, static_cast<std::size_t>(n));
  }
}

// The worker's wait status, once it has ended.
int ended(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// Why a worker drew nothing: its deadline, its signal, the first line it wrote, or its code.
std::string failure_of(bool timed_out, int status, const std::string& output) {
  std::string why;
  if (timed_out)
    why = lang::put_in("программа рисунков не уложилась в {} с",
                       {std::to_string(kDrawingTimeoutMs / 1000)});
  else if (WIFSIGNALED(status))
    why =
        lang::put_in("программа рисунков прервана сигналом {}", {std::to_string(WTERMSIG(status))});
  else
    why = output.substr(0, std::min<std::size_t>(output.find('\n'), 500));
  if (why.empty())
    why = lang::put_in("программа рисунков завершилась с кодом {}",
                       {std::to_string(WEXITSTATUS(status))});
  return why;
}

}  // namespace

// Held by shared_ptr because waiters still read it after a failed drawing has been erased from the
// map. `drawing` may be read only once `done` is true, under mutex_.
struct Drawings::Entry {
  bool done = false;
  Drawing drawing;
  std::size_t bytes = 0;
  std::condition_variable ready;
};

Drawing Drawings::draw(const gustlife::Answers& answers, const std::string& what) {
  Drawing d;
  std::string request;
  if (!request_of(answers, request)) {
    d.why = lang::deferred("ответы не переданы программе рисунков");
    return d;
  }
  Pipe in, out;
  if (::pipe2(in.fd, O_CLOEXEC) != 0 || ::pipe2(out.fd, O_CLOEXEC) != 0) {
    d.why = lang::filled("канал к программе рисунков не открыт: {}", {std::strerror(errno)});
    return d;
  }
  pid_t pid = 0;
  const int spawned = spawn_worker(settings_.program, what, in, out, pid);
  if (spawned != 0) {
    d.why =
        lang::filled("программа {} не запущена: {}", {settings_.program, std::strerror(spawned)});
    return d;
  }
  in.close_end(0);
  out.close_end(1);
  (void)io::write_all(in.fd[1], request);  // the worker reads all of it before it writes
  in.close_end(1);
  std::string output;
  const bool timed_out = !read_until_closed(out.fd[0], output);
  if (timed_out) ::kill(pid, SIGKILL);
  const int status = ended(pid);
  auto files = std::make_shared<Files>();
  if (!timed_out && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
      parse_files(output, files.get())) {
    d.status = Drawing::kDrawn;
    d.files = std::move(files);
    return d;
  }
  d.why = failure_of(timed_out, status, output);
  return d;
}

// Call with mutex_ held, once per entry, since the sizes are added to running totals.
void Drawings::keep(const std::string& key, const std::shared_ptr<Entry>& e) {
  for (const auto& [name, bytes] : *e->drawing.files) e->bytes += name.size() + bytes.size();
  bytes_ += e->bytes;
  order_.push_front(key);
  // The newest drawing stays even if it alone exceeds the limit. With a limit of 100, adding 50 to
  // 60 makes 110, and the older one goes. Responses still using its files hold them by shared_ptr.
  while (bytes_ > settings_.cache_bytes && order_.size() > 1) {
    const std::string old = order_.back();
    order_.pop_back();
    auto it = entries_.find(old);
    if (it != entries_.end()) {
      bytes_ -= it->second->bytes;
      entries_.erase(it);
    }
  }
}

Drawing Drawings::get(const gustlife::Answers& answers, const std::string& what) {
  const std::string key = key_of(answers, what);
  std::unique_lock<std::mutex> lock(mutex_);
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    std::shared_ptr<Entry> e = it->second;
    e->ready.wait(lock, [&] { return e->done; });
    Drawing d = e->drawing;
    if (d.status == Drawing::kDrawn) {
      d.cached = true;
      order_.remove(key);
      order_.push_front(key);
    }
    return d;
  }
  // With 2 workers and 8 places, ten different drawings can be in progress and the eleventh is
  // refused. Callers joining a drawing already in progress take no place.
  if (running_ >= settings_.workers && queued_ >= settings_.waiting) {
    Drawing busy;
    busy.status = Drawing::kBusy;
    return busy;
  }
  auto e = std::make_shared<Entry>();
  // Published before waiting for a worker, so that an identical request joins this one instead of
  // queueing its own.
  entries_[key] = e;
  ++queued_;
  free_.wait(lock, [&] { return running_ < settings_.workers; });
  --queued_;
  ++running_;
  // Drawing can take seconds; without the lock, other requests can still be served from memory.
  lock.unlock();
  Drawing d = draw(answers, what);
  lock.lock();
  --running_;
  ++drawn_;
  free_.notify_one();
  e->drawing = d;
  e->done = true;
  e->ready.notify_all();
  if (d.status == Drawing::kDrawn)
    keep(key, e);
  else
    entries_.erase(key);
  return d;
}

// Counts every finished run of draw(), failed ones included.
std::size_t Drawings::drawn() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return drawn_;
}

}  // namespace gustlife::server
