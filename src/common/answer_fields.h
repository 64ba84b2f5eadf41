// The answers of a flight in the record: for each answer of the face's table
// (gustlife/questions.h), keyed by its member of gustlife::Answers and in the same order, its
// member of the record and the dialogue's question. The texts are UTF-8; the dialogue makes its
// CP866 bytes of them at compile time. The dialogue, the domain check and the library's store
// into the record name the answers by it; everything above the library names them by the face's
// table alone.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/calc_state.h"
#include "gustlife/answers.h"
#include "gustlife/questions.h"

namespace gustlife {

template <typename T>
struct RecordField {
  T Answers::*field;        // the answer, as the face's table names it
  T CalcState::*record;     // where the record keeps it
  std::string_view prompt;  // the dialogue's question, UTF-8, as the console shows it
};

inline constexpr RecordField<std::string> kTextFields[] = {
    {&Answers::NAME, &CalcState::NAME, "Ваша фамилия   "},
    {&Answers::DATE, &CalcState::DATE, "Дата   "},
    {&Answers::TPS, &CalcState::TPS, "Тип самолета   "},
};

inline constexpr RecordField<double> kRealFields[] = {
    {&Answers::SKR, &CalcState::SKR, "Площадь крыла, м2 = "},
    {&Answers::CYA, &CalcState::CYA,
     "Производная коэффициента подъемной силы по углу атаки, 1/рад = "},
    {&Answers::GO0, &CalcState::GO0, "Максимальный (взлетный) вес самолета, т = "},
    {&Answers::GOK, &CalcState::GOK, "Минимальный вес самолета в типовом полете,т = "},
    {&Answers::HC, &CalcState::HC, "Высота крейсерского полета, км = "},
    {&Answers::VC, &CalcState::VC, "Скорость крейсерского полета, км/час = "},
    {&Answers::TNAB, &CalcState::TNAB, "Время набора высоты, час = "},
    {&Answers::TKR, &CalcState::TKR, "Время крейсерского полета, час = "},
    {&Answers::TCN, &CalcState::TCN, "Время снижения, час = "},
    {&Answers::NNAD, &CalcState::NNAD, "Суммарный коэффициент надежности= "},
    {&Answers::NYEXP, &CalcState::NYEXP, "Эксплуатационная перегрузка  ny=  "},
    {&Answers::KEF, &CalcState::KEF, "Эффективный коэффициент концентрации напряжений= "},
    {&Answers::SN1, &CalcState::SN1, "Номинальное напряжение при единичной перегрузке,  МПа =   "},
};

// The record's table and the face's list the same answers in the same order.
template <typename Public, typename Record, std::size_t N, std::size_t M>
constexpr bool keyed_alike(const Public (&answers)[N], const Record (&fields)[M]) {
  if (N != M) return false;
  for (std::size_t k = 0; k < N; ++k)
    if (answers[k].field != fields[k].field) return false;
  return true;
}
static_assert(keyed_alike(kTextAnswers, kTextFields) && keyed_alike(kRealAnswers, kRealFields),
              "the record's answers are those of gustlife/questions.h, in its order");

// The record's member of an answer of the face's table.
using TextMember = std::string CalcState::*;
using RealMember = double CalcState::*;
constexpr TextMember record_of(const TextAnswer& a) {
  for (const RecordField<std::string>& f : kTextFields)
    if (f.field == a.field) return f.record;
  return nullptr;
}
constexpr RealMember record_of(const RealAnswer& a) {
  for (const RecordField<double>& f : kRealFields)
    if (f.field == a.field) return f.record;
  return nullptr;
}

// The symbol of an answer by its member of the record: symbol_of(&CalcState::HC) is "HC".
constexpr std::string_view symbol_of(TextMember record) {
  for (std::size_t i = 0; i < std::size(kTextFields); ++i)
    if (kTextFields[i].record == record) return kTextAnswers[i].symbol;
  return {};
}
constexpr std::string_view symbol_of(RealMember record) {
  for (std::size_t i = 0; i < std::size(kRealFields); ++i)
    if (kRealFields[i].record == record) return kRealAnswers[i].symbol;
  return {};
}

// The material question is a line of its own before the prompt its answer follows.
inline constexpr std::string_view kMaterialLine =
    "Признак материала, 1 - обшивка Д16АТ, 2 - лонжерон Д16чТ, 3 - стрингер Д16Т,";
inline constexpr std::string_view kMaterialPrompt = "4 - сталь 30ХГСА; 5 - титан ВТ-20;  Prm = ";

// The dialogue's question k (1..17), UTF-8 (for 16 the prompt after kMaterialLine); "" for none.
constexpr std::string_view answer_prompt(int k) {
  for (std::size_t i = 0; i < std::size(kTextAnswers); ++i)
    if (kTextAnswers[i].question == k) return kTextFields[i].prompt;
  for (std::size_t i = 0; i < std::size(kRealAnswers); ++i)
    if (kRealAnswers[i].question == k) return kRealFields[i].prompt;
  return k == kMaterialQuestion ? kMaterialPrompt : std::string_view();
}

}  // namespace gustlife
