; MMC3 multicart, mapper 37.
MAPPER = 37
.include "mmc3_multicart.inc"
