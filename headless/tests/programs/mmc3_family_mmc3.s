; mmc3: mapper 4, NES 2.0 submapper 0.
SUBMAPPER = 0
.include "mmc3_family.inc"
