/* The floor of the whole-run benchmark (bench/whole_run.sh): a plain C program, linked
 * statically, that does the input and output of one gustlife run on examples/band_split_10km.txt
 * and nothing else. It costs what any process that reads these answers and writes these bytes
 * costs here.
 *
 * It makes gustlife's system calls in gustlife's order: the limit on the data segment read,
 * SIGPIPE and SIGXFSZ ignored, both standard descriptors asked whether they are terminals,
 * kavrel.out checked, its folder looked at, the file opened without waiting, made blocking,
 * locked and looked at, then the same console bytes in the same writes (minimal_run_bytes.h,
 * captured from a run of the built gustlife by bench/capture_writes.py), reading one answer line
 * after each prompt (a write that does not end with CR LF) from a 4096-byte buffer, then with the
 * ending signals held the same report bytes to kavrel.out, written over what it held, in pieces
 * of at least 4096 bytes ending at a line end and the rest at the close, the file cut to them, and
 * a last read for the final Enter. It exits 0. */
#define _DEFAULT_SOURCE

#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "minimal_run_bytes.h"

static char in_buf[4096];
static size_t in_pos, in_len;

/* Skips the rest of the current input line; 0 at the end of the input. */
static int skip_line(void) {
  for (;;) {
    if (in_pos == in_len) {
      ssize_t n = read(0, in_buf, sizeof in_buf);
      if (n <= 0) return 0;
      in_pos = 0;
      in_len = (size_t)n;
    }
    if (in_buf[in_pos++] == '\n') return 1;
  }
}

static int write_all(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w <= 0) return 0;
    p += w;
    n -= (size_t)w;
  }
  return 1;
}

int main(void) {
  struct rlimit data;
  getrlimit(RLIMIT_DATA, &data);
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
  (void)isatty(0);
  (void)isatty(1);
  struct stat st;
  stat("kavrel.out", &st);
  int dir = open(".", O_RDONLY | O_CLOEXEC | O_DIRECTORY);
  if (dir < 0) return 1;
  fstat(dir, &st);
  fstatat(dir, "kavrel.out", &st, AT_SYMLINK_NOFOLLOW);
  close(dir);
  int fd = open("kavrel.out", O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) return 1;
  if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) return 1;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) return 1;
  fstat(fd, &st);

  const char* p = kConsole;
  for (size_t k = 0; k < sizeof kConsoleWrites / sizeof kConsoleWrites[0]; ++k) {
    size_t n = kConsoleWrites[k];
    if (!write_all(1, p, n)) return 1;
    if (n < 2 || p[n - 2] != '\r' || p[n - 1] != '\n') skip_line();
    p += n;
  }

  sigset_t ending, saved;
  sigemptyset(&ending);
  sigaddset(&ending, SIGINT);
  sigaddset(&ending, SIGTERM);
  sigaddset(&ending, SIGHUP);
  sigaddset(&ending, SIGQUIT);
  sigprocmask(SIG_BLOCK, &ending, &saved);
  const char* report = kReport;
  const char* end = kReport + sizeof kReport - 1;
  const char* from = report;
  while (report < end) {
    const char* eol = memchr(report, '\n', (size_t)(end - report));
    report = eol ? eol + 1 : end;
    if (report - from >= 4096) {
      if (!write_all(fd, from, (size_t)(report - from))) return 1;
      from = report;
    }
  }
  if (!write_all(fd, from, (size_t)(end - from))) return 1;
  if (ftruncate(fd, (off_t)(sizeof kReport - 1)) != 0) return 1;
  if (close(fd) != 0) return 1;
  sigprocmask(SIG_SETMASK, &saved, NULL);
  skip_line();
  return 0;
}
