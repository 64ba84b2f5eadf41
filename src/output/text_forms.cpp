// Placeholder until the write forms land.
#include "output/text_forms.h"

// Right-aligns an integer with leading blanks; comparing as int keeps a negative w from wrapping
// into a huge count.
void put_int(std::string& out, long v, int w) {
  std::string t = std::to_string(v);
  if (static_cast<int>(t.size()) < w) out.append(w - t.size(), ' ');
  out += t;
}
void put_fixed(std::string& out, double, int, int) { out += "?"; }
void put_sci(std::string& out, double, int) { out += "?"; }
