// The native part of the Python module gustlife: the answers and a calculated flight as Python
// objects, and many flights computed on all cores into the columns of the batch table.
//
// Everything here goes through the library's faces: gustlife/gustlife.h (gustlife::calculate, the
// classic texts) and gustlife/flights.h (the rows' status, the table's columns and JSON, the
// pool, the sweep's values and labels, the stress search), so that a row from Python and a row of
// `gustlife batch` are the same doubles. The interpreter lock is released while flights are
// computed.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gustlife/flights.h"
#include "gustlife/gustlife.h"
#include "gustlife/questions.h"

namespace py = pybind11;

namespace gustlife::python {
namespace {

// Stands for "no value" throughout the module: the numbers of a file that could not be read, the
// results of a refused flight, the stress of a search that found none. The columns are arrays of
// double, which cannot hold None, so the gap has to be a number that pandas and NumPy recognise as
// missing.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// ---- What the native part says ----
// Every message it raises is made here, so that the module's texts are in one place.
namespace message {

std::string quoted_char(char32_t c) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(c));
  return hex;
}
std::string text_line_break(std::string_view symbol) {
  return std::string(symbol) + " is one line of the dialogue: no line break (CR, LF) in it";
}
std::string text_end_of_input(std::string_view symbol) {
  return std::string(symbol) + " cannot hold the character U+001A, which ends the answers";
}
std::string text_no_cp866(std::string_view symbol, char32_t c) {
  return std::string(symbol) + " holds the character " + quoted_char(c) +
         ", which has no CP866 code: the report could not show it";
}
std::string not_boolean(std::string_view what) {
  return std::string(what) + " is a number, not True or False";
}
std::string not_real(std::string_view what) {
  return std::string(what) + " must be a number";
}
std::string not_whole(std::string_view what) {
  return std::string(what) + " must be a whole number";
}
std::string whole_range(std::string_view what, long long lo, long long hi) {
  return std::string(what) + " must be a whole number from " + std::to_string(lo) + " to " +
         std::to_string(hi);
}
std::string not_text(std::string_view symbol) {
  return std::string(symbol) + " must be a str";
}
constexpr const char* kSeventeen = "the answers are seventeen values";
constexpr const char* kKeywordOnly = "Answers() takes its answers by keyword only";
constexpr const char* kEncoding = "encoding must be \"cp866\" or \"utf8\", not \"";
std::string no_answer(std::string_view name) {
  return "no answer " + std::string(name);
}
std::string no_numeric_answer(std::string_view name) {
  return "no numeric answer " + std::string(name);
}
constexpr const char* kJobs = "jobs must be a positive number of threads, or None for every core";
constexpr const char* kRealsShape = "the real answers must be an array of shape (n, 13)";
constexpr const char* kPrmPerRow = "PRM must have one value per row";
std::string texts_per_row(std::string_view what) {
  return std::string(what) + " must have one text per row, or one for all";
}
constexpr const char* kSteps = "steps";
constexpr const char* kEnds = "the ends must be finite numbers";
constexpr const char* kColumnsDiffer =
    "gustlife: the module's columns differ from the batch table's header";

}  // namespace message

// ---- Arguments checked as the program checks its answers ----

// A real from Python: an int, a float or anything with __float__, but never a bool (True is no
// stress) and never a str.
double real_of(const py::handle& v, std::string_view what) {
  if (PyBool_Check(v.ptr()) || std::string_view(Py_TYPE(v.ptr())->tp_name) == "numpy.bool_")
    throw py::type_error(message::not_boolean(what));
  if (PyUnicode_Check(v.ptr()) || PyBytes_Check(v.ptr()))
    throw py::type_error(message::not_real(what));
  const double x = PyFloat_AsDouble(v.ptr());
  if (x == -1.0 && PyErr_Occurred()) {
    PyErr_Clear();
    throw py::type_error(message::not_real(what));
  }
  return x;
}

// A whole number from lo to hi: an int (or anything with __index__), or a float with a whole
// value; never a bool, never 2.5.
long long whole_of(const py::handle& v, std::string_view what, long long lo, long long hi) {
  if (PyBool_Check(v.ptr()) || std::string_view(Py_TYPE(v.ptr())->tp_name) == "numpy.bool_")
    throw py::type_error(message::not_boolean(what));
  long long n = 0;
  if (PyIndex_Check(v.ptr())) {
    PyObject* i = PyNumber_Index(v.ptr());
    if (!i) throw py::error_already_set();
    int overflow = 0;
    n = PyLong_AsLongLongAndOverflow(i, &overflow);
    Py_DECREF(i);
    if (overflow != 0) throw py::value_error(message::whole_range(what, lo, hi));
  } else {
    const double x = real_of(v, what);
    if (!std::isfinite(x) || x != std::nearbyint(x))
      throw py::value_error(message::not_whole(what));
    if (x < static_cast<double>(lo) || x > static_cast<double>(hi))
      throw py::value_error(message::whole_range(what, lo, hi));
    n = static_cast<long long>(x);
  }
  if (n < lo || n > hi) throw py::value_error(message::whole_range(what, lo, hi));
  return n;
}

// A text answer as the dialogue could have read it: one line, without the byte that ends the
// answers, every character with a CP866 code (the report's code page). Refused otherwise, rather
// than stored as something else than what to_dict() and the tables would show.
std::string text_of_answer(const py::handle& v, std::string_view symbol) {
  if (!PyUnicode_Check(v.ptr())) throw py::type_error(message::not_text(symbol));
  const Py_ssize_t n = PyUnicode_GetLength(v.ptr());
  for (Py_ssize_t k = 0; k < n; ++k) {
    const auto c = static_cast<char32_t>(PyUnicode_ReadChar(v.ptr(), k));
    if (c == '\n' || c == '\r') throw py::value_error(message::text_line_break(symbol));
    if (c == 0x1A) throw py::value_error(message::text_end_of_input(symbol));
    if (!has_cp866(c)) throw py::value_error(message::text_no_cp866(symbol, c));
  }
  return py::cast<std::string>(v);
}

// The material as the dialogue reads it: a whole number -32768..32767.
int material_of(const py::handle& v) {
  return static_cast<int>(whole_of(v, kMaterialSymbol, -32768, 32767));
}

