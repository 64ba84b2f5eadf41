// Run-time errors: raising, the enclosing-call trail and the error report text.
#include "output/errors/run_error.h"

#include <cerrno>
#include <string_view>
#include <vector>

namespace gustlife::run_error {
namespace {

// Locations of the calls entered so far on this thread, outermost first. The trail is empty
// between runs because every frame is left by the time the driver returns.
std::vector<std::uint32_t>& trail() {
  thread_local std::vector<std::uint32_t> t;
  return t;
}

// Appends to buf at n.
void put(char* buf, std::size_t& n, std::string_view text) {
  for (char c : text) buf[n++] = c;
}
void put_hex8(char* buf, std::size_t& n, std::uint32_t v) {
  for (int shift = 28; shift >= 0; shift -= 4) buf[n++] = "0123456789ABCDEF"[(v >> shift) & 0xF];
}

}  // namespace

Frame::Frame(std::uint32_t site) {
  trail().push_back(site);
}
Frame::~Frame() {
  trail().pop_back();
}

void raise(int code, std::uint32_t site) {
  RunError e;
  e.code = code;
  e.where[e.depth++] = site;
  const auto& t = trail();
  for (auto it = t.rbegin(); it != t.rend() && e.depth < RunError::kDepthMax; ++it)
    e.where[e.depth++] = *it;
  throw e;
}

std::size_t format_report(const RunError& e, char (&buf)[kReportTextMax]) noexcept {
  std::size_t n = 0;
  put(buf, n, "Runtime error ");
  char digits[12];
  int d = 0;
  unsigned code = static_cast<unsigned>(e.code);
  do digits[d++] = static_cast<char>('0' + code % 10), code /= 10;
  while (code != 0);
  while (d > 0) buf[n++] = digits[--d];
  put(buf, n, " at $");
  put_hex8(buf, n, e.where[0]);
  put(buf, n, "\r\n");
  for (int k = 0; k < e.depth; ++k) {
    put(buf, n, "  $");
    put_hex8(buf, n, e.where[k]);
    put(buf, n, "\r\n");
  }
  put(buf, n, "\r\n");
  return n;
}

}  // namespace gustlife::run_error
