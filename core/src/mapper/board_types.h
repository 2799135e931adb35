#pragma once
// Every board type that a save state can hold, tagged by its kTypeName. The state code walks
// this list to write a board under its tag and to rebuild it from a tag; a new board type is
// added here once. Each type is default-constructible and has a fields() list.
#include "mapper/axrom.h"
#include "mapper/cnrom.h"
#include "mapper/codemasters.h"
#include "mapper/color_dreams.h"
#include "mapper/cprom.h"
#include "mapper/gtrom.h"
#include "mapper/gxrom.h"
#include "mapper/ines_mapper031.h"
#include "mapper/ines_mapper034.h"
#include "mapper/ines_mapper078.h"
#include "mapper/ines_mapper087.h"
#include "mapper/mapper.h"
#include "mapper/mmc1.h"
#include "mapper/mmc3.h"
#include "mapper/nrom.h"
#include "mapper/unrom512.h"
#include "mapper/uxrom.h"
#include "mapper/vrc1.h"

template <class... Ts>
struct TypeList {};

using BoardTypes = TypeList<Dummy, NROM, MMC1, UxROM, CNROM, MMC3, AxROM, ColorDreams, CPROM,
                            UNROM512, INesMapper031, INesMapper034, GxROM, Codemasters, VRC1,
                            INesMapper078, INesMapper087, GTROM, INesMapper206>;