// ---- Interrupts ----

// With the interpreter lock, in a loop over many items: raises what a signal's handler raised
// (KeyboardInterrupt), looking every 4096 items.
void check_signals(std::size_t item) {
  if (item % 4096 == 0 && PyErr_CheckSignals() != 0) throw py::error_already_set();
}

// Lets Ctrl-C end a long call: the calling thread, between its items of work, looks at the
// interpreter's signals every few milliseconds (with the interpreter lock, which the work runs
// without); a KeyboardInterrupt, or whatever a handler raised, stops the items not yet begun and
// is raised once the work begun has ended. Other threads only read the flag.
class Interrupts {
 public:
  Interrupts() = default;
  Interrupts(const Interrupts&) = delete;
  Interrupts& operator=(const Interrupts&) = delete;
  ~Interrupts() {
    if (!type_ && !value_ && !trace_) return;
    // The interpreter lock is taken with the C API, which throws nothing, unlike pybind11's guard.
    const PyGILState_STATE locked = PyGILState_Ensure();
    Py_XDECREF(type_);
    Py_XDECREF(value_);
    Py_XDECREF(trace_);
    PyGILState_Release(locked);
  }

  // False when the work is to stop. Worker 0 is the calling thread.
  bool go_on(int worker) {
    if (stop_.load(std::memory_order_relaxed)) return false;
    if (worker != 0) return true;
    const auto now = std::chrono::steady_clock::now();
    if (now < next_) return true;
    next_ = now + std::chrono::milliseconds(20);
    py::gil_scoped_acquire locked;
    if (PyErr_CheckSignals() == 0) return true;
    PyErr_Fetch(&type_, &value_, &trace_);
    stop_.store(true, std::memory_order_relaxed);
    return false;
  }
  bool stopped() const { return stop_.load(std::memory_order_relaxed); }

  // With the interpreter lock: raises what a signal's handler raised, if one did.
  void raise() {
    if (!stopped()) return;
    PyErr_Restore(type_, value_, trace_);
    type_ = value_ = trace_ = nullptr;
    throw py::error_already_set();
  }

 private:
  std::atomic<bool> stop_{false};
  std::chrono::steady_clock::time_point next_{};
  PyObject *type_ = nullptr, *value_ = nullptr, *trace_ = nullptr;
};

// Docstrings live as long as the module: pybind11 keeps the pointers it is given.
const char* kept(std::string text) {
  // A deque, because emplace_back at its end leaves the existing strings where they are. A vector
  // would move them when it grows, and the characters of a short string lie inside the string
  // object, so pointers handed out earlier would dangle.
  static std::deque<std::string> texts;
  return texts.emplace_back(std::move(text)).c_str();
}

std::string subject(int question) {
  return std::string(question_subject(question));
}

// The language of the texts: "ru", "en", or "" for the one the environment names (LANGUAGE,
// LC_ALL, LC_MESSAGES, LANG, read as text). A language given by name is the reports' too, as
// --lang makes it; returns the language now in use.
std::string set_language(const std::string& code) {
  if (!gustlife::set_language(code))
    throw py::value_error("the language is \"ru\" or \"en\", not \"" + code + "\"");
  return std::string(gustlife::language());
}

// A Python str from UTF-8 bytes; bytes that are not UTF-8 (a file name) come back as os.fsdecode
// gives them.
py::str text_of(const std::string& s) {
  // The decoder returns a new reference, or null with the Python error already set. The null is
  // turned into a C++ exception, and the reference is stolen below so that the str is not counted
  // twice.
  PyObject* o =
      PyUnicode_DecodeUTF8(s.data(), static_cast<Py_ssize_t>(s.size()), "surrogateescape");
  if (!o) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(o);
}

// The bytes of a str as os.fsencode gives them (UTF-8, lone surrogates back to their bytes).
std::string bytes_of(const py::handle& s) {
  // The inverse of text_of: a path that came in with undecodable bytes goes to the file system
  // with the same bytes, and its label comes back as the same str. The bytes object is released
  // only after its contents are copied into out.
  PyObject* b = PyUnicode_AsEncodedString(s.ptr(), "utf-8", "surrogateescape");
  if (!b) throw py::error_already_set();
  std::string out(PyBytes_AS_STRING(b), static_cast<std::size_t>(PyBytes_GET_SIZE(b)));
  Py_DECREF(b);
  return out;
}

Encoding encoding_named(const std::string& name) {
  std::string n;
  for (char c : name) {
    if (c != '-' && c != '_') n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (n == "cp866" || n == "ibm866") return Encoding::kCp866;
  if (n == "utf8") return Encoding::kUtf8;
  throw py::value_error(message::kEncoding + name + "\"");
}

// ---- The answers ----

// The seventeen symbols in the dialogue's order.
std::vector<std::string> answer_symbols() {
  std::vector<std::string> out;
  for (const TextAnswer& t : kTextAnswers) out.emplace_back(t.symbol);
  for (const RealAnswer& q : kRealAnswers) {
    if (follows_material(q)) out.emplace_back(kMaterialSymbol);
    out.emplace_back(q.symbol);
  }
  return out;
}

// Walks the fields in the same order as answer_symbols, so that element k belongs to symbol k.
// answers_dict and the repr pair the two by index, and answers_from_tuple reads the tuple back by
// position, so a change of order must be made in all three.
py::tuple answers_tuple(const Answers& a) {
  py::list l;
  for (const TextAnswer& t : kTextAnswers) l.append(py::str(a.*t.field));
  for (const RealAnswer& q : kRealAnswers) {
    if (follows_material(q)) l.append(a.PRM);
    l.append(a.*q.field);
  }
  return py::tuple(l);
}

Answers answers_from_tuple(const py::tuple& t) {
  if (t.size() != 17) throw py::value_error(message::kSeventeen);
  Answers a;
  std::size_t k = 0;
  for (const TextAnswer& x : kTextAnswers) a.*x.field = text_of_answer(t[k++], x.symbol);
  for (const RealAnswer& q : kRealAnswers) {
    if (follows_material(q)) a.PRM = material_of(t[k++]);
    a.*q.field = real_of(t[k++], q.symbol);
  }
  return a;
}

py::dict answers_dict(const Answers& a) {
  py::dict d;
  const py::tuple t = answers_tuple(a);
  const std::vector<std::string> symbols = answer_symbols();
  // Python dicts keep insertion order, so filling by k gives the dialogue's order without sorting.
  for (std::size_t k = 0; k < symbols.size(); ++k) d[py::str(symbols[k])] = t[k];
  return d;
}

// Compares the reals with the plain operator, so 0.0 equals -0.0, and answers that hold a NaN are
// unequal even to themselves.
bool same_answers(const Answers& a, const Answers& b) {
  for (const TextAnswer& t : kTextAnswers) {
    if (a.*t.field != b.*t.field) return false;
  }
  for (const RealAnswer& q : kRealAnswers) {
    if (a.*q.field != b.*q.field) return false;
  }
  return a.PRM == b.PRM;
}

constexpr const char* kAnswersDoc =
    R"(The seventeen answers of the dialogue, by the symbols of the formulas.

    Answers(NAME="Ivanov", DATE="22.12.2026", TPS="Tu-154", SKR=200, CYA=5, GO0=100,
            GOK=70, HC=10, VC=800, TNAB=0.5, TKR=3, TCN=0.5, NNAD=4, NYEXP=2.5,
            KEF=3, PRM=2, SN1=80)

Every argument is keyword-only; a missing one is 0 (or "" for a text). The texts are str of one
line whose every character has a CP866 code, as the dialogue could read them (ValueError
otherwise); the report keeps their first 20, 10 and 10 characters. A number is never True or
False (TypeError), and PRM is a whole number. Each attribute is readable and writable, checked
the same way; Answers(**a.to_dict()) == a.)";

