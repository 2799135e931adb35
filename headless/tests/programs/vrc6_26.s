; Mapper 26, the VRC6b: register selects crossed, on A1 and A0.
MAPPER = 26
SEL1 = $02
SEL2 = $01
.include "vrc6.inc"
