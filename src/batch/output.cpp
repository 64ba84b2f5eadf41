// Tables to standard output or a file.
#include "batch/output.h"

#include "output/system/console.h"

namespace gustlife::batch {
namespace {

// Bytes gather in a buffer that flush() empties even on failure; the first error stays in errno_
// and blocks every later write and the commit.
constexpr std::size_t kPiece = 1 << 16;  // bytes gathered before a write

}  // namespace

int Output::open(const std::string& path) {
  if (const int err = file_.open(path)) return err;
  own_ = true;
  path_ = path;
  return 0;
}

bool Output::put(std::string_view bytes) {
  if (errno_ != 0) return false;
  buf_.append(bytes);
  // True may mean only buffered: 65535 bytes stay, 65536 are flushed, so a late failure shows in
  // finish().
  return buf_.size() < kPiece || flush();
}

bool Output::flush() {
  if (errno_ == 0 && !buf_.empty()) errno_ = own_ ? file_.write(buf_) : io::write_all(1, buf_);
  buf_.clear();
  return errno_ == 0;
}

bool Output::finish() {
  flush();
  if (own_) {
    if (errno_ == 0) errno_ = file_.commit();
    file_.discard();
    own_ = false;
  }
  return errno_ == 0;
}

void Output::abandon() noexcept {
  buf_.clear();
  file_.discard();
  own_ = false;
}

}  // namespace gustlife::batch
