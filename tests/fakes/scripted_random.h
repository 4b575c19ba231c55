// A random generator that gives the answers the test scripted, in turn, and keeps the ranges
// it was asked for; running out of answers throws.
#pragma once

#include <deque>
#include <stdexcept>
#include <vector>

#include "player/random_generator.h"

namespace tornello::test {

class ScriptedRandom final : public RandomGenerator {
 public:
  std::deque<int> answers;
  std::vector<int> counts;

  int Uniform(int count) override {
    counts.push_back(count);
    if (answers.empty()) throw std::runtime_error("no scripted random answer left");
    const int answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

}  // namespace tornello::test