void bind_answers(py::module_& m) {
  py::class_<Answers> c(m, "Answers", kAnswersDoc);
  // Every answer is keyword-only and checked as the dialogue would check it (answers_from_tuple).
  c.def(py::init([](const py::args& args, const py::kwargs& given) {
    if (!args.empty()) throw py::type_error(message::kKeywordOnly);
    const std::vector<std::string> symbols = answer_symbols();
    py::list values;
    for (std::size_t k = 0; k < symbols.size(); ++k)
      values.append(k < std::size(kTextAnswers) ? py::object(py::str(""))
                                                : py::object(py::int_(0)));
    for (const auto& [key, value] : given) {
      const std::string name = py::str(key);
      std::size_t k = 0;
      while (k < symbols.size() && symbols[k] != name) ++k;
      if (k == symbols.size()) throw py::type_error(message::no_answer(name));
      values[k] = value;
    }
    return answers_from_tuple(py::tuple(values));
  }));
  for (const TextAnswer& t : kTextAnswers)
    c.def_property(
        t.symbol.data(), [f = t.field](const Answers& a) { return a.*f; },
        [f = t.field, symbol = t.symbol](Answers& a, const py::handle& v) {
          a.*f = text_of_answer(v, symbol);
        },
        kept(std::string(t.symbol) + " (question " + std::to_string(t.question) + ", " +
             subject(t.question) + "): str"));
  for (const RealAnswer& q : kRealAnswers) {
    if (follows_material(q))
      c.def_property(
          kMaterialSymbol.data(), [](const Answers& a) { return a.PRM; },
          [](Answers& a, const py::handle& v) { a.PRM = material_of(v); },
          kept(std::string(kMaterialSymbol) + " (question " + std::to_string(kMaterialQuestion) +
               ", " + subject(kMaterialQuestion) +
               "): 1 skin D16AT, 2 spar D16chT, 3 stringer D16T, 4 steel 30KhGSA, 5 "
               "titanium VT-20"));
    std::string doc = std::string(q.symbol) + " (question " + std::to_string(q.question) + ", " +
                      subject(q.question) + ")";
    if (!q.unit.empty()) doc.append(", ").append(q.unit);
    c.def_property(
        kept(std::string(q.symbol)), [f = q.field](const Answers& a) { return a.*f; },
        [f = q.field, symbol = q.symbol](Answers& a, const py::handle& v) {
          a.*f = real_of(v, symbol);
        },
        kept(doc));
  }
  c.def("to_dict", &answers_dict, "The answers as a dict by symbol, in the dialogue's order.");
  c.def(
      "replace",
      [](const Answers& a, const py::kwargs& changes) {
        py::object copy = py::cast(Answers(a));
        for (const auto& [key, value] : changes) {
          if (!py::hasattr(copy, key))
            throw py::type_error(message::no_answer(py::str(key).cast<std::string>()));
          copy.attr(key) = value;
        }
        return copy;
      },
      "A copy with some answers changed: a.replace(SN1=90, HC=8).");
  c.def("__eq__", [](const Answers& a, const Answers& b) { return same_answers(a, b); });
  c.def("__repr__", [](const Answers& a) {
    std::string s = "Answers(";
    const py::tuple t = answers_tuple(a);
    const std::vector<std::string> symbols = answer_symbols();
    for (std::size_t k = 0; k < symbols.size(); ++k) {
      if (k > 0) s += ", ";
      s += symbols[k] + "=" + py::repr(t[k]).cast<std::string>();
    }
    return s + ")";
  });
  c.def(py::pickle([](const Answers& a) { return answers_tuple(a); },
                   [](const py::tuple& t) { return answers_from_tuple(t); }));
  c.attr("__hash__") = py::none();
}

// ---- A calculated flight ----

