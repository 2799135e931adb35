; BF9096 (mapper 232), submapper 0.
SUBMAPPER = 0
.include "bf9096.inc"
