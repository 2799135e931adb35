#include "mapper/registry.h"

#include <string>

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
#include "mapper/mmc1.h"
#include "mapper/mmc3.h"
#include "mapper/nrom.h"
#include "mapper/unrom512.h"
#include "mapper/uxrom.h"
#include "mapper/vrc1.h"

namespace {

template <class Board>
std::unique_ptr<Mapper> build(const CartHeader& header, MemConfig& cfg) {
  return std::make_unique<Board>(header, cfg);
}

}  // namespace

Result<std::unique_ptr<Mapper>> make_board(const CartHeader& header, MemConfig& cfg) {
  // The submapper never takes part in the choice; boards that care read it themselves.
  switch (header.mapper) {
    case 0: return build<NROM>(header, cfg);
    case 1: return build<MMC1>(header, cfg);
    case 2:
    case 180: return build<UxROM>(header, cfg);
    case 3: return build<CNROM>(header, cfg);
    case 4: return build<MMC3>(header, cfg);
    case 7: return build<AxROM>(header, cfg);
    case 11: return build<ColorDreams>(header, cfg);
    case 13: return build<CPROM>(header, cfg);
    case 30: return build<UNROM512>(header, cfg);
    case 31: return build<INesMapper031>(header, cfg);
    case 34: return build<INesMapper034>(header, cfg);
    case 66: return build<GxROM>(header, cfg);
    case 71: return build<Codemasters>(header, cfg);
    case 75: return build<VRC1>(header, cfg);
    case 78: return build<INesMapper078>(header, cfg);
    case 87: return build<INesMapper087>(header, cfg);
    case 111: return build<GTROM>(header, cfg);
    // Built as an MMC3, then re-packaged without its IRQ counter.
    case 206: return std::unique_ptr<Mapper>(std::make_unique<INesMapper206>(MMC3(header, cfg)));
    default:
      return Result<std::unique_ptr<Mapper>>::failure("Mapper " + std::to_string(header.mapper) +
                                                      " not implemented");
  }
}