struct RealResult {
  const char* symbol;
  double Result::*field;
  const char* meaning;
};
// Each row gives Result one Python attribute, its docstring and its entry in the "undefined" dict.
// The columns of the tables of many flights do not come from here but from batch::kRealResults, a
// different table of the same name.
constexpr RealResult kRealResults[] = {
    {"M", &Result::M, "exponent of the material's S-N curve N * S^M = CFL"},
    {"CFL", &Result::CFL, "constant of the S-N curve, S in units of 10 MPa"},
    {"SP", &Result::SP, "knee of the element's S-N curve, 10 MPa"},
    {"LCUM", &Result::LCUM, "flight distance, km"},
    {"LNAB", &Result::LNAB, "climb distance, km"},
    {"LGP", &Result::LGP, "cruise distance, km"},
    {"LCN", &Result::LCN, "descent distance, km"},
    {"DC", &Result::DC, "gust damage per flight"},
    {"DP", &Result::DP, "damage of the most damaging cell (class and regime)"},
    {"NYP", &Result::NYP, "load-factor increment of the most damaging cell"},
    {"WP", &Result::WP, "gust speed of the most damaging cell, m/s"},
    {"DPR", &Result::DPR, "share of the most damaging cell in the gust damage"},
    {"VP", &Result::VP, "speed of the most damaging cell's regime, km/h"},
    {"HP", &Result::HP, "altitude of the most damaging cell's regime, km"},
    {"GP", &Result::GP, "weight of the most damaging cell's regime, t"},
    {"C1", &Result::C1, "scale of the exceedance law N(dn) = FO1 * exp(-dn / C1)"},
    {"FO1", &Result::FO1, "gusts per flight of the exceedance law at dn = 0"},
    {"NYZVZ", &Result::NYZVZ, "load factor of the ground-air-ground cycle"},
    {"SMAXZVZ", &Result::SMAXZVZ, "maximum stress of the ground-air-ground cycle, MPa"},
    {"SMINZVZ", &Result::SMINZVZ, "minimum stress of the ground-air-ground cycle, MPa"},
    {"DZVZ", &Result::DZVZ, "damage per flight of the ground-air-ground cycle"},
    {"DPOL", &Result::DPOL, "damage per flight, gusts and the ground-air-ground cycle"},
    {"TRES", &Result::TRES, "service life, flights"},
    {"SDIR", &Result::SDIR, "directive design stress, MPa"},
    {"SEKV", &Result::SEKV, "stress of the plain material curve for TRES cycles, 10 MPa"},
};

struct IntResult {
  const char* symbol;
  int Result::*field;
  const char* meaning;
};
constexpr IntResult kIntResults[] = {
    {"KJ", &Result::KJ, "number of regimes of the typical flight, 5..13"},
    {"IP", &Result::IP, "class of the most damaging cell, 1..50"},
    {"IPN", &Result::IPN, "first class of the report's window"},
    {"IPK", &Result::IPK, "last class of the report's window"},
    {"KIJ", &Result::KIJ, "exceedance-curve points kept by the cut"},
};

constexpr const char* kRefusedReason = "the flight was refused: answers outside the domain";
constexpr const char* kNoLevelReason =
    "no ground-air-ground level within the search (load factor above 3.5)";
constexpr const char* kNoFitReason = "the exceedance law cannot be fitted";

// Why the result `symbol` with value v is undefined, or nullptr when it is defined.
const char* why_undefined(const Result& r, std::string_view symbol, double v) {
  // The order of the tests matters. A refused flight has NaN everywhere, so its refusal must be
  // named before any flag is looked at. A number ends the search next; after that C1 and FO1 are
  // explained by the fit and the other symbols by the ground-air-ground level.
  if (!r.computed()) return kRefusedReason;
  if (!std::isnan(v)) return nullptr;
  const bool fit = symbol == "C1" || symbol == "FO1";
  if (fit && r.fit_undefined) return kNoFitReason;
  if (!fit && r.gag_undefined) return kNoLevelReason;
  // Reached by a NaN that neither flag accounts for, so that it is still listed rather than passed
  // off as defined.
  return "undefined";
}

py::array_t<double> vector_array(const std::vector<double>& v) {
  py::array_t<double> a(static_cast<py::ssize_t>(v.size()));
  // An empty vector may give a null data pointer, which memcpy must not receive even for zero
  // bytes. The array is a copy: writing to it in Python leaves the Result unchanged, and each
  // access to an attribute such as MNY builds a new one.
  if (!v.empty()) std::memcpy(a.mutable_data(), v.data(), v.size() * sizeof(double));
  return a;
}

// A [class][regime] table as a (classes, regimes) array.
py::array_t<double> matrix_array(const std::vector<std::vector<double>>& m) {
  // The width is taken from the first row, and every row must be at least that long because cols
  // doubles are copied from each. A refused flight has no rows and gives shape (0, 0).
  const std::size_t rows = m.size(), cols = rows == 0 ? 0 : m[0].size();
  py::array_t<double> a({static_cast<py::ssize_t>(rows), static_cast<py::ssize_t>(cols)});
  double* out = a.mutable_data();
  for (const std::vector<double>& row : m) {
    // The array is laid out row after row. With 5 regimes, class 0 fills elements 0 to 4, out
    // moves on by 5, and class 1 starts at element 5.
    std::memcpy(out, row.data(), cols * sizeof(double));
    out += cols;
  }
  return a;
}

py::dict regime_columns(const Result& r) {
  struct Column {
    const char* name;
    double Regime::*field;
  };
  constexpr Column kColumns[] = {{"H", &Regime::H},    {"VO", &Regime::VO},   {"GO", &Regime::GO},
                                 {"L", &Regime::L},    {"TAU", &Regime::TAU}, {"R", &Regime::R},
                                 {"VI", &Regime::VI},  {"FOJ", &Regime::FOJ}, {"CNJ", &Regime::CNJ},
                                 {"MDC", &Regime::MDC}};
  py::dict d;
  for (const Column& c : kColumns) {
    // Turns the list of regimes into one array per field, which is the form a DataFrame takes. A
    // refused flight has no regimes, so the dict keeps its ten keys, each with an empty array.
    std::vector<double> v;
    for (const Regime& g : r.regimes) v.push_back(g.*c.field);
    d[c.name] = vector_array(v);
  }
  return d;
}

py::dict curve_columns(const Result& r) {
  std::vector<double> VNY, MDN, MFN;
  // The flags are written straight into the array. Collecting them in a std::vector<bool> first
  // would not work with vector_array's way of copying, since that type packs its bits and has no
  // block of bool to copy from.
  py::array_t<bool> kept_points(static_cast<py::ssize_t>(r.curve.size()));
  bool* k = kept_points.mutable_data();
  for (const CurvePoint& p : r.curve) {
    VNY.push_back(p.VNY);
    MDN.push_back(p.MDN);
    MFN.push_back(p.MFN);
    *k++ = p.kept;
  }
  py::dict d;
  d["VNY"] = vector_array(VNY);
  d["MDN"] = vector_array(MDN);
  d["MFN"] = vector_array(MFN);
  d["kept"] = kept_points;
  return d;
}

