; Namco 108 family, mapper 206.
MAPPER = 206
.include "namco108.inc"
