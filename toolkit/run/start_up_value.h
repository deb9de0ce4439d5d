#pragma once
// A value the run's start-up reads once (the environment, the program's identity, the
// switches, the settings) and every later part of the run reads only.

#include <utility>

/// Read with name(), set with name.Set(value) by start-up, or changed with
/// name.Update(edit) step by step as it learns more.
template <class T>
class StartUpValue {
 public:
  const T& operator()() const { return value_; }
  void Set(T value) { value_ = std::move(value); }
  template <class Edit>
  void Update(Edit edit) {
    T changed = value_;
    edit(changed);
    value_ = std::move(changed);
  }

 private:
  T value_{};
};
