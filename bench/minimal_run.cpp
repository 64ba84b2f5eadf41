// The smallest program with the console and file traffic of one gustlife run, as the yardstick of
// the whole-run benchmark (bench/whole_run.sh): what starting a C++ program, answering seventeen
// questions and writing the same number of bytes costs with no calculation at all.
//
// It writes a prompt before each of the seventeen answer lines (a dialogue must hand each prompt
// to the console before it waits for the answer), then the rest of a console text of the size of
// gustlife's for examples/band_split_10km.txt, then "kavrel.out" of the size of gustlife's report
// for that flight, and exits 0. It is built without Google Benchmark, as a plain program.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

constexpr int kQuestions = 17;
constexpr std::size_t kConsoleSize = 1649;  // gustlife's console text for band_split_10km
constexpr std::size_t kReportSize = 4692;   // gustlife's kavrel.out for band_split_10km

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Fills `text` with lines of 78 bytes and CR LF up to exactly `size` bytes.
void fill_to(std::string& text, std::size_t size) {
  while (text.size() < size) {
    std::string line(78, '-');
    line += "\r\n";
    text += line;
  }
  text.resize(size);
}

// The answer lines, read as they come: the next line of the input without its line end.
class Lines {
 public:
  std::string next() {
    std::string line;
    for (;;) {
      if (pos_ == len_) {
        ssize_t n = ::read(0, buf_, sizeof buf_);
        if (n <= 0) return line;
        pos_ = 0;
        len_ = static_cast<std::size_t>(n);
      }
      char c = buf_[pos_++];
      if (c == '\n') return line;
      if (c != '\r') line.push_back(c);
    }
  }

 private:
  char buf_[4096];
  std::size_t pos_ = 0, len_ = 0;
};

}  // namespace

int main() {
  Lines in;
  std::string console, report;
  for (int q = 1; q <= kQuestions; ++q) {
    char prompt[32];
    int n = std::snprintf(prompt, sizeof prompt, "Answer %2d = ", q);
    console.append(prompt, static_cast<std::size_t>(n));
    if (!write_all(1, std::string_view(prompt, static_cast<std::size_t>(n)))) return 1;
    std::string answer = in.next();
    report += answer;
    report += "\r\n";
  }
  std::string summary = "\r\nSummary\r\n";
  fill_to(summary, kConsoleSize - console.size());
  if (!write_all(1, summary)) return 1;
  fill_to(report, kReportSize);
  int fd = ::open("kavrel.out", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return 1;
  bool ok = write_all(fd, report);
  return ::close(fd) == 0 && ok ? 0 : 1;
}
