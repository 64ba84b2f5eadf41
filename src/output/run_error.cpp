// Run-time errors: raising, the enclosing-call trail and the error report text.
#include "output/run_error.h"

#include <cerrno>
#include <cstdio>

namespace {

// Locations of the calls entered so far, outermost first. The run is single-threaded; the trail
// is empty between runs because every frame is left by the time the driver returns.
std::vector<std::uint32_t>& trail() {
  static std::vector<std::uint32_t> t;
  return t;
}

void hex8(std::string& out, std::uint32_t v) {
  char buf[9];
  std::snprintf(buf, sizeof buf, "%08X", static_cast<unsigned>(v));
  out += buf;
}

}  // namespace

ErrorFrame::ErrorFrame(std::uint32_t site) {
  trail().push_back(site);
}
ErrorFrame::~ErrorFrame() {
  trail().pop_back();
}

void RUNTIME_ERROR(int code, std::uint32_t site) {
  RunError e{code, {site}};
  const auto& t = trail();
  for (auto it = t.rbegin(); it != t.rend(); ++it) e.where.push_back(*it);
  throw e;
}

std::string RUNTIME_ERROR_TEXT(const RunError& e) {
  std::string s = "Runtime error " + std::to_string(e.code) + " at $";
  hex8(s, e.where.front());
  s += "\r\n";
  for (std::uint32_t w : e.where) {
    s += "  $";
    hex8(s, w);
    s += "\r\n";
  }
  s += "\r\n";
  return s;
}

// The codes follow the numbering of the system error numbers the program's users know from its
// earlier platform: 2..5 file, path, handles, access; 101 an incomplete write or a full disk; 150
// a write-protected medium; 152 a drive that is not ready. Failures of a kind without such a code
// get codes of their own: 6 a closed handle, 100 a failed read, 109 a closed pipe, 199 any other.
int IO_ERROR_CODE(int err, IoOp op) {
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
      return op == IoOp::READ ? 100 : 101;
    default:
      return op == IoOp::READ ? 100 : 199;
  }
}
