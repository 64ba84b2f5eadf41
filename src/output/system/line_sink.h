// Where the lines of a text go: the report file, or a string in memory.
#pragma once

#include <string>
#include <string_view>

namespace gustlife::io {

class LineSink {
 public:
  virtual void line(std::string_view text) = 0;  // one line; the sink adds its CR LF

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
