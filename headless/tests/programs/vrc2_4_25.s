; Mapper 25 with the VRC4d wiring: register selects on A3 and A2.
MAPPER = 25
SEL1 = $08
SEL2 = $04
.include "vrc2_4.inc"
