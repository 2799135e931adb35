; Namco 108 family, mapper 154.
MAPPER = 154
.include "namco108.inc"