Result calculate_released(const Answers& a) {
  // No Python object may be touched while this guard lives. The Result is plain C++ data and is
  // complete before the guard's destructor takes the lock back, so pybind11 converts it with the
  // lock held; an exception takes the same way out.
  py::gil_scoped_release unlocked;
  return calculate(a);
}

std::string json_of(const Result& r) {
  Flight f;
  f.result = r;
  std::string out;
  append_json_flight(out, f, "");
  return out;
}

constexpr const char* kResultDoc = R"(A calculated flight: gustlife.calculate(answers).

Every result is an attribute by its symbol, a float: r.TRES (life, flights), r.SDIR, r.DPOL, ...
A result the calculation cannot define is NaN, and r.undefined names it with the reason. A
refused flight (answers outside the domain) has r.computed False, its broken rules in
r.refusals as (question, message) pairs and every result NaN.

The tables are NumPy arrays, classes by regimes: r.DN (gust cycles per flight), r.D (damage per
flight), r.SE (equivalent stress, MPa), r.NFF (cycles to failure), each of shape (50, KJ); the
classes' r.MNY and r.MW (50,); r.regimes and r.curve are dicts of columns (pandas.DataFrame(r.regimes)).
The classic texts: r.classic_report("cp866") and r.classic_summary("utf8"), as bytes.)";

using ResultClass = py::class_<Result>;

// Whether the flight was calculated, its broken rules and its answers.
void bind_result_state(ResultClass& c) {
  c.def_property_readonly(
      "computed", [](const Result& r) { return r.computed(); },
      "True when the flight was calculated, False when its answers were refused.");
  c.def_property_readonly(
      "refusals",
      [](const Result& r) {
        py::list l;
        for (const Refusal& x : r.refusals) l.append(py::make_tuple(x.question, x.message));
        return l;
      },
      "The broken rules as (question, message) pairs, in question order; [] when calculated.");
  c.def_property_readonly(
      "answers", [](const Result& r) { return r.answers; }, "The answers as given.");
}

// Every result by its symbol, NaN for a refused flight.
void bind_result_values(ResultClass& c) {
  for (const RealResult& x : kRealResults)
    c.def_property_readonly(
        x.symbol, [f = x.field](const Result& r) { return r.computed() ? r.*f : kNaN; },
        kept(std::string(x.symbol) + ": " + x.meaning + " (float; NaN when undefined)"));
  for (const IntResult& x : kIntResults)
    c.def_property_readonly(
        x.symbol,
        [f = x.field](const Result& r) { return r.computed() ? static_cast<double>(r.*f) : kNaN; },
        kept(std::string(x.symbol) + ": " + x.meaning +
             " (a whole number as float; NaN when refused)"));
}

// The flags of the undefined results, and each undefined result with its reason.
void bind_result_undefined(ResultClass& c) {
  c.def_property_readonly(
      "gag_undefined", [](const Result& r) { return r.gag_undefined; },
      "True when no ground-air-ground level was found: NYZVZ, SMAXZVZ, SMINZVZ, DZVZ, DPOL, TRES, "
      "SDIR and SEKV are NaN.");
  c.def_property_readonly(
      "fit_undefined", [](const Result& r) { return r.fit_undefined; },
      "True when the exceedance law cannot be fitted: C1 and FO1 are NaN.");
  c.def_property_readonly(
      "undefined",
      [](const Result& r) {
        py::dict d;
        for (const RealResult& x : kRealResults) {
          const double v = r.computed() ? r.*x.field : kNaN;
          if (const char* why = why_undefined(r, x.symbol, v)) d[x.symbol] = why;
        }
        if (!r.computed()) {
          for (const IntResult& x : kIntResults) d[x.symbol] = kRefusedReason;
        }
        return d;
      },
      "The undefined results as {symbol: reason}; {} when every result is defined.");
}

// The tables as NumPy arrays and dicts of columns.
void bind_result_tables(ResultClass& c) {
  c.def_property_readonly(
      "DN", [](const Result& r) { return matrix_array(r.DN); },
      "Gust cycles per flight, (50, KJ): class by regime.");
  c.def_property_readonly(
      "D", [](const Result& r) { return matrix_array(r.D); },
      "Damage per flight, (50, KJ): class by regime (the report prints 1e8 times it).");
  c.def_property_readonly(
      "SE", [](const Result& r) { return matrix_array(r.SE); },
      "Equivalent stress of each cycle, MPa, (50, KJ).");
  c.def_property_readonly(
      "NFF", [](const Result& r) { return matrix_array(r.NFF); },
      "Cycles to failure of each cycle, (50, KJ).");
  c.def_property_readonly(
      "MNY", [](const Result& r) { return vector_array(r.MNY); },
      "Centre load-factor increment of each class, 0.02..1.98, (50,).");
  c.def_property_readonly(
      "MW", [](const Result& r) { return vector_array(r.MW); },
      "Gust speed of each class in the last regime, m/s, (50,).");
  c.def_property_readonly(
      "regimes", &regime_columns,
      "The regimes in flight order as {column: array of KJ}: H (km), VO (km/h), GO (t), L (km), "
      "TAU (h), R (kgf*s2/m4), VI (m/s), FOJ (gusts per km), CNJ, MDC (damage per flight).");
  c.def_property_readonly(
      "curve", &curve_columns,
      "The exceedance curve as {column: array of 50*KJ}: VNY (increment), MDN (cycles per "
      "flight), MFN (cumulative), kept (used by the fit: the first KIJ points).");
}

// The classic texts and the count of gusts above a level.
void bind_result_texts(ResultClass& c) {
  c.def(
      "classic_report",
      [](const Result& r, const std::string& encoding) {
        return py::bytes(classic_report(r, encoding_named(encoding)));
      },
      py::arg("encoding") = "cp866",
      "The classic report (kavrel.out) byte for byte, CR LF line ends, as bytes in \"cp866\" or "
      "\"utf8\"; b\"\" when the flight was refused.");
  c.def(
      "classic_summary",
      [](const Result& r, const std::string& encoding) {
        return py::bytes(classic_summary(r, encoding_named(encoding)));
      },
      py::arg("encoding") = "cp866",
      "The console summary and the lines naming undefined results, byte for byte, as bytes in "
      "\"cp866\" or \"utf8\"; b\"\" when the flight was refused.");
  c.def(
      "gusts_above", [](const Result& r, double level) { return gusts_above(r, level); },
      py::arg("level"),
      "Expected gusts per flight, all regimes, whose load-factor increment exceeds level.");
}

