#include "cpu/cpu_impl.h"
#include "cpu_test_bus.h"

template class BasicCpu<FlatBus>;
