; Mapper 23 with the VRC4e wiring: register selects on A2 and A3.
MAPPER = 23
SEL1 = $04
SEL2 = $08
.include "vrc2_4.inc"
