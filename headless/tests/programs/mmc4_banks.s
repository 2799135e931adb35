; MMC4 (mapper 10): 16 KB PRG banks; both latches react to every row of tiles $FD / $FE.
MAPPER = 10
.include "mmc2_banks.inc"