// The flight as the batch's JSON object, its repr and its pickle (the answers, calculated again).
void bind_result_conversions(ResultClass& c) {
  c.def(
      "to_dict",
      [](const Result& r) {
        py::dict d = py::module_::import("json").attr("loads")(json_of(r));
        d.attr("pop")("file");
        return d;
      },
      "The flight as a dict ready for json.dumps, as in the JSON of gustlife batch: status, "
      "refusals, answers, results (None when undefined) and the tables as lists.");
  c.def("__repr__", [](const Result& r) {
    if (!r.computed()) return std::string("<gustlife.Result refused>");
    std::string s = "<gustlife.Result TRES=";
    if (std::isnan(r.TRES))
      s += "nan";
    else
      put_shortest(s, r.TRES);
    return s + " flights>";
  });
  c.def(py::pickle([](const Result& r) { return answers_tuple(r.answers); },
                   [](const py::tuple& t) { return calculate(answers_from_tuple(t)); }));
}

void bind_result(py::module_& m) {
  ResultClass c(m, "Result", kResultDoc);
  bind_result_state(c);
  bind_result_values(c);
  bind_result_undefined(c);
  bind_result_tables(c);
  bind_result_texts(c);
  bind_result_conversions(c);
}

// ---- Many flights as columns ----

// The table's columns in the order of the CSV's header: text or number, filled from a flight.
constexpr std::size_t kTextColumns = 5;  // file, NAME, DATE, TPS, status

