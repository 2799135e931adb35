; CNROM, NES 2.0 submapper 2.
NES2 = 1
SUBMAPPER = 2
.include "cnrom_bus_conflicts.inc"
