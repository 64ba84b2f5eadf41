// Write forms of numbers: integers, and reals in fixed and scientific form rounded from the exact
// binary value of the double.
//
// A finite magnitude is a = m * 2^e with m < 2^53, or I + r with I its integer part. The enlarged
// value V = I + r * (1 + 2^-52) = a + r * 2^-52 is exactly N / 2^K:
//   e >= 0:  r = 0, N = m, K = -e;
//   e <  0:  r = f / 2^-e with f = m mod 2^-e, so N = m * 2^52 + f and K = 52 - e.
// Rounding half up at the place 10^p looks only at the first dropped digit (the remainder is at
// least half a unit exactly when that digit is 5 or more), so every form works from the first 17
// significant digits of V, T = floor(V * 10^(16 - e10)) with e10 = floor(log10 V): the kept digits
// are never more than 15, and the 16th decides. T comes from exact integer arithmetic on a small
// fixed-capacity big integer; only the first guess of e10 uses floating point, and exact
// comparisons correct it.
#include "output/forms/text_forms.h"

#include <array>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "output/encoding/cp866.h"
#include "output/language/language.h"

namespace gustlife::text {
namespace {

constexpr auto kPow10 = [] {
  std::array<uint64_t, 20> p{1};
  for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
  return p;
}();

constexpr int kMaxDigits = 15;               // significant digits ever written
constexpr int kLeadDigits = kMaxDigits + 2;  // digits of T: 15 kept, the deciding one, one spare
constexpr int kSciMax = kMaxDigits + 7;      // width of the scientific form with all 15 digits
constexpr int kFixedMaxExponent = 36;        // from 10^36 on the fixed form writes scientific

// Unsigned big integer, little-endian 32-bit limbs. The largest operands are N * 5^340 for the
// smallest subnormals (about 900 bits) and, for the largest doubles, m * 2^(e - 292) divided by
// 5^292 (about 730 and 680 bits), well inside the capacity of 1536 bits.
struct Big {
  static constexpr int kLimbs = 48;
  uint32_t w[kLimbs];
  int n = 0;  // limbs in use; w[n - 1] != 0 unless n == 0

  explicit Big(uint64_t lo, uint64_t hi = 0) {
    uint32_t parts[4] = {static_cast<uint32_t>(lo), static_cast<uint32_t>(lo >> 32),
                         static_cast<uint32_t>(hi), static_cast<uint32_t>(hi >> 32)};
    for (int i = 0; i < 4; ++i)
      if ((w[i] = parts[i]) != 0) n = i + 1;
  }
  int bits() const { return n == 0 ? 0 : 32 * (n - 1) + std::bit_width(w[n - 1]); }