std::vector<std::string> header_names() {
  std::vector<std::string> names;
  std::string h = csv_header();
  if (!h.empty() && h.back() == '\n') h.pop_back();
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = h.find(',', start);
    names.push_back(h.substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return names;
}

// Builds a heading as the CSV has it: symbol H with unit km gives "H [km]", and an empty unit
// leaves the bare symbol.
std::string with_unit(std::string_view symbol, std::string_view unit) {
  std::string h(symbol);
  if (!unit.empty()) h.append(" [").append(unit).append("]");
  return h;
}

// The columns as the rows below fill them, checked against the CSV's header when the module is
// imported: a column added to the table must be added here too.
struct Layout {
  // The two vectors run in parallel: is_text[c] tells whether column c takes the next text column
  // or the next numeric one when table puts them together.
  std::vector<std::string> names;
  std::vector<bool> is_text;
};

Layout layout() {
  Layout l;
  auto add = [&l](std::string name, bool text) {
    l.names.push_back(std::move(name));
    l.is_text.push_back(text);
  };
  add("file", true);
  for (const TextAnswer& t : kTextAnswers) add(std::string(t.symbol), true);
  for (const RealAnswer& q : kRealAnswers) {
    if (follows_material(q)) add(std::string(kMaterialSymbol), false);
    add(with_unit(q.symbol, q.unit), false);
  }
  add("status", true);
  add("KJ", false);
  for (const ResultColumn& q : kResultColumns) add(with_unit(q.symbol, q.unit), false);
  add("gag_undefined", false);
  add("fit_undefined", false);
  return l;
}

// One flight into row i of the columns.
// A text column as runs of equal texts, appended row by row in order: the texts of a base that
// every row shares, or the status "ok", take one run, whatever the number of rows.
class TextColumn {
 public:
  void append(std::string&& text) {
    if (texts_.empty() || texts_.back() != text) {
      starts_.push_back(rows_);
      texts_.push_back(std::move(text));
    }
    ++rows_;
  }
  // As a list of str, one object for a run.
  py::list list() const {
    py::list l(rows_);
    for (std::size_t k = 0; k < texts_.size(); ++k) {
      const py::str text = text_of(texts_[k]);
      const std::size_t end = k + 1 < starts_.size() ? starts_[k + 1] : rows_;
      for (std::size_t i = starts_[k]; i < end; ++i)
        PyList_SET_ITEM(l.ptr(), static_cast<Py_ssize_t>(i), text.inc_ref().ptr());
    }
    return l;
  }

 private:
  std::vector<std::size_t> starts_;
  std::vector<std::string> texts_;
  std::size_t rows_ = 0;
};

using RowTexts = std::array<std::string, kTextColumns>;

// The numbers of row i go straight into the columns; its texts into `texts`, for the columns in
// the rows' order.
struct Sinks {
  std::vector<double*> number;
};

void fill_row(const Flight& f, std::size_t i, Sinks& s, RowTexts& texts) {
  const Result& r = f.result;
  const bool read = f.code == 0;
  const bool done = computed(f);
  std::size_t t = 0, n = 0;
  texts[t++] = f.label;
  for (const TextAnswer& x : kTextAnswers) texts[t++] = read ? r.answers.*x.field : "";
  for (const RealAnswer& q : kRealAnswers) {
    if (follows_material(q)) s.number[n++][i] = read ? r.answers.PRM : kNaN;
    s.number[n++][i] = read ? r.answers.*q.field : kNaN;
  }
  texts[t++] = status_text(f);
  s.number[n++][i] = done ? r.KJ : kNaN;
  for (const ResultColumn& q : kResultColumns) s.number[n++][i] = done ? r.*q.field : kNaN;
  s.number[n++][i] = done ? (r.gag_undefined ? 1 : 0) : kNaN;
  s.number[n++][i] = done ? (r.fit_undefined ? 1 : 0) : kNaN;
}

// Computes the flight of input(i) for i in [0, n) on `jobs` threads (0: every core) without the
// interpreter lock, and gives the columns by name, in the order of the CSV. As the program's
// batch and sweep do, each thread calculates in a record of its own that forms again only what
// the answers changed since its last flight reach (to the same bits as a new calculation), and
// no flight's tables are formed: the columns read none. Ctrl-C stops the rows not yet begun.
py::dict table(std::size_t n, const std::function<FlightInput(std::size_t)>& input, int jobs) {
  const Layout l = layout();
  std::array<TextColumn, kTextColumns> texts;
  std::vector<py::array_t<double>> numbers;
  Sinks sinks;
  for (bool text : l.is_text) {
    if (text) continue;
    numbers.emplace_back(static_cast<py::ssize_t>(n));
    sinks.number.push_back(numbers.back().mutable_data());
  }
  const int threads = threads_for(jobs);
  std::vector<std::unique_ptr<Recalculation>> records(static_cast<std::size_t>(threads));
  // The rows' texts wait in a ring for their turn, as the program's rows do.
  const std::size_t ahead = 4 * static_cast<std::size_t>(threads) + 16;
  std::vector<RowTexts> ring(ahead);
  Interrupts interrupts;
  {
    py::gil_scoped_release unlocked;
    const auto work = [&](std::size_t i, int w) {
      if (!interrupts.go_on(w)) return;
      std::unique_ptr<Recalculation>& record = records[static_cast<std::size_t>(w)];
      if (!record) record = std::make_unique<Recalculation>();
      fill_row(calculated(input(i), *record, false), i, sinks, ring[i % ahead]);
    };
    const auto take = [&](std::size_t i) {
      if (interrupts.stopped()) return false;
      for (std::size_t k = 0; k < kTextColumns; ++k) texts[k].append(std::move(ring[i % ahead][k]));
      return true;
    };
    ordered_for(n, threads, ahead, work, take);
  }
  interrupts.raise();
  py::dict columns;
  std::size_t t = 0, k = 0;
  for (std::size_t c = 0; c < l.names.size(); ++c) {
    if (l.is_text[c])
      columns[py::str(l.names[c])] = texts[t++].list();
    else
      columns[py::str(l.names[c])] = numbers[k++];
  }
  return columns;
}

int jobs_of(const py::object& jobs) {
  if (jobs.is_none()) return 0;
  return static_cast<int>(whole_of(jobs, "jobs", 1, 65536));
}

py::dict table_of_files(const py::list& paths, bool utf8, const py::object& jobs) {
  std::vector<std::string> files;
  files.reserve(paths.size());
  for (const py::handle& p : paths) {
    check_signals(files.size());
    files.push_back(bytes_of(p));
  }
  return table(
      files.size(),
      [&](std::size_t i) { return input_of(files[i], gustlife::read_answer_file(files[i], utf8)); },
      jobs_of(jobs));
}

// Flights from columns: the texts and labels as lists of str (or one str for every row), the
// thirteen real answers as an (n, 13) array in the order of the table, the materials as an
// integer array. A label that is one str gets " SYMBOL=value" of each answer in `varied`, as the
// rows of a sweep are named.
py::dict table_of_answers(
    const py::object& labels, const std::vector<std::string>& varied, const py::list& NAME,
    const py::list& DATE, const py::list& TPS,
    const py::array_t<double, py::array::c_style | py::array::forcecast>& reals,
    const py::array_t<long long, py::array::c_style | py::array::forcecast>& PRM,
    const py::object& jobs) {
  constexpr std::size_t kReals = std::size(kRealAnswers);
  if (reals.ndim() != 2 || static_cast<std::size_t>(reals.shape(1)) != kReals)
    throw py::value_error(message::kRealsShape);
  const auto n = static_cast<std::size_t>(reals.shape(0));
  if (PRM.ndim() != 1 || static_cast<std::size_t>(PRM.shape(0)) != n)
    throw py::value_error(message::kPrmPerRow);
  auto texts_of = [n](const py::list& l, std::string_view what, bool answer) {
    if (l.size() != n && l.size() != 1) throw py::value_error(message::texts_per_row(what));
    std::vector<std::string> v;
    v.reserve(l.size());
    // A run of one str object (the broadcast of one text) is checked once.
    PyObject* last = nullptr;
    for (const py::handle& s : l) {
      check_signals(v.size());
      if (s.ptr() == last)
        v.push_back(v.back());
      else
        v.push_back(answer ? text_of_answer(s, what) : s.cast<std::string>());
      last = s.ptr();
    }
    return v;
  };
  const std::vector<std::string> names = texts_of(NAME, symbol_of(&Answers::NAME), true),
                                 dates = texts_of(DATE, symbol_of(&Answers::DATE), true),
                                 types = texts_of(TPS, symbol_of(&Answers::TPS), true);
  std::vector<std::string> row_labels;
  std::string prefix;
  const bool one_label = py::isinstance<py::str>(labels);
  if (one_label)
    prefix = bytes_of(labels);
  else
    row_labels = texts_of(labels.cast<py::list>(), "the labels", false);
  std::vector<int> questions;
  for (const std::string& symbol : varied) {
    int q = 0;
    for (int k = 4; k <= 17; ++k) {
      if (answer_symbol(k) == symbol) q = k;
    }
    if (q == 0) throw py::value_error(message::no_numeric_answer(symbol));
    questions.push_back(q);
  }
  for (py::ssize_t i = 0; i < PRM.shape(0); ++i) {
    const long long p = PRM.at(i);
    if (p < -32768 || p > 32767)
      throw py::value_error(message::whole_range(kMaterialSymbol, -32768, 32767));
  }
  const double* x = reals.data();
  const long long* materials = PRM.data();
  auto pick = [](const std::vector<std::string>& v, std::size_t i) -> const std::string& {
    return v.size() == 1 ? v[0] : v[i];
  };
  return table(
      n,
      [&](std::size_t i) {
        FlightInput in;
        Answers& a = in.answers;
        a.NAME = pick(names, i);
        a.DATE = pick(dates, i);
        a.TPS = pick(types, i);
        for (std::size_t k = 0; k < kReals; ++k) a.*kRealAnswers[k].field = x[i * kReals + k];
        a.PRM = static_cast<int>(materials[i]);
        if (one_label) {
          in.label = prefix;
          for (int q : questions) {
            if (!in.label.empty()) in.label += ' ';
            in.label.append(answer_symbol(q)).append("=");
            if (q == kMaterialQuestion)
              in.label += std::to_string(a.PRM);
            else
              for (const RealAnswer& r : kRealAnswers) {
                if (r.question == q) put_shortest(in.label, a.*r.field);
              }
          }
        } else {
          in.label = pick(row_labels, i);
        }
        return in;
      },
      jobs_of(jobs));
}

// ---- The stress for a required life ----

const char* outcome_name(StressSolution::Outcome o) {
  using Outcome = StressSolution::Outcome;
  switch (o) {
    case Outcome::kFound:
      return "found";
    case Outcome::kNotPositive:
      return "not_positive";
    case Outcome::kRefused:
      return "refused";
    case Outcome::kNoLevel:
      return "no_level";
    case Outcome::kTooLong:
      return "too_long";
    case Outcome::kTooShort:
      return "too_short";
  }
  return "";
}

// The searches for every life of `lives`, on `jobs` threads, as columns.
py::dict solve_lives(const Answers& a,
                     const py::array_t<double, py::array::c_style | py::array::forcecast>& lives,
                     const py::object& jobs) {
  const auto n = static_cast<std::size_t>(lives.size());
  std::vector<StressSolution> found(n);
  const double* life = lives.data();
  const int threads = threads_for(jobs_of(jobs));
  Interrupts interrupts;
  {
    py::gil_scoped_release unlocked;
    ordered_for(
        n, threads, n,
        [&](std::size_t i, int w) {
          if (interrupts.go_on(w)) found[i] = solve_stress(a, life[i]);
        },
        [&](std::size_t) { return !interrupts.stopped(); });
  }
  interrupts.raise();
  auto column = [n](auto get) {
    py::array_t<double> c(static_cast<py::ssize_t>(n));
    double* out = c.mutable_data();
    for (std::size_t i = 0; i < n; ++i) out[i] = get(i);
    return c;
  };
  using Outcome = StressSolution::Outcome;
  auto when_found = [&](double Stress::*f, bool above) {
    return column([&, f, above](std::size_t i) {
      const StressSolution& s = found[i];
      return s.outcome == Outcome::kFound ? (above ? s.above : s.found).*f : kNaN;
    });
  };
  py::dict d;
  d["life"] = column([&](std::size_t i) { return life[i]; });
  py::list outcomes, refusals;
  for (const StressSolution& s : found) {
    outcomes.append(outcome_name(s.outcome));
    py::list r;
    for (const Refusal& x : s.refusals) r.append(py::make_tuple(x.question, x.message));
    refusals.append(r);
  }
  d["outcome"] = outcomes;
  const std::string stress(symbol_of(&Answers::SN1));
  d[stress.c_str()] = when_found(&Stress::SN1, false);
  d["TRES"] = when_found(&Stress::TRES, false);
  d["SDIR"] = when_found(&Stress::SDIR, false);
  d[(stress + "_next").c_str()] = when_found(&Stress::SN1, true);
  d["TRES_next"] = when_found(&Stress::TRES, true);
  d["reach"] = column([&](std::size_t i) {
    const Outcome o = found[i].outcome;
    return o == Outcome::kTooLong || o == Outcome::kTooShort ? found[i].reach : kNaN;
  });
  d["calculations"] = column([&](std::size_t i) { return found[i].calculations; });
  d["refusals"] = refusals;
  return d;
}

}  // namespace

