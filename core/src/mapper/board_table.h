#pragma once
// Every board type with the mapper numbers it is built for. The factory by mapper number
// (make_board), the board types a save state can hold (BoardTypes) and the board tests all walk
// this one table: a new board is its own files plus one row and its include here.
#include <array>
#include <cstdint>

#include "mapper/active_enterprises.h"
#include "mapper/ave_d1012.h"
#include "mapper/axrom.h"
#include "mapper/bandai_74161.h"
#include "mapper/bandai_fcg.h"
#include "mapper/bf9096.h"
#include "mapper/cnrom.h"
#include "mapper/cnrom_protect.h"
#include "mapper/codemasters.h"
#include "mapper/color_dreams.h"
#include "mapper/cprom.h"
#include "mapper/gtrom.h"
#include "mapper/gxrom.h"
#include "mapper/ines_mapper031.h"
#include "mapper/ines_mapper034.h"
#include "mapper/ines_mapper078.h"
#include "mapper/ines_mapper087.h"
#include "mapper/irem_g101.h"
#include "mapper/irem_h3001.h"
#include "mapper/irem_lrog017.h"
#include "mapper/irem_tam_s1.h"
#include "mapper/jaleco_jf11.h"
#include "mapper/jaleco_jf13.h"
#include "mapper/jaleco_jf17.h"
#include "mapper/jaleco_ss88006.h"
#include "mapper/mapper.h"
#include "mapper/mmc1.h"
#include "mapper/mmc2.h"
#include "mapper/mmc3.h"
#include "mapper/mmc3_multicart.h"
#include "mapper/mmc3_variants.h"
#include "mapper/mmc5.h"
#include "mapper/namco108.h"
#include "mapper/namco129_163.h"
#include "mapper/namco175_340.h"
#include "mapper/nes_event.h"
#include "mapper/nina03_06.h"
#include "mapper/nrom.h"
#include "mapper/nsf_player.h"
#include "mapper/ntdec_tc112.h"
#include "mapper/rambo1.h"
#include "mapper/sunsoft1.h"
#include "mapper/sunsoft2.h"
#include "mapper/sunsoft3.h"
#include "mapper/sunsoft4.h"
#include "mapper/sunsoft_fme_7.h"
#include "mapper/taito_tc0190.h"
#include "mapper/taito_x1_005.h"
#include "mapper/taito_x1_017.h"
#include "mapper/tqrom.h"
#include "mapper/txsrom.h"
#include "mapper/un1rom.h"
#include "mapper/unrom512.h"
#include "mapper/uxrom.h"
#include "mapper/vrc1.h"
#include "mapper/vrc2_4.h"
#include "mapper/vrc3.h"
#include "mapper/vrc6.h"
#include "mapper/vrc7.h"

template <class... Ts>
struct TypeList {};

// One board type and the mapper numbers (12 bits) it is built for. A board type listed for no
// number is only ever made by a save state or as the empty cartridge's placeholder.
template <class Board, uint16_t... kMappers>
struct BoardRow {
  using Type = Board;
  static constexpr std::array<uint16_t, sizeof...(kMappers)> mappers = {kMappers...};
  static constexpr int submapper = -1;  // any submapper
};

// A board type that a NES 2.0 header's submapper picks in place of the board its mapper number
// gives: chips that share a register map but differ in a rule (an IRQ edge, internal RAM).
// iNES 1.0 headers carry no submapper and always get the plain row's board.
template <class Board, uint16_t kMapper, uint8_t kSubmapper>
struct VariantRow {
  using Type = Board;
  static constexpr std::array<uint16_t, 1> mappers = {kMapper};
  static constexpr int submapper = kSubmapper;
};

