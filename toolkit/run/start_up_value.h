#pragma once
// A value the run's start-up reads once (the environment, the program's identity, the
// switches, the settings) and every later part of the run reads only.

#include <utility>

/// Read with name(), set with name.Set(value) by start-up, step by step as it learns more.
template <class T>
class StartUpValue {
 public:
  const T& operator()() const { return value_; }
  void Set(T value) { value_ = std::move(value); }

 private:
  T value_{};
};
