// Run-time errors: raising, the enclosing-call trail and the error report text.
#include "output/run_error.h"

#include <cerrno>
#include <vector>

namespace run_error {
namespace {

// Locations of the calls entered so far on this thread, outermost first. The trail is empty
// between runs because every frame is left by the time the driver returns.
std::vector<std::uint32_t>& trail() {
  thread_local std::vector<std::uint32_t> t;
  return t;
}

void hex8(std::string& out, std::uint32_t v) {
  for (int shift = 28; shift >= 0; shift -= 4) out += "0123456789ABCDEF"[(v >> shift) & 0xF];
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

std::string report_text(const RunError& e) {
  std::string s = "Runtime error " + std::to_string(e.code) + " at $";
  hex8(s, e.where[0]);
  s += "\r\n";
  for (int k = 0; k < e.depth; ++k) {
    s += "  $";
    hex8(s, e.where[k]);
    s += "\r\n";
  }
  s += "\r\n";
  return s;
}

// The codes follow the numbering of the system error numbers the program's users know from its
// earlier platform: 2..5 file, path, handles, access; 101 an incomplete write or a full disk; 150
// a write-protected medium; 152 a drive that is not ready. Failures of a kind without such a code
// get codes of their own: 6 a closed handle, 100 a failed read, 109 a closed pipe, 199 any other.
int io_code(int err, IoOp op) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
    case EEXIST:
    case EBUSY:
      return 5;
    case EBADF:
      return 6;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return 101;
    case EPIPE:
      return 109;
    case EROFS:
      return 150;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
      return 152;
    case EIO:
      return op == IoOp::kRead ? 100 : 101;
    default:
      return op == IoOp::kRead ? 100 : 199;
  }
}

}  // namespace run_error
