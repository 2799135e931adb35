; Namco 108 family, mapper 76.
MAPPER = 76
.include "namco108.inc"
