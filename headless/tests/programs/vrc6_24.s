; Mapper 24, the VRC6a: register selects on A0 and A1.
MAPPER = 24
SEL1 = $01
SEL2 = $02
.include "vrc6.inc"
