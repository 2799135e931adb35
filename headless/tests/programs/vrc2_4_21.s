; Mapper 21 with the VRC4c wiring: register selects on A6 and A7.
MAPPER = 21
SEL1 = $40
SEL2 = $80
.include "vrc2_4.inc"
