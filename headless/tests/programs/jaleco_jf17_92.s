; Jaleco latch board, mapper 92.
MAPPER = 92
.include "jaleco_jf17.inc"