// One row a line, kept in mapper-number order.
// clang-format off
using BoardTable = TypeList<
    BoardRow<Dummy>,
    BoardRow<NsfPlayer>,
    BoardRow<NsfChipPlayer>,
    BoardRow<NROM, 0>,
    BoardRow<MMC1, 1>,
    BoardRow<UxROM, 2, 180>,
    BoardRow<CNROM, 3>,
    BoardRow<MMC3, 4>,
    VariantRow<MMC6, 4, 1>,
    VariantRow<MCACC, 4, 3>,
    VariantRow<MMC3A, 4, 4>,
    BoardRow<MMC5, 5>,
    BoardRow<AxROM, 7>,
    BoardRow<MMC2, 9, 10>,
    BoardRow<ColorDreams, 11>,
    BoardRow<CPROM, 13>,
    BoardRow<BandaiFCG, 16, 153, 159>,
    BoardRow<JalecoSS88006, 18>,
    BoardRow<Namco129_163, 19>,
    BoardRow<VRC2_4, 21, 22, 23, 25>,
    BoardRow<VRC6, 24, 26>,
    BoardRow<UNROM512, 30>,
    BoardRow<INesMapper031, 31>,
    BoardRow<IremG101, 32>,
    BoardRow<TaitoTC0190, 33>,
    BoardRow<INesMapper034, 34>,
    BoardRow<MMC3Multicart, 37, 47>,
    BoardRow<TaitoTC0690, 48>,
    BoardRow<Rambo1, 64>,
    BoardRow<IremH3001, 65>,
    BoardRow<GxROM, 66>,
    BoardRow<Sunsoft3, 67>,
    BoardRow<Sunsoft4, 68>,
    BoardRow<SunsoftFME7, 69>,
    BoardRow<Bandai74161, 70, 152>,
    BoardRow<Codemasters, 71>,
    BoardRow<JalecoJF17, 72, 92>,
    BoardRow<VRC3, 73>,
    BoardRow<VRC1, 75>,
    BoardRow<Namco108, 76, 88, 95, 154>,
    BoardRow<IremLROG017, 77>,
    BoardRow<INesMapper078, 78>,
    BoardRow<NINA03_06, 79, 113>,
    BoardRow<TaitoX1005, 80, 207>,
    BoardRow<TaitoX1017, 82>,
    BoardRow<VRC7, 85>,
    BoardRow<JalecoJF13, 86>,
    BoardRow<INesMapper087, 87>,
    BoardRow<Sunsoft2, 89, 93>,
    BoardRow<UN1ROM, 94>,
    BoardRow<IremTamS1, 97>,
    BoardRow<NesEvent, 105>,
    BoardRow<GTROM, 111>,
    BoardRow<TxSROM, 118>,
    BoardRow<TQROM, 119>,
    BoardRow<JalecoJF11, 140>,
    BoardRow<Sunsoft1, 184>,
    BoardRow<INesMapper185, 185>,
    BoardRow<NtdecTC112, 193>,
    BoardRow<INesMapper206, 206>,
    BoardRow<Namco175_340, 210>,
    BoardRow<ActiveEnterprises, 228>,
    BoardRow<BF9096, 232>,
    BoardRow<AveD1012, 234>>;
// clang-format on

// Calls f(Row{}) for every row, in table order.
template <class... Rows, class F>
constexpr void for_each_board_row(TypeList<Rows...>, F&& f) {
  (f(Rows{}), ...);
}

template <class Table>
struct TableTypes;
template <class... Rows>
struct TableTypes<TypeList<Rows...>> {
  using Types = TypeList<typename Rows::Type...>;
};

// The board types a save state can hold, tagged by their kTypeName.
using BoardTypes = TableTypes<BoardTable>::Types;

// A mapper number names at most one board, and fits the header's 12 bits; a submapper variant
// names a number that has its plain board, and each (number, submapper) pair at most once.
constexpr bool board_numbers_are_unique() {
  std::array<bool, 4096> taken{};
  std::array<uint16_t, 4096> variants{};  // bit n: submapper n has a variant row
  bool unique = true;
  for_each_board_row(BoardTable{}, [&](auto row) {
    for (uint16_t mapper : row.mappers) {
      if (mapper >= taken.size()) {
        unique = false;
      } else if (row.submapper < 0) {
        if (taken[mapper]) unique = false;
        taken[mapper] = true;
      } else {
        const auto bit = uint16_t(1u << (row.submapper & 15));
        if (!taken[mapper] || (variants[mapper] & bit) != 0) unique = false;
        variants[mapper] = uint16_t(variants[mapper] | bit);
      }
    }
  });
  return unique;
}
static_assert(board_numbers_are_unique(), "a mapper number is listed for two boards");
