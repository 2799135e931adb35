; Sunsoft-2 chip, mapper 93.
MAPPER = 93
.include "sunsoft2.inc"
