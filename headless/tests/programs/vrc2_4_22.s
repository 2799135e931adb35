; Mapper 22, the VRC2a: register selects on A1 and A0.
MAPPER = 22
SEL1 = $02
SEL2 = $01
.include "vrc2_4.inc"
