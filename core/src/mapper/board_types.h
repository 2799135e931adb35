#pragma once
// Every board type that a save state can hold, tagged by its kTypeName. The state code walks
// this list to write a board under its tag and to rebuild it from a tag; a new board type is
// added here once. Each type is default-constructible and has a fields() list.
#include "mapper/mapper.h"
#include "mapper/mmc1.h"
#include "mapper/mmc3.h"

template <class... Ts>
struct TypeList {};

using BoardTypes = TypeList<Dummy, MMC1, MMC3, INesMapper206>;
