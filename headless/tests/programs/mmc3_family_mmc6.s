; mmc6: mapper 4, NES 2.0 submapper 1.
SUBMAPPER = 1
.include "mmc3_family.inc"
