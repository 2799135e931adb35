; MMC3 multicart, mapper 47.
MAPPER = 47
.include "mmc3_multicart.inc"
