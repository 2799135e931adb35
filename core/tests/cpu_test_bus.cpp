/*
 * Instantiates BasicCpu for FlatBus once, matching the header's extern template declaration.
 */
#include "cpu_test_bus.h"

#include "cpu/cpu_impl.h"

template class BasicCpu<FlatBus>;