  void mul(uint32_t k) {
    if (k == 0) {
      n = 0;
      return;
    }
    uint64_t carry = 0;
    for (int i = 0; i < n; ++i) {
      uint64_t p = static_cast<uint64_t>(w[i]) * k + carry;
      w[i] = static_cast<uint32_t>(p);
      carry = p >> 32;
    }
    if (carry != 0) {
      assert(n < kLimbs);
      w[n++] = static_cast<uint32_t>(carry);
    }
  }
  void mul_pow5(int k) {
    constexpr uint32_t kPow5Of13 = 1220703125u;  // 5^13, the largest power of five in 32 bits
    for (; k >= 13; k -= 13) mul(kPow5Of13);
    if (k > 0) mul(static_cast<uint32_t>(kPow10[k] >> k));
  }
  void shl(int s) {
    if (n == 0 || s == 0) return;
    int limbs = s / 32, b = s % 32;
    assert(n + limbs + 1 <= kLimbs);
    if (b != 0) {
      uint32_t top = w[n - 1] >> (32 - b);
      for (int i = n - 1; i > 0; --i) w[i] = (w[i] << b) | (w[i - 1] >> (32 - b));
      w[0] <<= b;
      if (top != 0) w[n++] = top;
    }
    if (limbs != 0) {
      std::memmove(w + limbs, w, sizeof(uint32_t) * n);
      std::memset(w, 0, sizeof(uint32_t) * limbs);
      n += limbs;
    }
  }
  // The bits from s upward, if they fit in 64 bits.
  bool shr_u64(int s, uint64_t& out) const {
    if (bits() - s > 64) return false;
    int i = s / 32, b = s % 32;
    uint64_t lo = i < n ? w[i] : 0, mid = i + 1 < n ? w[i + 1] : 0, hi = i + 2 < n ? w[i + 2] : 0;
    out = (lo | mid << 32) >> b;
    if (b != 0) out |= hi << (64 - b);
    return true;
  }
  // The value as a long double (truncated to the top 64 bits).
  long double approx() const {
    if (n == 0) return 0.0L;
    int s = bits() > 64 ? bits() - 64 : 0;
    uint64_t top = 0;
    shr_u64(s, top);
    return std::ldexp(static_cast<long double>(top), s);
  }
};

int cmp(const Big& a, const Big& b) {
  if (a.n != b.n) return a.n < b.n ? -1 : 1;
  for (int i = a.n - 1; i >= 0; --i)
    if (a.w[i] != b.w[i]) return a.w[i] < b.w[i] ? -1 : 1;
  return 0;
}

void sub(Big& a, const Big& b) {  // a -= b, a >= b
  assert(cmp(a, b) >= 0);
  int64_t borrow = 0;
  for (int i = 0; i < a.n; ++i) {
    int64_t d = static_cast<int64_t>(a.w[i]) - (i < b.n ? b.w[i] : 0) - borrow;
    borrow = d < 0;
    a.w[i] = static_cast<uint32_t>(d + (borrow << 32));
  }
  while (a.n > 0 && a.w[a.n - 1] == 0) --a.n;
}

// b * q for a 64-bit q.
Big mul_u64(const Big& b, uint64_t q) {
  Big lo = b;
  lo.mul(static_cast<uint32_t>(q));
  if ((q >> 32) == 0) return lo;
  Big hi = b;
  hi.mul(static_cast<uint32_t>(q >> 32));
  hi.shl(32);
  uint64_t carry = 0;  // hi += lo, hi.n >= lo.n
  for (int i = 0; i < hi.n; ++i) {
    uint64_t sum = static_cast<uint64_t>(hi.w[i]) + (i < lo.n ? lo.w[i] : 0) + carry;
    hi.w[i] = static_cast<uint32_t>(sum);
    carry = sum >> 32;
  }
  if (carry != 0) {
    assert(hi.n < Big::kLimbs);
    hi.w[hi.n++] = static_cast<uint32_t>(carry);
  }
  return hi;
}

// floor(a / b) if it fits in 64 bits. The quotient is guessed in extended precision and then
// made exact by comparing q * b with a.
bool div_u64(const Big& a, const Big& b, uint64_t& q) {
  long double est = a.approx() / b.approx();
  if (!(est < 0x1p63L)) return false;
  q = static_cast<uint64_t>(est);
  Big p = mul_u64(b, q);
  while (cmp(p, a) > 0) sub(p, b), --q;
  Big rest = a;
  sub(rest, p);
  while (cmp(rest, b) >= 0) sub(rest, b), ++q;
  return true;
}

// floor(N / 2^K * 10^t), if it fits in 64 bits.
bool scaled(uint64_t nhi, uint64_t nlo, int k, int t, uint64_t& out) {
  Big a(nlo, nhi);

  int twos = t - k;  // 10^t / 2^K = 5^t * 2^(t - K)
  if (t >= 0) {
    a.mul_pow5(t);
    if (twos >= 0) {
      a.shl(twos);
      return a.shr_u64(0, out);
    }
    return a.shr_u64(-twos, out);
  }
  Big b(1);
  b.mul_pow5(-t);
  if (twos >= 0)
    a.shl(twos);
  else
    b.shl(-twos);
  return div_u64(a, b, out);
}

// The enlarged magnitude of a finite non-zero double as its first 17 significant digits.
struct Lead {
  uint64_t t;  // floor(V * 10^(16 - e10)), 10^16 <= t < 10^17
  int e10;     // floor(log10 V)
};

// g is floor(log10 |v|) as computed in floating point, which is within one of e10.
Lead lead_digits(double v, int g) {
  uint64_t bits = std::bit_cast<uint64_t>(v);
  int be = static_cast<int>((bits >> 52) & 0x7ff);
  uint64_t m = bits & ((1ull << 52) - 1);
  int e = -1074;
  if (be != 0) m |= 1ull << 52, e = be - 1075;

  // N as two 64-bit halves, and K.
  uint64_t nhi = 0, nlo = m;
  int k = -e;
  if (e < 0) {
    uint64_t f = -e >= 64 ? m : m & ((1ull << -e) - 1);
    nhi = m >> 12;  // m * 2^52 split at bit 64
    nlo = (m << 52) + f;
    if (nlo < f) ++nhi;
    k = 52 - e;
  }

  // With the guess g, t = floor(V * 10^(16 - g)) has 17 + (e10 - g) digits, all within 64 bits
  // for g >= e10 - 2. The guess is within one of e10: from e10 - 1 or e10 the first pass returns
  // (18 or 17 digits); from e10 + 1 it has 16 digits, and the one step down returns. The other
  // two branches only keep the loop safe: a guess that does not fit steps up, one that gives too
  // few digits steps down, each towards the window that returns.
  for (;;) {
    uint64_t t;
    if (!scaled(nhi, nlo, k, kLeadDigits - 1 - g, t)) {
      ++g;
      continue;
    }
    if (t < kPow10[kLeadDigits - 1]) {
      --g;
      continue;
    }
    if (t >= kPow10[kLeadDigits + 1]) return {t / 100, g + 2};
    if (t >= kPow10[kLeadDigits]) return {t / 10, g + 1};
    return {t, g};
  }
}

// The magnitude rounded half up at the place 10^p, as R with R * 10^p the result. p must lie at
// or above the last of the 15 significant digits, p >= e10 - 14.
uint64_t round_at(const Lead& l, int p) {
  assert(p >= l.e10 - (kMaxDigits - 1));
  int j = kMaxDigits - l.e10 + p;  // digits of T below the first dropped digit
  uint64_t q = j >= kLeadDigits + 1 ? 0 : l.t / kPow10[j];
  return q / 10 + (q % 10 >= 5);
}

int log10_floor(double v) {
  return static_cast<int>(std::floor(std::log10(std::fabs(v))));
}

int put_digits(char* at, uint64_t r) {  // decimal digits of r, no leading zeros; "0" for 0
  char tmp[20];
  int n = 0;
  do tmp[n++] = static_cast<char>('0' + r % 10), r /= 10;
  while (r != 0);
  for (int i = 0; i < n; ++i) at[i] = tmp[n - 1 - i];
  return n;
}

void put_aligned(std::string& out, const char* text, int len, int w) {
  if (w > len) out.append(static_cast<std::size_t>(w - len), ' ');
  out.append(text, static_cast<std::size_t>(len));
}

bool put_special(std::string& out, double v, int w) {
  if (std::isnan(v)) {
    const std::string_view t = lang::tr866("н/о"_866);
    put_aligned(out, t.data(), static_cast<int>(t.size()), w);
    return true;
  }
  if (std::isinf(v)) {
    put_aligned(out, v < 0 ? "-Inf" : "+Inf", 4, w);
    return true;
  }
  return false;
}

// Scientific text of s digits R (0, or 10^(s-1) <= R <= 10^s) with exponent x; returns its
// length, s + 7.
int sci_text(char* buf, bool neg, uint64_t r, int x, int s) {
  assert(s >= 2 && s <= kMaxDigits);
  assert(r == 0 || (r >= kPow10[s - 1] && r <= kPow10[s]));
  if (r == kPow10[s]) r /= 10, ++x;  // the carry made a new leading digit
  char digits[20];
  put_digits(digits, r);
  int n = 0;
  buf[n++] = neg ? '-' : ' ';
  buf[n++] = r == 0 ? '0' : digits[0];
  buf[n++] = '.';
  for (int i = 1; i < s; ++i) buf[n++] = r == 0 ? '0' : digits[i];
  buf[n++] = 'E';
  buf[n++] = x < 0 ? '-' : '+';
  int ax = x < 0 ? -x : x;
  buf[n++] = static_cast<char>('0' + ax / 100);
  buf[n++] = static_cast<char>('0' + ax / 10 % 10);
  buf[n++] = static_cast<char>('0' + ax % 10);
  return n;
}

// Fixed text of the rounded magnitude R * 10^p with d decimals (p >= -d, R <= 10^15, at most 36
// integer digits); returns its length.
int fixed_text(char* buf, bool neg, uint64_t r, int p, int d) {
  assert(p >= -d && r <= kPow10[kMaxDigits]);
  int n = 0;
  if (neg) buf[n++] = '-';
  char digits[20];
  int len = put_digits(digits, r);
  if (p >= 0) {  // all kept digits lie in the integer part
    std::memcpy(buf + n, digits, len);
    n += len;
    if (r != 0)
      for (int i = 0; i < p; ++i) buf[n++] = '0';
  } else {
    int k = -p;  // kept decimals, k <= d
    int whole = len - k;
    if (whole <= 0) {
      buf[n++] = '0';
    } else {
      std::memcpy(buf + n, digits, whole);
      n += whole;
    }
    buf[n++] = '.';
    for (int i = whole; i < 0; ++i) buf[n++] = '0';
    for (int i = whole < 0 ? 0 : whole; i < len; ++i) buf[n++] = digits[i];
  }
  if (d > 0) {
    if (p >= 0) buf[n++] = '.';
    for (int i = p < 0 ? -p : 0; i < d; ++i) buf[n++] = '0';
  }
  return n;
}

}  // namespace

void put_integer(std::string& out, long v, int w) {
  char buf[24];
  unsigned long mag = v < 0 ? 0ul - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
  int n = 0;
  if (v < 0) buf[n++] = '-';
  n += put_digits(buf + n, mag);
  put_aligned(out, buf, n, w);
}

void put_scientific(std::string& out, double v, int w) {
  if (put_special(out, v, w)) return;
  int s = w >= kSciMax ? kMaxDigits : w >= 9 ? w - 7 : 2;
  bool neg = std::signbit(v);
  char buf[32];
  int n;
  if (v == 0) {
    n = sci_text(buf, neg, 0, 0, s);
  } else {
    Lead l = lead_digits(v, log10_floor(v));
    n = sci_text(buf, neg, round_at(l, l.e10 - s + 1), l.e10, s);
  }
  put_aligned(out, buf, n, w);
}

void put_fixed(std::string& out, double v, int w, int d) {
  if (put_special(out, v, w)) return;
  d = d < 0 ? 0 : d > kMaxDigits ? kMaxDigits : d;
  bool neg = std::signbit(v);
  uint64_t r = 0;  // the rounded magnitude is r * 10^p
  int p = -d;
  int g = v == 0 ? 0 : log10_floor(v);
  if (v != 0 && g >= -d - 2) {  // else V < 10^(-d-1) and rounds to 0
    Lead l = lead_digits(v, g);
    if (l.e10 - (kMaxDigits - 1) > p) p = l.e10 - (kMaxDigits - 1);
    r = round_at(l, p);
    // 10^36 or more: at least 37 digits, or 36 digits that carried into a 37th.
    if (l.e10 >= kFixedMaxExponent || (l.e10 == kFixedMaxExponent - 1 && r == kPow10[kMaxDigits])) {
      char buf[32];
      int n = sci_text(buf, neg, r, l.e10, kMaxDigits);
      put_aligned(out, buf, n, w);
      return;
    }
  }
  char buf[64];  // at most a sign, 36 integer digits, the point and 15 decimals
  put_aligned(out, buf, fixed_text(buf, neg, r, p, d), w);
}

}  // namespace gustlife::text
