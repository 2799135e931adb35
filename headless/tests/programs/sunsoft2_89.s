; Sunsoft-2 chip, mapper 89.
MAPPER = 89
.include "sunsoft2.inc"
