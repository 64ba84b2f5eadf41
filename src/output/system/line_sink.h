// Where the lines of a text go: the report file, or a string in memory.
#pragma once

#include <string>
#include <string_view>

namespace gustlife::io {

class LineSink {
 public:
  virtual void line(std::string_view text) = 0;  // one line; the sink adds its CR LF
  // The writer of a text enters its section k (1..) before the section's lines and leaves it
  // after them, so that a sink that can fail may say in which section it did (the report file
  // does); a string ignores them.
  virtual void enter_section(int /*k*/) {}
  virtual void leave_section() noexcept {}

 protected:
  ~LineSink() = default;
};

// Collects the lines, each with its CR LF, in a string.
class StringSink final : public LineSink {
 public:
  void line(std::string_view text) override { text_.append(text).append("\r\n"); }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace gustlife::io