void bind(py::module_& m) {
  if (layout().names != header_names()) throw std::logic_error(message::kColumnsDiffer);

  m.def(
      "version", [] { return std::string(version()); }, "The version of the program.");
  bind_answers(m);
  bind_result(m);
  m.def("_calculate", &calculate_released, py::arg("answers"));
  m.def(
      "_read_answers",
      [](const py::str& path, bool utf8) {
        gustlife::AnswerReading r;
        {
          const std::string p = bytes_of(path);
          py::gil_scoped_release unlocked;
          r = gustlife::read_answer_file(p, utf8);
        }
        if (r.read) return py::make_tuple(r.answers, 0, "");
        return py::make_tuple(py::none(), r.code, r.cause);
      },
      py::arg("path"), py::arg("utf8"));
  m.def("_table_of_files", &table_of_files, py::arg("paths"), py::arg("utf8"), py::arg("jobs"));
  m.def("_table_of_answers", &table_of_answers, py::arg("labels"), py::arg("varied"),
        py::arg(symbol_of(&Answers::NAME).data()), py::arg(symbol_of(&Answers::DATE).data()),
        py::arg(symbol_of(&Answers::TPS).data()), py::arg("reals"), py::arg(kMaterialSymbol.data()),
        py::arg("jobs"));
  m.def("_solve", &solve_lives, py::arg("answers"), py::arg("lives"), py::arg("jobs"));
  m.def(
      "_steps",
      [](const py::handle& start, const py::handle& stop, const py::handle& count) {
        const double from = real_of(start, "start"), to = real_of(stop, "stop");
        const long steps = static_cast<long>(whole_of(count, message::kSteps, 1, kSweepRowsMax));
        if (!std::isfinite(from) || !std::isfinite(to)) throw py::value_error(message::kEnds);
        const SweepRange r{17, from, to, steps};
        py::array_t<double> v(steps + 1);
        double* out = v.mutable_data();
        for (long k = 0; k <= steps; ++k) out[k] = value_at(r, k);
        return v;
      },
      py::arg("start"), py::arg("stop"), py::arg("steps"));
  m.def("_columns", [] { return layout().names; });
  m.def("_sweep_rows_max", [] { return kSweepRowsMax; });
  // The error codes and their words, from the library's one list.
  m.def("_error_codes", [] {
    std::vector<std::pair<int, std::string>> codes;
    for (const gustlife::ErrorCode c : gustlife::kErrorCodes)
      codes.emplace_back(static_cast<int>(c), std::string(gustlife::error_message(c)));
    return codes;
  });
  m.def("_real_answers", [] {
    py::list l;
    for (const RealAnswer& q : kRealAnswers)
      l.append(py::make_tuple(std::string(q.symbol), q.question, std::string(q.unit),
                              subject(q.question)));
    return l;
  });
  m.def("_subject", &subject, py::arg("question"));
  m.def("_set_language", &set_language, py::arg("code"));
  m.def("_language", [] { return std::string(gustlife::language()); });
  m.def(
      "_add_catalog_folder",
      [](const std::string& folder) { gustlife::add_catalog_folder(folder); }, py::arg("folder"));
}

}  // namespace gustlife::python

// The name here must equal the file name of the built extension, because Python looks for an
// initialisation function named after the module it imports.
PYBIND11_MODULE(_gustlife, m) {
  m.doc() = "The native part of the module gustlife; use the package gustlife.";
  gustlife::python::bind(m);
}
