; mc_acc: mapper 4, NES 2.0 submapper 3.
SUBMAPPER = 3
.include "mmc3_family.inc"
