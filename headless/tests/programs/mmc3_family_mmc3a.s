; mmc3a: mapper 4, NES 2.0 submapper 4.
SUBMAPPER = 4
.include "mmc3_family.inc"
