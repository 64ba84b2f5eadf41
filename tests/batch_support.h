// The answers of an example flight as the library takes them, read by the batch part's reader (the
// tests that include this link gustlife_batch).
#pragma once

#include <string>

#include "gustlife/gustlife.h"
#include "support.h"

namespace gustlife::testing_support {

// The answers of examples/<name>.txt.
inline gustlife::Answers answers_of(const std::string& name) {
  return gustlife::read_answers(example_answers(name), false).answers;
}

}  // namespace gustlife::testing_support
