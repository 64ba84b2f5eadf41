// One line of console or report text, built item by item in the write forms.
//
//   text::Line().blanks(6).text("c=").fixed(C1, 6, 3).str()  ->  "      c= 0.123"
#pragma once

#include <string>
#include <string_view>

#include "output/forms/text_forms.h"

namespace gustlife::text {

class Line {
 public:
  Line& text(std::string_view t) {
    s_.append(t);
    return *this;
  }
  Line& blanks(int n) {
    s_.append(static_cast<std::size_t>(n), ' ');
    return *this;
  }
  Line& integer(long v, int w) {
    put_integer(s_, v, w);
    return *this;
  }
  Line& fixed(double v, int w, int d) {
    put_fixed(s_, v, w, d);
    return *this;
  }
  Line& sci(double v, int w) {
    put_scientific(s_, v, w);
    return *this;
  }
  const std::string& str() const { return s_; }

 private:
  std::string s_;
};

}  // namespace gustlife::text
