; MMC2 (mapper 9): the latch of the left pattern table reacts to row 0 of tiles $FD / $FE only.
MAPPER = 9
.include "mmc2_banks.inc"
