; Namco 108 family, mapper 95.
MAPPER = 95
.include "namco108.inc"
