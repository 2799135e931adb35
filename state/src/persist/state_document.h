#pragma once
#include "bus/console.h"

// The saved document: the whole console under its one field.
struct StateDocument {
  Cpu cpu;

  template <class V>
  void fields(V& v) {
    v("cpu", cpu);
  }
};
