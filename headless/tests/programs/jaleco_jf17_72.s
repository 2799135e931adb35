; Jaleco latch board, mapper 72.
MAPPER = 72
.include "jaleco_jf17.inc"
