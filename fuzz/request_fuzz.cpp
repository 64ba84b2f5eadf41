// Fuzz target: any bytes as the request that gustlife-figures reads on its standard input. A
// request is refused with a reason, or it is accepted and then holds only what gustlife itself
// sends: flight names that stay inside the figures folder, a material code within 16 bits, texts
// of at most 255 bytes; encoded again, it reads back the same.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "request/request.h"

using namespace gustlife;  // NOLINT(google-build-using-namespace)

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

bool same(const request::Flight& a, const request::Flight& b) {
  const Answers &x = a.answers, &y = b.answers;
  // Reals compared by their bits' meaning: NaN never comes from JSON, -0 reads back as -0.
  return a.name == b.name && x.NAME == y.NAME && x.DATE == y.DATE && x.TPS == y.TPS &&
         x.PRM == y.PRM && x.SKR == y.SKR && x.CYA == y.CYA && x.GO0 == y.GO0 && x.GOK == y.GOK &&
         x.HC == y.HC && x.VC == y.VC && x.TNAB == y.TNAB && x.TKR == y.TKR && x.TCN == y.TCN &&
         x.NNAD == y.NNAD && x.NYEXP == y.NYEXP && x.KEF == y.KEF && x.SN1 == y.SN1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<request::Flight> flights;
  request::Request request;
  std::string error;
  if (!request::decode_request(text, &flights, &request, &error)) {
    check(!error.empty());
    return 0;
  }
  for (const request::Flight& f : flights) {
    check(f.name.find('/') == std::string::npos && f.name != "." && f.name != "..");
    check(f.name.find('\0') == std::string::npos);
    check(f.answers.PRM >= -32768 && f.answers.PRM <= 32767);
    for (const std::string* t : {&f.answers.NAME, &f.answers.DATE, &f.answers.TPS})
      check(t->size() <= 255);
  }
  std::vector<request::Flight> back;
  request::Request again;
  check(request::decode_request(request::encode_request(flights, request), &back, &again, &error));
  check(back.size() == flights.size() && again.figures_dir == request.figures_dir &&
        again.html_file == request.html_file && again.utf8 == request.utf8);
  for (std::size_t i = 0; i < back.size(); ++i) check(same(back[i], flights[i]));
  return 0;
}
