; BF9096 (mapper 232), submapper 1.
SUBMAPPER = 1
.include "bf9096.inc"
