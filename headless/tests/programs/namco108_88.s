; Namco 108 family, mapper 88.
MAPPER = 88
.include "namco108.inc"
